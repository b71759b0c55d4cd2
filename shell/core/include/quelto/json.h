// JSON as the shell reads and writes it: member order kept, input depth bounded.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quelto {

using Json = nlohmann::ordered_json;

// Deeper input than this is refused before parsing, so hostile input cannot exhaust the stack.
inline constexpr int kMaxJsonDepth = 128;

// Parses one JSON text; the error is the parser's message.
tl::expected<Json, std::string> parse_json(std::string_view text, int max_depth = kMaxJsonDepth);
// The same for a text the caller gives up: its buffer may become the value's longest string (an upload's
// tens of megabytes are then held once, not twice). The text is left unspecified.
tl::expected<Json, std::string> parse_json_consuming(std::string&& text, int max_depth = kMaxJsonDepth);

// Compact JSON text. Invalid UTF-8 in strings becomes U+FFFD instead of throwing.
std::string dump_json(const Json& value);

// How a JSON value is described in type-mismatch messages ("integer `5`", "string \"x\"", "map").
std::string describe_json_value(const Json& value);

}  // namespace quelto

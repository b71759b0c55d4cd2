// Reading, checking and writing the session record the front end hands to the shell.
#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "quelto/json.h"
#include "quelto/states.h"

namespace quelto {

// Reads a StoredAuth; the error is the reader's reason ("missing field `email`", "invalid type: ...").
tl::expected<StoredAuth, std::string> read_stored_auth(const Json& value);

// Every member in fixed order, null for absent optional values.
Json write_stored_auth(const StoredAuth& auth);

// The size and shape limits a record must meet to be kept.
bool meets_session_limits(const StoredAuth& auth);

// True when nothing but Unicode white space remains (invalid UTF-8 counts as content).
bool is_blank(std::string_view text);

}  // namespace quelto

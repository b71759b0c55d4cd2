// WHATWG URL parsing, for absolute URLs only (no base URL): what the outside-link list needs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quelto::url {

struct Url {
    std::string scheme;  // lower-case, without the ":"
    std::string username;
    std::string password;
    std::optional<std::string> host;  // serialised: domain in ASCII lower case, IPv4 dotted, IPv6 "[...]"
    std::optional<std::uint16_t> port;  // absent when empty or the scheme's default
    std::string path;                   // serialised path: "/a/b" for hierarchical URLs, or the opaque path
    bool opaque_path = false;
    std::optional<std::string> query;     // without "?"
    std::optional<std::string> fragment;  // without "#"

    std::string href() const;
};

// Parses `input` as an absolute URL; nullopt when the WHATWG parser would fail.
std::optional<Url> parse(std::string_view input);

}  // namespace quelto::url

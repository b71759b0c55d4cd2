// Digests and Base64 for the patch store, the signatures and the asset embedder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quelto {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest sha256(std::string_view bytes);

// 64 lower-case hexadecimal characters; every digest comparison of the shell is against this text.
std::string sha256_hex(std::string_view bytes);

// True for exactly 64 characters of 0-9, a-f, A-F.
bool is_hex_digest(std::string_view text);

// Standard alphabet with padding.
std::string base64_encode(std::string_view bytes);

enum class Base64Failure { invalid, too_large };

struct Base64Error {
    Base64Failure kind;
    std::string message;  // the decoder's reason when invalid
};

// Strict decoding: standard alphabet, padding required, canonical, no white space.
// A valid text that decodes to more than `max_bytes` is reported as too_large, after the whole text
// has been checked, without ever holding more than `max_bytes` of output.
tl::expected<std::string, Base64Error> base64_decode(std::string_view text,
                                                     std::size_t max_bytes = static_cast<std::size_t>(-1));

// Leading and trailing ASCII white space removed.
std::string_view trim_ascii(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace quelto

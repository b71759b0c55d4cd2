// Digests and Base64 for the patch store, the signatures and the asset embedder.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quelto {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest sha256(std::string_view bytes);

// 64 lower-case hexadecimal characters; every digest comparison of the shell is against this text.
std::string sha256_hex(std::string_view bytes);
std::string to_hex(const Sha256Digest& digest);

// A digest fed piece by piece, for data that is never held in one piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(std::string_view bytes);
    Sha256Digest finish();

private:
    void* state_;
};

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

// The checks of base64_decode alone: the decoded length of a valid text, or the same error.
tl::expected<std::size_t, Base64Error> base64_check(std::string_view text,
                                                    std::size_t max_bytes = static_cast<std::size_t>(-1));

// Decodes a text that base64_check accepted, piece by piece: each call hands `sink` the bytes of at most
// `piece_bytes` decoded bytes (rounded to whole groups), in order. Stops at the first false from `sink`.
bool base64_decode_pieces(std::string_view checked_text, std::size_t piece_bytes,
                          const std::function<bool(std::string_view)>& sink);

// Leading and trailing ASCII white space removed.
std::string_view trim_ascii(std::string_view text);

// Whether the bytes are well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

}  // namespace quelto

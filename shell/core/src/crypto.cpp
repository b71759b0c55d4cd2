#include "quelto/crypto.h"

#ifdef _WIN32
// Windows: SHA-256 from the system's CNG, the same digest without carrying OpenSSL along.
#include <windows.h>
#include <bcrypt.h>
#else
#include <openssl/evp.h>
#include <openssl/sha.h>
#endif
#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace quelto {

#ifdef _WIN32

namespace {

// One provider for the process; each digest gets its own hash object.
BCRYPT_ALG_HANDLE sha256_provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE handle = nullptr;
        if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) std::abort();
        return handle;
    }();
    return provider;
}

BCRYPT_HASH_HANDLE new_sha256() {
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (!BCRYPT_SUCCESS(BCryptCreateHash(sha256_provider(), &hash, nullptr, 0, nullptr, 0, 0))) std::abort();
    return hash;
}

void feed(BCRYPT_HASH_HANDLE hash, std::string_view bytes) {
    // CNG takes ULONG sizes: feed very large inputs in pieces.
    while (!bytes.empty()) {
        const std::size_t n = std::min<std::size_t>(bytes.size(), 1u << 30);
        auto* data = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
        if (!BCRYPT_SUCCESS(BCryptHashData(hash, data, static_cast<ULONG>(n), 0))) std::abort();
        bytes.remove_prefix(n);
    }
}

Sha256Digest finish_sha256(BCRYPT_HASH_HANDLE hash) {
    Sha256Digest digest{};
    if (!BCRYPT_SUCCESS(BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0))) std::abort();
    return digest;
}

}  // namespace

Sha256Digest sha256(std::string_view bytes) {
    BCRYPT_HASH_HANDLE hash = new_sha256();
    feed(hash, bytes);
    Sha256Digest digest = finish_sha256(hash);
    BCryptDestroyHash(hash);
    return digest;
}

Sha256::Sha256() : state_(new_sha256()) {}
Sha256::~Sha256() { BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(state_)); }
void Sha256::update(std::string_view bytes) { feed(static_cast<BCRYPT_HASH_HANDLE>(state_), bytes); }
Sha256Digest Sha256::finish() { return finish_sha256(static_cast<BCRYPT_HASH_HANDLE>(state_)); }

#else

Sha256Digest sha256(std::string_view bytes) {
    Sha256Digest digest{};
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
    return digest;
}

#endif

std::string sha256_hex(std::string_view bytes) { return to_hex(sha256(bytes)); }

std::string to_hex(const Sha256Digest& digest) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out(64, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0f];
    }
    return out;
}

#ifndef _WIN32

Sha256::Sha256() : state_(EVP_MD_CTX_new()) {
    if (state_ == nullptr || EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(state_), EVP_sha256(), nullptr) != 1) std::abort();
}
Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(state_)); }
void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(state_), bytes.data(), bytes.size()); }
Sha256Digest Sha256::finish() {
    Sha256Digest digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(state_), digest.data(), &size);
    return digest;
}

#endif

bool is_hex_digest(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

std::string base64_encode(std::string_view bytes) {
    const std::size_t len = sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string out(len, '\0');
    sodium_bin2base64(out.data(), len, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(len - 1);  // the encoder writes a terminating NUL
    return out;
}

namespace {

// Value of each byte in the standard alphabet, -1 for every other byte.
constexpr std::array<signed char, 256> kBase64Values = [] {
    std::array<signed char, 256> table{};
    table.fill(-1);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return table;
}();

int base64_value(unsigned char c) { return kBase64Values[c]; }

Base64Error invalid(std::string message) { return {Base64Failure::invalid, std::move(message)}; }

}  // namespace

// The text is checked in full first (alphabet, padding only at the end, unused bits zero), so the
// decoder only ever sees canonical input and the size is known before anything is allocated.
tl::expected<std::size_t, Base64Error> base64_check(std::string_view text, std::size_t max_bytes) {
    if (text.size() % 4 != 0) {
        return tl::unexpected(invalid("invalid length " + std::to_string(text.size()) + " (not a multiple of 4)"));
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    const std::size_t body = text.size() - padding;
    // One branch per byte only when something is wrong: OR the table values together first.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    signed char any = 0;
    for (std::size_t i = 0; i < body; ++i) any = static_cast<signed char>(any | kBase64Values[bytes[i]]);
    for (std::size_t i = 0; any < 0 && i < body; ++i) {
        if (base64_value(static_cast<unsigned char>(text[i])) < 0) {
            return tl::unexpected(invalid("invalid symbol " + std::to_string(static_cast<unsigned char>(text[i])) +
                                          " at offset " + std::to_string(i)));
        }
    }
    if (padding == 2 && (base64_value(static_cast<unsigned char>(text[body - 1])) & 0x0f) != 0) {
        return tl::unexpected(invalid("non-zero trailing bits at offset " + std::to_string(body - 1)));
    }
    if (padding == 1 && (base64_value(static_cast<unsigned char>(text[body - 1])) & 0x03) != 0) {
        return tl::unexpected(invalid("non-zero trailing bits at offset " + std::to_string(body - 1)));
    }
    const std::size_t decoded_size = text.size() / 4 * 3 - padding;
    if (decoded_size > max_bytes) {
        return tl::unexpected(Base64Error{Base64Failure::too_large, "decoded length " + std::to_string(decoded_size)});
    }
    return decoded_size;
}

bool base64_decode_pieces(std::string_view text, std::size_t piece_bytes,
                          const std::function<bool(std::string_view)>& sink) {
    // OpenSSL's block decoder is several times faster than a byte loop; pieces keep its int sizes small.
    const std::size_t piece_text = std::max<std::size_t>(1, std::min<std::size_t>(piece_bytes, 1 << 20) / 3) * 4;
    // No larger than the text needs: signatures and keys are a few dozen bytes, and a piece-sized buffer filled
    // for each of them made every signature check pay for megabytes.
    std::string buffer(std::min(piece_text, (text.size() + 3) / 4 * 4) / 4 * 3, '\0');
    for (std::size_t offset = 0; offset < text.size(); offset += piece_text) {
        const std::size_t n = std::min(piece_text, text.size() - offset);
#ifdef _WIN32
        // libsodium's decoder stands in for OpenSSL's here; it drops the padding itself.
        std::size_t size = 0;
        if (sodium_base642bin(reinterpret_cast<unsigned char*>(buffer.data()), buffer.size(), text.data() + offset, n,
                              nullptr, &size, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
            return false;
        }
#else
        const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                            reinterpret_cast<const unsigned char*>(text.data()) + offset, static_cast<int>(n));
        if (written < 0) return false;
        std::size_t size = static_cast<std::size_t>(written);
        // The block decoder counts padding as zero bytes; the last piece drops them.
        if (offset + n == text.size()) {
            if (n >= 1 && text[offset + n - 1] == '=') --size;
            if (n >= 2 && text[offset + n - 2] == '=') --size;
        }
#endif
        if (!sink(std::string_view(buffer.data(), size))) return false;
    }
    return true;
}

tl::expected<std::string, Base64Error> base64_decode(std::string_view text, std::size_t max_bytes) {
    auto size = base64_check(text, max_bytes);
    if (!size) return tl::unexpected(size.error());
    std::string out;
    out.reserve(*size);
    const bool decoded = base64_decode_pieces(text, 3 << 18, [&](std::string_view piece) {
        out.append(piece);
        return true;
    });
    if (!decoded) return tl::unexpected(invalid("undecodable text"));
    return out;
}

std::string_view trim_ascii(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

}  // namespace quelto

/*
 * Checks a Minisign signature over a block of bytes and returns the trusted comment that the
 * signature covers. The public key and the signature both arrive as whole Minisign files wrapped
 * in one more layer of Base64, so each passes through `decode_armour`, then its own parser, before
 * the two meet in `verify`. Acceptance takes two matches: one signature over the data, and a
 * global one over that signature plus the comment. Errors travel up as text with a prefix that
 * tells which input and step failed.
 */
#include "quelto/minisign.h"

#include <sodium.h>

#include <array>
#include <vector>

#include "quelto/crypto.h"

namespace quelto {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
// The trailing space is part of the prefix, so the comment text starts right after it.
// `kUntrusted` has no such space and also matches a line that ends at the colon.
constexpr std::string_view kTrusted = "trusted comment: ";

using KeyId = std::array<unsigned char, 8>;

struct PublicKey {
    KeyId key_id{};
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key{};
};

struct Signature {
    // Set for the algorithm "ED", where the signature covers a digest of the data instead of the
    // data itself.
    bool prehashed = false;
    KeyId key_id{};
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    std::string trusted_comment;
    // Covers the raw bytes of `signature` followed by `trusted_comment`.
    std::array<unsigned char, crypto_sign_BYTES> global_signature{};
};

// Lines split at "\n", each without a trailing "\r".
std::vector<std::string_view> split_lines(std::string_view text) {
    // The views point into `text`, which must outlive them. "a\r\nb\n" is cut into "a", "b" and
    // "", and the last one is dropped at the end.
    std::vector<std::string_view> lines;
    while (true) {
        auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    // A final line end leaves one empty line behind; it is not a line of the file.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

// `expected` is both the decoder's limit and the exact length required: longer input fails inside
// the decoder, shorter input at the size check. Callers can therefore copy from fixed offsets
// without further bounds checks.
tl::expected<std::string, std::string> decode_line(std::string_view line, std::size_t expected, const char* what) {
    auto bytes = base64_decode(trim_ascii(line), expected);
    if (!bytes) {
        if (bytes.error().kind == Base64Failure::too_large) {
            return tl::unexpected(std::string(what) + " is longer than " + std::to_string(expected) + " bytes");
        }
        return tl::unexpected(std::string(what) + " is not Base64: " + bytes.error().message);
    }
    if (bytes->size() != expected) {
        return tl::unexpected(std::string(what) + " has " + std::to_string(bytes->size()) + " bytes, expected " +
                              std::to_string(expected));
    }
    return *bytes;
}

tl::expected<PublicKey, std::string> parse_public_key(std::string_view text) {
    auto lines = split_lines(trim_ascii(text));
    if (lines.size() != 2) return tl::unexpected("expected 2 lines, found " + std::to_string(lines.size()));
    if (lines[0].substr(0, kUntrusted.size()) != kUntrusted) {
        return tl::unexpected(std::string("the first line is not an untrusted comment"));
    }
    // Layout: 2 bytes of algorithm, 8 of key id, 32 of Ed25519 key, 42 in all.
    auto raw = decode_line(lines[1], 2 + 8 + crypto_sign_PUBLICKEYBYTES, "the key line");
    if (!raw) return tl::unexpected(raw.error());
    if (raw->compare(0, 2, "Ed") != 0) return tl::unexpected(std::string("unsupported key algorithm"));
    PublicKey key;
    std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
    std::copy_n(raw->begin() + 10, key.key.size(), key.key.begin());
    return key;
}

tl::expected<Signature, std::string> parse_signature(std::string_view text) {
    auto lines = split_lines(trim_ascii(text));
    if (lines.size() != 4) return tl::unexpected("expected 4 lines, found " + std::to_string(lines.size()));
    if (lines[0].substr(0, kUntrusted.size()) != kUntrusted) {
        return tl::unexpected(std::string("the first line is not an untrusted comment"));
    }
    // The same layout as the key line, with a 64-byte signature at the end: 74 bytes.
    auto raw = decode_line(lines[1], 2 + 8 + crypto_sign_BYTES, "the signature line");
    if (!raw) return tl::unexpected(raw.error());
    Signature sig;
    // The two algorithms differ only in the case of the second letter, so this comparison must
    // stay case-sensitive.
    if (raw->compare(0, 2, "ED") == 0) {
        sig.prehashed = true;
    } else if (raw->compare(0, 2, "Ed") != 0) {
        return tl::unexpected(std::string("unsupported signature algorithm"));
    }
    std::copy_n(raw->begin() + 2, 8, sig.key_id.begin());
    std::copy_n(raw->begin() + 10, sig.signature.size(), sig.signature.begin());
    if (lines[2].substr(0, kTrusted.size()) != kTrusted) {
        return tl::unexpected(std::string("the third line is not a trusted comment"));
    }
    // Copied byte for byte, since the global signature covers this text; trimming it here would
    // make a genuine file fail. The copy also frees the result from the lifetime of `text`.
    sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
    auto global = decode_line(lines[3], crypto_sign_BYTES, "the global signature line");
    if (!global) return tl::unexpected(global.error());
    std::copy_n(global->begin(), sig.global_signature.size(), sig.global_signature.begin());
    return sig;
}

std::string hex_id(const KeyId& id) {
    // Minisign prints key identifiers as the little-endian number in upper-case hex.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The test runs before the decrement, so the body sees 7 down to 0 and the unsigned index
    // never wraps inside it. Bytes 01 02 03 04 05 06 07 08 print as "0807060504030201".
    for (std::size_t i = id.size(); i-- > 0;) {
        out += kHex[id[i] >> 4];
        out += kHex[id[i] & 0x0f];
    }
    return out;
}

tl::expected<void, std::string> verify(std::string_view data, const Signature& sig, const PublicKey& key) {
    // A differing id ends here with a message that names both keys. A matching id proves nothing
    // by itself, as neither signature covers it; the checks below decide.
    if (sodium_memcmp(sig.key_id.data(), key.key_id.data(), sig.key_id.size()) != 0) {
        return tl::unexpected("the signature was made with key " + hex_id(sig.key_id) + ", not with key " +
                              hex_id(key.key_id));
    }
    int rc;
    if (sig.prehashed) {
        // The signer signed the full 64-byte BLAKE2b digest, made without a key, so the length and
        // the null key must stay as they are.
        std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
        crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()),
                           data.size(), nullptr, 0);
        rc = crypto_sign_verify_detached(sig.signature.data(), digest.data(), digest.size(), key.key.data());
    } else {
        rc = crypto_sign_verify_detached(sig.signature.data(), reinterpret_cast<const unsigned char*>(data.data()),
                                         data.size(), key.key.data());
    }
    if (rc != 0) return tl::unexpected(std::string("the signature does not match the data"));

    // Rebuilds the signed message: 64 signature bytes, then the comment. The explicit length
    // matters because the signature may contain zero bytes. Including it ties the comment to this
    // signature, so a comment taken from another file does not match.
    std::string global(reinterpret_cast<const char*>(sig.signature.data()), sig.signature.size());
    global += sig.trusted_comment;
    if (crypto_sign_verify_detached(sig.global_signature.data(), reinterpret_cast<const unsigned char*>(global.data()),
                                    global.size(), key.key.data()) != 0) {
        return tl::unexpected(std::string("the global signature does not match the trusted comment"));
    }
    return {};
}

// Base64 text → bytes that must be UTF-8; `decode_prefix`/`utf8_prefix` name the failing step.
tl::expected<std::string, std::string> decode_armour(std::string_view text, const char* decode_prefix,
                                                     const char* utf8_prefix, const char* parse_prefix) {
    // A Minisign file is a few hundred bytes; anything far larger is not one.
    constexpr std::size_t kMaxFile = 64 * 1024;
    auto bytes = base64_decode(trim_ascii(text), kMaxFile);
    if (!bytes) {
        // Too much input is reported with the parse prefix, as text that is no Minisign file, and
        // not as a Base64 error.
        if (bytes.error().kind == Base64Failure::too_large) {
            return tl::unexpected(std::string(parse_prefix) + "longer than " + std::to_string(kMaxFile) + " bytes");
        }
        return tl::unexpected(std::string(decode_prefix) + bytes.error().message);
    }
    if (!is_valid_utf8(*bytes)) return tl::unexpected(std::string(utf8_prefix) + "invalid UTF-8 sequence");
    return *bytes;
}

}  // namespace

tl::expected<void, std::string> verify_signed_text(std::string_view data, std::string_view signature_text,
                                                   std::string_view public_key_text) {
    // Runs the same checks and drops the comment, so both entry points accept and refuse the same
    // input.
    auto verified = verify_signed_text_comment(data, signature_text, public_key_text);
    if (!verified) return tl::unexpected(verified.error());
    return {};
}

tl::expected<std::string, std::string> verify_signed_text_comment(std::string_view data,
                                                                  std::string_view signature_text,
                                                                  std::string_view public_key_text) {
    // libsodium returns 1 when it is already initialised, so repeated calls pass and only a
    // negative result is a failure.
    if (sodium_init() < 0) return tl::unexpected(std::string("imza doğrulanamadı: libsodium could not start"));

    // The key is read first; if both inputs are bad, the error is about the key.
    auto key_file = decode_armour(public_key_text, "pubkey base64 çözülemedi: ", "pubkey utf8 değil: ",
                                  "pubkey ayrıştırılamadı: ");
    if (!key_file) return tl::unexpected(key_file.error());
    auto key = parse_public_key(*key_file);
    if (!key) return tl::unexpected("pubkey ayrıştırılamadı: " + key.error());

    auto sig_file = decode_armour(signature_text, "imza base64 çözülemedi: ", "imza utf8 değil: ",
                                  "imza ayrıştırılamadı: ");
    if (!sig_file) return tl::unexpected(sig_file.error());
    auto sig = parse_signature(*sig_file);
    if (!sig) return tl::unexpected("imza ayrıştırılamadı: " + sig.error());

    auto ok = verify(data, *sig, *key);
    if (!ok) return tl::unexpected("imza doğrulanamadı: " + ok.error());
    // Reached only after both signatures matched, so a caller never receives a comment that was
    // not verified.
    return std::move(sig->trusted_comment);
}

}  // namespace quelto

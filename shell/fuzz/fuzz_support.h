// Shared by the fuzz targets: input splitting, the fuzzers' own Minisign keys and the seed writer.
//
// The keys are made from fixed seeds so that the committed seed corpora carry signatures that verify.
// They sign nothing but fuzz inputs and are never a build setting. Ed25519 cannot be forged, so any text
// a target sees accepted must be one the target itself signed: that is the property checked.
#pragma once

#include <sodium.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "quelto/crypto.h"

namespace quelto::fuzz {

// Parts of one input are joined by this line; seed files stay readable.
inline constexpr std::string_view kSeparator = "\n#--#\n";

inline std::vector<std::string_view> split(std::string_view input, std::size_t parts) {
    std::vector<std::string_view> out;
    while (out.size() + 1 < parts) {
        auto at = input.find(kSeparator);
        if (at == std::string_view::npos) break;
        out.push_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    out.push_back(input);
    while (out.size() < parts) out.emplace_back();
    return out;
}

inline std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += kSeparator;
        out += parts[i];
    }
    return out;
}

[[noreturn]] inline void fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "property violated: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

inline void check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) fail(what, detail);
}

class Key {
public:
    explicit Key(unsigned char seed_byte) {
        if (sodium_init() < 0) fail("libsodium could not start");
        std::array<unsigned char, crypto_sign_SEEDBYTES> seed{};
        seed.fill(seed_byte);
        crypto_sign_seed_keypair(public_.data(), secret_.data(), seed.data());
        for (std::size_t i = 0; i < id_.size(); ++i) id_[i] = static_cast<unsigned char>(seed_byte + 17 * i);
    }

    // Base64 of the whole public-key file, as Shell::updater_public_key holds it.
    std::string public_key() const {
        std::string raw = "Ed" + bytes(id_) + bytes(public_);
        return base64_encode("untrusted comment: minisign public key\n" + base64_encode(raw) + "\n");
    }

    // Base64 of a whole signature file over `data`.
    std::string sign(std::string_view data, std::string_view trusted = "timestamp:1 file:fuzz",
                     bool prehashed = true) const {
        std::string message(data);
        if (prehashed) {
            std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
            crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(data.data()),
                               data.size(), nullptr, 0);
            message = bytes(digest);
        }
        std::string signature = detached(message);
        std::string global = detached(signature + std::string(trusted));
        std::string file = "untrusted comment: signature from the fuzzers' key\n" +
                           base64_encode(std::string(prehashed ? "ED" : "Ed") + bytes(id_) + signature) +
                           "\ntrusted comment: " + std::string(trusted) + "\n" + base64_encode(global) + "\n";
        return base64_encode(file);
    }

private:
    template <std::size_t N>
    static std::string bytes(const std::array<unsigned char, N>& a) {
        return std::string(reinterpret_cast<const char*>(a.data()), N);
    }

    std::string detached(const std::string& message) const {
        std::array<unsigned char, crypto_sign_BYTES> sig{};
        crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), secret_.data());
        return bytes(sig);
    }

    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> public_{};
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secret_{};
    std::array<unsigned char, 8> id_{};
};

// The key the shell trusts in the targets, and one it does not.
inline const Key& trusted_key() {
    static const Key key(0x51);
    return key;
}
inline const Key& other_key() {
    static const Key key(0x7a);
    return key;
}

// Seed writing: QUELTO_FUZZ_WRITE_SEEDS=<dir> makes a target write its generated seeds there and exit, so the
// committed corpus can be made again after a format change.
inline void write_seeds(const std::vector<std::string>& seeds) {
    const char* dir = std::getenv("QUELTO_FUZZ_WRITE_SEEDS");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    for (const std::string& seed : seeds) {
        std::ofstream out(std::filesystem::path(dir) / ("gen-" + sha256_hex(seed).substr(0, 16)), std::ios::binary);
        out.write(seed.data(), static_cast<std::streamsize>(seed.size()));
    }
    std::exit(0);
}

// A fresh folder for targets that touch files: under QUELTO_FUZZ_SCRATCH (the run script's, removed after the
// run) or the temporary directory.
inline std::filesystem::path scratch_dir(const char* name) {
    const char* env = std::getenv("QUELTO_FUZZ_SCRATCH");
    std::filesystem::path base = env && *env ? std::filesystem::path(env) : std::filesystem::temp_directory_path();
    std::string pattern = (base / (std::string("quelto-fuzz-") + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) fail("no scratch directory");
    return pattern;
}

}  // namespace quelto::fuzz

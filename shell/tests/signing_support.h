// Minisign keys and signatures made at test time with the minisign tool; no key is ever committed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "quelto/crypto.h"

namespace quelto::testing {

inline std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_all(const std::filesystem::path& path, std::string_view data) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// A fresh temporary directory, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::filesystem::path& base = std::filesystem::temp_directory_path()) {
        std::string pattern = (base / "quelto-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A key pair in a temporary directory.
class TestKey {
public:
    TestKey() {
        const auto pub = dir_.path() / "key.pub";
        const auto sec = dir_.path() / "key.sec";
        const std::string cmd = "minisign -G -W -f -p '" + pub.string() + "' -s '" + sec.string() + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "minisign -G failed";
        public_file_ = read_all(pub);
    }

    // Base64 of the public-key file, as the build setting holds it.
    std::string public_key() const { return base64_encode(public_file_); }
    const std::string& public_file() const { return public_file_; }

    // The whole signature file over `data`.
    std::string sign_file(std::string_view data, bool legacy = false,
                          const std::string& trusted = "timestamp:1 file:test") const {
        const auto message = dir_.path() / "message";
        const auto sig = dir_.path() / "message.minisig";
        write_all(message, data);
        const std::string cmd = "minisign -S " + std::string(legacy ? "-l " : "") + "-s '" +
                                (dir_.path() / "key.sec").string() + "' -m '" + message.string() + "' -x '" +
                                sig.string() + "' -t '" + trusted + "' >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "minisign -S failed";
        return read_all(sig);
    }

    // Base64 of the signature file, as the shell's signed texts carry it.
    std::string sign(std::string_view data, bool legacy = false) const { return base64_encode(sign_file(data, legacy)); }

private:
    TempDir dir_;
    std::string public_file_;
};

}  // namespace quelto::testing

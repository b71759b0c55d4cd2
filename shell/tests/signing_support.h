// Minisign keys and signatures made at test time with the minisign tool; no key is ever committed.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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
#ifdef _WIN32
        // No mkdtemp on Windows: a random name, taken only if the directory did not exist yet.
        std::random_device random;
        do {
            path_ = base / ("quelto-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
#else
        std::string pattern = (base / "quelto-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
#endif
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

// A path as minisign sees it. Under Wine the build machine's files are drive Z: (the windows layer puts the
// temporary folder there), so "Z:\tmp\x" is "/tmp/x".
inline std::string minisign_path(const std::filesystem::path& path) {
#ifdef _WIN32
    std::string text = path.string();
    if (text.size() < 2 || (text.compare(0, 2, "Z:") != 0 && text.compare(0, 2, "z:") != 0)) {
        ADD_FAILURE() << "minisign under Wine needs the temporary folder on drive Z: (TMP), not " << text;
        return text;
    }
    text.erase(0, 2);
    for (char& c : text) if (c == '\\') c = '/';
    return text;
#else
    return path.string();
#endif
}

inline std::string shell_quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs Debian's minisign with these arguments (paths among them made with minisign_path), quietly, with
// `scratch` for its helper files; false when it could not be run or failed.
inline bool run_minisign(const std::vector<std::string>& args, [[maybe_unused]] const std::filesystem::path& scratch) {
    std::string cmd = "minisign";
    for (const auto& arg : args) cmd += " " + shell_quoted(arg);
    cmd += " >/dev/null 2>&1";
#ifdef _WIN32
    // The Windows tests run under Wine, which starts the build machine's own minisign ("start /unix") but neither
    // waits for it nor passes arguments with spaces on intact: a script runs it and leaves its exit status in a
    // file, which is awaited here.
    const auto script = scratch / "minisign.sh";
    const auto status = scratch / "minisign.status";
    std::filesystem::remove(status);
    write_all(script, cmd + "\necho $? > " + shell_quoted(minisign_path(status) + ".part") + "\nmv " +
                          shell_quoted(minisign_path(status) + ".part") + " " + shell_quoted(minisign_path(status)) + "\n");
    if (std::system(("start /unix /bin/sh " + minisign_path(script)).c_str()) != 0) return false;
    for (int waited = 0; !std::filesystem::exists(status); waited += 10) {
        if (waited > 120000) return false;  // minisign never finished
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_all(status) == "0\n";
#else
    return std::system(cmd.c_str()) == 0;
#endif
}

// A key pair in a temporary directory.
class TestKey {
public:
    TestKey() {
        const auto pub = dir_.path() / "key.pub";
        const auto sec = dir_.path() / "key.sec";
        if (!run_minisign({"-G", "-W", "-f", "-p", minisign_path(pub), "-s", minisign_path(sec)}, dir_.path())) {
            ADD_FAILURE() << "minisign -G failed";
        }
        public_file_ = read_all(pub);
        if (public_file_.empty()) ADD_FAILURE() << "minisign -G wrote no key";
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
        std::error_code ignored;
        std::filesystem::remove(sig, ignored);  // a signature left from an earlier call must not pass for this one
        std::vector<std::string> args = {"-S"};
        if (legacy) args.push_back("-l");
        for (const std::string& arg : {std::string("-s"), minisign_path(dir_.path() / "key.sec"), std::string("-m"),
                                       minisign_path(message), std::string("-x"), minisign_path(sig), std::string("-t"),
                                       trusted}) {
            args.push_back(arg);
        }
        if (!run_minisign(args, dir_.path())) ADD_FAILURE() << "minisign -S failed";
        return read_all(sig);
    }

    // Base64 of the signature file, as the shell's signed texts carry it.
    std::string sign(std::string_view data, bool legacy = false) const { return base64_encode(sign_file(data, legacy)); }

private:
    TempDir dir_;
    std::string public_file_;
};

}  // namespace quelto::testing

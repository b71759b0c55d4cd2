// A shell whose data directory is a temporary folder, with a key made at test time, and helpers to
// make signed manifests and put objects and activation files into its patch store.
#pragma once

#include <map>
#include <string>

#include "quelto/build_config.h"
#include "quelto/crypto.h"
#include "quelto/json.h"
#include "signing_support.h"
#include "test_support.h"

namespace quelto::testing {

// path → content; the manifest lists each with its digest and size.
using FileSet = std::map<std::string, std::string>;

inline Json manifest_json(const FileSet& files, const std::string& hash = std::string(64, 'a')) {
    Json entries = Json::object();
    for (const auto& [path, content] : files) {
        entries[path] = Json{{"sha256", sha256_hex(content)}, {"size", content.size()}};
    }
    return Json{{"schema", 1},
                {"nativeVersion", build::kVersion},
                {"frontendHash", hash},
                {"generatedAt", "2026-01-01T00:00:00Z"},
                {"objectsBaseUrl", "http://127.0.0.1:3000/objects"},
                {"files", entries}};
}

struct PatchFixture : ShellFixture {
    PatchFixture() {
        const auto data = temp.path() / "data";
        shell.data_dir = [data] { return std::optional<std::filesystem::path>(data); };
        shell.updater_public_key = key().public_key();
    }

    static TestKey& key() {
        static TestKey k;
        return k;
    }

    std::filesystem::path root() const { return temp.path() / "data" / "ui"; }

    void put_object(const std::string& content) { write_all(root() / "objects" / sha256_hex(content), content); }

    // Writes the activation files as activation does, without going through the commands.
    void fake_activate(const std::string& manifest_text, int count = 0) {
        write_all(root() / "active.json", manifest_text);
        write_all(root() / "active.sig", key().sign(manifest_text));
        auto m = parse_json(manifest_text);
        std::string hash(64, '0');
        if (m && m->is_object() && m->contains("frontendHash") && (*m)["frontendHash"].is_string()) {
            hash = (*m)["frontendHash"].get<std::string>();
        }
        write_all(root() / "pending", hash + ":" + std::to_string(count));
    }

    bool exists(const std::string& name) const { return std::filesystem::exists(root() / name); }

    TempDir temp;
};

}  // namespace quelto::testing

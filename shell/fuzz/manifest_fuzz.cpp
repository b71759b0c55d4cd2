// Patch manifests and their signatures through the full check that prepare and activate run. Taken verbatim,
// only a manifest the fuzzers signed may pass; with a leading "S" the target signs the manifest itself so the
// checks after the signature are reached, and what passes must name only safe paths and digests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quelto/build_config.h"
#include "quelto/crypto.h"
#include "quelto/manifest.h"
#include "quelto/patch_store.h"
#include "quelto/shell.h"

using namespace quelto;

namespace {

// The files text is pasted in as it is, so callers pass finished JSON members joined by commas.
// The defaults give this build's version and schema 1, which lets each caller change one thing at
// a time.
std::string manifest(const std::string& files, const std::string& version = build::kVersion, int schema = 1) {
    return "{\"schema\":" + std::to_string(schema) + ",\"nativeVersion\":\"" + version +
           "\",\"frontendHash\":\"" + std::string(64, 'a') +
           "\",\"generatedAt\":\"2026-01-01T00:00:00Z\",\"objectsBaseUrl\":\"http://127.0.0.1:3000/objects\",\"files\":{" +
           files + "}}";
}

// The digest is taken from the path, not from any content: it only has to be well formed. The path
// is not escaped, so it must hold no quotes or backslashes.
std::string entry(const std::string& path, std::uint64_t size = 5) {
    return "\"" + path + "\":{\"sha256\":\"" + sha256_hex(path) + "\",\"size\":" + std::to_string(size) + "}";
}

// Serves both as the source of the seeds and as the list of texts a verbatim input may pass with.
// A manifest signed for a seed must therefore be listed here, or its acceptance would be reported
// as a violation.
const std::vector<std::string>& signed_manifests() {
    static const std::vector<std::string> texts = {
        manifest(entry("index.html") + "," + entry("_next/a.js")),
        manifest(entry("index.html") + "," + entry("../evil.js")),
        manifest(entry("index.html"), "0.0.1"),
        manifest(entry("index.html"), build::kVersion, 2),
        manifest(entry("home.html")),
        manifest(entry("index.html", 33554433)),
    };
    return texts;
}

// One shell serves all inputs. It is built at the first call, so a run that only writes seeds
// exits before any scratch folder is made.
Shell& shell() {
    static Shell* s = [] {
        auto* sh = new Shell;
        const auto dir = fuzz::scratch_dir("manifest");
        sh->data_dir = [dir] { return std::optional<std::filesystem::path>(dir); };
        sh->updater_public_key = fuzz::trusted_key().public_key();
        return sh;
    }();
    return *s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::vector<std::string> seeds;
    for (const auto& m : signed_manifests()) {
        seeds.push_back(fuzz::join({m, fuzz::trusted_key().sign(m)}));
        seeds.push_back("S" + m);
    }
    seeds.push_back(fuzz::join({signed_manifests()[0], fuzz::other_key().sign(signed_manifests()[0])}));
    // The last argument turns prehashing off, so this signature covers the manifest bytes
    // themselves instead of their digest.
    seeds.push_back(fuzz::join({signed_manifests()[0], fuzz::trusted_key().sign(signed_manifests()[0], "t", false)}));
    fuzz::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    // A JSON object opens with "{", so the "S" prefix takes no usable manifest away from the
    // verbatim branch.
    const bool sign_here = input.starts_with("S");
    std::string text, signature;
    if (sign_here) {
        text = std::string(input.substr(1));
        signature = fuzz::trusted_key().sign(text);
    } else {
        const auto parts = fuzz::split(input, 2);
        text = std::string(parts[0]);
        signature = std::string(parts[1]);
    }
    (void)parse_ui_manifest(text);
    const auto accepted = validate_manifest(shell(), text, signature);
    if (!accepted) return 0;
    // Skipped for texts signed here, since those can be arbitrary bytes. A verbatim text must
    // equal a listed one byte for byte; even one added space makes it a text that was never
    // signed.
    if (!sign_here) {
        bool known = false;
        for (const auto& m : signed_manifests()) known = known || m == text;
        fuzz::check(known, "a manifest the fuzzers never signed passed", text);
    }
    fuzz::check(accepted->files.contains("index.html"), "a manifest without index.html passed");
    for (const auto& [path, e] : accepted->files) {
        fuzz::check(is_hex_digest(e.sha256) && e.size <= kMaxObjectBytes, "a bad entry passed", path);
        // Normalising works on the text alone, without touching the disk. "_next/../a.js" becomes
        // "/store/a.js" and passes, while "../evil.js" becomes "/evil.js" and fails. An absolute
        // path replaces "/store" altogether when joined. A path of "." ends up as "/store/", which
        // has the right prefix but names no file, hence the second test.
        const auto normal = (std::filesystem::path("/store") / path).lexically_normal();
        fuzz::check(normal.string().starts_with("/store/") && normal != "/store/", "a path out of the store passed", path);
    }
    return 0;
}

// The patch store's own files as found on disk at start-up ("pending", "blocked.json", "active.json",
// "active.sig"): start-up never fails, loads only a manifest the fuzzers signed (or, with a leading "S",
// one the target signed itself), and leaves a marker that reads back as it was written.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quelto/build_config.h"
#include "quelto/crypto.h"
#include "quelto/file_io.h"
#include "quelto/patch_store.h"
#include "quelto/shell.h"

using namespace quelto;
namespace fs = std::filesystem;

namespace {

const std::string& signed_manifest() {
    static const std::string text = "{\"schema\":1,\"nativeVersion\":\"" + std::string(build::kVersion) +
                                    "\",\"frontendHash\":\"" + std::string(64, 'b') +
                                    "\",\"objectsBaseUrl\":\"http://127.0.0.1:1/o\",\"files\":{\"index.html\":{\"sha256\":\"" +
                                    std::string(64, 'c') + "\",\"size\":1}}}";
    return text;
}

void put(const fs::path& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string sig = fuzz::trusted_key().sign(signed_manifest());
    const std::string hash(64, 'b');
    fuzz::write_seeds({
        fuzz::join({hash + ":0", "[]", signed_manifest(), sig}),
        fuzz::join({hash + ":1", "[\"" + hash + "\"]", signed_manifest(), sig}),
        fuzz::join({" " + hash + ":+4294967295\n", "[1]", signed_manifest(), fuzz::other_key().sign(signed_manifest())}),
        fuzz::join({hash + ":4294967296", "{}", signed_manifest() + " ", sig}),
        "S" + fuzz::join({hash, "[\"a\"]", signed_manifest()}),
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static const fs::path data = fuzz::scratch_dir("store");
    std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const bool sign_here = input.starts_with("S");
    if (sign_here) input.remove_prefix(1);
    const auto parts = fuzz::split(input, 4);

    // The marker's reading round-trips through the form start-up writes.
    if (auto marker = parse_pending(parts[0])) {
        auto again = parse_pending(marker->hash + ":" + std::to_string(marker->attempts));
        fuzz::check(again && again->hash == marker->hash && again->attempts == marker->attempts,
                    "the marker does not read back", parts[0]);
    }

    const fs::path root = data / "ui";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root, ec);
    put(root / "pending", parts[0]);
    put(root / "blocked.json", parts[1]);
    put(root / "active.json", parts[2]);
    put(root / "active.sig", sign_here ? fuzz::trusted_key().sign(parts[2]) : std::string(parts[3]));

    Shell shell;
    shell.data_dir = [] { return std::optional<fs::path>(data); };
    shell.updater_public_key = fuzz::trusted_key().public_key();
    patch_startup(shell);

    auto active = shell.ui_patch.active.read();
    fuzz::check(static_cast<bool>(active), "the patch state was poisoned");
    if (active->has_value()) {
        fuzz::check(sign_here || parts[2] == signed_manifest(), "a manifest the fuzzers never signed was loaded", parts[2]);
        fuzz::check((*active)->schema == 1 && is_hex_digest((*active)->frontendHash), "a loaded manifest is malformed");
        // The start of a freshly activated patch is counted, so the next start catches it if this one dies.
        if (auto marker = read_pending(root); marker && marker->hash == (*active)->frontendHash) {
            fuzz::check(marker->attempts == 1 && shell.patch_trial.has_value(), "a trial start was not counted");
        }
    }
    return 0;
}

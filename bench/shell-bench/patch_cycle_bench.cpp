// The whole patch cycle through the real command path (JSON text parsed, Base64 decoded, digests
// checked, files written and renamed): prepare, upload every object of a ~20 MB export, activate.
// The floor is hashing and writing the same bytes once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "quelto/crypto.h"
#include "quelto/file_io.h"
#include "quelto/json.h"
#include "quelto/shell.h"

namespace {

namespace fs = std::filesystem;
using namespace quelto;

// Reads in binary so the key and signature bytes reach Base64 unchanged; a file that cannot be
// opened yields an empty string.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Does the key generation, signing and encoding once, so the timed loops only replay ready
// argument texts. The directory holds the keys, the manifest, the patch data and the floor's
// output, and the destructor removes it whole.
struct Cycle {
    Cycle() {
        std::string pattern = (fs::temp_directory_path() / "quelto-cycle-XXXXXX").string();
        // mkdtemp overwrites the X's in place, hence the non-const pattern.
        dir = mkdtemp(pattern.data());
        // -W makes a key without a password, so neither this run nor the signing below stops at a
        // prompt.
        const std::string keys = "minisign -G -W -f -p '" + (dir / "k.pub").string() + "' -s '" +
                                 (dir / "k.sec").string() + "' >/dev/null 2>&1";
        if (std::system(keys.c_str()) != 0) std::abort();
        shell.updater_public_key = base64_encode(slurp(dir / "k.pub"));
        shell.data_dir = [d = dir / "data"] { return std::optional<fs::path>(d); };
        register_shell_commands(dispatcher, shell);

        // 40 files of 512 KiB: about 20 MB, incompressible like images and fonts.
        std::mt19937_64 random(42);
        Json files = Json::object();
        for (int i = 0; i < 40; ++i) {
            std::string bytes(512 * 1024, '\0');
            // Keeps the low 8 bits of each random number; with the fixed seed every run gets the
            // same bytes.
            for (auto& c : bytes) c = static_cast<char>(random());
            const std::string path = i == 0 ? "index.html" : "_next/static/chunks/c" + std::to_string(i) + ".js";
            const std::string digest = sha256_hex(bytes);
            files[path] = Json{{"sha256", digest}, {"size", bytes.size()}};
            uploads.push_back(dump_json(Json{{"sha256", digest}, {"data", base64_encode(bytes)}}));
            contents.push_back(std::move(bytes));
            // Measured through contents because bytes has just been moved from. The sum is 40 ×
            // 524,288 = 20,971,520.
            total += contents.back().size();
        }
        manifest = dump_json(Json{{"schema", 1},
                                  {"nativeVersion", build::kVersion},
                                  {"frontendHash", std::string(64, 'e')},
                                  {"objectsBaseUrl", "http://127.0.0.1:3000/o"},
                                  {"files", files}});
        // The temporary stream closes at the end of this statement, so the whole manifest is on
        // disk before minisign reads it.
        std::ofstream(dir / "m.json", std::ios::binary) << manifest;
        const std::string sign = "minisign -S -s '" + (dir / "k.sec").string() + "' -m '" + (dir / "m.json").string() +
                                 "' -x '" + (dir / "m.sig").string() + "' >/dev/null 2>&1";
        if (std::system(sign.c_str()) != 0) std::abort();
        // The manifest travels as a string, not as nested JSON, so the signature covers exactly
        // the text that is sent.
        signed_args = dump_json(Json{{"manifest", manifest}, {"signature", base64_encode(slurp(dir / "m.sig"))}});
    }
    ~Cycle() { fs::remove_all(dir); }

    // Parses the text on each call, which keeps the JSON cost inside the measured time.
    CommandResult run(const char* name, const std::string& args_text) {
        auto args = parse_json(args_text);
        return dispatcher.invoke_now(name, *args);
    }

    fs::path dir;
    Shell shell;
    Dispatcher dispatcher;
    std::string manifest, signed_args;
    std::vector<std::string> uploads, contents;
    std::size_t total = 0;
};

// Built on the first call and shared by both benchmarks, outside their timed loops.
Cycle& cycle() {
    static Cycle c;
    return c;
}

void BM_PatchCycle(benchmark::State& state) {
    Cycle& c = cycle();
    for (auto _ : state) {
        state.PauseTiming();
        // Drops what the previous iteration stored, untimed; prepare must report all 40 objects
        // missing again or the run is marked as an error.
        fs::remove_all(c.dir / "data");
        state.ResumeTiming();
        auto prepared = c.run("ui_patch_prepare", c.signed_args);
        if (!prepared || (*prepared)["missing"].size() != c.uploads.size()) state.SkipWithError("prepare");
        for (const auto& upload : c.uploads) {
            if (!c.run("ui_patch_put_object", upload)) state.SkipWithError("put_object");
        }
        if (!c.run("ui_patch_activate", c.signed_args)) state.SkipWithError("activate");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c.total));
}

void BM_FloorHashAndWrite(benchmark::State& state) {
    Cycle& c = cycle();
    // A sibling of data, so the patch benchmark's clean-up does not touch it. Each iteration
    // writes the same 40 digest-named paths.
    fs::create_directories(c.dir / "floor");
    for (auto _ : state) {
        for (const auto& bytes : c.contents) {
            const std::string digest = sha256_hex(bytes);
            benchmark::DoNotOptimize(write_file_synced(c.dir / "floor" / digest, bytes));
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(c.total));
}

// Wall-clock time, since waiting for the disk does not count as CPU time.
BENCHMARK(BM_PatchCycle)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_FloorHashAndWrite)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

// Serving every file of the embedded export, from the embedded store and from an active patch of the
// same files, against the floor of the work that cannot be avoided: Brotli-decoding the embedded
// bytes, and reading plus hashing the patch objects.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "quelto/assets.h"
#include "quelto/content_policy.h"
#include "quelto/crypto.h"
#include "quelto/file_io.h"
#include "quelto/protocol.h"
#include "quelto/shell.h"

namespace {

namespace fs = std::filesystem;
using namespace quelto;

// Lays the same files out twice: in the embedded store, and as digest-named objects under
// ui/objects with a manifest naming them. The patch is put together by hand, with no signature or
// upload, because only serving is measured.
struct World {
    World() : assets(embedded_assets(), content_security_policy(ContentPolicySettings::from_build_settings())) {
        std::string pattern = (fs::temp_directory_path() / "quelto-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        // The shell's data directory is the temporary one itself, so ui/objects below it is where
        // this constructor puts the patch objects.
        shell.data_dir = [d = dir] { return std::optional<fs::path>(d); };
        UiManifest manifest;
        manifest.schema = 1;
        manifest.frontendHash = std::string(64, 'a');
        fs::create_directories(dir / "ui" / "objects");
        for (const AssetEntry& e : assets.assets().entries) {
            auto file = assets.get_key(e.key);
            const std::string digest = sha256_hex(file->bytes);
            std::ofstream(dir / "ui" / "objects" / digest, std::ios::binary) << file->bytes;
            manifest.files[std::string(e.key.substr(1))] = {digest, file->bytes.size()};
            uris.push_back("queltoui://localhost" + std::string(e.key));
            // One entry per file, even when two files have equal bytes and so share one object;
            // the floor then reads as many files as are served.
            objects.push_back(dir / "ui" / "objects" / digest);
            bytes += file->bytes.size();
        }
        // Only kept here; BM_ServePatch makes it active for its own run.
        patch = manifest;
    }
    ~World() { fs::remove_all(dir); }

    AssetStore assets;
    Shell shell;
    fs::path dir;
    UiManifest patch;
    std::vector<std::string> uris;
    std::vector<fs::path> objects;
    std::size_t bytes = 0;
};

World& world() {
    static World w;
    return w;
}

// The same file and byte totals for all five benchmarks, so their rates compare directly. With 50
// files, 10 iterations count as 500 items.
void finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(world().uris.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(world().bytes));
}

void BM_ServeEmbedded(benchmark::State& state) {
    World& w = world();
    // With no active patch, the requests are answered from the embedded store.
    w.shell.ui_patch.active.write()->reset();
    for (auto _ : state) {
        for (const auto& uri : w.uris) benchmark::DoNotOptimize(handle_protocol_request(w.shell, w.assets, uri));
    }
    finish(state);
}

void BM_FloorBrotliDecode(benchmark::State& state) {
    World& w = world();
    const EmbeddedAssets& a = w.assets.assets();
    // Reused across files and iterations: once it has grown to the largest file, resizing
    // allocates nothing, which leaves the decoding alone to be timed.
    std::string out;
    for (auto _ : state) {
        for (const AssetEntry& e : a.entries) {
            out.resize(e.size);
            // In and out: the decoder reads the buffer's capacity from it and writes back the
            // decoded length, so it is set anew for each file.
            std::size_t size = e.size;
            BrotliDecoderDecompress(e.compressed_size, a.blob + e.offset, &size,
                                    reinterpret_cast<std::uint8_t*>(out.data()));
            benchmark::DoNotOptimize(out.data());
        }
    }
    finish(state);
}

// The same decoding into a new buffer per file, as a response that owns its body must.
void BM_FloorBrotliDecodeFresh(benchmark::State& state) {
    World& w = world();
    const EmbeddedAssets& a = w.assets.assets();
    for (auto _ : state) {
        for (const AssetEntry& e : a.entries) {
            // Allocates and zero-fills for each file, the cost that the reused buffer above
            // avoids.
            std::string out(e.size, '\0');
            std::size_t size = e.size;
            BrotliDecoderDecompress(e.compressed_size, a.blob + e.offset, &size,
                                    reinterpret_cast<std::uint8_t*>(out.data()));
            benchmark::DoNotOptimize(out.data());
        }
    }
    finish(state);
}

void BM_ServePatch(benchmark::State& state) {
    World& w = world();
    *w.shell.ui_patch.active.write() = w.patch;
    for (auto _ : state) {
        for (const auto& uri : w.uris) benchmark::DoNotOptimize(handle_protocol_request(w.shell, w.assets, uri));
    }
    finish(state);
    // Leaves the shared World without an active patch, as the embedded benchmark expects it.
    w.shell.ui_patch.active.write()->reset();
}

// Reads the objects directly by path, without URI handling, manifest lookup or response headers,
// so the gap to BM_ServePatch is the handler's own work.
void BM_FloorReadAndHash(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        for (const auto& object : w.objects) {
            auto bytes = read_regular_file(object, 1u << 26);
            benchmark::DoNotOptimize(sha256(*bytes));
        }
    }
    finish(state);
}

// The benchmarks run in the order registered here, all in one process on one World.
BENCHMARK(BM_ServeEmbedded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorBrotliDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorBrotliDecodeFresh)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServePatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FloorReadAndHash)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

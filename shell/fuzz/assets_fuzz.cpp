// Brotli-compressed assets: a damaged blob or a wrong recorded size is refused, never read past; with a
// leading "C" the target compresses the rest itself and the store must give back exactly those bytes.
#include <brotli/encode.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quelto/assets.h"

using namespace quelto;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds({"C<!doctype html><html><body>hi</body></html>", "C", std::string("\x10\x00\x00\x00", 4) + "\x0b\x02\x80hello\x03",
                       "Cfunction f(){return 1}"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string blob;
    std::size_t claimed = 0;
    std::string plain;
    const bool compress_here = size > 0 && data[0] == 'C';
    if (compress_here) {
        plain.assign(reinterpret_cast<const char*>(data + 1), size - 1);
        blob.resize(BrotliEncoderMaxCompressedSize(plain.size()) + 16);
        std::size_t out = blob.size();
        if (!BrotliEncoderCompress(1, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, plain.size(),
                                   reinterpret_cast<const std::uint8_t*>(plain.data()), &out,
                                   reinterpret_cast<std::uint8_t*>(blob.data()))) {
            return 0;
        }
        blob.resize(out);
        claimed = plain.size();
    } else {
        if (size < 4) return 0;
        std::uint32_t n;
        std::memcpy(&n, data, 4);
        claimed = n % (1 << 20);  // the recorded size, bounded so a claim cannot exhaust memory
        blob.assign(reinterpret_cast<const char*>(data + 4), size - 4);
    }
    const AssetEntry entries[] = {{"/index.html", 0, blob.size(), claimed, ""}};
    const EmbeddedAssets assets{reinterpret_cast<const unsigned char*>(blob.data()), blob.size(), entries, ""};
    AssetStore store(assets, "default-src 'self'");
    auto got = store.get("/");
    if (compress_here) {
        fuzz::check(got && got->bytes == plain, "compressed bytes did not come back as they were");
    } else if (got) {
        fuzz::check(got->bytes.size() == claimed, "an asset of another size than recorded was served");
    }
    return 0;
}

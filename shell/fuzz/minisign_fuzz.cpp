// Minisign key and signature reading: whatever the key, signature and data, a verified text is one the
// fuzzers' keys really signed, with the trusted comment they signed.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_support.h"
#include "quelto/minisign.h"

using namespace quelto;

namespace {

struct Signed {
    std::string data;
    std::string comment;
};

const std::vector<Signed>& signed_texts() {
    static const std::vector<Signed> texts = {
        {"", "timestamp:1 file:fuzz"},
        {"hello\n", "timestamp:1 file:fuzz"},
        {"{\"schema\":1}", "quelto release quelto-voska-1.0.12"},
        {std::string("\0\x7f" "ELF", 5), "x"},
    };
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::vector<std::string> seeds;
    for (const auto& t : signed_texts()) {
        for (const fuzz::Key* key : {&fuzz::trusted_key(), &fuzz::other_key()}) {
            for (bool prehashed : {true, false}) {
                seeds.push_back(fuzz::join({key->public_key(), key->sign(t.data, t.comment, prehashed), t.data}));
            }
        }
    }
    // A key paired with the other key's signature, and raw (not Base64) files.
    seeds.push_back(fuzz::join({fuzz::trusted_key().public_key(), fuzz::other_key().sign("hello\n"), "hello\n"}));
    seeds.push_back(fuzz::join({base64_decode(fuzz::trusted_key().public_key()).value_or(""),
                                base64_decode(fuzz::trusted_key().sign("hello\n")).value_or(""), "hello\n"}));
    fuzz::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto parts = fuzz::split(std::string_view(reinterpret_cast<const char*>(bytes), size), 3);
    const auto comment = verify_signed_text_comment(parts[2], parts[1], parts[0]);
    if (!comment) return 0;
    bool known = false;
    for (const auto& t : signed_texts()) known = known || (t.data == parts[2] && t.comment == *comment);
    fuzz::check(known, "a text the fuzzers never signed verified", std::string(parts[2]) + "\n" + *comment);
    return 0;
}

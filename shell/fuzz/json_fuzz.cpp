// The JSON reader against the library's own parser (the long-string path must agree with it), and
// parse -> dump -> parse stability.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quelto/json.h"

using namespace quelto;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds({R"({"a":[1,2.5,-3,true,false,null],"b":{"c":"d\u00e9"}})", "!{\"sha256\":\"ab\",\"data\":\"@\"}",
                       "![\"@\", \"@\" , {\"@\" : \"@\"}, \"x@\\\"\"]", "!{\"k\":\"@\"   :1}", "[[[[[]]]]]", "\"\\ud83d\\ude00\""});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // With a leading "!", each "@" (the first eight) stands for a long plain run of text, so small inputs reach
    // the path that lifts long strings out before parsing, without growing past the memory limit.
    if (!text.empty() && text[0] == '!') {
        std::string expanded;
        int runs = 0;
        for (std::size_t i = 1; i < text.size(); ++i) {
            if (text[i] == '@' && runs++ < 8) {
                expanded.append(64 * 1024 + (i % 3), static_cast<char>('A' + i % 26));
            } else {
                expanded += text[i];
            }
        }
        text = std::move(expanded);
    }

    auto ours = parse_json(text);
    if (!ours && ours.error() == "recursion limit exceeded") return 0;
    const Json reference = Json::parse(text, nullptr, false);
    fuzz::check(ours.has_value() == !reference.is_discarded(), "the reader and the library disagree on validity",
                ours ? "ours accepted" : ours.error());
    if (!ours) return 0;
    fuzz::check(*ours == reference, "the reader's value differs from the library's");

    std::string copy = text;
    auto consumed = parse_json_consuming(std::move(copy));
    fuzz::check(consumed && *consumed == *ours, "the consuming reader's value differs");

    const std::string dumped = dump_json(*ours);
    auto again = parse_json(dumped);
    fuzz::check(again.has_value(), "dumped JSON does not parse again", dumped);
    fuzz::check(dump_json(*again) == dumped, "dump -> parse -> dump is not stable", dumped);
    return 0;
}

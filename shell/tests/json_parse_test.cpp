#include <gtest/gtest.h>

#include "quelto/json.h"

namespace quelto {
namespace {

// parse_json builds its value from parser events; it must agree with the library's own parser.
TEST(JsonParse, AgreesWithTheLibraryParser) {
    for (const char* text : {R"({"b":1,"a":[true,null,-2,3.5,"x",{"c":[]}],"b":{"d":"dup"}})", "[]", "{}", "\"s\"",
                             "18446744073709551615", "-9223372036854775808", R"([[1,[2,[3]]],{"k":{"k":{"k":"v"}}}])",
                             R"({"\u00e7":"\ud83d\ude00"})"}) {
        auto ours = parse_json(text);
        ASSERT_TRUE(ours) << text << ": " << ours.error();
        const Json theirs = Json::parse(text);
        EXPECT_EQ(*ours, theirs) << text;
        EXPECT_EQ(dump_json(*ours), dump_json(theirs)) << text << ": member order";
    }
    for (const char* bad : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"\xff\"", "1 2"}) {
        auto ours = parse_json(bad);
        ASSERT_FALSE(ours) << bad;
        try {
            (void)Json::parse(bad);
            ADD_FAILURE() << bad;
        } catch (const Json::exception& e) {
            EXPECT_EQ(ours.error(), e.what()) << bad;
        }
    }
}

// Long strings take a faster road (lifted out before the parser reads the rest); the value and every error
// must be the same as the library parser's, also for the overload that takes over the text's buffer.
TEST(JsonParse, LongStringsGiveTheSameValuesAndErrors) {
    const std::string a(70000, 'A');
    const std::string b(90000, 'b');
    const std::string cases[] = {
        R"({"sha256":"x","data":")" + a + R"("})",
        "[\"" + a + "\",\"" + b + "\",{\"k\":\"" + a + "\"}]",
        R"({"data":")" + a + R"(","data":")" + b + R"("})",                       // the last of two equal keys wins
        R"({")" + a + R"(":")" + b + "\"}",                                          // a long key stays with the parser
        R"({")" + a + "\" \n\t:1}",
        "\"" + a + "\\n" + b + "\"",                                                 // escapes: the parser's road
        "\"" + a + "\xc3\xa7\"",                                                      // UTF-8: the parser's road
        "\"~lift~0000000000000000~0\"",                                              // looks like a marker
        "[\"" + a + "\" : 1]",                                                         // errors after a long string
        "[\"" + a + "\",]",
        "[\"" + a + "\x01\"]",
        "[\"" + a,
    };
    for (const std::string& text : cases) {
        const std::string label = text.substr(0, 20) + "… (" + std::to_string(text.size()) + ")";
        tl::expected<Json, std::string> theirs;
        try {
            theirs = Json::parse(text);
        } catch (const Json::exception& e) {
            theirs = tl::unexpected(std::string(e.what()));
        }
        for (bool owned : {false, true}) {
            auto ours = owned ? parse_json_consuming(std::string(text)) : parse_json(text);
            ASSERT_EQ(ours.has_value(), theirs.has_value()) << label << (owned ? " owned" : "");
            if (ours) {
                EXPECT_EQ(*ours, *theirs) << label;
                EXPECT_EQ(dump_json(*ours), dump_json(*theirs)) << label << ": member order";
            } else {
                EXPECT_EQ(ours.error(), theirs.error()) << label;
            }
        }
    }
    EXPECT_EQ(parse_json(std::string(130, '[') + "\"" + a + "\"" + std::string(130, ']')).error(), "recursion limit exceeded");

    // The upload's own shape takes the fast road: the text's buffer becomes the data string, nothing is copied.
    std::string line = R"({"sha256":"x","data":")" + a + R"("})";
    const char* buffer = line.data();
    auto upload = parse_json_consuming(std::move(line));
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->at("data").get_ref<const std::string&>(), a);
    EXPECT_EQ(upload->at("data").get_ref<const std::string&>().data(), buffer);
}

}  // namespace
}  // namespace quelto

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

}  // namespace
}  // namespace quelto

/*
 * Parses version texts and compares them, through v, which turns a literal into a SemVer. Ordering
 * goes through compare_precedence or compare_versions, and the parser's limits are checked on good
 * and bad texts.
 */
#include <gtest/gtest.h>

#include "quelto/semver.h"

namespace quelto {
namespace {

// A text that fails to parse is reported without stopping the test, and a default SemVer is
// compared in its place.
SemVer v(const char* text) {
    auto parsed = parse_semver(text);
    EXPECT_TRUE(parsed) << text << ": " << (parsed ? "" : parsed.error());
    return parsed.value_or(SemVer{});
}

// Each list is strictly ascending; every pair is checked both ways.
void expect_ascending(std::initializer_list<const char*> texts, bool with_build) {
    std::vector<const char*> list(texts);
    for (std::size_t i = 0; i < list.size(); ++i) {
        for (std::size_t j = 0; j < list.size(); ++j) {
            // The list indices serve as the expected answer: i <=> j is less, equal or greater
            // just as the versions must be, and i == j checks a version against itself.
            auto c = with_build ? compare_versions(v(list[i]), v(list[j])) : compare_precedence(v(list[i]), v(list[j]));
            EXPECT_EQ(c, i <=> j) << list[i] << " vs " << list[j];
        }
    }
}

TEST(SemVerOrder, FollowsThePrecedenceExamples) {
    expect_ascending({"1.0.0", "2.0.0", "2.1.0", "2.1.1"}, false);
    expect_ascending({"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                      "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0"},
                     false);
    expect_ascending({"1.9.0", "1.10.0", "1.11.0"}, false);
    // Numeric build parts compare as numbers, so "+2" comes before "+10", which a plain text
    // comparison would reverse.
    expect_ascending({"1.0.11-rc.1", "1.0.11", "1.0.11+1", "1.0.11+2", "1.0.11+10", "1.0.11+a", "1.0.12-0"}, true);
    // Build metadata is ignored by precedence but breaks ties; "+01" and "+1" are different builds.
    EXPECT_EQ(compare_precedence(v("1.0.0+x"), v("1.0.0+y")), std::strong_ordering::equal);
    EXPECT_NE(compare_versions(v("1.0.0+01"), v("1.0.0+1")), std::strong_ordering::equal);
    EXPECT_EQ(compare_versions(v("1.0.0-rc.1+b.7"), v("1.0.0-rc.1+b.7")), std::strong_ordering::equal);
}

TEST(SemVerParse, AcceptsOnlyTheStrictForm) {
    EXPECT_EQ(v("1.0.11-rc.1+build.5").text(), "1.0.11-rc.1+build.5");
    EXPECT_EQ(v("0.0.0+007").text(), "0.0.0+007");
    // The largest 64-bit unsigned value still parses; one more is among the refused texts below.
    EXPECT_EQ(v("18446744073709551615.0.0").major, 18446744073709551615ull);
    for (const char* bad : {"", "1", "1.0", "1.0.0.0", "01.0.0", "1.00.0", "v1.0.0", "1.0.0-", "1.0.0+", "1.0.0-01",
                            "1.0.0-a..b", "1.0.0-a_b", " 1.0.0", "1.0.0 ", "18446744073709551616.0.0", "1.-1.0",
                            "1.0.x"}) {
        EXPECT_FALSE(parse_semver(bad)) << bad;
    }
}

}  // namespace
}  // namespace quelto

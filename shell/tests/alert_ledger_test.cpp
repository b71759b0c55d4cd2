/*
 * Pins down claim_alert, which answers true to the first claim of a key and false to repeats, and
 * the "alerts|claim" command built on it. The time is an argument, so days pass without waiting,
 * and the claims live as files in a temporary folder of each test. Failures to store lean towards
 * alerting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "quelto/alert_ledger.h"
#include "signing_support.h"
#include "test_support.h"

namespace quelto {
namespace {

using namespace std::chrono;
using testing::TempDir;

// A fixed moment, so the ages computed from it are the same on every run.
const system_clock::time_point kNow = system_clock::time_point{} + seconds(1'800'000'000);

TEST(AlertLedger, AKeyIsClaimedOnceUntilItsClaimIsSwept) {
    TempDir temp;
    const auto dir = temp.path() / "alerts";
    EXPECT_TRUE(claim_alert(dir, "order:1", kNow));
    EXPECT_FALSE(claim_alert(dir, "order:1", kNow + minutes(5)));
    EXPECT_TRUE(claim_alert(dir, "order:2", kNow + minutes(5)));
    // Two days on, the old claims are swept, so the ledger never grows without end.
    EXPECT_TRUE(claim_alert(dir, "order:3", kNow + hours(49)));
    // Only the claim of order:3 is left: at 49 hours order:1 is 49 hours old and order:2 is 48
    // hours 55 minutes, and the claiming call itself swept both.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(claim_alert(dir, "order:1", kNow + hours(49)));
}

TEST(AlertLedger, RacingClaimersGetOneTrueBetweenThem) {
    TempDir temp;
    std::atomic<int> won{0};
    std::vector<std::thread> claimers;
    for (int i = 0; i < 8; ++i) {
        // Each thread adds 1 only if its claim won, so a check and a write that were not one
        // atomic step could bring the sum above 1.
        claimers.emplace_back([&] { won += claim_alert(temp.path(), "appointment:a1", kNow) ? 1 : 0; });
    }
    for (auto& t : claimers) t.join();
    EXPECT_EQ(won.load(), 1);
}

TEST(AlertLedger, ALedgerThatCannotBeWrittenStillAlerts) {
    TempDir temp;
    std::ofstream(temp.path() / "alerts") << "a file where the folder should be";
    // A plain file stands at the folder's path, so no claim can be stored; the repeat is therefore
    // true as well.
    EXPECT_TRUE(claim_alert(temp.path() / "alerts", "order:1", kNow));
    EXPECT_TRUE(claim_alert(temp.path() / "alerts", "order:1", kNow));
    // A claim file made unreadable by a stranger is swept, not trusted.
    TempDir other;
    std::ofstream(other.path() / "junk.claim") << "not a time";
    EXPECT_TRUE(claim_alert(other.path(), "order:1", kNow));
    EXPECT_FALSE(std::filesystem::exists(other.path() / "junk.claim"));
}

TEST(AlertLedger, TheCommandClaimsUnderTheDataDirectoryAndRefusesBadKeys) {
    TempDir temp;
    testing::ShellFixture f;
    f.shell.data_dir = [&] { return std::optional<std::filesystem::path>(temp.path()); };
    EXPECT_EQ(f.call("alerts|claim", R"({"key":"order:o1"})"), "true");
    EXPECT_EQ(f.call("alerts|claim", R"({"key":"order:o1"})"), "false");
    EXPECT_TRUE(std::filesystem::is_directory(temp.path() / "alerts"));
    for (const char* bad : {R"({})", R"({"key":""})", R"({"key":7})", R"({"key":null})"}) {
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(f.call("alerts|claim", bad).rfind("error: ", 0), 0u) << bad;
    }
    EXPECT_EQ(f.call("alerts|claim", R"({"key":")" + std::string(201, 'k') + R"("})").rfind("error: ", 0), 0u);
    // Without a data directory every claim is the first: alerting twice beats never.
    f.shell.data_dir = [] { return std::optional<std::filesystem::path>{}; };
    // This key was claimed on disk above, yet it counts as new because no folder is there to
    // consult.
    EXPECT_EQ(f.call("alerts|claim", R"({"key":"order:o1"})"), "true");
}

}  // namespace
}  // namespace quelto

/*
 * Drives the on-disk patch store by laying out its files, running patch_startup and then checking
 * two places: the manifest held in shell.ui_patch.active and the files left under root(). An
 * activation is active.json, a signature over its exact bytes in active.sig, and a pending marker
 * of the form hash:count. The marker carries the crash guard from one start to the next, and a
 * withdrawn hash moves to blocked.json. The manifest in memory outlives a patch_startup call, so
 * tests that play several program starts reset it between them.
 */
#include <gtest/gtest.h>

#include "quelto/manifest.h"
#include "quelto/patch_store.h"
#include "patch_support.h"

namespace quelto {
namespace {

using testing::manifest_json;
using testing::PatchFixture;
using testing::read_all;
using testing::write_all;

// Has the shape of a digest but is not computed from the files in the manifests; it is just the
// name that marker, manifest and blocked list must agree on.
const std::string kHash(64, 'a');

// The part before the colon must be 64 hex digits, in either case, or there is no marker at all.
// Once the hash is good, a bad count does not spoil the marker but reads as 0: 4294967296 is one
// more than 32 bits hold, so it gives 0 and does not wrap or saturate.
TEST(PendingMarker, ReadsHashAndCount) {
    struct Case {
        std::string text;
        std::optional<std::uint32_t> attempts;  // nullopt: no marker
    } cases[] = {
        {kHash + ":0", 0},
        {kHash + ":1", 1},
        {"  " + kHash + ":7\n", 7},
        {kHash + ":+3", 3},
        {kHash + ":abc", 0},
        {kHash + ":", 0},
        {kHash + ":-1", 0},
        {kHash + ":4294967296", 0},
        {kHash, 0},
        {std::string(64, 'F') + ":1", 1},
        {std::string(63, 'a') + ":1", std::nullopt},
        {std::string(63, 'a') + "g:1", std::nullopt},
        {":1", std::nullopt},
        {"", std::nullopt},
        {kHash + "\xff:1", std::nullopt},
    };
    for (const auto& c : cases) {
        auto marker = parse_pending(c.text);
        EXPECT_EQ(marker.has_value(), c.attempts.has_value()) << c.text;
        // Both sides are tested so that a mismatch already reported above does not go on to
        // dereference an empty optional.
        if (marker && c.attempts) {
            EXPECT_EQ(marker->attempts, *c.attempts) << c.text;
        }
    }
}

// Googletest builds a new fixture for each test, so files and shell state do not carry over; the
// signing key is static in PatchFixture and is shared.
class Store : public PatchFixture, public ::testing::Test {
protected:
    // The read guard lives until the function returns and the hash leaves as a string of its own,
    // so callers hold no lock when they next call patch_startup or write to the state.
    std::optional<std::string> active_hash() {
        auto g = shell.ui_patch.active.read();
        if (!*g) return std::nullopt;
        return (*g)->frontendHash;
    }
    // Kept as text because the signature covers bytes: dumping an equal JSON value in another
    // layout would need a new signature.
    std::string manifest = dump_json(manifest_json({{"index.html", "<p>patch</p>"}}, kHash));
};

// Count 0 means not yet tried: the first start serves the patch and raises the count to 1. The
// second start finds that 1 still there, takes the earlier trial as failed, blocks the hash and
// removes the activation files.
TEST_F(Store, CrashGuardServesTheFirstStartAndWithdrawsTheSecond) {
    put_object("<p>patch</p>");
    fake_activate(manifest, 0);

    patch_startup(shell);
    EXPECT_EQ(active_hash(), kHash);
    EXPECT_EQ(read_all(root() / "pending"), kHash + ":1");

    // Stands in for a new process; without it the manifest from the first start could still be in
    // memory and hide what the second one decided.
    shell.ui_patch.active.write()->reset();
    patch_startup(shell);
    EXPECT_EQ(active_hash(), std::nullopt);
    EXPECT_EQ(read_all(root() / "blocked.json"), "[\"" + kHash + "\"]");
    EXPECT_FALSE(exists("active.json") || exists("active.sig") || exists("pending"));
    EXPECT_TRUE(exists("objects/" + sha256_hex("<p>patch</p>"))) << "objects are kept";
    EXPECT_FALSE(exists("pending.tmp") || exists("blocked.json.tmp"));
}

// An activation that stopped after its marker but before its manifest: the patch that runs is the old one, so
// no start counts against the new one and the old one is not withdrawn.
TEST_F(Store, AMarkerNamingAnotherPatchIsNoTrialOfIt) {
    put_object("<p>patch</p>");
    fake_activate(manifest);
    std::filesystem::remove(root() / "pending");
    const std::string other(64, 'b');
    // The count of 1 is the telling case: with a matching hash it would withdraw the patch at
    // once. Three starts in a row show that nothing accumulates either.
    for (const std::string& marker : {other + ":0", other + ":1"}) {
        write_all(root() / "pending", marker);
        for (int start = 1; start <= 3; ++start) {
            shell.ui_patch.active.write()->reset();
            patch_startup(shell);
            EXPECT_EQ(active_hash(), kHash) << marker << ", start " << start;
        }
        EXPECT_TRUE(read_blocked(root()).empty()) << marker;
        EXPECT_EQ(read_all(root() / "pending"), marker) << "left for the activation that finishes";
    }
}

TEST_F(Store, MalformedMarkersAreIgnoredAndLetterCountsStartOver) {
    // A count above 1 is treated like 1, so this start withdraws the patch and blocks its hash.
    fake_activate(manifest, 7);
    patch_startup(shell);
    EXPECT_EQ(read_blocked(root()), std::set<std::string>{kHash});

    for (const std::string& marker : {kHash + ":x", kHash}) {
        // The withdrawal above deleted the activation files, so they are written again before the
        // marker is replaced with the malformed one.
        fake_activate(manifest);
        write_all(root() / "pending", marker);
        // Drops the hash blocked above; the later comparisons with an empty list depend on it.
        write_all(root() / "blocked.json", "[]");
        patch_startup(shell);
        EXPECT_EQ(read_all(root() / "pending"), kHash + ":1") << marker;
        EXPECT_EQ(active_hash(), kHash) << marker;
    }
    // Here the hash part is bad (63 digits, a non-hex letter, none), so unlike the bad counts
    // above the file is not rewritten to a count of 1.
    for (const std::string& marker : {std::string(63, 'a') + ":1", std::string(63, 'a') + "z:1", std::string(":1")}) {
        write_all(root() / "pending", marker);
        patch_startup(shell);
        EXPECT_EQ(read_all(root() / "pending"), marker) << "ignored entirely";
        EXPECT_EQ(read_all(root() / "blocked.json"), "[]");
    }
}

TEST_F(Store, BlockedListKeepsTheTwentySmallest) {
    std::vector<std::string> hashes;
    // Already in ascending order, since digits sort before letters, which makes back() the
    // largest. The last four end in g to j and are not hex, yet they count towards the twenty:
    // list entries are not checked as digests.
    for (char c : std::string("0123456789abcdefghij")) hashes.push_back(std::string(63, '1') + c);
    write_all(root() / "blocked.json", dump_json(Json(hashes)));

    // Activates with count 1, the state a start leaves when its patch was not confirmed, so the
    // next patch_startup withdraws it.
    auto failed_first_start = [&](const std::string& hash) {
        fake_activate(dump_json(manifest_json({{"index.html", "x"}}, hash)), 1);
    };
    failed_first_start(std::string(64, 'f'));  // sorts after all twenty
    patch_startup(shell);
    EXPECT_EQ(read_blocked(root()).size(), 20u);
    EXPECT_FALSE(read_blocked(root()).contains(std::string(64, 'f')));

    // The set would hold 21 entries; the one ending in j is cut and the new hash stays.
    failed_first_start(std::string(64, '0'));  // sorts first: the largest goes
    patch_startup(shell);
    auto blocked = read_blocked(root());
    EXPECT_TRUE(blocked.contains(std::string(64, '0')));
    EXPECT_FALSE(blocked.contains(hashes.back()));
    EXPECT_EQ(read_all(root() / "blocked.json").find(' '), std::string::npos) << "compact";

    // One wrong element voids the whole list: the entry with "a" and 2 yields nothing, not just
    // "a".
    for (const char* bad : {"{}", "[1]", "[\"a\",2]", "garbage", "\"x\""}) {
        write_all(root() / "blocked.json", bad);
        EXPECT_TRUE(read_blocked(root()).empty()) << bad;
    }
    // A damaged list does not stop a withdrawal; it is replaced by a list holding the new hash
    // alone.
    write_all(root() / "blocked.json", "garbage");
    failed_first_start(kHash);
    patch_startup(shell);
    EXPECT_EQ(read_all(root() / "blocked.json"), "[\"" + kHash + "\"]");
}

TEST_F(Store, ActivePatchFailuresClearOrLeaveAsEachDeserves) {
    // Signs whatever text it gets, so a case fails for its content and not its signature. Removing
    // the marker keeps the crash guard out of the result.
    auto reset = [&](const std::string& text) {
        fake_activate(text);
        std::filesystem::remove(root() / "pending");
        shell.ui_patch.active.write()->reset();
    };
    auto cleared = [&] { return !exists("active.json") && !exists("active.sig"); };

    reset(manifest);
    // The added space leaves the JSON valid and equal in meaning; the signature over the exact
    // bytes is what fails.
    write_all(root() / "active.json", manifest + " ");  // edited by hand
    patch_startup(shell);
    EXPECT_TRUE(cleared()) << "signature failure";
    EXPECT_EQ(active_hash(), std::nullopt);

    Json old = manifest_json({{"index.html", "x"}}, kHash);
    old["nativeVersion"] = "1.0.10";
    reset(dump_json(old));
    patch_startup(shell);
    EXPECT_TRUE(cleared()) << "older program version";

    Json bad_hash = manifest_json({{"index.html", "x"}}, "zz");
    reset(dump_json(bad_hash));
    patch_startup(shell);
    EXPECT_TRUE(cleared()) << "invalid frontendHash";

    reset("{\"signed\":\"but not a manifest\"}");
    patch_startup(shell);
    EXPECT_FALSE(cleared()) << "unparsable manifest is left for the next start";
    EXPECT_EQ(active_hash(), std::nullopt);

    reset(manifest);
    shell.updater_public_key = " ";
    patch_startup(shell);
    EXPECT_FALSE(cleared()) << "no key: neither served nor deleted";
    EXPECT_EQ(active_hash(), std::nullopt);
    // Put back before the next cases, which would otherwise stop at the missing key and prove
    // nothing about their own files.
    shell.updater_public_key = key().public_key();

    // Builds on the manifest that the keyless start left in place; just the signature is swapped.
    write_all(root() / "active.sig", "\xff\xfe");
    patch_startup(shell);
    EXPECT_FALSE(cleared()) << "signature text not UTF-8: left in place";

    // The control case: with sound files and no marker the patch is served, so the refusals above
    // came from what each case altered.
    reset(manifest);
    patch_startup(shell);
    EXPECT_EQ(active_hash(), kHash);
}

TEST_F(Store, HostileFilesAreNeitherFollowedNorServed) {
    put_object("<p>patch</p>");
    fake_activate(manifest);
#ifndef _WIN32  // links: MinGW's std::filesystem cannot make them, nor has Wine reparse points to stand for them
    // The activation files as links to a signed copy elsewhere: never read through.
    write_all(temp.path() / "copy.json", manifest);
    // create_symlink fails if the name is taken, so the real file goes first. The copy has the
    // same bytes and active.sig still matches it, which leaves the link itself as the reason for
    // refusal.
    std::filesystem::remove(root() / "active.json");
    std::filesystem::create_symlink(temp.path() / "copy.json", root() / "active.json");
    std::filesystem::remove(root() / "pending");
    // Reading /dev/zero has no end, so a start that followed this link would hang or exhaust
    // memory.
    std::filesystem::create_symlink("/dev/zero", root() / "pending");
    patch_startup(shell);
    EXPECT_EQ(active_hash(), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_symlink(root() / "pending")) << "an unreadable marker is ignored";
#endif

    // An oversized object is refused without being read whole; a directory in place of one too.
    const std::string digest = sha256_hex("y");
    {
        std::ofstream big(root() / "objects" / digest, std::ios::binary);
        // Seeking past the cap and writing one byte gives a file of kMaxObjectBytes + 2 bytes
        // without writing them all. The enclosing block closes the stream, so the size is on disk
        // before the read.
        big.seekp(static_cast<std::streamoff>(kMaxObjectBytes) + 1);
        big.put('y');
    }
    EXPECT_FALSE(read_verified_object(root(), digest));
    std::filesystem::create_directories(root() / "objects" / sha256_hex("dir"));
    EXPECT_FALSE(read_verified_object(root(), sha256_hex("dir")));
    // Joined to the objects folder, this name would lead back up to the activation file.
    EXPECT_FALSE(read_verified_object(root(), "../active.json"));
    EXPECT_EQ(read_verified_object(root(), sha256_hex("<p>patch</p>")), "<p>patch</p>");
    EXPECT_FALSE(read_verified_object(root(), std::string(64, 'A')));
}

TEST_F(Store, ErrorLogStaysNearSixtyFourKilobytes) {
    append_error_log(shell, "prepare", "birinci");
    append_error_log(shell, "ctx", "ikinci satır");
    EXPECT_EQ(read_all(root() / "last-error.log"), "[prepare] birinci\n[ctx] ikinci satır\n");

    write_all(root() / "last-error.log", std::string(65536, 'x'));
    append_error_log(shell, "a", "b");
    // The size is checked before appending: 65536 bytes pass and grow by the 6 of "[a] b\n",
    // whereas 65537 make the log start again with the new line alone.
    EXPECT_EQ(std::filesystem::file_size(root() / "last-error.log"), 65536u + 6) << "64 KiB exactly is kept";

    write_all(root() / "last-error.log", std::string(65537, 'x'));
    append_error_log(shell, "a", "b");
    EXPECT_EQ(read_all(root() / "last-error.log"), "[a] b\n");

#ifndef _WIN32  // links: MinGW's std::filesystem cannot make them, nor has Wine reparse points to stand for them
    std::filesystem::remove(root() / "last-error.log");
    std::filesystem::create_symlink(temp.path() / "target", root() / "last-error.log");
    append_error_log(shell, "a", "b");
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "target")) << "a planted link is not written through";
#endif

    // There is nothing to compare after this; the test passes if both calls return without
    // throwing.
    shell.data_dir = [] { return std::optional<std::filesystem::path>(); };
    append_error_log(shell, "a", "b");  // silently nothing
    patch_startup(shell);
}

}  // namespace
}  // namespace quelto

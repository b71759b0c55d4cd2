/*
 * Follows a signed release control document from parsing to its effects. The release_control_apply
 * command checks signature, content and schema and stores the record in shell.control; the update
 * gate and the patch check then decide from that record. The gate also needs the install bucket, a
 * number from 0 to 99 derived from the install-id file, which places an installation inside or
 * outside a partial roll-out. A failed apply leaves the previous record in force.
 */
#include <gtest/gtest.h>

#include "quelto/release_control.h"
#include "quelto/semver.h"
#include "patch_support.h"

namespace quelto {
namespace {

using testing::PatchFixture;
using testing::read_all;
using testing::write_all;

// Takes the first four digest bytes as a big-endian number modulo 100: 00 00 01 02 is 258, so
// bucket 58. The first byte is widened before the shift because 24 places would push a byte of 128
// or more into the sign of an int. The formula is repeated here so that a change to the real one,
// which would move installations between buckets, fails the tests.
std::uint8_t expected_bucket(std::string_view id) {
    auto d = sha256(id);
    return static_cast<std::uint8_t>(((std::uint32_t{d[0]} << 24) | (d[1] << 16) | (d[2] << 8) | d[3]) % 100);
}

// The schema is the one required field; unknown keys are ignored and a null minVersion counts as
// absent. A field of the wrong type fails the whole document and is not replaced by its default.
TEST(ReleaseControlReading, TakesDefaultsAndRefusesOutOfRangeNumbers) {
    auto rc = parse_release_control(R"({"schema":1,"unknown":{"x":1}})");
    ASSERT_TRUE(rc) << rc.error();
    EXPECT_EQ(rc->rolloutPercent, 100);
    EXPECT_TRUE(rc->uiPatch.enabled);
    EXPECT_TRUE(rc->blockedVersions.empty());
    EXPECT_FALSE(rc->minVersion);
    rc = parse_release_control(R"({"schema":1,"rolloutPercent":255,"uiPatch":{"blockedHashes":["a"]},"minVersion":null})");
    ASSERT_TRUE(rc) << rc.error();
    // 255 is the top of the 8-bit range and is kept although it exceeds 100. 300 is refused below;
    // wrapped to 8 bits it would have become 44.
    EXPECT_EQ(rc->rolloutPercent, 255);
    EXPECT_TRUE(rc->uiPatch.enabled);
    for (const char* bad : {R"({"schema":1,"rolloutPercent":300})", R"({"schema":1,"rolloutPercent":-1})",
                            R"({"schema":1,"rolloutPercent":1.5})", R"({"schema":1,"rolloutPercent":"5"})",
                            R"({"schema":-1})", R"({"rolloutPercent":5})", R"({"schema":1,"blockedVersions":"1.0.11"})",
                            R"({"schema":1,"blockedVersions":[1]})", R"({"schema":1,"uiPatch":{"enabled":"no"}})",
                            R"({"schema":1,"uiPatch":[]})", R"({"schema":1,"minVersion":5})", "[]", "{"}) {
        EXPECT_FALSE(parse_release_control(bad)) << bad;
    }
}

class Release : public PatchFixture, public ::testing::Test {
protected:
    // Signs the exact text and goes through the command, so the result is the JSON reply or a
    // string beginning with "error: ".
    std::string apply(const std::string& control) {
        return call("release_control_apply", dump_json(Json{{"control", control}, {"signature", key().sign(control)}}));
    }
    // Overrides the bucket in memory and leaves the install-id file alone, which lets a test pick
    // a side of a roll-out limit.
    void set_bucket(std::uint8_t bucket) { shell.control->data.write()->installBucket = bucket; }
    // If the gate returns an error and not a decision, value() throws and the test fails, so a
    // false here is a real refusal.
    bool offer(const char* current, const char* offered) {
        return update_gate_text(*shell.control, current, offered).value();
    }
    std::filesystem::path id_file() const { return temp.path() / "data" / "install-id"; }
};

TEST_F(Release, ApplyReportsTheRecordAndKeepsThePreviousOneOnFailure) {
    // The ID is in place before the first apply, so the bucket in the reply can be worked out in
    // advance.
    write_all(id_file(), std::string(32, 'z'));
    const int bucket = expected_bucket(std::string(32, 'z'));
    EXPECT_EQ(apply(R"({"schema":1})"), R"({"applied":true,"rolloutPercent":100,"installBucket":)" +
                                             std::to_string(bucket) + R"(,"uiPatchEnabled":true,"blocked":false})");
    // The blocked version matches the running one once its spaces are trimmed, and 150 is reported
    // as given, not cut to 100.
    EXPECT_EQ(apply(R"({"schema":1,"rolloutPercent":150,"blockedVersions":[" 1.0.11 "],"uiPatch":{"enabled":false}})"),
              R"({"applied":true,"rolloutPercent":150,"installBucket":)" + std::to_string(bucket) +
                  R"(,"uiPatchEnabled":false,"blocked":true})");

    EXPECT_EQ(apply(R"({"schema":2})"), "error: kontrol şeması desteklenmiyor: 2");
    EXPECT_EQ(apply(R"({"schema":1,"rolloutPercent":300})").rfind("error: kontrol dosyası ayrıştırılamadı: ", 0), 0u);
    const std::string text = R"({"schema":1})";
    // The signature was made without the final newline, so a single extra byte is enough to refuse
    // the document.
    EXPECT_EQ(call("release_control_apply",
                   dump_json(Json{{"control", text + "\n"}, {"signature", key().sign(text)}}))
                  .rfind("error: imza doğrulanamadı: ", 0),
              0u);
    EXPECT_EQ(call("release_control_apply", R"({"control":"{}"})"),
              "error: invalid args `signature` for command `release_control_apply`: command release_control_apply "
              "missing required key signature");
    EXPECT_EQ(shell.control->data.read()->control->rolloutPercent, 150) << "failed applies leave the record";

    shell.updater_public_key = "";
    EXPECT_EQ(apply(R"({"schema":1})"), "error: updater pubkey yapılandırılmamış");
}

TEST_F(Release, InstallIdIsKeptWhenItHasThirtyTwoBytes) {
    write_all(id_file(), "  !!arbitrary characters: 32 bytes\n");  // 32 after trimming
    EXPECT_EQ(compute_install_bucket(shell), expected_bucket("!!arbitrary characters: 32 bytes"));
    // The third value does have 32 bytes but is not UTF-8, so length alone does not save an ID.
    for (const std::string& wrong : {std::string(31, 'a'), std::string(33, 'a'), std::string("\xff") + std::string(31, 'a')}) {
        write_all(id_file(), wrong);
        const std::uint8_t bucket = compute_install_bucket(shell);
        const std::string made = read_all(id_file());
        EXPECT_EQ(made.size(), 32u) << "replaced";
        EXPECT_NE(made, wrong);
        // The bucket belongs to the new ID written to the file, not to the rejected one; the next
        // call reads that file and agrees.
        EXPECT_EQ(bucket, expected_bucket(made));
        EXPECT_EQ(compute_install_bucket(shell), bucket) << "stable once written";
    }
    std::filesystem::remove_all(temp.path() / "data");
    install_bucket_startup(shell);
    EXPECT_TRUE(std::filesystem::exists(id_file())) << "the data directory is created";
    EXPECT_EQ(shell.control->data.read()->installBucket, expected_bucket(read_all(id_file())));

    shell.data_dir = [] { return std::optional<std::filesystem::path>(); };
    // Without a place to keep an ID the text "unknown" is hashed, so such installations share one
    // bucket and enter a roll-out together.
    EXPECT_EQ(compute_install_bucket(shell), expected_bucket("unknown"));
}

// A blocked running version comes first and accepts any different version. A running version below
// the minimum comes next, provided the offer reaches that minimum. Otherwise the offer must be
// newer and the bucket below the roll-out percentage.
TEST_F(Release, UpdateGateAppliesItsRulesInOrder) {
    EXPECT_TRUE(offer("1.0.11", "1.0.12")) << "no record: newer is offered";
    EXPECT_FALSE(offer("1.0.11", "1.0.11"));
    EXPECT_FALSE(offer("1.0.11", "1.0.10"));
    EXPECT_TRUE(offer("1.0.11-rc.1", "1.0.11"));
    // Calls the gate directly because "1.0" is not a full version and gives an error, on which
    // offer() would throw.
    EXPECT_FALSE(update_gate_text(*shell.control, "1.0", "1.0.12"));

    auto with = [&](const std::string& control, int bucket) {
        // An ASSERT inside a lambda leaves just the lambda, so a failed apply is reported but the
        // checks after it still run.
        ASSERT_EQ(apply(control).rfind("{\"applied\":true", 0), 0u);
        set_bucket(static_cast<std::uint8_t>(bucket));
    };
    with(R"({"schema":1,"rolloutPercent":0})", 0);
    EXPECT_FALSE(offer("1.0.11", "1.0.12")) << "roll-out 0 offers nobody";
    with(R"({"schema":1,"rolloutPercent":150})", 99);
    EXPECT_TRUE(offer("1.0.11", "1.0.12")) << "above 100 admits every bucket";
    with(R"({"schema":1,"rolloutPercent":25})", 24);
    EXPECT_TRUE(offer("1.0.11", "1.0.12"));
    // The comparison is strict: at 25 percent buckets 0 to 24 are in, which is 25 of 100, and
    // bucket 25 is the first one out.
    set_bucket(25);
    EXPECT_FALSE(offer("1.0.11", "1.0.12"));

    // With the roll-out at 0, the offers that follow can come from the block alone.
    with(R"({"schema":1,"rolloutPercent":0,"blockedVersions":["  1.0.11 "]})", 50);
    EXPECT_TRUE(offer("1.0.11", "1.0.9")) << "a blocked version moves down too";
    EXPECT_TRUE(offer("1.0.11", "1.0.12"));
    EXPECT_FALSE(offer("1.0.11", "1.0.11"));
    EXPECT_TRUE(offer("1.0.11", "1.0.11+hotfix")) << "differs in build metadata";
    EXPECT_FALSE(offer("1.0.10", "1.0.11")) << "another running version: roll-out 0 holds";

    with(R"({"schema":1,"rolloutPercent":0,"minVersion":" 1.0.12 "})", 99);
    EXPECT_TRUE(offer("1.0.11", "1.0.12")) << "below the minimum: offered in every bucket";
    EXPECT_TRUE(offer("1.0.11", "1.0.13"));
    // A pre-release sorts before its release, so 1.0.12-rc.1 does not reach 1.0.12 and the
    // roll-out of 0 decides.
    EXPECT_FALSE(offer("1.0.11", "1.0.12-rc.1")) << "still below the minimum";
    EXPECT_FALSE(offer("1.0.12", "1.0.13")) << "at the minimum the roll-out decides";

    // The leading v makes the minimum unusable, and bucket 0 is still not below a roll-out of 0.
    with(R"({"schema":1,"rolloutPercent":0,"minVersion":"v1.0.12"})", 0);
    EXPECT_FALSE(offer("1.0.11", "1.0.12")) << "a non-strict minVersion is skipped";
}

// Without a record patches are allowed. The listed hash has a trailing space and still matches
// after trimming, but letter case is not folded.
TEST_F(Release, PatchCheckTrimsBlockedHashesAndStaysOffWithoutARecord) {
    const std::string hash(64, 'd');
    EXPECT_TRUE(release_control_allows_patch(*shell.control, hash));
    ASSERT_EQ(apply(R"({"schema":1,"uiPatch":{"blockedHashes":[")" + hash + R"( "]}})").rfind("{\"applied\"", 0), 0u);
    EXPECT_FALSE(release_control_allows_patch(*shell.control, hash));
    EXPECT_TRUE(release_control_allows_patch(*shell.control, std::string(64, 'D'))) << "case-sensitive";
}

}  // namespace
}  // namespace quelto

/*
 * Tests the path of an update from its description to the disk. decide_update takes the
 * description, the current version, a target and a gate, and ends in one of three ways: an error,
 * success without an offer, or an offer. The offer's version and signature then go into
 * verify_release_artifact, and install_executable puts new bytes in the place of the program. The
 * install tests work on real files in a temporary directory and are built on POSIX systems only.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <sstream>

#include "quelto/crypto.h"
#include "quelto/updater_release.h"
#include "signing_support.h"

namespace quelto {
namespace {

namespace fs = std::filesystem;

const char* kDescription = R"({"version":"1.0.12","notes":"fixes","pub_date":"2026-12-01T00:00:00Z",
  "platforms":{"linux-x86_64":{"url":"https://quelto.example/downloads/voska/quelto-voska","signature":"c2ln"},
               "windows-x86_64":{"url":"https://quelto.example/x.exe","signature":"c2ln"}}})";

// Compares as text, which is enough for the versions used here because they differ in the last
// digit; 1.0.9 would rank above 1.0.12.
UpdateGate newer_than_current() {
    return [](std::string_view current, std::string_view offered) -> tl::expected<bool, std::string> {
        return offered > current;
    };
}

TEST(UpdaterRelease, OffersTheTargetsArtifactWhenTheGateSaysYes) {
    // The gate says yes whatever it gets, so the recorded arguments are what shows that the
    // current version comes first and the offered one second. They are copied into strings because
    // a view may not outlive the call.
    std::string seen_current, seen_offered;
    auto gate = [&](std::string_view current, std::string_view offered) -> tl::expected<bool, std::string> {
        seen_current = current;
        seen_offered = offered;
        return true;
    };
    auto offer = decide_update(kDescription, "1.0.11", "linux-x86_64", gate);
    ASSERT_TRUE(offer) << offer.error();
    ASSERT_TRUE(offer->has_value());
    EXPECT_EQ(seen_current, "1.0.11");
    EXPECT_EQ(seen_offered, "1.0.12");
    EXPECT_EQ((*offer)->version, "1.0.12");
    EXPECT_EQ((*offer)->artifact.url, "https://quelto.example/downloads/voska/quelto-voska");
    EXPECT_EQ((*offer)->notes, "fixes");
}

TEST(UpdaterRelease, GateRefusalMeansNoOfferEvenWithoutAnArtifactForThisTarget) {
    auto refused = decide_update(kDescription, "1.0.11", "linux-x86_64",
                                 [](auto, auto) -> tl::expected<bool, std::string> { return false; });
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->has_value());
    auto incomparable = decide_update(kDescription, "1.0.11", "linux-x86_64",
                                      [](auto, auto) -> tl::expected<bool, std::string> {
                                          return tl::unexpected(std::string("not a version"));
                                      });
    ASSERT_FALSE(incomparable);
    EXPECT_EQ(incomparable.error(), "the release description's version cannot be compared: not a version");
    // The description offers 1.0.12, so the gate says no to a program at 1.0.13. That linux-riscv
    // has no artifact goes unreported because the gate is asked before the platform is looked up.
    // When the gate says yes, a missing platform is an error, as the last case of the next test
    // shows.
    auto other_target = decide_update(kDescription, "1.0.13", "linux-riscv", newer_than_current());
    ASSERT_TRUE(other_target);
    EXPECT_FALSE(other_target->has_value());
}

TEST(UpdaterRelease, BadDescriptionsAreErrorsNotOffers) {
    struct Case {
        const char* text;
        const char* error_start;
    };
    // The gate accepts 1.0.12 over 1.0.11, so the platform entries are reached and the faults in
    // them decide the result.
    const Case cases[] = {
        {"not json", "release description is not JSON"},
        {"[]", "release description is not a JSON object"},
        {R"({"platforms":{}})", "release description has no `version` text"},
        {R"({"version":12,"platforms":{}})", "release description has no `version` text"},
        {R"({"version":"1.0.12"})", "release description has no `platforms` object"},
        {R"({"version":"1.0.12","platforms":{"linux-x86_64":{"signature":"x"}}})", "platform `linux-x86_64` has no `url`"},
        {R"({"version":"1.0.12","platforms":{"linux-x86_64":{"url":"https://a.example/x"}}})",
         "platform `linux-x86_64` has no `signature`"},
        {R"({"version":"1.0.12","platforms":{"linux-x86_64":{"url":"http://a.example/x","signature":"x"}}})",
         "the artifact URL must use https"},
        {R"({"version":"1.0.12","platforms":{"windows-x86_64":{"url":"https://a.example/x","signature":"x"}}})",
         "the platform `linux-x86_64` was not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto result = decide_update(c.text, "1.0.11", "linux-x86_64", newer_than_current());
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().rfind(c.error_start, 0), 0u) << result.error();
    }
}

// The artifact's signature must name the offered version in its trusted comment: an older signed build
// replayed under a newer version's description is refused.
TEST(UpdaterRelease, ArtifactSignatureMustNameTheOfferedVersion) {
    testing::TestKey key;
    // The literal is split because a hex escape takes in every hex digit that follows, and E is
    // one.
    const std::string artifact = "\x7f" "ELF new build";
    UpdateOffer offer;
    offer.version = "1.0.12";
    struct Case {
        std::string comment;
        bool accepted;
    } cases[] = {
        {"quelto release quelto-voska-1.0.12", true},
        {"quelto release quelto-voska-1.0.10", false},   // a replayed older release
        {"quelto release quelto-voska-1.0.12.1", false},  // not exactly the offered version
        {"quelto release quelto-voska-11.0.12", false},
        {"timestamp:1 file:quelto-voska", false},         // no version at all
    };
    for (const auto& c : cases) {
        offer.artifact.signature = base64_encode(key.sign_file(artifact, false, c.comment));
        auto verified = verify_release_artifact(artifact, offer, key.public_key());
        EXPECT_EQ(verified.has_value(), c.accepted) << c.comment;
        if (!c.accepted && !verified) {
            EXPECT_NE(verified.error().find("imza"), std::string::npos) << verified.error();
        }
    }
    // The version's comment over other bytes is still a bad signature.
    offer.artifact.signature = base64_encode(key.sign_file(artifact, false, release_trusted_comment("1.0.12")));
    EXPECT_FALSE(verify_release_artifact(artifact + "!", offer, key.public_key()));
}

TEST(UpdaterRelease, OnlyHttpsOrLoopbackHttp) {
    EXPECT_TRUE(is_allowed_update_url("https://quelto.example/downloads/voska/latest.json"));
    EXPECT_TRUE(is_allowed_update_url("http://127.0.0.1:4010/latest.json"));
    EXPECT_TRUE(is_allowed_update_url("http://localhost/latest.json"));
    EXPECT_FALSE(is_allowed_update_url("http://quelto.example/latest.json"));
    EXPECT_FALSE(is_allowed_update_url("http://127.0.0.2/latest.json"));
    EXPECT_FALSE(is_allowed_update_url("file:///tmp/latest.json"));
    EXPECT_FALSE(is_allowed_update_url("latest.json"));
}

#ifndef _WIN32  // the Windows swap (rename aside, roll back) is covered in windows_files_test.cpp
class InstallExecutable : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart; remove_all clears what
        // an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("quelto-install-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        target = dir / "quelto-voska";
        write(target, std::string("\x7f" "ELF old program", 16));
        ::chmod(target.c_str(), 0755);
    }
    // Write permission comes back first: an ordinary user could not remove the entries of a
    // directory left at 0555.
    void TearDown() override {
        ::chmod(dir.c_str(), 0755);
        fs::remove_all(dir);
    }
    static void write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t entries() const { return std::distance(fs::directory_iterator(dir), fs::directory_iterator{}); }
    fs::path dir, target;
};

TEST_F(InstallExecutable, ReplacesTheProgramAndKeepsItExecutable) {
    std::string update("\x7f" "ELF new program, longer than before", 36);
    ASSERT_TRUE(install_executable(update, target));
    EXPECT_EQ(read(target), update);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

TEST_F(InstallExecutable, AFailedInstallLeavesTheProgramAsItWas) {
    const std::string before = read(target);
    // Runnable as a script, yet refused: the updates accepted in these tests begin with byte 0x7F
    // and ELF.
    auto not_elf = install_executable("#!/bin/sh\necho hi\n", target);
    ASSERT_FALSE(not_elf);
    EXPECT_EQ(not_elf.error(), "the update is not an executable for this system");

    auto empty = install_executable("", target);
    ASSERT_FALSE(empty);

    // A target that cannot be replaced (here: a directory of that name) keeps the old one and leaves nothing.
    fs::path blocked = dir / "blocked";
    fs::create_directories(blocked / "inside");
    // These bytes begin as an ELF file does, so the failure comes from the target and not from the
    // content.
    auto onto_dir = install_executable(std::string("\x7f" "ELF x", 5), blocked);
    ASSERT_FALSE(onto_dir);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));

    if (::geteuid() != 0) {  // root writes anywhere; the permission case needs an ordinary user
        ::chmod(dir.c_str(), 0555);
        // The owner may still write to the program file itself, but cannot add entries to its
        // directory. The expected failure shows that the update is not written into the old file
        // in place.
        EXPECT_FALSE(install_executable(std::string("\x7f" "ELF x", 5), target));
        ::chmod(dir.c_str(), 0755);
    }
    EXPECT_EQ(read(target), before);
    EXPECT_EQ(entries(), 2u);  // the program and the blocking directory, no temporary files
}

#endif

}  // namespace
}  // namespace quelto

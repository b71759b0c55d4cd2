/*
 * Runs the open-external command through a ShellFixture, whose launcher records URLs instead of
 * opening them, and compares generated content security policies with exact text.
 */
#include <gtest/gtest.h>

#include "quelto/content_policy.h"
#include "test_support.h"

namespace quelto {
namespace {

using testing::ShellFixture;

TEST(OpenExternal, HandsTheTextUnchangedAndReportsTheLauncher) {
    ShellFixture f;
    // The upper-case host, query and fragment would show up a URL that was parsed and rebuilt,
    // since normalising lowers the host.
    const std::string url = "https://QUELTO.example/shop?a=1#x";
    EXPECT_EQ(f.call("shell_open_external", dump_json(Json{{"url", url}})), R"({"ok":true})");
    ASSERT_EQ(f.launcher.opened.size(), 1u);
    EXPECT_EQ(f.launcher.opened[0], url);

    // A refusal is answered like a failed launch, so the unchanged size of opened is what shows
    // that the launcher was not asked.
    EXPECT_EQ(f.call("shell_open_external", R"({"url":"mailto:a@quelto.example"})"), R"({"ok":false})");
    EXPECT_EQ(f.launcher.opened.size(), 1u) << "a refused URL never reaches the launcher";

    // From here open() returns false, so a URL that gets as far as the launcher must still be
    // answered with ok false.
    f.launcher.succeed = false;
    EXPECT_EQ(f.call("shell_open_external", R"({"url":"tel:+90 (555) 000-00-00"})"), R"({"ok":false})");
}

TEST(ContentPolicy, IsPinnedForASampleSetting) {
    ContentPolicySettings s{"market.example", "tile.openstreetmap.org", "api.dicebear.com", "googleusercontent.com",
                            "images.unsplash.com", "world.openfoodfacts.org", "images.openfoodfacts.org",
                            {"http://127.0.0.1:4010"}};
    // The whole text is compared, so a change in the order of directives or sources fails too. The
    // first host appears bare and as a wildcard, under https for pictures and also wss for
    // connections; the tile host appears only as a wildcard. The loopback origin joins img-src.
    EXPECT_EQ(content_security_policy(s),
              "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
              "style-src-elem 'self' 'unsafe-inline'; img-src 'self' asset: http://asset.localhost data: "
              "http://127.0.0.1:4010 https://market.example https://*.market.example "
              "https://*.tile.openstreetmap.org https://api.dicebear.com https://*.googleusercontent.com "
              "https://images.unsplash.com https://images.openfoodfacts.org; connect-src 'self' http://localhost:* http://127.0.0.1:* "
              "ws://localhost:* ws://127.0.0.1:* https://market.example https://*.market.example "
              "wss://market.example wss://*.market.example https://world.openfoodfacts.org; font-src 'self' data:; frame-src 'none'; "
              "object-src 'none'; base-uri 'self'; form-action 'self'");
    // Pictures come from the marketplace the pages use when it runs on this machine, from no other local port.
    EXPECT_EQ(loopback_origins({"http://127.0.0.1:4010/api", "http://127.0.0.1:4010", "http://LOCALHOST:5000/x",
                                "https://[::1]/", "https://market.example/api", "ftp://127.0.0.1/", "not a url", ""}),
              (std::vector<std::string>{"http://127.0.0.1:4010", "http://localhost:5000", "https://[::1]"}));
    // The extra sources go behind the ones script-src already has; the directives around it stay
    // as they were.
    EXPECT_EQ(with_script_sources("default-src 'self'; script-src 'self'; base-uri 'self'", "'sha256-a' 'sha256-b'"),
              "default-src 'self'; script-src 'self' 'sha256-a' 'sha256-b'; base-uri 'self'");
}

}  // namespace
}  // namespace quelto

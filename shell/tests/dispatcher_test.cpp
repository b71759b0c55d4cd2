#include <gtest/gtest.h>

#include <stdexcept>

#include "quelto/permissions.h"
#include "test_support.h"

namespace quelto {
namespace {

using testing::ShellFixture;

TEST(Dispatcher, AnswersVersionAndPlatformWithoutArguments) {
    ShellFixture f;
    EXPECT_EQ(f.call("app_version"), "\"1.0.11\"");
#ifdef _WIN32
    EXPECT_EQ(f.call("app_platform"), "\"windows\"");
#else
    EXPECT_EQ(f.call("app_platform"), "\"linux\"");
#endif
    // Arguments a command does not read are ignored, whatever their shape.
    EXPECT_EQ(f.call("app_version", R"({"x":[1,2,{"y":null}]})"), "\"1.0.11\"");
    EXPECT_EQ(f.call("app_version", "null"), "\"1.0.11\"");
}

TEST(Dispatcher, NamesAreExactAndCaseSensitive) {
    ShellFixture f;
    EXPECT_EQ(f.call("App_Version"), "error: Command App_Version not found");
    EXPECT_EQ(f.call("auth_get "), "error: Command auth_get  not found");
    EXPECT_EQ(f.call(""), "error: Command  not found");
}

TEST(Dispatcher, MissingOrMistypedArgumentsNameArgumentCommandAndReason) {
    ShellFixture f;
    struct Case {
        const char* command;
        const char* args;
        const char* expected;
    };
    const Case cases[] = {
        {"auth_set", "{}",
         "error: invalid args `payload` for command `auth_set`: command auth_set missing required key payload"},
        {"shell_open_external", "{}",
         "error: invalid args `url` for command `shell_open_external`: command shell_open_external missing "
         "required key url"},
        {"shell_open_external", R"({"url":5})",
         "error: invalid args `url` for command `shell_open_external`: invalid type: integer `5`, expected a string"},
        {"shell_open_external", R"({"url":null})",
         "error: invalid args `url` for command `shell_open_external`: invalid type: null, expected a string"},
        {"shell_open_external", R"({"url":["https://quelto.example/"]})",
         "error: invalid args `url` for command `shell_open_external`: invalid type: sequence, expected a string"},
        {"shell_open_external", "[]",
         "error: invalid args `url` for command `shell_open_external`: invalid type: sequence, expected a map"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(f.call(c.command, c.args), c.expected) << c.command << " " << c.args;
    }
    EXPECT_TRUE(f.launcher.opened.empty()) << "no body may run after an argument error";
}

TEST(Dispatcher, ModuleCommandsNeedTheGrant) {
    ShellFixture f;
    int runs = 0;
    f.dispatcher.add_module_command("window", "set_title", [&runs](const Args&) -> CommandResult {
        ++runs;
        return Json(nullptr);
    });
    f.dispatcher.add_module_command("event", "listen", [](const Args&) -> CommandResult { return Json(7); });

    EXPECT_EQ(f.call("window|set_title", R"({"title":"x"})"), "error: Command window|set_title not allowed by ACL");
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(f.call("event|listen"), "7");
    // Granted, but no such module in this process.
    EXPECT_EQ(f.call("updater|check"), "error: Command updater|check not found");
    // Not granted and not registered: the grant answers first.
    EXPECT_EQ(f.call("fs|read_file"), "error: Command fs|read_file not allowed by ACL");
}

TEST(Dispatcher, GrantHoldsWhatThePageUsesAndNoWindowSetter) {
    for (auto name : {"event|listen", "event|unlisten", "updater|check", "updater|download", "updater|install",
                      "updater|download_and_install", "process|restart", "process|exit", "resources|close",
                      "window|is_visible", "window|internal_toggle_maximize", "tray|set_waiting", "alerts|claim"}) {
        EXPECT_TRUE(grant_allows(name)) << name;
    }
    for (auto name : {"window|set_title", "window|hide", "window|close", "window|set_size", "window|set_position",
                      "window|minimize", "webview|set_webview_size", "shell|open", "Event|listen", "event|listen "}) {
        EXPECT_FALSE(grant_allows(name)) << name;
    }
}

TEST(Dispatcher, ACommandThatThrowsStillAnswers) {
    ShellFixture f;
    f.dispatcher.add("boom", [](const Args&) -> CommandResult { throw std::runtime_error("kaboom"); });
    EXPECT_EQ(f.call("boom"), "error: kaboom");
    EXPECT_EQ(f.call("app_version"), "\"1.0.11\"");
}

TEST(Json, RefusesHostileTextWithAnError) {
    std::string deep(100000, '[');
    EXPECT_FALSE(parse_json(deep));
    EXPECT_FALSE(parse_json("{\"a\":\"\xff\"}"));  // invalid UTF-8
    EXPECT_FALSE(parse_json("{\"a\":"));
    EXPECT_FALSE(parse_json(""));
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(parse_json("{\"a\":\"" + std::string(1000, '[') + "\"}"));
    // Output never throws on bytes that are not UTF-8.
    EXPECT_EQ(dump_json(Json("a\xff")), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
}  // namespace quelto

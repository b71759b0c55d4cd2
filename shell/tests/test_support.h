// Helpers shared by the core's tests.
#pragma once

#include <string>
#include <vector>

#include "quelto/dispatcher.h"
#include "quelto/json.h"
#include "quelto/shell.h"

namespace quelto::testing {

class RecordingLauncher : public UrlLauncher {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return succeed;
    }
    std::vector<std::string> opened;
    bool succeed = true;
};

// A shell with its commands registered and a launcher that records.
struct ShellFixture {
    ShellFixture() {
        shell.launcher = &launcher;
        shell.data_dir = [] { return std::optional<std::filesystem::path>{}; };
        register_shell_commands(dispatcher, shell);
    }

    // The answer as the page would see it: compact JSON text, or "error: <message>".
    std::string call(const std::string& name, const std::string& args_json = "{}") {
        auto args = parse_json(args_json);
        if (!args) return "bad test input: " + args.error();
        auto result = dispatcher.invoke_now(name, *args);
        return result ? dump_json(*result) : "error: " + result.error();
    }

    RecordingLauncher launcher;
    Shell shell;
    Dispatcher dispatcher;
};

}  // namespace quelto::testing

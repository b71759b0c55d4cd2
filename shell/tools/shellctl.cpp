// quelto-shellctl: runs the shell core as the program does, without a window.
// One JSON object per line on standard input, one JSON line per request on standard output:
//   {"invoke":"<command>","args":{...}}      -> {"ok":<result>} or {"error":"<message>"}
//   {"request":"queltoui://localhost/<path>"} -> {"status":N,"headers":{...},"size":N,"sha256":"<hex>"}
// Each process is one run of the program. Accepted outside links are recorded, not opened: to the file
// named by QUELTO_SHELLCTL_LAUNCH_LOG (one URL per line) when it is set.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "quelto/dispatcher.h"
#include "quelto/json.h"
#include "quelto/paths.h"
#include "quelto/shell.h"

namespace {

class RecordingLauncher : public quelto::UrlLauncher {
public:
    bool open(const std::string& url) override {
        if (const char* log = std::getenv("QUELTO_SHELLCTL_LAUNCH_LOG"); log && *log) {
            std::ofstream out(log, std::ios::app | std::ios::binary);
            out << url << '\n';
            return static_cast<bool>(out);
        }
        return true;
    }
};

quelto::Json error_line(const std::string& message) { return quelto::Json{{"error", message}}; }

quelto::Json handle(const std::string& line, const quelto::Dispatcher& dispatcher) {
    auto parsed = quelto::parse_json(line);
    if (!parsed) return error_line("malformed line: " + parsed.error());
    const quelto::Json& request = *parsed;
    if (!request.is_object()) return error_line("malformed line: expected a JSON object");

    if (auto it = request.find("invoke"); it != request.end()) {
        if (!it->is_string()) return error_line("malformed line: \"invoke\" must be a string");
        quelto::Json args = quelto::Json::object();
        if (auto a = request.find("args"); a != request.end()) args = *a;
        auto result = dispatcher.invoke_now(it->get<std::string>(), args);
        if (!result) return error_line(result.error());
        return quelto::Json{{"ok", *result}};
    }
    if (request.contains("request")) {
        return error_line("request lines are not served by this build");
    }
    return error_line("malformed line: expected \"invoke\" or \"request\"");
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    quelto::Shell shell;
    shell.data_dir = quelto::resolve_app_data_dir;
    RecordingLauncher launcher;
    shell.launcher = &launcher;

    quelto::Dispatcher dispatcher;
    quelto::register_shell_commands(dispatcher, shell);

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << quelto::dump_json(handle(line, dispatcher)) << '\n' << std::flush;
    }
    return 0;
}

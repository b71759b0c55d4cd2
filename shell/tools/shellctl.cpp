// quelto-shellctl: runs the shell core as the program does, without a window.
// One JSON object per line on standard input, one JSON line per request on standard output:
//   {"invoke":"<command>","args":{...}}      -> {"ok":<result>} or {"error":"<message>"}
//   {"request":"queltoui://localhost/<path>"} -> {"status":N,"headers":{...},"size":N,"sha256":"<hex>"}
//   {"update_gate":{"current":"1.0.11","offered":"1.0.12"}} -> {"ok":true|false} or {"error":"<why>"}
//     (would the application updater offer that release now, under this run's release control?)
// Each process is one run of the program: it resolves the data directory as the program does and runs
// the window-less set-up steps (patch start-up, then the install bucket) before the first line.
// Accepted outside links are recorded, not opened: to the file named by QUELTO_SHELLCTL_LAUNCH_LOG
// (one URL per line) when it is set.
// The test build (QUELTO_SHELLCTL_TEST_KEY) takes the updater public key from QUELTO_TEST_UPDATER_PUBKEY
// instead of the build setting; the shipped tool has no such door.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "quelto/assets.h"
#include "quelto/content_policy.h"
#include "quelto/crypto.h"
#include "quelto/dispatcher.h"
#include "quelto/json.h"
#include "quelto/patch_store.h"
#include "quelto/paths.h"
#include "quelto/protocol.h"
#include "quelto/release_control.h"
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

quelto::Json serve(const std::string& uri, quelto::Shell& shell, const quelto::AssetStore& assets) {
    quelto::ProtocolResponse response = quelto::handle_protocol_request(shell, assets, uri);
    quelto::Json headers = quelto::Json::object();
    for (const auto& [name, value] : response.headers) headers[name] = value;
    return quelto::Json{{"status", response.status},
                        {"headers", headers},
                        {"size", response.body.size()},
                        {"sha256", quelto::sha256_hex(response.body)}};
}

quelto::Json gate(const quelto::Json& question, quelto::Shell& shell) {
    auto current = question.find("current");
    auto offered = question.find("offered");
    if (!question.is_object() || current == question.end() || offered == question.end() || !current->is_string() ||
        !offered->is_string()) {
        return error_line("malformed line: \"update_gate\" needs the strings \"current\" and \"offered\"");
    }
    auto answer = quelto::update_gate_text(*shell.control, current->get<std::string>(), offered->get<std::string>());
    if (!answer) return error_line(answer.error());
    return quelto::Json{{"ok", *answer}};
}

quelto::Json handle(std::string& line, const quelto::Dispatcher& dispatcher, quelto::Shell& shell,
                    const quelto::AssetStore& assets) {
    // An upload line can be tens of megabytes: the parsed value takes over its buffer, and nothing else keeps it.
    auto parsed = quelto::parse_json_consuming(std::move(line));
    std::string().swap(line);
    if (!parsed) return error_line("malformed line: " + parsed.error());
    quelto::Json& request = *parsed;
    if (!request.is_object()) return error_line("malformed line: expected a JSON object");

    if (auto it = request.find("invoke"); it != request.end()) {
        if (!it->is_string()) return error_line("malformed line: \"invoke\" must be a string");
        quelto::Json args = quelto::Json::object();
        if (auto a = request.find("args"); a != request.end()) args = std::move(*a);
        auto result = dispatcher.invoke_now(it->get<std::string>(), args);
        if (!result) return error_line(result.error());
        return quelto::Json{{"ok", *result}};
    }
    if (auto it = request.find("request"); it != request.end()) {
        if (!it->is_string()) return error_line("malformed line: \"request\" must be a string");
        return serve(it->get<std::string>(), shell, assets);
    }
    if (auto it = request.find("update_gate"); it != request.end()) return gate(*it, shell);
    return error_line("malformed line: expected \"invoke\", \"request\" or \"update_gate\"");
}

// Reads one line without the doubling a growing string does: the pieces are joined once the line's length is
// known, so an upload line is held about once while it is read, not up to twice.
bool read_line(std::streambuf& in, std::string& line) {
    constexpr std::size_t kPiece = 1 << 20;
    std::vector<std::string> pieces;
    bool any = false;
    for (int c; (c = in.sbumpc()) != std::char_traits<char>::eof();) {
        any = true;
        if (c == '\n') break;
        if (pieces.empty() || pieces.back().size() == kPiece) {
            pieces.emplace_back();
            pieces.back().reserve(kPiece);
        }
        pieces.back().push_back(static_cast<char>(c));
    }
    std::size_t size = 0;
    for (const auto& piece : pieces) size += piece.size();
    std::string().swap(line);
    line.reserve(size);
    for (auto& piece : pieces) {
        line.append(piece);
        std::string().swap(piece);
    }
    return any;
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    quelto::Shell shell;
    shell.data_dir = quelto::resolve_app_data_dir;
    RecordingLauncher launcher;
    shell.launcher = &launcher;
#ifdef QUELTO_SHELLCTL_TEST_KEY
    if (const char* key = std::getenv("QUELTO_TEST_UPDATER_PUBKEY")) shell.updater_public_key = key;
#endif

    quelto::Dispatcher dispatcher;
    quelto::register_shell_commands(dispatcher, shell);
    const quelto::AssetStore assets(quelto::embedded_assets(),
                                    quelto::content_security_policy(quelto::ContentPolicySettings::from_build_settings()));

    // The set-up hook's window-less steps, in the program's order.
    quelto::patch_startup(shell);
    quelto::install_bucket_startup(shell);

    std::string line;
    while (read_line(*std::cin.rdbuf(), line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::cout << quelto::dump_json(handle(line, dispatcher, shell, assets)) << '\n' << std::flush;
    }
    return 0;
}

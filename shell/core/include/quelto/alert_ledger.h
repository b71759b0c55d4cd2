// Which alerts this user has had already, shared by every running instance of the program: each instance shows
// its own page, and two pages would otherwise both chime and notify for one new order.
#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>

namespace quelto {

class Dispatcher;
struct Shell;

// True the first time `key` is claimed under `dir` by any process; false after. A claim is a file named by the
// key's digest, created exclusively, so two processes racing for one key get one true between them. Claims older
// than `keep` are swept. A ledger that cannot be written answers true: an alert twice is better than none.
bool claim_alert(const std::filesystem::path& dir, std::string_view key, std::chrono::system_clock::time_point now,
                 std::chrono::hours keep = std::chrono::hours(48));

// `alerts|claim` {key}: claim_alert under the application data directory's "alerts" folder.
void register_alert_commands(Dispatcher& dispatcher, Shell& shell);

}  // namespace quelto

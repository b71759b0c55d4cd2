/*
 * Decides whether an alert may be raised, so that processes sharing one data directory raise it
 * once per key within the keep time. A claim is a small file named after the key's hash and
 * holding its time in seconds; creating that file is itself the test. Expired claims are swept out
 * first. Where no directory can be had, the answer is true, so the alert is raised rather than
 * lost.
 */
#include "quelto/alert_ledger.h"

#include <charconv>
#include <system_error>

#include "quelto/crypto.h"
#include "quelto/dispatcher.h"
#include "quelto/file_io.h"
#include "quelto/shell.h"

namespace quelto {
namespace fs = std::filesystem;

namespace {

// In bytes, not characters; the error text of the claim command repeats the number.
constexpr std::size_t kMaxKey = 200;

std::int64_t seconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

// Claims older than `cutoff` (by the time written in them) go; an unreadable one goes too.
void sweep(const fs::path& dir, std::int64_t cutoff) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() != ".claim") continue;
        auto text = read_regular_file(file, 32);
        std::int64_t at = 0;
        bool stale = !text;
        // An empty claim is being written by another process right now.
        if (text && text->empty()) continue;
        if (text) {
            auto [ptr, err] = std::from_chars(text->data(), text->data() + text->size(), at);
            // With now = 1000000 and keep = 24 h the cutoff is 913600: a claim written at 913599
            // goes, one at 913600 stays.
            stale = err != std::errc{} || at < cutoff;
        }
        std::error_code ignored;
        if (stale) fs::remove(file, ignored);
    }
}

}  // namespace

bool claim_alert(const fs::path& dir, std::string_view key, std::chrono::system_clock::time_point now,
                 std::chrono::hours keep) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return true;
    const std::int64_t at = seconds(now);
    // Must run before the new file is written: an expired claim for this same key would otherwise
    // still block it.
    sweep(dir, at - std::chrono::duration_cast<std::chrono::seconds>(keep).count());
    // Hashing yields 40 hex digits whatever the key holds, so slashes or great length in a key
    // cannot affect the path.
    const fs::path file = dir / (sha256_hex(key).substr(0, 40) + ".claim");
    auto written = write_new_file_synced(file, std::to_string(at));
    if (written) return true;
    // Taken by an earlier claim (this process or another); any other failure alerts rather than stays silent.
    return !(written.error().step == WriteStep::open && fs::exists(file, ec));
}

void register_alert_commands(Dispatcher& dispatcher, Shell& shell) {
    dispatcher.add_module_command("alerts", "claim", [&shell](const Args& args) -> CommandResult {
        auto key = args.member("key");
        if (!key) return tl::unexpected(key.error());
        const Json& value = **key;
        if (!value.is_string() || value.get_ref<const std::string&>().empty() ||
            value.get_ref<const std::string&>().size() > kMaxKey) {
            return tl::unexpected(args.invalid("key", "invalid type: " + describe_json_value(value) +
                                                          ", expected a string of 1 to 200 bytes"));
        }
        std::optional<fs::path> dir = shell.data_dir ? shell.data_dir() : std::nullopt;
        if (!dir) return Json(true);
        return Json(claim_alert(*dir / "alerts", value.get_ref<const std::string&>(), std::chrono::system_clock::now()));
    });
}

}  // namespace quelto

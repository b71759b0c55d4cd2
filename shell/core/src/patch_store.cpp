#include "quelto/patch_store.h"

#include <algorithm>
#include <charconv>
#include <system_error>
#include <vector>

#include "quelto/build_config.h"
#include "quelto/crypto.h"
#include "quelto/file_io.h"
#include "quelto/json.h"
#include "quelto/manifest.h"
#include "quelto/minisign.h"
#include "quelto/shell.h"

namespace quelto {

namespace fs = std::filesystem;

namespace {

// Small files of the store are tiny when intact; anything far larger is damage or hostility.
constexpr std::size_t kMaxMarkerBytes = 64 * 1024;
constexpr std::size_t kMaxBlockedBytes = 1024 * 1024;
constexpr std::size_t kMaxActiveManifestBytes = 16 * 1024 * 1024;

// Unsigned 32-bit decimal with an optional leading "+".
std::optional<std::uint32_t> parse_u32(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

tl::expected<fs::path, std::string> patch_root(const Shell& shell) {
    std::optional<fs::path> dir = shell.data_dir ? shell.data_dir() : std::nullopt;
    if (!dir) {
        return tl::unexpected(
            std::string("app_data_dir okunamadı: no data directory (XDG_DATA_HOME and HOME are unset or relative)"));
    }
    return *dir / "ui";
}

std::optional<PendingMarker> parse_pending(std::string_view raw) {
    if (!is_valid_utf8(raw)) return std::nullopt;
    std::string_view text = trim_ascii(raw);
    PendingMarker marker;
    auto colon = text.find(':');
    std::string_view hash = text.substr(0, colon);
    if (colon != std::string_view::npos) marker.attempts = parse_u32(text.substr(colon + 1)).value_or(0);
    if (!is_hex_digest(hash)) return std::nullopt;
    marker.hash = std::string(hash);
    return marker;
}

std::optional<PendingMarker> read_pending(const fs::path& root) {
    auto text = read_regular_file(root / "pending", kMaxMarkerBytes);
    if (!text) return std::nullopt;
    return parse_pending(*text);
}

std::set<std::string> read_blocked(const fs::path& root) {
    std::set<std::string> out;
    auto text = read_regular_file(root / "blocked.json", kMaxBlockedBytes);
    if (!text) return out;
    auto json = parse_json(*text);
    if (!json || !json->is_array()) return out;
    for (const auto& item : *json) {
        if (!item.is_string()) return {};
        out.insert(item.get<std::string>());
    }
    return out;
}

void clear_active(const fs::path& root) {
    remove_file(root / "active.json");
    remove_file(root / "active.sig");
    remove_file(root / "pending");
}

void append_error_log(const Shell& shell, std::string_view context, std::string_view message) {
    auto root = patch_root(shell);
    if (!root) return;
    std::error_code ec;
    fs::create_directories(*root, ec);
    const fs::path log = *root / "last-error.log";
    // A link planted in place of the log is removed rather than followed.
    auto status = fs::symlink_status(log, ec);
    if (!ec && (fs::is_symlink(status) || (fs::is_regular_file(status) && fs::file_size(log, ec) > kMaxErrorLogBytes))) {
        fs::remove(log, ec);
    }
    std::string line = "[";
    line.append(context).append("] ").append(message).append("\n");
    (void)append_file(log, line);
}

std::optional<std::string> read_verified_object(const fs::path& root, std::string_view sha256) {
    // A name that is not a digest could walk out of "objects"; it can never verify anyway.
    if (!is_hex_digest(sha256)) return std::nullopt;
    auto bytes = read_regular_file(root / "objects" / std::string(sha256), kMaxObjectBytes);
    if (!bytes || sha256_hex(*bytes) != sha256) return std::nullopt;
    return std::move(*bytes);
}

namespace {

void block_hash(const fs::path& root, const std::string& hash) {
    std::set<std::string> blocked = read_blocked(root);
    blocked.insert(hash);
    Json list = Json::array();
    for (const auto& h : blocked) {  // a std::set iterates in ascending text order
        if (list.size() == kMaxBlocked) break;
        list.push_back(h);
    }
    (void)write_file_atomic(root / "blocked.json", dump_json(list));
}

std::optional<UiManifest> load_active(const Shell& shell, const fs::path& root) {
    if (trim_ascii(shell.updater_public_key).empty()) return std::nullopt;
    auto manifest_bytes = read_regular_file(root / "active.json", kMaxActiveManifestBytes);
    if (!manifest_bytes) return std::nullopt;
    auto signature = read_regular_file(root / "active.sig", kMaxMarkerBytes);
    if (!signature || !is_valid_utf8(*signature)) return std::nullopt;
    if (!verify_signed_text(*manifest_bytes, trim_ascii(*signature), shell.updater_public_key)) {
        clear_active(root);
        return std::nullopt;
    }
    auto manifest = parse_ui_manifest(*manifest_bytes);
    if (!manifest) return std::nullopt;
    if (manifest->schema != 1 || manifest->nativeVersion != build::kVersion || !is_hex_digest(manifest->frontendHash)) {
        clear_active(root);
        return std::nullopt;
    }
    return std::move(*manifest);
}

}  // namespace

void patch_startup(Shell& shell) {
    auto root = patch_root(shell);
    if (!root) return;
    std::error_code ec;
    fs::create_directories(*root / "objects", ec);

    shell.patch_trial.reset();  // a start begins with no trial of its own
    std::optional<UiManifest> active = load_active(shell, *root);
    if (auto pending = read_pending(*root)) {
        auto trial = FileLock::try_acquire(*root / kTrialLockName);
        if (!trial) {
            // Another instance is running this patch's first start right now: that start has not failed.
        } else if (!active || active->frontendHash != pending->hash) {
            // The marker names a patch that is not the one loaded: its activation stopped before the manifest
            // was written (or is being written by another instance right now). This start is no trial of that
            // patch and must neither count against it nor withdraw the patch that does run; the marker is left
            // for the activation that finishes.
        } else if (pending->attempts != 0) {
            // Activated, started once and never confirmed: the patch did not survive its first start.
            block_hash(*root, pending->hash);
            clear_active(*root);
            active.reset();
        } else {
            (void)write_file_atomic(*root / "pending", pending->hash + ":1");
            shell.patch_trial = std::move(trial);
        }
    }

    auto guard = shell.ui_patch.active.write();
    if (guard) *guard = std::move(active);
}

}  // namespace quelto

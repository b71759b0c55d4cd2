// The front-end patch store on disk: a content-addressed "objects" folder, the activation files
// ("active.json", "active.sig", "pending"), the blocked list and the error log, under "ui" in the
// application data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "quelto/ui_manifest.h"

namespace quelto {

struct Shell;

// The largest object the store keeps or serves (also the per-file limit of a manifest).
inline constexpr std::uint64_t kMaxObjectBytes = 33'554'432;
// The blocked list keeps this many hashes, the smallest in text order.
inline constexpr std::size_t kMaxBlocked = 20;
// "last-error.log" larger than this is deleted before the next line.
inline constexpr std::uintmax_t kMaxErrorLogBytes = 65'536;

// Locked by the run that is the first start of a freshly activated patch (Shell::patch_trial).
inline constexpr const char* kTrialLockName = "trial.lock";

// The store's root, or "app_data_dir okunamadı: " and the reason.
tl::expected<std::filesystem::path, std::string> patch_root(const Shell& shell);

struct PendingMarker {
    std::string hash;
    std::uint32_t attempts = 0;
};

// The crash-guard marker: "<hash>:<count>"; nullopt when absent or malformed.
std::optional<PendingMarker> read_pending(const std::filesystem::path& root);
std::optional<PendingMarker> parse_pending(std::string_view text);

// The blocked hashes; empty when the file is missing or is not a JSON array of strings.
std::set<std::string> read_blocked(const std::filesystem::path& root);

// Deletes "active.json", "active.sig" and "pending", skipping any that cannot be deleted.
void clear_active(const std::filesystem::path& root);

// Appends "[context] message\n" to "last-error.log"; never fails.
void append_error_log(const Shell& shell, std::string_view context, std::string_view message);

// The bytes of the object named `sha256`, only when they still hash to exactly that text.
std::optional<std::string> read_verified_object(const std::filesystem::path& root, std::string_view sha256);

// Start-up: crash guard (skipped while another running instance holds the trial), then loading and verifying the active patch into UiPatchState. Never fails.
void patch_startup(Shell& shell);

}  // namespace quelto

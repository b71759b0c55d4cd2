// The signed release-control record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace quelto {

struct UiPatchControl {
    bool enabled = true;
    std::vector<std::string> blockedHashes;
};

struct ReleaseControl {
    std::uint32_t schema = 0;
    std::optional<std::string> generatedAt;
    std::optional<std::string> minVersion;
    std::vector<std::string> blockedVersions;
    std::uint8_t rolloutPercent = 100;
    UiPatchControl uiPatch;
};

struct ControlState;
struct Shell;
struct SemVer;

// Exact type rules: unsigned 32-bit schema, rolloutPercent 0-255 (300 or -1 make the text
// unparsable), lists of strings; unknown members ignored. The error is the reader's reason.
tl::expected<ReleaseControl, std::string> parse_release_control(std::string_view text);

// The installation's bucket 0-99 from the install id kept in "install-id" in the application data
// directory (made anew when missing or not 32 bytes; "unknown" without a data directory).
std::uint8_t compute_install_bucket(const Shell& shell);

// Start-up step: computes the bucket and stores it in ControlState. Never fails.
void install_bucket_startup(Shell& shell);

// The update gate: whether the updater offers release `offered` to a program running `current`.
bool update_gate(ControlState& state, const SemVer& current, const SemVer& offered);

// The same for version texts; an error when either is not a semantic version.
tl::expected<bool, std::string> update_gate_text(ControlState& state, std::string_view current,
                                                 std::string_view offered);

// Whether a patch with this frontend hash may be prepared or activated under the record applied in
// this run: no record allows it; a disabled uiPatch or a listed hash (trimmed) refuses it.
bool release_control_allows_patch(ControlState& state, std::string_view frontend_hash);

}  // namespace quelto

// The signed release-control record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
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

}  // namespace quelto

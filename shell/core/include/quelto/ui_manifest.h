// The signed description of a front-end patch.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace quelto {

struct ManifestEntry {
    std::string sha256;
    std::uint64_t size = 0;
};

struct UiManifest {
    std::uint32_t schema = 0;
    std::string nativeVersion;
    std::string frontendHash;
    std::optional<std::string> generatedAt;
    std::string objectsBaseUrl;
    // Ordered by the keys' bytes, so loops report the first failing path in a fixed order.
    std::map<std::string, ManifestEntry> files;
};

}  // namespace quelto

#include "quelto/paths.h"

#include <cstdlib>

#include "quelto/build_config.h"

namespace quelto {

std::optional<std::filesystem::path> resolve_app_data_dir() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home && std::filesystem::path(home).is_absolute()) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return base / build::kIdentifier;
}

}  // namespace quelto

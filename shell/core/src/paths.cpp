#include "quelto/paths.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>
#endif

#include "quelto/build_config.h"

namespace quelto {

#ifdef _WIN32

// Windows: the user's roaming application-data folder (FOLDERID_RoamingAppData, "%APPDATA%"), asked of the
// shell in UTF-16, so a profile folder named in any script (a Turkish user name, say) arrives intact.
std::optional<std::filesystem::path> resolve_app_data_dir() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DONT_VERIFY, nullptr, &folder);
    std::optional<std::filesystem::path> dir;
    if (SUCCEEDED(result) && folder && *folder) {
        std::filesystem::path base(folder);
        if (base.is_absolute()) dir = base / build::kIdentifier;
    }
    CoTaskMemFree(folder);
    return dir;
}

#else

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

#endif

}  // namespace quelto

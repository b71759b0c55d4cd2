// Where the program keeps its files.
#pragma once

#include <filesystem>
#include <optional>

namespace quelto {

// The per-user application data directory joined with the application identifier: $XDG_DATA_HOME (or
// ~/.local/share) on Linux, the roaming application-data folder on Windows. nullopt when there is none
// (on Linux: neither variable gives an absolute directory).
std::optional<std::filesystem::path> resolve_app_data_dir();

}  // namespace quelto

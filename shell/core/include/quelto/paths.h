// Where the program keeps its files.
#pragma once

#include <filesystem>
#include <optional>

namespace quelto {

// The per-user application data directory: $XDG_DATA_HOME (or ~/.local/share) joined with the
// application identifier. nullopt when neither variable gives an absolute directory.
std::optional<std::filesystem::path> resolve_app_data_dir();

}  // namespace quelto

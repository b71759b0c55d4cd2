// Where a file the page downloads is saved: the user's download folder, under a safe name that never
// replaces an existing file ("name.csv", then "name (1).csv", "name (2).csv", ...).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quelto {

// The suggested name reduced to one safe file name: its last path component, without control characters,
// leading dots or spaces, at most 200 bytes (the extension kept); "download" when nothing is left.
std::string safe_download_name(std::string_view suggested);

// The first of "name.ext", "name (1).ext", "name (2).ext", ... in `folder` for which `exists` is false;
// nullopt when even "name (9999).ext" exists.
std::optional<std::filesystem::path> free_download_path(
    const std::filesystem::path& folder, std::string_view safe_name,
    const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace quelto

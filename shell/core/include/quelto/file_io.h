// File reads and writes for the patch store and the install id, safe against hostile files on disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quelto {

// The whole content of a regular file. A symbolic link, a directory, a device or a file longer than
// `max_bytes` is refused, so a planted link or an endless file can never be read or hang the reader.
tl::expected<std::string, std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so a crash leaves either the old file or the new one, never a torn one.
tl::expected<void, std::string> write_file_atomic(const std::filesystem::path& path, std::string_view data);

// Writes `data` to `path` (created or truncated), then flushes it to disk. The error says which step failed.
enum class WriteStep { open, write };
struct WriteError {
    WriteStep step;
    std::string message;
};
tl::expected<void, WriteError> write_file_synced(const std::filesystem::path& path, std::string_view data);

// Appends `data` to a regular file, creating it; a link in its place is not followed.
tl::expected<void, std::string> append_file(const std::filesystem::path& path, std::string_view data);

// Deletes a file; false when it did not exist or could not be deleted.
bool remove_file(const std::filesystem::path& path);

}  // namespace quelto

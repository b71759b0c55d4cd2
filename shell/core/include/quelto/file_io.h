// File reads and writes for the patch store and the install id, safe against hostile files on disk.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quelto {

// The whole content of a regular file. A symbolic link, a directory, a device or a file longer than
// `max_bytes` is refused, so a planted link or an endless file can never be read or hang the reader.
tl::expected<std::string, std::string> read_regular_file(const std::filesystem::path& path, std::size_t max_bytes);

// Writes `data` to a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so a crash leaves either the old file or the new one, never a torn one. The temporary name is unique
// (unique_temporary_name), so two processes writing the same file never share a half-written one.
tl::expected<void, std::string> write_file_atomic(const std::filesystem::path& path, std::string_view data);

// Writes `data` to `path` (created or truncated), then flushes it to disk. The error says which step failed.
enum class WriteStep { open, write };
struct WriteError {
    WriteStep step;
    std::string message;
};
tl::expected<void, WriteError> write_file_synced(const std::filesystem::path& path, std::string_view data);

// A file written piece by piece and flushed to disk by finish(); dropped unfinished, it is just closed.
class SyncedFileWriter {
public:
    // Creates or truncates `path`; with `must_be_new` the file must not exist yet (O_EXCL). A link in its
    // place is not followed.
    static tl::expected<SyncedFileWriter, WriteError> open(const std::filesystem::path& path, bool must_be_new);
    tl::expected<void, WriteError> write(std::string_view data);
    tl::expected<void, WriteError> finish();

    SyncedFileWriter(SyncedFileWriter&& other) noexcept;
    SyncedFileWriter& operator=(SyncedFileWriter&&) = delete;
    SyncedFileWriter(const SyncedFileWriter&) = delete;
    SyncedFileWriter& operator=(const SyncedFileWriter&) = delete;
    ~SyncedFileWriter();

private:
#ifdef _WIN32
    explicit SyncedFileWriter(std::FILE* file) : file_(file) {}
    std::FILE* file_ = nullptr;
#else
    explicit SyncedFileWriter(int fd) : fd_(fd) {}
    int fd_ = -1;
#endif
};

// A name beside `path` that no other writer uses: "<name>.<pid>.<counter>.<random><suffix>".
std::filesystem::path unique_temporary_name(const std::filesystem::path& path, std::string_view suffix);

// Writes `data` to a fresh file at `path` that must not exist yet (O_EXCL), then flushes it to disk.
tl::expected<void, WriteError> write_new_file_synced(const std::filesystem::path& path, std::string_view data);

// An exclusive advisory lock on a file, held until the object is destroyed (or the process ends, which
// the system always releases). Taken without waiting: nullopt when another process holds it.
class FileLock {
public:
    static std::optional<FileLock> try_acquire(const std::filesystem::path& path);
    FileLock(FileLock&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

private:
    explicit FileLock(int handle) : handle_(handle) {}
    int handle_ = -1;
};

// Appends `data` to a regular file, creating it; a link in its place is not followed.
tl::expected<void, std::string> append_file(const std::filesystem::path& path, std::string_view data);

// Deletes a file; false when it did not exist or could not be deleted.
bool remove_file(const std::filesystem::path& path);

// Renames `from` over `to` in one step; the error is the system's reason.
tl::expected<void, std::string> rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

// The fault tests' seam: when a hook is set, each step that changes a file of the patch store or the installed
// program asks it first, and a non-zero answer is the errno that step fails with (a hook may also end the
// process there, as a crash would). The program never sets one.
enum class FileStep { create, write, sync, rename, remove };
using FileFaultHook = int (*)(FileStep step, const std::filesystem::path& path);
void set_file_fault_hook(FileFaultHook hook);
int file_fault(FileStep step, const std::filesystem::path& path);

}  // namespace quelto

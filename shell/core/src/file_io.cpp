/*
 * Reads, writes, appends, renames, removes and locks files, with separate POSIX and Windows bodies
 * behind the same signatures where the systems differ. Whole-file writes go through
 * SyncedFileWriter in the order open, write, finish. write_file_atomic fills a temporary file
 * beside the target and then renames it over the target, so the target path does not show
 * half-written content. Writing, renaming and removing first ask file_fault, through which an
 * installed hook can make a step fail. System failures come back as return values, not as
 * exceptions.
 */
#include "quelto/file_io.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <cstddef>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#endif

namespace quelto {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int error) { return std::generic_category().message(error); }

// Null means that no step is made to fail. It is atomic because the hook is shared by the whole
// process.
std::atomic<FileFaultHook> fault_hook{nullptr};

}  // namespace

void set_file_fault_hook(FileFaultHook hook) { fault_hook.store(hook); }

// Returns 0 to let the step go ahead, or an errno value that makes the caller fail.
// SyncedFileWriter passes an empty path for its write and sync steps, so a hook cannot tell files
// apart there.
int file_fault(FileStep step, const fs::path& path) {
    const FileFaultHook hook = fault_hook.load(std::memory_order_relaxed);
    return hook ? hook(step, path) : 0;
}

#ifndef _WIN32

// Type and size are checked on the open descriptor, not on the path, so the file that was checked
// is the file that gets read.
tl::expected<std::string, std::string> read_regular_file(const fs::path& path, std::size_t max_bytes) {
    // O_NOFOLLOW refuses a link in the last component; O_NONBLOCK keeps a planted FIFO from blocking the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return tl::unexpected(errno_text(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, so it is saved first.
        int e = errno;
        ::close(fd);
        return tl::unexpected(errno_text(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return tl::unexpected(std::string("not a regular file"));
    }
    if (static_cast<std::uint64_t>(st.st_size) > max_bytes) {
        ::close(fd);
        return tl::unexpected("file larger than " + std::to_string(max_bytes) + " bytes");
    }
    std::string out;
    // The reported size is only a starting guess; the loop below finds the real end.
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t at = 0;
    // The file may change under us: read at most max_bytes, and stop at the real end.
    while (true) {
        if (at == out.size()) {
            // The buffer is full and at the limit. Reading one more byte tells a file of exactly
            // max_bytes from a longer one.
            if (out.size() >= max_bytes) {
                char probe;
                ssize_t n = ::read(fd, &probe, 1);
                if (n > 0) {
                    ::close(fd);
                    return tl::unexpected("file larger than " + std::to_string(max_bytes) + " bytes");
                }
                break;
            }
            // The floor of 4096 matters when the reported size is 0, since doubling 0 would never
            // grow. With a 100-byte file and a limit of 1000, the buffer goes from 100 to 1000,
            // the next read returns 0, and the final resize cuts it back to 100.
            out.resize(std::min(max_bytes, std::max<std::size_t>(out.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, out.data() + at, out.size() - at);
        if (n < 0) {
            // A signal interrupted the read before it delivered anything, so it is simply tried
            // again.
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            return tl::unexpected(errno_text(e));
        }
        if (n == 0) break;
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(at);
    return out;
}

// With must_be_new an existing file is an error; without it the old content is truncated at once,
// before any new data is written.
tl::expected<SyncedFileWriter, WriteError> SyncedFileWriter::open(const fs::path& path, bool must_be_new) {
    if (int e = file_fault(FileStep::create, path)) return tl::unexpected(WriteError{WriteStep::open, errno_text(e)});
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (must_be_new ? O_EXCL : O_TRUNC), 0644);
    if (fd < 0) return tl::unexpected(WriteError{WriteStep::open, errno_text(errno)});
    return SyncedFileWriter(fd);
}

tl::expected<void, WriteError> SyncedFileWriter::write(std::string_view data) {
    if (int e = file_fault(FileStep::write, {})) return tl::unexpected(WriteError{WriteStep::write, errno_text(e)});
    std::size_t at = 0;
    // write may accept only part of the data, so the loop goes on from the first byte not yet
    // taken.
    while (at < data.size()) {
        ssize_t n = ::write(fd_, data.data() + at, data.size() - at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return tl::unexpected(WriteError{WriteStep::write, errno_text(errno)});
        }
        at += static_cast<std::size_t>(n);
    }
    return {};
}

// Call this once, after the last write, since an error at close is reported only here. If the hook
// fails the step, the descriptor stays with the object and the destructor closes it.
tl::expected<void, WriteError> SyncedFileWriter::finish() {
    if (int e = file_fault(FileStep::sync, {})) return tl::unexpected(WriteError{WriteStep::write, errno_text(e)});
    ::fsync(fd_);  // best effort: the rename that follows is what makes the file appear
    // The descriptor is given up before close, so the destructor cannot close the same number
    // again even if close reports an error.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return tl::unexpected(WriteError{WriteStep::write, errno_text(errno)});
    return {};
}

// The source is left with -1, so exactly one object closes the descriptor.
SyncedFileWriter::SyncedFileWriter(SyncedFileWriter&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// Covers a writer dropped before finish. What was already written stays on disk; removing it is up
// to the caller.
SyncedFileWriter::~SyncedFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

// Gives nullopt at once, without waiting, both when the file cannot be opened and when the lock is
// held elsewhere. The lock belongs to this open of the file, so a second attempt within the same
// process fails too. The file itself stays after release.
std::optional<FileLock> FileLock::try_acquire(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return FileLock(fd);
}

FileLock::~FileLock() {
    if (handle_ >= 0) ::close(handle_);  // closing releases the lock
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    // Without this test, self-assignment would close the very descriptor it is meant to keep.
    if (this != &other) {
        if (handle_ >= 0) ::close(handle_);
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

// O_APPEND places each write at the current end of the file. An error midway leaves the bytes
// already written in place.
tl::expected<void, std::string> append_file(const fs::path& path, std::string_view data) {
    if (int e = file_fault(FileStep::write, path)) return tl::unexpected(errno_text(e));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return tl::unexpected(errno_text(errno));
    std::size_t at = 0;
    while (at < data.size()) {
        ssize_t n = ::write(fd, data.data() + at, data.size() - at);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            return tl::unexpected(errno_text(e));
        }
        at += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return {};
}

#else

tl::expected<void, std::string> append_file(const fs::path& path, std::string_view data) {
    if (int e = file_fault(FileStep::write, path)) return tl::unexpected(errno_text(e));
    std::FILE* f = _wfopen(path.c_str(), L"ab");
    if (!f) return tl::unexpected(errno_text(errno));
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    // fclose stands first so that it runs even after a short write, and because its flush can
    // still fail.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return tl::unexpected(std::string("write error"));
    return {};
}

namespace {

// Common codes get the same wording as on POSIX. A sharing violation, where someone else has the
// file open, reads as a permission error.
std::string windows_error_text(DWORD code) {
    switch (code) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return errno_text(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return errno_text(EACCES);
        default: return "system error " + std::to_string(code);
    }
}

}  // namespace

// Windows: opened with every sharing mode, so a writer may still replace the file meanwhile (the reader keeps
// the old content), and without following a link or junction: a reparse point in its place is refused.
tl::expected<std::string, std::string> read_regular_file(const fs::path& path, std::size_t max_bytes) {
    // Backup semantics let a directory be opened at all, so it reaches the "not a regular file"
    // answer below.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return tl::unexpected(windows_error_text(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool described = GetFileInformationByHandle(file, &info) != 0;
    const DWORD kind = GetFileType(file);
    if (!described || kind != FILE_TYPE_DISK ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) != 0) {
        CloseHandle(file);
        return tl::unexpected(std::string("not a regular file"));
    }
    // Windows reports the size in two 32-bit halves: high 1 and low 0 mean 4294967296 bytes.
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > max_bytes) {
        CloseHandle(file);
        return tl::unexpected("file larger than " + std::to_string(max_bytes) + " bytes");
    }
    // The file may change under us: read at most max_bytes, and stop at the real end.
    std::string out;
    char buffer[65536];
    while (true) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            const DWORD error = GetLastError();
            CloseHandle(file);
            return tl::unexpected(windows_error_text(error));
        }
        if (n == 0) break;
        // Tested before appending, so out never grows past max_bytes.
        if (out.size() + n > max_bytes) {
            CloseHandle(file);
            return tl::unexpected("file larger than " + std::to_string(max_bytes) + " bytes");
        }
        out.append(buffer, n);
    }
    CloseHandle(file);
    return out;
}

tl::expected<SyncedFileWriter, WriteError> SyncedFileWriter::open(const fs::path& path, bool must_be_new) {
    if (int e = file_fault(FileStep::create, path)) return tl::unexpected(WriteError{WriteStep::open, errno_text(e)});
    // _O_EXCL rather than fopen's "x", which the system's C runtime does not honour: a file that exists would be
    // truncated and "created" a second time.
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | (must_be_new ? _O_EXCL : _O_TRUNC),
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return tl::unexpected(WriteError{WriteStep::open, errno_text(errno)});
    std::FILE* f = _fdopen(fd, "wb");
    // Once _fdopen succeeds the stream owns the descriptor and fclose closes both; only on failure
    // must it be closed here.
    if (!f) {
        const int e = errno;
        _close(fd);
        return tl::unexpected(WriteError{WriteStep::open, errno_text(e)});
    }
    return SyncedFileWriter(f);
}

tl::expected<void, WriteError> SyncedFileWriter::write(std::string_view data) {
    if (int e = file_fault(FileStep::write, {})) return tl::unexpected(WriteError{WriteStep::write, errno_text(e)});
    // Success may only mean that the bytes are in the stream's buffer; finish reports a failure to
    // pass them on.
    if (std::fwrite(data.data(), 1, data.size(), file_) != data.size()) {
        return tl::unexpected(WriteError{WriteStep::write, errno_text(errno)});
    }
    return {};
}

tl::expected<void, WriteError> SyncedFileWriter::finish() {
    if (int e = file_fault(FileStep::sync, {})) return tl::unexpected(WriteError{WriteStep::write, errno_text(e)});
    std::FILE* f = std::exchange(file_, nullptr);
    // The flush comes before _commit, which sees only what has left the stream's buffer. Its errno
    // is saved because the calls after it may change the value.
    const bool flushed = std::fflush(f) == 0;
    const int e = errno;
    (void)_commit(_fileno(f));  // best effort, as fsync on Linux: the rename that follows makes the file appear
    if (std::fclose(f) != 0 || !flushed) return tl::unexpected(WriteError{WriteStep::write, errno_text(flushed ? errno : e)});
    return {};
}

SyncedFileWriter::SyncedFileWriter(SyncedFileWriter&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}

// Renames through an open handle. False covers every failure, and rename_file then falls back to
// the plain rename.
static bool rename_replacing_open_target(const fs::path& from, const fs::path& to) {
    HANDLE file = CreateFileW(from.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::wstring target = to.wstring();
    // The structure ends in a name of variable length. A target of 10 characters needs the header
    // plus 22 bytes, the terminating null included.
    const std::size_t size = offsetof(FILE_RENAME_INFO, FileName) + (target.size() + 1) * sizeof(wchar_t);
    std::vector<unsigned char> buffer(size, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    // FileRenameInfoEx reads a DWORD of flags where FileRenameInfo has its BOOLEAN (MinGW declares only that).
    const DWORD flags = 0x1 /* FILE_RENAME_FLAG_REPLACE_IF_EXISTS */ | 0x2 /* FILE_RENAME_FLAG_POSIX_SEMANTICS */;
    std::memcpy(buffer.data(), &flags, sizeof flags);
    info->RootDirectory = nullptr;
    // Counted in bytes and without the terminating null: 20 for 10 characters.
    info->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, target.c_str(), (target.size() + 1) * sizeof(wchar_t));
    const BOOL renamed = SetFileInformationByHandle(file, static_cast<FILE_INFO_BY_HANDLE_CLASS>(22) /* FileRenameInfoEx */,
                                                    info, static_cast<DWORD>(size));
    CloseHandle(file);
    return renamed != 0;
}

SyncedFileWriter::~SyncedFileWriter() {
    if (file_) std::fclose(file_);
}

// Windows: a file opened with no sharing is the lock; the system closes it when the process ends.
std::optional<FileLock> FileLock::try_acquire(const fs::path& path) {
    int fd = -1;
    if (_wsopen_s(&fd, path.c_str(), _O_RDWR | _O_CREAT | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE) != 0) {
        return std::nullopt;
    }
    return FileLock(fd);
}

FileLock::~FileLock() {
    if (handle_ >= 0) _close(handle_);
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (handle_ >= 0) _close(handle_);
        handle_ = other.handle_;
        other.handle_ = -1;
    }
    return *this;
}

#endif

namespace {

// On failure the file may remain, empty or partly written; write_file_atomic removes its own.
tl::expected<void, WriteError> write_synced(const fs::path& path, std::string_view data, bool must_be_new) {
    auto writer = SyncedFileWriter::open(path, must_be_new);
    if (!writer) return tl::unexpected(writer.error());
    if (auto written = writer->write(data); !written) return written;
    return writer->finish();
}

}  // namespace

tl::expected<void, WriteError> write_file_synced(const fs::path& path, std::string_view data) {
    return write_synced(path, data, false);
}

tl::expected<void, WriteError> write_new_file_synced(const fs::path& path, std::string_view data) {
    return write_synced(path, data, true);
}

// The text is added to the full path, so the temporary file lies in the target's folder and the
// rename stays within it. The process id separates processes, the counter separates calls, and the
// salt helps when a process id is reused. For notes.json, process 42, the first call, salt 1f and
// suffix .tmp, the name is notes.json.42.0.1f.tmp.
fs::path unique_temporary_name(const fs::path& path, std::string_view suffix) {
    static std::atomic<unsigned long> counter{0};
    static const unsigned long long salt = std::random_device{}();
#ifndef _WIN32
    const long pid = static_cast<long>(::getpid());
#else
    const long pid = static_cast<long>(_getpid());
#endif
    char middle[96];
    std::snprintf(middle, sizeof middle, ".%ld.%lu.%llx", pid, counter.fetch_add(1), salt);
    fs::path temporary = path;
    temporary += middle;
    temporary += std::string(suffix);
    return temporary;
}

tl::expected<void, std::string> write_file_atomic(const fs::path& path, std::string_view data) {
    const fs::path temporary = unique_temporary_name(path, ".tmp");
    auto written = write_new_file_synced(temporary, data);
    if (!written) {
        // An error during cleanup is dropped so that the caller sees the failure that caused it.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return tl::unexpected(written.error().message);
    }
    if (auto renamed = rename_file(temporary, path); !renamed) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return renamed;
    }
    return {};
}

// Also false when nothing was there to remove, since fs::remove then returns false without setting
// an error.
bool remove_file(const fs::path& path) {
    if (file_fault(FileStep::remove, path) != 0) return false;
    std::error_code ec;
    return fs::remove(path, ec) && !ec;
}

tl::expected<void, std::string> rename_file(const fs::path& from, const fs::path& to) {
    // The hook is given the target path, not the source.
    if (int e = file_fault(FileStep::rename, to)) return tl::unexpected(errno_text(e));
#ifdef _WIN32
    // A plain replacing rename fails while anyone has the target open. With POSIX semantics (Windows 10 1607
    // and later, NTFS) it goes through whenever the open handles allow deletion, as the core's own readers do,
    // and those readers keep the content they opened. Elsewhere the plain rename below decides.
    if (rename_replacing_open_target(from, to)) return {};
#endif
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return tl::unexpected(ec.message());
    return {};
}

}  // namespace quelto

/*
 * Decides whether a release description offers an update, checks the artifact's bytes and puts
 * them in place of the installed program. decide_update parses the description, asks the gate
 * about the version and returns an UpdateOffer; verify_release_artifact then needs that offer for
 * its signature and version. install_executable looks only at the leading bytes, so verification
 * has to come before it. Both platform branches write and flush a temporary file beside the target
 * before any rename, so a failed write leaves the installed program untouched.
 */
#include "quelto/updater_release.h"

#include "quelto/minisign.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <random>

#include "quelto/file_io.h"
#include "quelto/json.h"
#include "quelto/url.h"

namespace quelto {

namespace {

tl::unexpected<std::string> fail(std::string message) { return tl::unexpected(std::move(message)); }

// An absent key and a value of another type look the same to the caller. Optional fields are
// therefore dropped quietly, while required ones are turned into errors by the caller's own check.
std::optional<std::string> optional_string(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Must run before any other system call can change errno. The Windows branch does not use it,
// hence the attribute.
[[maybe_unused]] std::string errno_text() { return std::strerror(errno); }

// The fault tests' seam (file_io.h): a step the hook fails sets errno as the system call would have.
[[maybe_unused]] bool faulted(FileStep step, const std::filesystem::path& path) {
    // A result of 0 means no fault was injected, and the real system call goes ahead.
    if (int e = file_fault(step, path)) {
        errno = e;
        return true;
    }
    return false;
}

}  // namespace

// The name is fixed at compile time by the processor the program was built for, not the one it
// runs on: a 32-bit x86 build on a 64-bit machine still reports "linux-i686".
std::string updater_target() {
#if defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#elif defined(__i386__)
    return "linux-i686";
#elif defined(__arm__)
    return "linux-armv7";
#else
    return "linux-unknown";
#endif
}

// Fails on the first problem and returns no partial result. Text in the version field is only
// checked for being non-empty; whether it can be compared is left to the gate.
tl::expected<ReleaseDescription, std::string> parse_release_description(std::string_view text) {
    auto parsed = parse_json(text);
    if (!parsed) return fail("release description is not JSON: " + parsed.error());
    const Json& root = *parsed;
    if (!root.is_object()) return fail("release description is not a JSON object");

    ReleaseDescription out;
    auto version = root.find("version");
    if (version == root.end() || !version->is_string() || version->get<std::string>().empty()) {
        return fail("release description has no `version` text");
    }
    out.version = version->get<std::string>();
    out.notes = optional_string(root, "notes");
    out.pub_date = optional_string(root, "pub_date");

    auto platforms = root.find("platforms");
    if (platforms == root.end() || !platforms->is_object()) {
        return fail("release description has no `platforms` object");
    }
    // Each platform entry is checked, not just the one for this machine, so a single broken entry
    // rejects the whole description.
    for (auto it = platforms->begin(); it != platforms->end(); ++it) {
        const Json& entry = it.value();
        if (!entry.is_object()) return fail("platform `" + it.key() + "` is not an object");
        auto url = optional_string(entry, "url");
        auto signature = optional_string(entry, "signature");
        if (!url || url->empty()) return fail("platform `" + it.key() + "` has no `url` text");
        if (!signature || signature->empty()) return fail("platform `" + it.key() + "` has no `signature` text");
        out.platforms[it.key()] = ReleaseArtifact{*url, *signature};
    }
    return out;
}

// Has three outcomes: an error, an empty optional when the gate declines the version, or a filled
// offer. Callers must test the outer result before the inner one.
tl::expected<std::optional<UpdateOffer>, std::string> decide_update(std::string_view description_text,
                                                                     std::string_view current_version,
                                                                     std::string_view target,
                                                                     const UpdateGate& gate) {
    auto description = parse_release_description(description_text);
    if (!description) return tl::unexpected(description.error());
    // The gate takes the running version first and the described one second; swapping them would
    // reverse the question.
    auto offered = gate(current_version, description->version);
    if (!offered) return fail("the release description's version cannot be compared: " + offered.error());
    if (!*offered) return std::optional<UpdateOffer>{};

    // Only an offered update needs an artifact for this machine.
    auto artifact = description->platforms.find(std::string(target));
    if (artifact == description->platforms.end()) {
        return fail("the platform `" + std::string(target) + "` was not found in the release description");
    }
    // Checked before the offer is built, so an offer returned from here carries a URL that passed
    // the rule.
    if (!is_allowed_update_url(artifact->second.url)) {
        return fail("the artifact URL must use https: " + artifact->second.url);
    }
    UpdateOffer offer;
    offer.version = description->version;
    offer.current_version = std::string(current_version);
    offer.notes = description->notes;
    offer.pub_date = description->pub_date;
    offer.artifact = artifact->second;
    return std::optional<UpdateOffer>{std::move(offer)};
}

// Version "1.2.0" gives "quelto release quelto-voska-1.2.0". The comparison in
// verify_release_artifact is exact, so the signing side must write the same text to the letter.
std::string release_trusted_comment(std::string_view version) {
    return "quelto release quelto-voska-" + std::string(version);
}

tl::expected<void, std::string> verify_release_artifact(std::string_view bytes, const UpdateOffer& offer,
                                                        std::string_view public_key_text) {
    auto comment = verify_signed_text_comment(bytes, offer.artifact.signature, public_key_text);
    if (!comment) return tl::unexpected(comment.error());
    // A good signature alone is not enough, since older releases are signed too. If the offer says
    // 1.3.0 and the signed comment names 1.2.0, the artifact is refused.
    if (*comment != release_trusted_comment(offer.version)) {
        return fail("imza doğrulanamadı: the signature names another release (\"" + *comment + "\"), not version " +
                    offer.version);
    }
    return {};
}

bool is_allowed_update_url(std::string_view text) {
    auto parsed = url::parse(text);
    if (!parsed || !parsed->host) return false;
    if (parsed->scheme == "https") return true;
    return parsed->scheme == "http" && (*parsed->host == "127.0.0.1" || *parsed->host == "localhost");
}

#ifdef _WIN32

namespace {

std::string windows_error_text(DWORD code) {
    wchar_t* text = nullptr;
    // With the allocate flag Windows creates the buffer and stores its address through the cast
    // pointer, so the text must be copied before LocalFree. Inserts are ignored because no
    // arguments are passed for them.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = n > 0 ? std::wstring(text, n) : L"error " + std::to_wstring(code);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L'.')) message.pop_back();
    return std::filesystem::path(message).string();
}

// Moves `from` over `to`; the reason when it failed (a fault the tests injected, else the system's).
std::optional<std::string> move_file(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (int e = file_fault(FileStep::rename, to)) return std::string(std::strerror(e));
    // The flags let the move replace an existing file and hold the return until the move has
    // reached the disk.
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) return std::nullopt;
    return windows_error_text(GetLastError());
}

}  // namespace

// Appends to the whole name, so "app.exe" becomes "app.exe.old" in the same directory and the move
// there is a plain rename.
std::filesystem::path replaced_executable_path(const std::filesystem::path& target) {
    auto old = target;
    old += ".old";
    return old;
}

void remove_replaced_executable(const std::filesystem::path& target) {
    DeleteFileW(replaced_executable_path(target).c_str());  // still running (the previous run): next start
}

// Windows keeps a running program's file open and refuses to replace or delete it, but lets it be renamed:
// the running file steps aside as "<name>.old" and the new one takes its name. If that second move fails,
// the old file is moved back, so the installed program is always one whole version.
tl::expected<void, std::string> install_executable(std::string_view bytes, const std::filesystem::path& target) {
    // Windows programs begin with "MZ". The size is tested first so that the two bytes can be
    // read.
    if (bytes.size() < 2 || bytes[0] != 'M' || bytes[1] != 'Z') return fail("the update is not an executable for this system");

    std::random_device random;
    auto temp = target;
    // The random number and process id keep two updates running at once from sharing a temporary
    // file.
    temp += ".update-" + std::to_string(random()) + "-" + std::to_string(GetCurrentProcessId());
    {
        // The enclosing block destroys the writer before the moves below, so the file is no longer
        // held open by it when it is renamed.
        auto writer = SyncedFileWriter::open(temp, true);
        if (!writer) return fail("cannot write the update next to " + target.string() + ": " + writer.error().message);
        auto discard = [&](std::string message) {
            writer = tl::unexpected(WriteError{});  // closes the file before it is deleted
            DeleteFileW(temp.c_str());
            return fail(std::move(message));
        };
        if (auto written = writer->write(bytes); !written) return discard("cannot write the update: " + written.error().message);
        if (auto done = writer->finish(); !done) return discard("cannot flush the update to disk: " + done.error().message);
    }

    const auto old = replaced_executable_path(target);
    // On a first install there is no file to step aside, and so none to put back if the later move
    // fails.
    const bool had_target = GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (had_target) {
        DeleteFileW(old.c_str());  // an earlier update's leftover; if it is still running, the move below says so
        // If this move fails, the target still has its name, so only the temporary file needs
        // removing.
        if (auto failure = move_file(target, old)) {
            std::string message = "cannot replace " + target.string() + ": " + *failure;
            DeleteFileW(temp.c_str());
            return fail(std::move(message));
        }
    }
    if (auto failure = move_file(temp, target)) {
        std::string message = "cannot replace " + target.string() + ": " + *failure;
        if (had_target) MoveFileExW(old.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        DeleteFileW(temp.c_str());
        return fail(std::move(message));
    }
    if (had_target) DeleteFileW(old.c_str());  // fails while the old program still runs; its next start removes it
    return {};
}

#else

std::filesystem::path replaced_executable_path(const std::filesystem::path& target) {
    auto old = target;
    old += ".old";
    return old;
}

void remove_replaced_executable(const std::filesystem::path&) {}  // one rename replaces the file: nothing is left

tl::expected<void, std::string> install_executable(std::string_view bytes, const std::filesystem::path& target) {
    // Linux programs begin with these four bytes; a Windows file or an error page is turned away
    // before anything is written.
    static constexpr char kElfMagic[] = {0x7f, 'E', 'L', 'F'};
    if (bytes.size() < sizeof kElfMagic || std::memcmp(bytes.data(), kElfMagic, sizeof kElfMagic) != 0) {
        return fail("the update is not an executable for this system");
    }

    // The new file is written beside the target so the final rename stays within one file system.
    std::random_device random;
    auto temp = target;
    temp += ".update-" + std::to_string(random()) + "-" + std::to_string(::getpid());
    // O_EXCL makes the open fail if the name already exists, so no other file is overwritten.
    // O_CLOEXEC keeps the descriptor from programs started meanwhile.
    int fd = faulted(FileStep::create, temp) ? -1 : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0755);
    if (fd < 0) return fail("cannot write the update next to " + target.string() + ": " + errno_text());

    // The message argument is built before the body runs, so errno_text still sees the failed
    // call's errno and not one set by close or unlink.
    auto discard = [&](std::string message) {
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(std::move(message));
    };
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // write may accept fewer bytes than asked, so the loop moves on by what was taken. A call
    // interrupted by a signal took nothing and is simply repeated.
    while (left > 0) {
        ssize_t n = faulted(FileStep::write, temp) ? -1 : ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return discard("cannot write the update: " + errno_text());
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    // The mode of the program being replaced is kept; umask must not strip the execute bits.
    struct stat old_stat {};
    // Without an old file the mode is 0755. The open above is subject to umask, where 0077 would
    // leave 0700; fchmod is not. The owner's execute bit is always added, so an old mode of 0644
    // becomes 0744.
    mode_t mode = (::stat(target.c_str(), &old_stat) == 0) ? (old_stat.st_mode & 07777) : 0755;
    if (::fchmod(fd, mode | S_IXUSR) != 0) return discard("cannot make the update executable: " + errno_text());
    // The data must be on disk before the rename; otherwise a crash could leave the program's name
    // on an incomplete file.
    if (faulted(FileStep::sync, temp) || ::fsync(fd) != 0) return discard("cannot flush the update to disk: " + errno_text());
    // Does not go through discard, which would close the same descriptor a second time.
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        return fail("cannot write the update: " + errno_text());
    }
    // The rename swaps the name in one step, so the path leads to either the old or the new file.
    // A running program keeps its old file open.
    if (faulted(FileStep::rename, target) || ::rename(temp.c_str(), target.c_str()) != 0) {
        // Built before unlink, which could overwrite errno.
        std::string message = "cannot replace " + target.string() + ": " + errno_text();
        ::unlink(temp.c_str());
        return fail(std::move(message));
    }
    // Make the rename itself durable.
    int dir = ::open(target.parent_path().empty() ? "." : target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    // The new program is already in place here, so a failed directory flush is not reported as a
    // failed install.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

#endif

}  // namespace quelto

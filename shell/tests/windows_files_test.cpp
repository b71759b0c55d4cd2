// The core's Windows branches, run under Wine by the windows layer: the patch trial lock between two real
// processes, replacing files that other handles hold open, the executable swap and its roll-back, the roaming
// application-data folder, and paths that are long or carry Turkish letters.
//
// Second processes are this test program again, started with --gtest_filter=WindowsChild.Run and the
// QUELTO_CHILD_* variables saying what to do; the layer leaves WindowsChild out of the ordinary run.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "patch_support.h"
#include "quelto/file_io.h"
#include "quelto/patch_store.h"
#include "quelto/paths.h"
#include "quelto/updater_release.h"

namespace quelto {
namespace {

namespace fs = std::filesystem;
using testing::read_all;
using testing::write_all;

std::wstring wide_env(const wchar_t* name) {
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    return n > 0 && n < 32768 ? std::wstring(buffer, n) : std::wstring();
}

// Starts this program again as a child doing `action` on `path` and returns its process handle.
HANDLE start_child(const std::wstring& action, const fs::path& path, const std::wstring& extra = L"") {
    wchar_t self[32768];
    GetModuleFileNameW(nullptr, self, 32768);
    SetEnvironmentVariableW(L"QUELTO_CHILD_ACTION", action.c_str());
    SetEnvironmentVariableW(L"QUELTO_CHILD_PATH", path.c_str());
    SetEnvironmentVariableW(L"QUELTO_CHILD_EXTRA", extra.c_str());
    std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=WindowsChild.Run";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
    SetEnvironmentVariableW(L"QUELTO_CHILD_ACTION", nullptr);
    if (!started) {
        ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
        return nullptr;
    }
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Waits for the child and returns its exit code.
DWORD finish_child(HANDLE process) {
    if (!process) return 0xffff;
    WaitForSingleObject(process, INFINITE);
    DWORD code = 0xffff;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
}

DWORD run_child(const std::wstring& action, const fs::path& path, const std::wstring& extra = L"") {
    return finish_child(start_child(action, path, extra));
}

// Exit codes of the child's answers.
constexpr DWORD kYes = 10, kNo = 11;

// The child's side. Without QUELTO_CHILD_ACTION it does nothing (the layer filters it out anyway).
TEST(WindowsChild, Run) {
    const std::wstring action = wide_env(L"QUELTO_CHILD_ACTION");
    if (action.empty()) return;
    const fs::path path = wide_env(L"QUELTO_CHILD_PATH");
    DWORD code = 1;
    if (action == L"lock") {
        // Try the lock once: taken means the other process does not hold it.
        code = FileLock::try_acquire(path) ? kYes : kNo;
    } else if (action == L"startup") {
        // One start of the program on the data directory `path` with the key in QUELTO_CHILD_EXTRA: did it
        // load the active patch?
        Shell shell;
        shell.data_dir = [path] { return std::optional<fs::path>(path); };
        shell.updater_public_key = fs::path(wide_env(L"QUELTO_CHILD_EXTRA")).string();
        patch_startup(shell);
        auto active = shell.ui_patch.active.read();
        code = (active && active->has_value()) ? kYes : kNo;
    } else if (action == L"run-until") {
        // A running program: stays until the file QUELTO_CHILD_EXTRA appears (at most two minutes).
        const fs::path stop = wide_env(L"QUELTO_CHILD_EXTRA");
        for (int i = 0; i < 12000 && !fs::exists(stop); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        code = 0;
    }
    std::fflush(stdout);
    std::_Exit(static_cast<int>(code));
}

// The first start of a fresh patch holds ui/trial.lock for as long as it runs. A second instance started meanwhile
// finds the lock taken: it serves the same patch and leaves the marker alone. Once the first ends unconfirmed,
// the next start withdraws the patch.
struct WindowsTrial : ::testing::Test, testing::PatchFixture {};

TEST_F(WindowsTrial, TheLockIsHeldByOneProcessAndRefusedToASecond) {
    const fs::path lock_path = temp.path() / "plain.lock";
    {
        auto held = FileLock::try_acquire(lock_path);
        ASSERT_TRUE(held);
        EXPECT_EQ(run_child(L"lock", lock_path), kNo) << "a second process is refused while the first holds it";
        EXPECT_FALSE(FileLock::try_acquire(lock_path)) << "a second handle in the same process is refused too";
    }
    EXPECT_EQ(run_child(L"lock", lock_path), kYes) << "released with its holder";

    const std::string html = "<p>patch</p>";
    put_object(html);
    const std::string manifest = dump_json(testing::manifest_json({{"index.html", html}}, std::string(64, 'd')));
    fake_activate(manifest);
    patch_startup(shell);  // this process: the patch's first start, holding the trial
    ASSERT_TRUE(shell.patch_trial);
    EXPECT_EQ(read_all(root() / "pending"), std::string(64, 'd') + ":1");

    const std::wstring key = fs::path(shell.updater_public_key).wstring();
    EXPECT_EQ(run_child(L"startup", temp.path() / "data", key), kYes) << "the second instance serves the patch";
    EXPECT_EQ(read_all(root() / "pending"), std::string(64, 'd') + ":1") << "and leaves the count alone";
    EXPECT_FALSE(exists("blocked.json"));

    shell.patch_trial.reset();  // the first instance ends without confirming
    EXPECT_EQ(run_child(L"startup", temp.path() / "data", key), kNo) << "the next start withdraws the patch";
    EXPECT_TRUE(exists("blocked.json"));
}

// Replacing a file that another handle has open. The core's own readers open with every sharing mode. Windows
// 10 (1607 and later, NTFS) renames with POSIX semantics and replaces the file under such a reader, which keeps
// what it opened; Wine 8, like older Windows, refuses while any handle is open. Either way the file is whole,
// old or new, and no temporary file is left. A handle that denies deletion (most programs' plain opens) makes
// every Windows refuse.
TEST(WindowsFiles, ReplacingAFileAnotherHandleHasOpen) {
    testing::TempDir dir;
    const fs::path file = dir.path() / "active.json";
    write_all(file, "old");
    auto entries = [&] { return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}); };

    HANDLE sharing = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(sharing, INVALID_HANDLE_VALUE);
    const bool replaced = write_file_atomic(file, "new").has_value();
    char seen[8] = {};
    DWORD n = 0;
    ReadFile(sharing, seen, sizeof seen, &n, nullptr);
    EXPECT_EQ(std::string(seen, n), "old") << "the open handle reads what it opened";
    CloseHandle(sharing);
    const std::string now = replaced ? "new" : "old";
    EXPECT_EQ(read_regular_file(file, 100).value_or("?"), now);
    EXPECT_EQ(entries(), 1) << "no temporary file left";

    HANDLE denying = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(denying, INVALID_HANDLE_VALUE);
    EXPECT_EQ(read_regular_file(file, 100).value_or("?"), now) << "the core's reads share with anyone";
    EXPECT_FALSE(write_file_atomic(file, "newer"));
    CloseHandle(denying);
    EXPECT_EQ(read_regular_file(file, 100).value_or("?"), now);
    EXPECT_EQ(entries(), 1) << "no temporary file left";

    ASSERT_TRUE(write_file_atomic(file, "newest")) << "with every handle closed the file is replaced";
    EXPECT_EQ(read_regular_file(file, 100).value_or("?"), "newest");
}

// The executable swap: Windows cannot replace or delete a running program's file, only rename it.
class WindowsSwap : public ::testing::Test {
protected:
    void SetUp() override {
        target = dir.path() / "quelto-voska.exe";
        write_all(target, old_program);
    }
    void TearDown() override { set_file_fault_hook(nullptr); }
    std::size_t entries() const { return std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}); }

    testing::TempDir dir;
    fs::path target;
    const std::string old_program = std::string("MZ old program");
    const std::string new_program = std::string("MZ new program, longer than before");
};

TEST_F(WindowsSwap, ReplacesARunningProgramAndRemovesTheOldFileLater) {
    // The program runs from `target`: a copy of this test program, waiting for a stop file.
    wchar_t self[32768];
    GetModuleFileNameW(nullptr, self, 32768);
    ASSERT_TRUE(CopyFileW(self, target.c_str(), FALSE));
    const fs::path stop = dir.path() / "stop";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    SetEnvironmentVariableW(L"QUELTO_CHILD_ACTION", L"run-until");
    SetEnvironmentVariableW(L"QUELTO_CHILD_EXTRA", stop.c_str());
    std::wstring command = L"\"" + target.wstring() + L"\" --gtest_filter=WindowsChild.Run";
    ASSERT_TRUE(CreateProcessW(target.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    SetEnvironmentVariableW(L"QUELTO_CHILD_ACTION", nullptr);
    CloseHandle(process.hThread);

    auto installed = install_executable(new_program, target);
    EXPECT_TRUE(installed) << (installed ? "" : installed.error());
    EXPECT_EQ(read_all(target), new_program);

    write_all(stop, "");
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hProcess);
    fs::remove(stop);
    // Windows keeps the running file until it ends (Wine, like Linux, lets it be deleted at once): either way
    // nothing but the new program is left once the next start has tidied up.
    remove_replaced_executable(target);
    EXPECT_FALSE(fs::exists(replaced_executable_path(target)));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(WindowsSwap, EveryFailedStepLeavesTheOldProgramWhole) {
    auto not_pe = install_executable("\x7f" "ELF program", target);
    ASSERT_FALSE(not_pe);
    EXPECT_EQ(not_pe.error(), "the update is not an executable for this system");

    // Each step fails in turn: writing the new file, stepping the old one aside, and moving the new one in,
    // after which the old file is moved back.
    static fs::path failing;
    static FileStep failing_step;
    struct Case {
        FileStep step;
        std::string at;  // "" for the temporary file's steps
    };
    for (const Case& c : {Case{FileStep::create, ""}, Case{FileStep::write, ""}, Case{FileStep::sync, ""},
                          Case{FileStep::rename, ".old"}, Case{FileStep::rename, ""}}) {
        failing = c.at.empty() ? target : fs::path(target.wstring() + L".old");
        failing_step = c.step;
        set_file_fault_hook([](FileStep step, const fs::path& path) {
            if (step != failing_step) return 0;
            if (step == FileStep::rename && path != failing) return 0;
            return EIO;
        });
        auto result = install_executable(new_program, target);
        set_file_fault_hook(nullptr);
        EXPECT_FALSE(result) << static_cast<int>(c.step) << c.at;
        EXPECT_EQ(read_all(target), old_program) << static_cast<int>(c.step) << c.at;
        EXPECT_EQ(entries(), 1u) << "no temporary or old file left: step " << static_cast<int>(c.step) << c.at;
    }
    ASSERT_TRUE(install_executable(new_program, target));
    EXPECT_EQ(read_all(target), new_program);
}

// The data directory is the roaming application-data folder (the layer points it at a profile whose user name
// has Turkish letters), and the patch store works there and at a depth past the old 260-character limit.
TEST(WindowsPaths, TheDataDirectoryIsUnderTheRoamingApplicationData) {
    const auto dir = resolve_app_data_dir();
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->filename(), "com.quelto.desktop.voska");
    EXPECT_TRUE(dir->is_absolute());
    const std::wstring expected = wide_env(L"QUELTO_EXPECTED_APPDATA");
    if (!expected.empty()) {
        EXPECT_EQ(dir->parent_path().wstring(), expected);
    }
}

TEST(WindowsPaths, TurkishAndLongPathsWorkThroughTheStore) {
    testing::TempDir temp;
    const fs::path turkish = temp.path() / fs::path(u8"Kullanıcılar") / fs::path(u8"Çağrı Işıkgöz Şenoğlu") / "AppData";
    fs::path deep = temp.path() / fs::path(u8"Ğ");
    while (deep.wstring().size() < 300) deep /= fs::path(u8"uzun klasör adı ışğüöç");
    for (const fs::path& data : {turkish, deep}) {
        SCOPED_TRACE(data == turkish ? "Turkish user name" : "a path of 300 characters");
        const fs::path ui = data / "ui";
        fs::create_directories(ui / "objects");
        ASSERT_TRUE(write_file_atomic(ui / "pending", std::string(64, 'e') + ":0"));
        EXPECT_EQ(read_regular_file(ui / "pending", 100).value_or("?"), std::string(64, 'e') + ":0");
        EXPECT_TRUE(append_file(ui / "last-error.log", "[a] b\n"));
        EXPECT_TRUE(write_new_file_synced(ui / "objects" / sha256_hex("x"), "x"));
        EXPECT_EQ(read_verified_object(ui, sha256_hex("x")).value_or("?"), "x");
        {
            auto lock = FileLock::try_acquire(ui / "trial.lock");
            EXPECT_TRUE(lock);
            EXPECT_EQ(run_child(L"lock", ui / "trial.lock"), kNo);
        }
        const fs::path program = data / "Quelto Voska.exe";
        write_all(program, "MZ old");
        EXPECT_TRUE(install_executable("MZ new", program));
        EXPECT_EQ(read_all(program), "MZ new");
    }
}

}  // namespace
}  // namespace quelto

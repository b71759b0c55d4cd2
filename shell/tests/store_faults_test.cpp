// Crash and full-disk safety of the patch store and of the updater's install. Each file step of a whole patch
// life (prepare, upload, activate, first starts under trial, confirm, rollback) is in turn the step where the
// process dies (a forked child ends there, as a kill would), where the disk fills up, or where one write
// fails. The next start must then serve exactly one whole front end, every byte of it as its version has it,
// and the store must take the next patch without anyone cleaning up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <memory>

#include "quelto/assets.h"
#include "quelto/file_io.h"
#include "quelto/patch_store.h"
#include "quelto/protocol.h"
#include "quelto/updater_release.h"
#include "patch_support.h"

namespace quelto {
namespace {

namespace fs = std::filesystem;
using testing::FileSet;
using testing::manifest_json;
using testing::read_all;
using testing::TempDir;
using testing::TestKey;
using testing::write_all;

// How the step the fault lands on goes wrong.
enum class Fault {
    kill,       // the process ends before the step
    disk_full,  // this and every later create, write and flush fails with ENOSPC (until the next start)
    io_error,   // this one step fails with EIO
};

const char* name(Fault f) { return f == Fault::kill ? "kill" : f == Fault::disk_full ? "disk full" : "I/O error"; }

struct Injection {
    Fault fault = Fault::kill;
    int at = -1;  // the step, counted from 0; -1 counts steps only
    int seen = 0;
};
Injection injection;

int inject(FileStep step, const fs::path&) {
    const int n = injection.seen++;
    if (injection.at < 0 || n < injection.at) return 0;
    switch (injection.fault) {
        case Fault::kill:
            if (n == injection.at) ::_exit(0);
            return 0;
        case Fault::disk_full:
            return step == FileStep::create || step == FileStep::write || step == FileStep::sync ? ENOSPC : 0;
        case Fault::io_error:
            return n == injection.at ? EIO : 0;
    }
    return 0;
}

// Runs `body` with the fault at step `at` (or counting, with -1): in a child process for a kill, in this one
// otherwise. Answers the number of steps seen (counting only).
int run_with_fault(Fault fault, int at, const std::function<void()>& body) {
    injection = Injection{fault, at, 0};
    if (fault == Fault::kill && at >= 0) {
        const pid_t child = ::fork();
        if (child == 0) {
            set_file_fault_hook(inject);
            body();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the child ended otherwise than by the injected stop";
        return 0;
    }
    set_file_fault_hook(inject);
    body();
    set_file_fault_hook(nullptr);
    return injection.seen;
}

const fs::path kExport = fs::path(QUELTO_TEST_DATA_DIR) / "fixture-export";

// One front end: what each request below must answer.
struct Version {
    std::string label;
    FileSet files;
    std::string manifest;
    std::string signature;
};

const char* const kRequests[] = {"queltoui://localhost/", "queltoui://localhost/home",
                                 "queltoui://localhost/_next/static/chunks/main.js", "queltoui://localhost/guide"};
const char* const kPaths[] = {"index.html", "home.html", "_next/static/chunks/main.js", "guide/index.html"};

// One run of the program on the shared data directory: constructed, it has made its start.
struct ProgramRun {
    ProgramRun(const fs::path& data, const std::string& key) {
        shell.data_dir = [data] { return std::optional<fs::path>(data); };
        shell.updater_public_key = key;
        register_shell_commands(dispatcher, shell);
        patch_startup(shell);
    }
    CommandResult call(const std::string& command, const Json& args = Json::object()) {
        return dispatcher.invoke_now(command, args);
    }
    Shell shell;
    Dispatcher dispatcher;
};

class StoreFaults : public ::testing::Test {
protected:
    StoreFaults() {
        for (const char* label : {"A", "B", "C"}) {
            Version v{label, {}, {}, {}};
            for (const char* path : kPaths) v.files[path] = std::string(label) + " " + path + " " + std::string(200, *label);
            v.manifest = dump_json(manifest_json(v.files, sha256_hex(label)));
            v.signature = key.sign(v.manifest);
            versions.push_back(std::move(v));
        }
        embedded.label = "embedded";
        for (const char* path : kPaths) embedded.files[path] = read_all(kExport / path);
    }

    fs::path data() const { return temp.path() / "data"; }
    std::unique_ptr<ProgramRun> start() { return std::make_unique<ProgramRun>(data(), key.public_key()); }
    const Version& version(char label) const { return versions.at(static_cast<std::size_t>(label - 'A')); }

    // Everything the page does to install a version: prepare, upload what is missing, activate.
    static void install(ProgramRun& run, const Version& v) {
        auto prepared = run.call("ui_patch_prepare", {{"manifest", v.manifest}, {"signature", v.signature}});
        if (!prepared) return;
        for (const auto& digest : (*prepared)["missing"]) {
            for (const auto& [path, content] : v.files) {
                if (sha256_hex(content) != digest.get<std::string>()) continue;
                (void)run.call("ui_patch_put_object", {{"sha256", digest}, {"data", base64_encode(content)}});
            }
        }
        (void)run.call("ui_patch_activate", {{"manifest", v.manifest}, {"signature", v.signature}});
    }

    // The label of the one whole version a fresh start serves; a failure names what it served instead. The
    // page then confirms as the front end does: only a patch that is both active and pending.
    std::string served_version() {
        auto run = start();
        std::vector<std::string> bodies;
        for (const char* request : kRequests) bodies.push_back(handle_protocol_request(run->shell, assets, request).body);
        if (auto status = run->call("ui_patch_status"); status && !(*status)["pendingHash"].is_null() &&
                                                        (*status)["pendingHash"] == (*status)["activeHash"]) {
            (void)run->call("ui_patch_confirm");
        }
        std::vector<const Version*> all = {&embedded};
        for (const auto& v : versions) all.push_back(&v);
        for (const Version* v : all) {
            bool whole = true;
            for (std::size_t i = 0; i < std::size(kPaths); ++i) whole = whole && bodies[i] == v->files.at(kPaths[i]);
            if (whole) return v->label;
        }
        std::string mix = "a mix:";
        for (const auto& body : bodies) mix += " [" + body.substr(0, 30) + "]";
        return mix;
    }

    // The store takes `label` (the interrupted version again, or a new one) and keeps it across starts, with
    // nobody tidying up first.
    void expect_recovers(char label, const std::string& where) {
        install(*start(), version(label));
        EXPECT_EQ(served_version(), std::string(1, label)) << where << ": the first start after installing again";
        EXPECT_EQ(served_version(), std::string(1, label)) << where << ": the confirmed version";
    }

    // Version A installed and confirmed: where every scenario begins.
    void begin_with_a() {
        std::error_code ec;
        fs::remove_all(data(), ec);
        install(*start(), version('A'));
        (void)start()->call("ui_patch_confirm");
        ASSERT_EQ(served_version(), "A");
    }

    // Runs `life` with each fault at each of its steps, then checks the next starts and installs `retry`.
    void every_step_of(const std::string& scenario, char retry, const std::function<void()>& life) {
        begin_with_a();
        const int steps = run_with_fault(Fault::kill, -1, life);
        ASSERT_GT(steps, 0);
        for (Fault fault : {Fault::kill, Fault::disk_full, Fault::io_error}) {
            for (int at = 0; at <= steps; ++at) {
                const std::string where = scenario + ", " + name(fault) + " at step " + std::to_string(at) + " of " +
                                          std::to_string(steps);
                begin_with_a();
                run_with_fault(fault, at, life);
                const std::string first = served_version();
                EXPECT_TRUE(first == "embedded" || first == "A" || first == "B") << where << ": " << first;
                const std::string second = served_version();
                EXPECT_TRUE(second == "embedded" || second == "A" || second == "B") << where << ": " << second;
                expect_recovers(retry, where);
            }
        }
    }

    TestKey key;
    // In memory where the system offers it: the scenarios flush thousands of small files.
    TempDir temp{fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()};
    AssetStore assets{embedded_assets(), "default-src 'self'"};
    std::vector<Version> versions;
    Version embedded;
};

TEST_F(StoreFaults, UploadAndActivation) {
    every_step_of("upload and activation", 'B', [&] { install(*start(), version('B')); });
}

TEST_F(StoreFaults, FirstStartsConfirmAndRollback) {
    every_step_of("first starts", 'C', [&] {
        install(*start(), version('B'));
        { auto trial = start(); }                      // a first start that never confirms
        (void)start();                                 // the second: the version is withdrawn and blocked
        install(*start(), version('A'));               // A again, and this time confirmed
        (void)start()->call("ui_patch_confirm");
        (void)start()->call("ui_patch_rollback");      // back to the embedded front end
    });
}

// The updater's install: whatever step fails or stops the process, the installed program is whole and runs,
// old or new.
class InstallFaults : public ::testing::Test {
protected:
    // The exit status of running `program`, or -1.
    static int run(const fs::path& program) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempDir temp;
    const std::string old_program = read_all("/bin/true");
    const std::string new_program = read_all("/bin/false");
};

TEST_F(InstallFaults, TheProgramIsAlwaysWholeAndRuns) {
    ASSERT_NE(old_program, new_program);
    const fs::path target = temp.path() / "quelto-voska";
    auto reset = [&] {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(temp.path())) fs::remove(e.path(), ec);  // a killed try's file
        write_all(target, old_program);
        fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    };
    auto install = [&] { (void)install_executable(new_program, target); };
    reset();
    const int steps = run_with_fault(Fault::kill, -1, install);
    ASSERT_GT(steps, 2);
    for (Fault fault : {Fault::kill, Fault::disk_full, Fault::io_error}) {
        for (int at = 0; at <= steps; ++at) {
            const std::string where = std::string(name(fault)) + " at step " + std::to_string(at);
            reset();
            run_with_fault(fault, at, install);
            const std::string installed = read_all(target);
            EXPECT_TRUE(installed == old_program || installed == new_program) << where;
            EXPECT_EQ(run(target), installed == old_program ? 0 : 1) << where;
            if (fault != Fault::kill) {
                std::size_t files = 0;
                for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp.path())) ++files;
                EXPECT_EQ(files, 1u) << where << ": a failed install leaves nothing beside the program";
            }
        }
    }
}

}  // namespace
}  // namespace quelto

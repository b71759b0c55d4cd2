// The command dispatcher with arbitrary JSON arguments, against the shell's own commands with a real
// data directory: every call answers, and the launcher is only ever handed a link the list accepts.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quelto/external_links.h"
#include "quelto/shell.h"

using namespace quelto;

namespace {

// Takes the place of a real launcher and opens nothing. A refused link aborts the run through
// fuzz::check, and an accepted one returns true, so the calling command continues as if the link
// had opened.
class CheckingLauncher : public UrlLauncher {
public:
    bool open(const std::string& url) override {
        fuzz::check(accepts_external_url(url, policy), "the launcher was handed a link the list refuses", url);
        return true;
    }
    ExternalLinkPolicy policy = ExternalLinkPolicy::from_build_settings();
};

// The shell keeps a raw pointer to the launcher member, so a World has to stay at one address.
// Launcher is declared before shell and is therefore destroyed after it.
struct World {
    World() {
        const auto dir = fuzz::scratch_dir("dispatcher");
        // The folder is captured by value because dir is local to the constructor, while the
        // callback is called after it returns.
        shell.data_dir = [dir] { return std::optional<std::filesystem::path>(dir); };
        shell.updater_public_key = fuzz::trusted_key().public_key();
        shell.launcher = &launcher;
        register_shell_commands(dispatcher, shell);
    }
    CheckingLauncher launcher;
    Shell shell;
    Dispatcher dispatcher;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds({
        fuzz::join({"shell_open_external", R"({"url":"https://localhost/x"})"}),
        fuzz::join({"shell_open_external", R"({"url":"tel:+90 (212) 555"})"}),
        fuzz::join({"ui_patch_put_object", R"({"sha256":"2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824","data":"aGVsbG8="})"}),
        fuzz::join({"ui_patch_status", "{}"}),
        fuzz::join({"ui_patch_log", R"({"context":"çok","message":"\u00ff"})"}),
        fuzz::join({"ui_patch_prepare", R"({"manifest":"{}","signature":""})"}),
        fuzz::join({"ui_patch_activate", R"({"manifest":1,"signature":[]})"}),
        fuzz::join({"ui_patch_confirm", "{}"}),
        fuzz::join({"ui_patch_rollback", "null"}),
        fuzz::join({"release_control_apply", R"({"control":"{\"schema\":1}","signature":"x"})"}),
        fuzz::join({"auth_set", R"({"auth":{"user":{"_id":"1","name":"n","email":"e","role":"vendor","createdAt":"c"},"token":"t"}})"}),
        fuzz::join({"auth_get", "{}"}),
        fuzz::join({"updater|check", "{}"}),
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    // Built on the first input and kept for the whole run, so whatever one command leaves in the
    // shell or its folder is still there for later inputs.
    static World* world = new World;
    // Only the first separator splits, so "auth_get", the separator and "{}" give the name and its
    // arguments. Without a separator the second part is empty, which is not JSON, and the input is
    // dropped.
    const auto parts = fuzz::split(std::string_view(reinterpret_cast<const char*>(bytes), size), 2);
    auto args = parse_json(parts[1]);
    if (!args) return 0;
    const auto result = world->dispatcher.invoke_now(parts[0], *args);
    // A successful result is also serialised, so that values a command built from odd arguments go
    // through the JSON writer; the text itself is not needed.
    if (result) (void)dump_json(*result);
    return 0;
}

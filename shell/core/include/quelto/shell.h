// Everything a command, handler or hook reaches: the managed states and the few services the
// platform layer supplies. One per process.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quelto/build_config.h"
#include "quelto/dispatcher.h"
#include "quelto/file_io.h"
#include "quelto/states.h"

namespace quelto {

// Hands a URL to the desktop's default handler; true when the hand-over succeeded.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    virtual bool open(const std::string& url) = 0;
};

using DataDirResolver = std::function<std::optional<std::filesystem::path>()>;

struct Shell {
    // Created first of all: the update gate holds a second reference.
    std::shared_ptr<ControlState> control = std::make_shared<ControlState>();
    AuthState auth;
    AppLifecycle lifecycle;
    UiPatchState ui_patch;

    // The application data directory, resolved on demand (nullopt when it cannot be).
    DataDirResolver data_dir;
    UrlLauncher* launcher = nullptr;

    // Base64 of the Minisign public-key file that signs patches and the release-control file.
    // Empty turns those features off. The build setting by default; tests put their own key here.
    std::string updater_public_key = build::kUpdaterPublicKey;

    // Held while this run is the first start of a freshly activated patch, so that a second instance
    // started meanwhile does not count as that start having failed (patch start-up).
    std::optional<FileLock> patch_trial;
};

// Registers the shell's own commands, bound to `shell`, which must outlive the dispatcher.
void register_shell_commands(Dispatcher& dispatcher, Shell& shell);

// Per command group, called by register_shell_commands.
void register_app_commands(Dispatcher& dispatcher, Shell& shell);
void register_auth_commands(Dispatcher& dispatcher, Shell& shell);
void register_external_link_commands(Dispatcher& dispatcher, Shell& shell);
void register_ui_patch_commands(Dispatcher& dispatcher, Shell& shell);
void register_release_control_commands(Dispatcher& dispatcher, Shell& shell);

}  // namespace quelto

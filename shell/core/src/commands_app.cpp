/*
 * Registers the version, platform and external-link commands, and calls the registration of every
 * shell command group. Opening a link reports a missing or mistyped argument as an error, while a
 * refused URL, an absent launcher or a failed launch answers with ok false.
 */
#include "quelto/alert_ledger.h"
#include "quelto/build_config.h"
#include "quelto/external_links.h"
#include "quelto/shell.h"

namespace quelto {

void register_app_commands(Dispatcher& dispatcher, Shell&) {
    dispatcher.add("app_version", [](const Args&) -> CommandResult { return Json(build::kVersion); });
    dispatcher.add("app_platform", [](const Args&) -> CommandResult { return Json(build::kPlatform); });
}

void register_external_link_commands(Dispatcher& dispatcher, Shell& shell) {
    // The policy is built once, at registration, and kept inside the handler; `shell` is held by
    // reference, so a launcher set later is still seen.
    dispatcher.add("shell_open_external", [&shell, policy = ExternalLinkPolicy::from_build_settings()](
                                              const Args& args) -> CommandResult {
        auto url = args.string("url");
        if (!url) return tl::unexpected(url.error());
        // The text goes to the launcher exactly as received, never re-serialised.
        bool ok = accepts_external_url(*url, policy) && shell.launcher != nullptr && shell.launcher->open(*url);
        return Json{{"ok", ok}};
    });
}

void register_shell_commands(Dispatcher& dispatcher, Shell& shell) {
    register_auth_commands(dispatcher, shell);
    register_app_commands(dispatcher, shell);
    register_alert_commands(dispatcher, shell);
    register_external_link_commands(dispatcher, shell);
    register_ui_patch_commands(dispatcher, shell);
    register_release_control_commands(dispatcher, shell);
}

}  // namespace quelto

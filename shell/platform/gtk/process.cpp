/*
 * Registers the `process` commands that end the program or start a new copy of it before ending.
 */
#include "quelto/gtk/process.h"

#include <glib.h>

namespace quelto::gtk {

void ProcessModule::register_commands(Dispatcher& dispatcher) {
    dispatcher.add_module_command("process", "exit", [this](const Args& args) -> CommandResult {
        auto code = args.member("code");
        if (!code) return tl::unexpected(code.error());
        // The range is checked before the cast to int: 2147483647 passes, while 2147483648 is
        // answered with an error and the program goes on.
        if (!(*code)->is_number_integer() || (*code)->get<std::int64_t>() < INT32_MIN ||
            (*code)->get<std::int64_t>() > INT32_MAX) {
            return tl::unexpected(
                args.invalid("code", "invalid type: " + describe_json_value(**code) + ", expected i32"));
        }
        exit(static_cast<int>((*code)->get<std::int64_t>()));
        return Json(nullptr);
    });
    dispatcher.add_module_command("process", "restart", [this](const Args&) -> CommandResult {
        // argv borrows the strings' own buffers, so `program` and `arguments` must stay unchanged
        // until the spawn returns; the closing null ends the list.
        std::vector<char*> argv;
        // With the default spawn flags GLib does not search PATH, so `executable` has to be a
        // path.
        std::string program = executable.string();
        argv.push_back(program.data());
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        GError* error = nullptr;
        // The new process is started before this one ends, so a failed start leaves the program running.
        if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error)) {
            std::string message = std::string("restart failed: ") + (error != nullptr ? error->message : "unknown error");
            if (error != nullptr) g_error_free(error);
            return tl::unexpected(message);
        }
        exit(0);
        return Json(nullptr);
    });
}

}  // namespace quelto::gtk

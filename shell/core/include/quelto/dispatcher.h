// The command interface: the page calls a command by name with one JSON object of named arguments
// and gets one JSON value back, or a message string.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "quelto/json.h"

namespace quelto {

using CommandResult = tl::expected<Json, std::string>;
using Responder = std::function<void(CommandResult)>;

// Reads named arguments; each reader answers the full "invalid args" message on failure.
class Args {
public:
    Args(std::string_view command, const Json& object) : command_(command), object_(object) {}

    tl::expected<std::string, std::string> string(std::string_view key) const;

    // The raw member, or the "missing required key" message; for readers of structured arguments.
    tl::expected<const Json*, std::string> member(std::string_view key) const;

    // Wraps a reader's reason into "invalid args `key` for command `name`: reason".
    std::string invalid(std::string_view key, std::string_view reason) const;

    std::string_view command() const { return command_; }

private:
    std::string command_;
    const Json& object_;
};

class Dispatcher {
public:
    using SyncCommand = std::function<CommandResult(const Args&)>;
    // A command that may answer later (network work off the main thread); it must call the responder once.
    using AsyncCommand = std::function<void(const Args&, Responder)>;

    // The shell's own commands: always allowed.
    void add(std::string name, SyncCommand command);
    // Module commands, named "<module>|<command>": allowed only when the permission grant lists them.
    void add_module_command(std::string_view module, std::string_view command, SyncCommand body);
    void add_module_command_async(std::string_view module, std::string_view command, AsyncCommand body);

    // Looks the name up (exact, case-sensitive), checks the grant, reads the arguments, runs the command.
    void invoke(std::string_view name, const Json& args, Responder respond) const;

    // For callers without an event loop: the result of a command that answers at once.
    CommandResult invoke_now(std::string_view name, const Json& args) const;

    bool has(std::string_view name) const { return commands_.count(std::string(name)) > 0; }

private:
    std::map<std::string, AsyncCommand, std::less<>> commands_;
};

}  // namespace quelto

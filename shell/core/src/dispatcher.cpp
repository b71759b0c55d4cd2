/*
 * Routes named commands to registered handlers and hands the outcome to a responder callback.
 * Synchronous handlers are wrapped into the asynchronous form, so one map serves both. invoke
 * checks the grant, looks up the name and runs the handler with an Args reader, which turns
 * missing or mistyped arguments into error text naming the command.
 */
#include "quelto/dispatcher.h"

#include <exception>

#include "quelto/permissions.h"

namespace quelto {

namespace {

std::string fill(std::string_view pattern, std::string_view value) {
    std::string out(pattern);
    auto at = out.find("{}");
    if (at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace

std::string Args::invalid(std::string_view key, std::string_view reason) const {
    std::string out = "invalid args `";
    out.append(key).append("` for command `").append(command_).append("`: ").append(reason);
    return out;
}

tl::expected<const Json*, std::string> Args::member(std::string_view key) const {
    if (!object_.is_object()) {
        return tl::unexpected(invalid(key, "invalid type: " + describe_json_value(object_) + ", expected a map"));
    }
    auto it = object_.find(key);
    if (it == object_.end()) {
        std::string reason = "command ";
        reason.append(command_).append(" missing required key ").append(key);
        return tl::unexpected(invalid(key, reason));
    }
    // The pointer refers into object_ and must not outlive it.
    return &*it;
}

tl::expected<std::string, std::string> Args::string(std::string_view key) const {
    auto value = member(key);
    if (!value) return tl::unexpected(value.error());
    if (!(*value)->is_string()) {
        return tl::unexpected(invalid(key, "invalid type: " + describe_json_value(**value) + ", expected a string"));
    }
    return (*value)->get<std::string>();
}

void Dispatcher::add(std::string name, SyncCommand command) {
    // Registering a name again replaces the earlier handler.
    commands_[std::move(name)] = [command = std::move(command)](const Args& args, Responder respond) {
        respond(command(args));
    };
}

void Dispatcher::add_module_command(std::string_view module, std::string_view command, SyncCommand body) {
    add(std::string(module) + "|" + std::string(command), std::move(body));
}

void Dispatcher::add_module_command_async(std::string_view module, std::string_view command,
                                          AsyncCommand body) {
    commands_[std::string(module) + "|" + std::string(command)] = std::move(body);
}

void Dispatcher::invoke(std::string_view name, const Json& args, Responder respond) const {
    // Only names with a bar, as in module|command, need a grant. Checking before the lookup gives
    // an ungranted name the ACL error whether or not it is registered.
    if (name.find('|') != std::string_view::npos && !grant_allows(name)) {
        respond(tl::unexpected(fill("Command {} not allowed by ACL", name)));
        return;
    }
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        respond(tl::unexpected(fill("Command {} not found", name)));
        return;
    }
    Args reader(name, args);
    try {
        // respond is not moved, because the catch below may still need it.
        it->second(reader, respond);
    } catch (const std::exception& e) {
        // A command that throws has a fault; the caller still gets an answer and the process goes on.
        respond(tl::unexpected(std::string(e.what())));
    }
}

CommandResult Dispatcher::invoke_now(std::string_view name, const Json& args) const {
    // This answer stands if the handler has not responded when invoke returns. The callback refers
    // to this local, so the handler must not respond later.
    CommandResult result = tl::unexpected(fill("Command {} did not answer", name));
    invoke(name, args, [&result](CommandResult r) { result = std::move(r); });
    return result;
}

}  // namespace quelto

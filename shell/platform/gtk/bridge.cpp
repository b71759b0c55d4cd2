/*
 * Carries commands from the page to the dispatcher and the answers back, over a WebKit script
 * message channel. install_bridge injects the embedded script into two script worlds and connects
 * on_message, which checks the current page, unpacks a command name and its JSON text, and invokes
 * the dispatcher with a callback sharing one PendingReply. The answer is sent on the event loop's
 * thread, directly or through run_on_main. A separate helper collects the public settings from the
 * environment.
 */
#include "quelto/gtk/bridge.h"

#include <memory>
#include <string_view>

#include "quelto/gtk/embedded.h"
#include "quelto/gtk/main_thread.h"

extern char** environ;

namespace quelto::gtk {

namespace {

// The signal detail in install_bridge spells this name out again; the two must stay equal or
// on_message is never called.
constexpr const char* kChannel = "quelto";
// The program's own script world: the only one in which the channel exists.
constexpr const char* kBridgeWorld = "quelto-bridge";

// Allocated by install_bridge and deleted with the signal connection. The dispatcher is only
// borrowed.
struct BridgeData {
    const Dispatcher* dispatcher;
    std::string own_pages_prefix;
    std::function<std::string()> current_uri;
};

// One pending reply; answered once, on the event loop's thread.
class PendingReply {
public:
    // The answer's value is made in the context the message came with.
    PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
    // reply_ is still set only if no answer was sent; answer() has otherwise released it and
    // cleared the pointer, so it is not released twice.
    ~PendingReply() {
        if (reply_ != nullptr) webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
    }
    // A copy would hold the same raw references, and both destructors would release them.
    PendingReply(const PendingReply&) = delete;
    PendingReply& operator=(const PendingReply&) = delete;

    void answer(const CommandResult& result) {
        if (reply_ == nullptr) return;
        if (result) {
            // The result crosses as JSON text in a JavaScript string: an object {"rid":1} arrives
            // as that text, not as an object.
            std::string text = dump_json(*result);
            JSCValue* value = jsc_value_new_string(context_, text.c_str());
            webkit_script_message_reply_return_value(reply_, value);
            g_object_unref(value);
        } else {
            webkit_script_message_reply_return_error_message(reply_, result.error().c_str());
        }
        webkit_script_message_reply_unref(reply_);
        reply_ = nullptr;
    }

private:
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

// Reads one array element as text. A missing index yields undefined, which is not a string, so
// `ok` becomes false; `ok` also tells a real empty string from a failure.
std::string string_at(JSCValue* array, guint index, bool* ok) {
    JSCValue* item = jsc_value_object_get_property_at_index(array, index);
    std::string out;
    *ok = item != nullptr && jsc_value_is_string(item);
    if (*ok) {
        char* text = jsc_value_to_string(item);
        out = text;
        g_free(text);
    }
    if (item != nullptr) g_object_unref(item);
    return out;
}

// Expects a message of the form [name, args], both strings, with args holding JSON text. Each path
// returns TRUE, which tells WebKit that the reply is taken care of, even when the answer comes
// later.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data) {
    const auto& bridge = *static_cast<BridgeData*>(data);
    const Dispatcher& dispatcher = *bridge.dispatcher;
    // Shared because the callback can outlive this handler, and because the task for run_on_main
    // must be copyable while PendingReply is not.
    auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(message));
    if (!bridge.current_uri().starts_with(bridge.own_pages_prefix)) {
        pending->answer(tl::unexpected(std::string("the shell answers only the program's own pages")));
        return TRUE;
    }

    // Both flags start false, so a message that is not an array falls into the malformed case
    // below.
    bool ok_name = false, ok_args = false;
    std::string name, args_text;
    if (jsc_value_is_array(message)) {
        name = string_at(message, 0, &ok_name);
        args_text = string_at(message, 1, &ok_args);
    }
    if (!ok_name || !ok_args) {
        pending->answer(tl::unexpected(std::string("malformed bridge message")));
        return TRUE;
    }
    auto args = parse_json_consuming(std::move(args_text));
    if (!args) {
        pending->answer(tl::unexpected("invalid args JSON for command `" + name + "`: " + args.error()));
        return TRUE;
    }
    // The callback may run on a worker thread, so it looks at its own thread before touching the
    // WebKit objects.
    dispatcher.invoke(name, *args, [pending](CommandResult result) {
        if (on_main_thread()) {
            pending->answer(result);
        } else {
            run_on_main([pending, result = std::move(result)] { pending->answer(result); });
        }
    });
    return TRUE;
}

}  // namespace

Json public_settings_from_environment() {
    Json settings = Json::object();
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        std::string_view name = text.substr(0, equals);
        // With position 0, rfind can match only at the start, so this is a prefix test. The split
        // above is at the first "=", so NEXT_PUBLIC_X=a=b gives the value "a=b".
        if (name.rfind("NEXT_PUBLIC_", 0) != 0) continue;
        settings[std::string(name)] = std::string(text.substr(equals + 1));
    }
    return settings;
}

void install_bridge(WebKitUserContentManager* manager, const Dispatcher& dispatcher, const Json& env,
                    const Json& build, std::string own_pages_prefix, std::function<std::string()> current_uri) {
    // Match patterns name no port, so the port is left out here; the check in on_message keeps it.
    std::string pattern = own_pages_prefix;
    if (auto host = pattern.find("://"); host != std::string::npos) {
        auto path = pattern.find('/', host + 3);
        auto port = pattern.rfind(':', path);
        if (path != std::string::npos && port != std::string::npos && port > host + 2) pattern.erase(port, path - port);
    }
    pattern += "*";
    // The prefix is moved only now, after `pattern` has been copied from it.
    auto* data = new BridgeData{&dispatcher, std::move(own_pages_prefix), std::move(current_uri)};
    g_signal_connect_data(manager, "script-message-with-reply-received::quelto", G_CALLBACK(on_message), data,
                          [](gpointer p, GClosure*) { delete static_cast<BridgeData*>(p); }, GConnectFlags(0));
    // Registered after the signal is connected, so no message can arrive before there is a handler
    // for it.
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kChannel, kBridgeWorld);

    const char* allow[] = {pattern.c_str(), nullptr};
    const std::string arguments = dump_json(env) + "," + dump_json(build) + ");\n";
    // The relay (in the program's world) first, so it listens before the page's world can call.
    for (const char* role : {"relay", "page"}) {
        // The script text is followed by a call's arguments, as in ("relay",{...},{...}); so the
        // embedded file must end in an expression that can be called.
        std::string source(bridge_script());
        source += "(\"" + std::string(role) + "\"," + arguments;
        WebKitUserScript* script =
            std::string_view(role) == "relay"
                ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, allow,
                                                   nullptr)
                : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
        webkit_user_content_manager_add_script(manager, script);
        webkit_user_script_unref(script);
    }
}

}  // namespace quelto::gtk

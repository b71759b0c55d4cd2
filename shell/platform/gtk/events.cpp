/*
 * Keeps the page's event subscriptions and delivers events by running a script in the web view.
 * Listening stores a callback number under a new id; emit collects the numbers whose event name
 * matches and passes them to the page with the payload. Emit commands from the page take the same
 * path as the shell's own calls. Nothing is delivered until attach has set the view.
 */
#include "quelto/gtk/events.h"

#include <glib.h>

namespace quelto::gtk {

namespace {

// Accepts ASCII only, whatever the locale: "download:finished" passes, while "a b", an empty name
// or an accented letter does not. Only the commands check names; emit itself does not.
bool valid_event_name(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        if (!(g_ascii_isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_')) return false;
    }
    return true;
}

tl::expected<std::string, std::string> event_name(const Args& args) {
    auto name = args.string("event");
    if (!name) return name;
    if (!valid_event_name(*name)) {
        return tl::unexpected(args.invalid(
            "event", "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."));
    }
    return name;
}

// Fails on a missing member and on any other JSON type: 3 is accepted, 3.0 and "3" are not.
tl::expected<std::int64_t, std::string> integer(const Args& args, std::string_view key) {
    auto value = args.member(key);
    if (!value) return tl::unexpected(value.error());
    if (!(*value)->is_number_integer()) {
        return tl::unexpected(
            args.invalid(key, "invalid type: " + describe_json_value(**value) + ", expected an integer"));
    }
    return (*value)->get<std::int64_t>();
}

// A missing payload becomes null, so the event is still delivered.
Json payload_of(const Args& args) {
    auto payload = args.member("payload");
    return payload ? **payload : Json(nullptr);
}

}  // namespace

void EventHub::register_commands(Dispatcher& dispatcher) {
    dispatcher.add_module_command("event", "listen", [this](const Args& args) -> CommandResult {
        auto name = event_name(args);
        if (!name) return tl::unexpected(name.error());
        auto callback = integer(args, "handler");
        if (!callback) return tl::unexpected(callback.error());
        // Ids are not restarted when a load clears the table, so a late unlisten from the previous
        // document does not hit a new listener.
        std::uint32_t id = next_id_++;
        listeners_[id] = Listener{*name, *callback};
        return Json(id);
    });
    dispatcher.add_module_command("event", "unlisten", [this](const Args& args) -> CommandResult {
        auto id = integer(args, "eventId");
        if (!id) return tl::unexpected(id.error());
        // Ending a subscription twice, or one that a reload already ended, is not an error.
        if (*id >= 0) listeners_.erase(static_cast<std::uint32_t>(*id));
        return Json(nullptr);
    });
    dispatcher.add_module_command("event", "emit", [this](const Args& args) -> CommandResult {
        auto name = event_name(args);
        if (!name) return tl::unexpected(name.error());
        emit(*name, payload_of(args));
        return Json(nullptr);
    });
    // One window, so every target is the main window's page.
    dispatcher.add_module_command("event", "emit_to", [this](const Args& args) -> CommandResult {
        auto name = event_name(args);
        if (!name) return tl::unexpected(name.error());
        emit(*name, payload_of(args));
        return Json(nullptr);
    });
}

void EventHub::attach(WebKitWebView* view) {
    view_ = view;
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
}

void EventHub::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    // Cleared on commit, when the new document takes over; a load that fails earlier leaves the
    // current page's listeners in place.
    if (event == WEBKIT_LOAD_COMMITTED) static_cast<EventHub*>(self)->listeners_.clear();
}

void EventHub::emit(const std::string& event, const Json& payload) {
    if (view_ == nullptr) return;
    // Filled in id order, which is the order of subscription; a callback registered twice is
    // called twice.
    Json callbacks = Json::array();
    for (const auto& [id, listener] : listeners_) {
        if (listener.event == event) callbacks.push_back(listener.callback);
    }
    if (callbacks.empty()) return;
    // The payload travels as a JSON string literal holding the payload's JSON text.
    std::string script = "window.__QUELTO_EVENTS__&&window.__QUELTO_EVENTS__(" + dump_json(callbacks) + "," +
                         dump_json(Json(dump_json(payload))) + ")";
    // Callback 7 with payload {"a":1} gives the arguments ([7],"{\"a\":1}"). The && makes the
    // script do nothing on a page that has no receiver.
    compat::evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()));
}

}  // namespace quelto::gtk

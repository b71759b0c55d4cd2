// The event module: the page's listeners and the shell's deliveries to them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "quelto/dispatcher.h"
#include "quelto/gtk/compat.h"
#include "quelto/json.h"

namespace quelto::gtk {

class EventHub {
public:
    // event|listen {event, handler} -> listener id; event|unlisten {eventId}; event|emit {event, payload};
    // event|emit_to {target, event, payload}.
    void register_commands(Dispatcher& dispatcher);

    // The web view that receives deliveries. A new document forgets the previous document's listeners.
    void attach(WebKitWebView* view);

    // Delivers `payload` to every listener of `event`. Event loop thread only.
    void emit(const std::string& event, const Json& payload);

    std::size_t listener_count() const { return listeners_.size(); }

private:
    struct Listener {
        std::string event;
        std::int64_t callback;
    };
    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);

    WebKitWebView* view_ = nullptr;
    std::map<std::uint32_t, Listener> listeners_;
    std::uint32_t next_id_ = 1;
};

}  // namespace quelto::gtk

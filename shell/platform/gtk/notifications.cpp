/*
 * Shows a page's web notifications through the desktop's notification service over D-Bus and
 * carries clicks and closes back. A request from a page that the settings accept becomes an
 * asynchronous Notify call; its answer brings the id under which the notification is kept until
 * either side closes it. The handlers share one heap object passed as raw callback data, so it
 * must outlive the view's signals, the bus subscription and calls still waiting for an answer.
 */
#include "quelto/gtk/notifications.h"

#include <cstdint>
#include <map>
#include <string>

#include "quelto/desktop_notifications.h"

namespace quelto::gtk {

namespace {

constexpr const char* kBusName = "org.freedesktop.Notifications";
constexpr const char* kObjectPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

struct Service {
    NotificationSettings settings;
    GDBusConnection* bus = nullptr;
    // Set at the first attempt, successful or not, so a missing session bus is neither retried nor
    // logged for each notification.
    bool bus_tried = false;
    NotificationTags tags;
    // The page's notification behind each id the service gave (a reference held until it closes).
    std::map<std::uint32_t, WebKitNotification*> shown;

    GDBusConnection* connection();
    // Ends the tracking of one id; an unknown id is ignored. The pointer is copied out first
    // because erasing destroys the map entry, and the reference is released last, after the
    // handler is disconnected.
    void forget(std::uint32_t id) {
        auto it = shown.find(id);
        if (it == shown.end()) return;
        WebKitNotification* notification = it->second;
        shown.erase(it);
        tags.closed(id);
        g_signal_handlers_disconnect_by_data(notification, this);
        g_object_unref(notification);
    }
    std::uint32_t id_of(WebKitNotification* notification) const {
        for (const auto& [id, n] : shown) {
            if (n == notification) return id;
        }
        // Zero can mean "not found" because the service never gives it as an id.
        return 0;
    }
};

void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* parameters,
               gpointer data) {
    auto* service = static_cast<Service*>(data);
    // The argument types are checked before unpacking, since g_variant_get needs a format that
    // matches the value.
    if (g_strcmp0(signal, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* action = nullptr;
        // `&s` borrows the string from `parameters`, so `action` must not be kept or freed.
        g_variant_get(parameters, "(u&s)", &id, &action);
        auto it = service->shown.find(id);
        if (it == service->shown.end() || g_strcmp0(action, std::string(kNotificationDefaultAction).c_str()) != 0)
            return;
        g_log("quelto", G_LOG_LEVEL_DEBUG, "notification: clicked %u", id);
        // The window first, so the page that opens is the one the vendor sees, with the focus.
        if (service->settings.bring_forward) service->settings.bring_forward();
        webkit_notification_clicked(it->second);
    } else if (g_strcmp0(signal, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // An id already dropped by on_page_closed, or never ours, ends here.
        if (service->shown.count(id) == 0) return;
        g_log("quelto", G_LOG_LEVEL_DEBUG, "notification: closed %u (%u)", id, reason);
        service->forget(id);
    }
}

GDBusConnection* Service::connection() {
    if (bus_tried) return bus;
    bus_tried = true;
    GError* error = nullptr;
    bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
        g_log("quelto", G_LOG_LEVEL_WARNING, "notification: no session bus: %s",
              error != nullptr ? error->message : "unknown");
        if (error != nullptr) g_error_free(error);
        return nullptr;
    }
    // Only the service itself may report clicks and closes, not any program on the bus.
    g_dbus_connection_signal_subscribe(bus, kBusName, kInterface, nullptr, kObjectPath, nullptr,
                                       G_DBUS_SIGNAL_FLAGS_NONE, on_signal, this, nullptr);
    return bus;
}

// The page closed its notification (or went away): the desktop's goes too.
void on_page_closed(WebKitNotification* notification, gpointer data) {
    auto* service = static_cast<Service*>(data);
    std::uint32_t id = service->id_of(notification);
    if (id == 0) return;
    if (service->bus != nullptr) {
        // No callback waits for the answer: the entry is dropped at once below, and the service's
        // later NotificationClosed then finds no such id.
        g_dbus_connection_call(service->bus, kBusName, kObjectPath, kInterface, "CloseNotification",
                               g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                               nullptr);
    }
    service->forget(id);
}

// Carries one Notify call to its answer. on_notify_answer deletes it on success and on refusal
// alike; on success the reference moves into `shown`.
struct PendingNotify {
    Service* service;
    WebKitNotification* notification;  // a reference of its own until the service answers
    std::string tag;
};

void on_notify_answer(GObject* source, GAsyncResult* result, gpointer data) {
    auto* pending = static_cast<PendingNotify*>(data);
    GError* error = nullptr;
    GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (answer == nullptr) {
        g_log("quelto", G_LOG_LEVEL_WARNING, "notification: the desktop's notification service refused: %s",
              error != nullptr ? error->message : "unknown");
        if (error != nullptr) g_error_free(error);
        g_object_unref(pending->notification);
        delete pending;
        return;
    }
    guint32 id = 0;
    g_variant_get(answer, "(u)", &id);
    g_variant_unref(answer);
    Service* service = pending->service;
    // A replacement may come back with the id it replaced: the new notification takes its place.
    if (service->shown.count(id) > 0) service->forget(id);
    service->shown.emplace(id, pending->notification);
    service->tags.shown(id, pending->tag);
    g_signal_connect(pending->notification, "closed", G_CALLBACK(on_page_closed), service);
    g_log("quelto", G_LOG_LEVEL_DEBUG, "notification: shown %u", id);
    delete pending;
}

// Returning TRUE tells WebKit the notification has been dealt with, so it shows none of its own,
// even where nothing is sent.
gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer data) {
    auto* service = static_cast<Service*>(data);
    if (!service->settings.from_own_page || !service->settings.from_own_page(view)) return TRUE;  // never shown
    GDBusConnection* bus = service->connection();
    if (bus == nullptr) return TRUE;
    const char* title = webkit_notification_get_title(notification);
    const char* body = webkit_notification_get_body(notification);
    const char* tag = webkit_notification_get_tag(notification);
    std::string tag_text = tag != nullptr ? tag : "";

    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Actions are a flat list of pairs: identifier, then label.
    g_variant_builder_add(&actions, "s", std::string(kNotificationDefaultAction).c_str());
    g_variant_builder_add(&actions, "s", std::string(kNotificationDefaultActionLabel).c_str());
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                          g_variant_new_string(std::string(kNotificationDesktopEntry).c_str()));
    g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(1));
    // g_variant_new consumes both builders, and the call takes the floating result, so nothing
    // here is freed. An expiry of -1 leaves the duration to the service.
    GVariant* parameters =
        g_variant_new("(susssasa{sv}i)", std::string(kNotificationAppName).c_str(), service->tags.replaces(tag_text),
                      "", title != nullptr ? title : "", body != nullptr ? body : "", &actions, &hints, -1);
    auto* pending = new PendingNotify{service, WEBKIT_NOTIFICATION(g_object_ref(notification)), tag_text};
    // Naming the reply type makes an answer of another shape an error, which is why
    // on_notify_answer unpacks `(u)` unchecked.
    g_dbus_connection_call(bus, kBusName, kObjectPath, kInterface, "Notify", parameters, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_notify_answer, pending);
    return TRUE;
}

}  // namespace

void attach_notifications(WebKitWebView* view, NotificationSettings settings) {
    // One service per program: it lives as long as the process, as the bus connection does.
    auto* service = new Service();
    service->settings = std::move(settings);
    g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), service);
}

}  // namespace quelto::gtk

// Desktop notifications of the program's own pages, delivered through the desktop's notification
// service (org.freedesktop.Notifications on the session bus) by the program itself rather than by
// WebKit, so that the notification names the program, one record's notifications replace each
// other, and a click brings the window forward before the page hears of the click (the page then
// opens what the notification is about).
#pragma once

#include <functional>

#include "quelto/gtk/compat.h"

namespace quelto::gtk {

struct NotificationSettings {
    // True when `view` shows one of the program's own pages: only they notify.
    std::function<bool(WebKitWebView* view)> from_own_page;
    // Shows and focuses the main window (a notification was clicked).
    std::function<void()> bring_forward;
};

// Takes over the view's notifications. Debug messages (G_MESSAGES_DEBUG=quelto) report each one
// shown, clicked and closed.
void attach_notifications(WebKitWebView* view, NotificationSettings settings);

}  // namespace quelto::gtk

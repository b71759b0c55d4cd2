/*
 * Opens a URL in the desktop's default application for its scheme; a failure is logged at debug
 * level and returned as false.
 */
#include "quelto/gtk/launcher.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace quelto::gtk {

bool GioUrlLauncher::open(const std::string& url) {
    // Without a display the launch goes ahead with no context.
    GdkDisplay* display = gdk_display_get_default();
    GAppLaunchContext* context =
        display != nullptr ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : nullptr;
    GError* error = nullptr;
    gboolean ok = g_app_info_launch_default_for_uri(url.c_str(), context, &error);
    if (error != nullptr) {
        g_log("quelto", G_LOG_LEVEL_DEBUG, "launcher: %s", error->message);
        g_error_free(error);
    }
    if (context != nullptr) g_object_unref(context);
    return ok != FALSE;
}

}  // namespace quelto::gtk

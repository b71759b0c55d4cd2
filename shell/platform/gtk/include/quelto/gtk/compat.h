// Every version- and deprecation-specific switch of the GTK/WebKitGTK layer lives here.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <webkit2/webkit2.h>

// GtkStatusIcon is deprecated but is the one tray primitive on X11 that reports left clicks
// (application indicators only offer a menu).
#define QUELTO_IGNORE_DEPRECATIONS_BEGIN G_GNUC_BEGIN_IGNORE_DEPRECATIONS
#define QUELTO_IGNORE_DEPRECATIONS_END G_GNUC_END_IGNORE_DEPRECATIONS

#if !WEBKIT_CHECK_VERSION(2, 40, 0)
#error "WebKitGTK 2.40 or newer is needed (script message replies, evaluate_javascript)"
#endif

namespace quelto::gtk::compat {

inline void evaluate_javascript(WebKitWebView* view, const char* script, gssize length) {
    webkit_web_view_evaluate_javascript(view, script, length, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Since 2.40 a download's destination is a file path; before, a file URI.
inline void set_download_destination(WebKitDownload* download, const std::string& path) {
#if WEBKIT_CHECK_VERSION(2, 40, 0)
    webkit_download_set_destination(download, path.c_str());
#else
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    webkit_download_set_destination(download, uri);
    g_free(uri);
#endif
}

inline void popup_status_icon_menu(GtkMenu* menu, GtkStatusIcon* icon, guint button, guint32 time) {
    QUELTO_IGNORE_DEPRECATIONS_BEGIN
    gtk_menu_popup(menu, nullptr, nullptr, gtk_status_icon_position_menu, icon, button, time);
    QUELTO_IGNORE_DEPRECATIONS_END
}

}  // namespace quelto::gtk::compat

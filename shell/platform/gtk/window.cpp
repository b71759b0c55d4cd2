#include "quelto/gtk/window.h"

#include "quelto/navigation.h"

namespace quelto::gtk {

namespace {

void trace(const char* what) { g_log("quelto", G_LOG_LEVEL_DEBUG, "window: %s", what); }

// Start-up milestones of the page, for measurements (visible with G_MESSAGES_DEBUG=quelto).
struct PageMilestones {
    bool committed = false;
    bool drawn = false;
};

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* milestones = static_cast<PageMilestones*>(data);
    if (event == WEBKIT_LOAD_COMMITTED) milestones->committed = true;
    if (event == WEBKIT_LOAD_FINISHED) g_log("quelto", G_LOG_LEVEL_DEBUG, "page: load finished");
}

gboolean on_view_draw(GtkWidget*, cairo_t*, gpointer data) {
    auto* milestones = static_cast<PageMilestones*>(data);
    if (milestones->committed && !milestones->drawn) {
        milestones->drawn = true;
        g_log("quelto", G_LOG_LEVEL_DEBUG, "page: first frame");
    }
    return FALSE;
}

// The front end uses desktop notifications and the camera (barcode scanning); both are granted to the
// program's own pages only. Every other request keeps WebKit's default answer (refused).
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
    const auto& own_prefix = *static_cast<std::string*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    bool own_page = uri != nullptr && !own_prefix.empty() && g_str_has_prefix(uri, own_prefix.c_str());
    bool wanted = WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request) ||
                  (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
                   webkit_user_media_permission_is_for_video_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)) &&
                   !webkit_user_media_permission_is_for_display_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)));
    if (!own_page || !wanted) return FALSE;
    webkit_permission_request_allow(request);
    return TRUE;
}

using NavigationFilter = std::function<bool(const std::string& uri, bool new_window)>;

std::string request_uri(WebKitNavigationAction* action) {
    WebKitURIRequest* request = action != nullptr ? webkit_navigation_action_get_request(action) : nullptr;
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    return uri != nullptr ? uri : "";
}

// Every navigation of the page and every new-window request passes the program's rule before it loads.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        // A document about to be shown in the window: a data: one is refused; one that is not shown (a type
        // WebKit cannot display) keeps WebKit's handling, so a download stays a download.
        auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        if (!webkit_response_policy_decision_is_main_frame_main_resource(response) ||
            !webkit_response_policy_decision_is_mime_type_supported(response)) {
            return FALSE;
        }
        WebKitURIRequest* request = webkit_response_policy_decision_get_request(response);
        const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
        if (uri == nullptr || quelto::may_show_document(uri)) return FALSE;
        g_log("quelto", G_LOG_LEVEL_WARNING, "navigation refused (a data: document): %.60s", uri);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    const auto& filter = *static_cast<NavigationFilter*>(data);
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    bool new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
    if (filter(request_uri(action), new_window) && !new_window) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

// window.open and other requests for a new view: never a second window; the URL goes through the rule.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
    const auto& filter = *static_cast<NavigationFilter*>(data);
    filter(request_uri(action), true);
    return nullptr;
}

// A web process that crashed or was killed leaves a blank window the user cannot recover from: reload
// the page, but not in a loop when it keeps dying at once.
void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* last_reload = static_cast<gint64*>(data);
    g_log("quelto", G_LOG_LEVEL_DEBUG, "page: web process ended (%d)", static_cast<int>(reason));
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    gint64 now = g_get_monotonic_time();
    if (*last_reload != 0 && now - *last_reload < 10 * G_USEC_PER_SEC) return;
    *last_reload = now;
    webkit_web_view_reload(view);
}

}  // namespace

tl::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::create(const WindowSettings& settings,
                                                                           WebKitWebContext* context,
                                                                           WebKitUserContentManager* content) {
    std::unique_ptr<MainWindow> self(new MainWindow());
    self->label_ = settings.label;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (window == nullptr) return tl::unexpected(std::string("the window cannot be created"));
    self->window_ = GTK_WINDOW(window);
    gtk_window_set_title(self->window_, settings.title.c_str());
    gtk_window_set_role(self->window_, settings.label.c_str());
    gtk_window_set_default_size(self->window_, settings.width, settings.height);
    gtk_window_set_resizable(self->window_, settings.resizable);
    GdkGeometry hints{};
    hints.min_width = settings.min_width;
    hints.min_height = settings.min_height;
    gtk_window_set_geometry_hints(self->window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    if (settings.icon != nullptr) gtk_window_set_icon(self->window_, settings.icon);

    WebKitSettings* web_settings = webkit_settings_new();
    webkit_settings_set_enable_developer_extras(web_settings, FALSE);
    // No page reads the clipboard; the panel's copy buttons write to it from a click, which needs no setting.
    webkit_settings_set_javascript_can_access_clipboard(web_settings, FALSE);
    // window.open always reaches the rule below (which never makes a window), with or without a click.
    webkit_settings_set_javascript_can_open_windows_automatically(web_settings, TRUE);
    webkit_settings_set_enable_media_stream(web_settings, TRUE);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager",
                                              content, "settings", web_settings, "is-controlled-by-automation",
                                              settings.controlled_by_automation ? TRUE : FALSE, nullptr));
    g_object_unref(web_settings);
    if (view == nullptr) {
        gtk_widget_destroy(window);
        return tl::unexpected(std::string("the web view cannot be created"));
    }
    self->view_ = WEBKIT_WEB_VIEW(view);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_delete), self.get());
    auto* milestones = new PageMilestones();
    g_signal_connect_data(view, "load-changed", G_CALLBACK(on_load_changed), milestones,
                          [](gpointer p, GClosure*) { delete static_cast<PageMilestones*>(p); }, GConnectFlags(0));
    g_signal_connect_after(view, "draw", G_CALLBACK(on_view_draw), milestones);
    g_signal_connect_data(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), new gint64(0),
                          [](gpointer p, GClosure*) { delete static_cast<gint64*>(p); }, GConnectFlags(0));
    g_signal_connect_data(view, "permission-request", G_CALLBACK(on_permission_request),
                          new std::string(settings.own_pages_prefix),
                          [](gpointer p, GClosure*) { delete static_cast<std::string*>(p); }, GConnectFlags(0));
    if (settings.navigation) {
        auto* filter = new NavigationFilter(settings.navigation);
        g_signal_connect_data(view, "decide-policy", G_CALLBACK(on_decide_policy), filter,
                              [](gpointer p, GClosure*) { delete static_cast<NavigationFilter*>(p); }, GConnectFlags(0));
        g_signal_connect_data(view, "create", G_CALLBACK(on_create), new NavigationFilter(settings.navigation),
                              [](gpointer p, GClosure*) { delete static_cast<NavigationFilter*>(p); }, GConnectFlags(0));
    }
    // The window is shown by its owner once the page is loading: a view mapped before its first load often
    // drew its first page frame only after the whole load had finished, hundreds of milliseconds later.
    gtk_widget_show(view);
    return self;
}

MainWindow::~MainWindow() {
    if (window_ != nullptr) g_signal_handlers_disconnect_by_data(window_, this);
}

void MainWindow::load(const std::string& uri) { webkit_web_view_load_uri(view_, uri.c_str()); }

gboolean MainWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<MainWindow*>(data);
    if (!self->close_handler_) return FALSE;
    return self->close_handler_() == CloseDecision::Refuse ? TRUE : FALSE;
}

std::optional<bool> MainWindow::is_visible() {
    // A minimised window is still visible: only hiding unmaps it.
    return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
}

void MainWindow::show() {
    gtk_widget_show(GTK_WIDGET(window_));
    trace("shown");
}

void MainWindow::hide() {
    gtk_widget_hide(GTK_WIDGET(window_));
    trace("hidden");
}

void MainWindow::focus() { gtk_window_present(window_); }

tl::expected<GdkPixbuf*, std::string> decode_image(std::string_view bytes) {
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GError* error = nullptr;
    if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), &error) ||
        !gdk_pixbuf_loader_close(loader, &error)) {
        std::string message = error != nullptr ? error->message : "unknown image error";
        if (error != nullptr) g_error_free(error);
        gdk_pixbuf_loader_close(loader, nullptr);
        g_object_unref(loader);
        return tl::unexpected(message);
    }
    GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    if (pixbuf == nullptr) {
        g_object_unref(loader);
        return tl::unexpected(std::string("the image has no pixels"));
    }
    g_object_ref(pixbuf);
    g_object_unref(loader);
    return pixbuf;
}

}  // namespace quelto::gtk

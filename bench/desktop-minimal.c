/* The baseline for the desktop program's start-up and memory: a minimal WebKitGTK program showing a
 * one-line page, or, given an export folder, that export's index page served from a URI scheme of its own the
 * way the program serves its front end (files read from disk, no policy, no bridge, no updater), so the
 * shell's own overhead and the page's cost are separate figures. It reports the same milestones as the
 * program (G_MESSAGES_DEBUG=quelto).
 *   desktop-minimal [export folder]
 */
#include <gtk/gtk.h>
#include <string.h>
#include <webkit2/webkit2.h>

static gboolean committed, drawn;
static const char *export_dir;

static void on_load(WebKitWebView *view, WebKitLoadEvent event, gpointer data) {
    if (event == WEBKIT_LOAD_COMMITTED) committed = TRUE;
    if (event == WEBKIT_LOAD_FINISHED) g_log("quelto", G_LOG_LEVEL_DEBUG, "page: load finished");
}

static gboolean on_draw(GtkWidget *widget, cairo_t *cr, gpointer data) {
    if (committed && !drawn) {
        drawn = TRUE;
        g_log("quelto", G_LOG_LEVEL_DEBUG, "page: first frame");
    }
    return FALSE;
}

static const char *mime_for(const char *path) {
    static const char *const table[][2] = {
        {".html", "text/html"}, {".js", "text/javascript"}, {".css", "text/css"},   {".png", "image/png"},
        {".svg", "image/svg+xml"}, {".woff2", "font/woff2"}, {".json", "application/json"}, {".ico", "image/x-icon"},
    };
    const char *dot = strrchr(path, '.');
    for (gsize i = 0; dot != NULL && i < G_N_ELEMENTS(table); ++i) {
        if (strcmp(dot, table[i][0]) == 0) return table[i][1];
    }
    return "application/octet-stream";
}

static void on_request(WebKitURISchemeRequest *request, gpointer data) {
    const char *path = webkit_uri_scheme_request_get_path(request);
    if (path == NULL || strcmp(path, "") == 0 || strcmp(path, "/") == 0) path = "/index.html";
    gchar *file = g_build_filename(export_dir, path, NULL);
    gchar *contents = NULL;
    gsize length = 0;
    GError *error = NULL;
    if (strstr(path, "..") != NULL || !g_file_get_contents(file, &contents, &length, &error)) {
        if (error == NULL) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    } else {
        GInputStream *stream = g_memory_input_stream_new_from_data(contents, (gssize)length, g_free);
        webkit_uri_scheme_request_finish(request, stream, (gint64)length, mime_for(path));
        g_object_unref(stream);
    }
    g_free(file);
}

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    export_dir = argc > 1 ? argv[1] : NULL;
    if (export_dir != NULL) {
        WebKitWebContext *context = webkit_web_context_get_default();
        webkit_web_context_register_uri_scheme(context, "queltoui", on_request, NULL, NULL);
        WebKitSecurityManager *security = webkit_web_context_get_security_manager(context);
        webkit_security_manager_register_uri_scheme_as_secure(security, "queltoui");
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "queltoui");
    }
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    GtkWidget *view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
    g_signal_connect_after(view, "draw", G_CALLBACK(on_draw), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    if (export_dir != NULL) {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "queltoui://localhost/index.html");
    } else {
        webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>Hello from a minimal WebKitGTK program.</p>", NULL);
    }
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

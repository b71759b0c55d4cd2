/* The baseline for the desktop program's start-up and memory: a minimal WebKitGTK program showing a
 * one-line page. It reports the same milestones as the program (G_MESSAGES_DEBUG=quelto). */
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

static gboolean committed, drawn;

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

int main(int argc, char **argv) {
    gtk_init(&argc, &argv);
    GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
    GtkWidget *view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), NULL);
    g_signal_connect_after(view, "draw", G_CALLBACK(on_draw), NULL);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<p>Hello from a minimal WebKitGTK program.</p>", NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

/* Prints the text on the X clipboard (CLIPBOARD selection), as another program would paste it.
 * Usage: clipread   (exit 1 when the clipboard holds no text) */
#include <gtk/gtk.h>
#include <stdio.h>

int main(int argc, char **argv) {
    if (!gtk_init_check(&argc, &argv)) {
        fprintf(stderr, "clipread: cannot open display\n");
        return 1;
    }
    gchar *text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (text == NULL) return 1;
    fputs(text, stdout);
    g_free(text);
    return 0;
}

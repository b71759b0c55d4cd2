/* A stand-in of the desktop's notification service (org.freedesktop.Notifications) on the session bus, for
 * the desktop journeys. Each notification it receives is written to standard output as one JSON line:
 *   {"notify":{"id":1,"app":"Quelto","replaces":0,"summary":"…","body":"…","actions":["default","Aç"],"desktopEntry":"…"}}
 * and a close asked by the program as {"close":1}. A line "click <id>" on standard input reports the
 * notification's default action as clicked (ActionInvoked, then NotificationClosed with reason 2), as a
 * desktop does when the user clicks it. "ready" is written once the name is owned. */
#include <gio/gio.h>
#include <stdio.h>
#include <string.h>

/* The contract that GDBus holds callers to: a call whose method or argument types are not declared
   here is refused before on_method runs. The format strings in on_method and emit must match these
   types, so change them together. */
static const char *kXml =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a{sv}' direction='in'/><arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "</interface></node>";

/* Set once in main before any callback can run. All callbacks run on the main loop's thread, so
   this and next_id need no lock. */
static GDBusConnection *bus_connection;
/* Starts at 1 because an id of 0 in Notify means "replaces nothing". */
static guint32 next_id = 1;

static void json_string(GString *out, const char *text) {
    g_string_append_c(out, '"');
    /* Unsigned on purpose: where char is signed, the 0xC3 that begins "é" would be negative and be
       taken for a control character below 0x20. */
    for (const unsigned char *p = (const unsigned char *)text; *p; p++) {
        if (*p == '"' || *p == '\\') g_string_append_printf(out, "\\%c", *p);
        else if (*p < 0x20) g_string_append_printf(out, "\\u%04x", *p);
        else g_string_append_c(out, (char)*p);
    }
    g_string_append_c(out, '"');
}

/* No destination is given, so the signal is broadcast to whoever subscribed. The floating
   parameters are consumed by the call. */
static void emit(const char *signal, GVariant *parameters) {
    g_dbus_connection_emit_signal(bus_connection, NULL, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                  signal, parameters, NULL);
}

static void on_method(GDBusConnection *connection, const gchar *sender, const gchar *path, const gchar *interface,
                      const gchar *method, GVariant *parameters, GDBusMethodInvocation *invocation, gpointer data) {
    if (strcmp(method, "Notify") == 0) {
        const char *app, *icon, *summary, *body;
        guint32 replaces;
        GVariant *actions, *hints;
        gint32 timeout;
        /* The & strings are borrowed from parameters and must not be freed; the two @ values are
           new references, released below. */
        g_variant_get(parameters, "(&su&s&s&s@as@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints, &timeout);
        /* A replacement keeps its id and uses up no new one: after ids 1 and 2, a Notify replacing
           1 returns 1, and the next new one gets 3. */
        guint32 id = replaces != 0 ? replaces : next_id++;
        GString *line = g_string_new("{\"notify\":{");
        g_string_append_printf(line, "\"id\":%u,\"app\":", id);
        json_string(line, app);
        g_string_append_printf(line, ",\"replaces\":%u,\"summary\":", replaces);
        json_string(line, summary);
        g_string_append(line, ",\"body\":");
        json_string(line, body);
        g_string_append(line, ",\"actions\":[");
        gsize n = 0;
        const gchar **list = g_variant_get_strv(actions, &n);
        for (gsize i = 0; i < n; i++) {
            if (i > 0) g_string_append_c(line, ',');
            json_string(line, list[i]);
        }
        /* Frees only the array; the strings belong to actions, which therefore has to stay alive
           until here. */
        g_free(list);
        g_string_append(line, "],\"desktopEntry\":");
        const char *entry = NULL;
        /* A missing hint, or one that is not a string, is written as an empty string. */
        json_string(line, g_variant_lookup(hints, "desktop-entry", "&s", &entry) ? entry : "");
        g_string_append(line, "}}\n");
        fputs(line->str, stdout);
        /* Output to a pipe is block-buffered, so without the flush a waiting reader would not see
           the line. It also comes before the reply, so the line is out by the time the caller
           learns the id. */
        fflush(stdout);
        g_string_free(line, TRUE);
        g_variant_unref(actions);
        g_variant_unref(hints);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (strcmp(method, "CloseNotification") == 0) {
        guint32 id;
        g_variant_get(parameters, "(u)", &id);
        printf("{\"close\":%u}\n", id);
        fflush(stdout);
        g_dbus_method_invocation_return_value(invocation, NULL);
        /* Reason 3 means closed by a CloseNotification call. No list of open notifications is
           kept, so the signal goes out for whatever id was asked. */
        emit("NotificationClosed", g_variant_new("(uu)", id, 3));
    } else if (strcmp(method, "GetCapabilities") == 0) {
        const gchar *caps[] = {"actions", "body", NULL};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else {
        /* Only GetServerInformation is left at this point, as undeclared methods are not
           delivered. */
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "quelto-test-notifyd", "quelto", "1.0", "1.2"));
    }
}

/* End of input or a read error ends the program, so it stops when its parent closes the pipe.
   Lines that are not a click are ignored. */
static gboolean on_input(GIOChannel *channel, GIOCondition condition, gpointer data) {
    gchar *line = NULL;
    if (g_io_channel_read_line(channel, &line, NULL, NULL, NULL) != G_IO_STATUS_NORMAL) {
        g_main_loop_quit((GMainLoop *)data);
        return G_SOURCE_REMOVE;
    }
    guint32 id;
    if (sscanf(line, "click %u", &id) == 1) {
        emit("ActionInvoked", g_variant_new("(us)", id, "default"));
        emit("NotificationClosed", g_variant_new("(uu)", id, 2));
        /* Emitting only queues a signal; this waits until both are written to the bus, even if the
           loop quits right after. */
        g_dbus_connection_flush_sync(bus_connection, NULL, NULL);
    }
    g_free(line);
    return G_SOURCE_CONTINUE;
}

static void on_name(GDBusConnection *connection, const gchar *name, gpointer data) {
    puts("ready");
    fflush(stdout);
}

/* Called also when the name could not be had in the first place, for instance when its owner does
   not allow replacement. */
static void on_name_lost(GDBusConnection *connection, const gchar *name, gpointer data) {
    fprintf(stderr, "notifyd: cannot own %s\n", name);
    g_main_loop_quit((GMainLoop *)data);
}

/* The object is registered before the name is requested, so a client that sees the name, or a test
   that reads "ready", can call Notify at once. */
int main(void) {
    GError *error = NULL;
    bus_connection = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (bus_connection == NULL) {
        fprintf(stderr, "notifyd: no session bus: %s\n", error->message);
        return 1;
    }
    GDBusNodeInfo *info = g_dbus_node_info_new_for_xml(kXml, NULL);
    static const GDBusInterfaceVTable vtable = {on_method, NULL, NULL, {0}};
    g_dbus_connection_register_object(bus_connection, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, NULL,
                                      NULL, NULL);
    GMainLoop *loop = g_main_loop_new(NULL, FALSE);
    /* REPLACE takes the name from a running service if that service allows it. */
    g_bus_own_name_on_connection(bus_connection, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_REPLACE, on_name,
                                 on_name_lost, loop, NULL);
    GIOChannel *input = g_io_channel_unix_new(0);
    /* The hang-up condition wakes on_input when the other end closes without sending anything
       more. */
    g_io_add_watch(input, G_IO_IN | G_IO_HUP, on_input, loop);
    g_main_loop_run(loop);
    return 0;
}

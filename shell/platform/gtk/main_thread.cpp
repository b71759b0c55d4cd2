/*
 * Hands work to the default GLib main context, from whichever thread calls.
 */
#include "quelto/gtk/main_thread.h"

#include <glib.h>

namespace quelto::gtk {

bool on_main_thread() { return g_main_context_is_owner(g_main_context_default()); }

void run_on_main(std::function<void()> task) {
    // The heap copy outlives this call; the destroy notify deletes it after the task has run once.
    auto* boxed = new std::function<void()>(std::move(task));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace quelto::gtk

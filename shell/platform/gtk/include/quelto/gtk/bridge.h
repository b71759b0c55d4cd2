// The command transport between the page and the dispatcher.
#pragma once

#include <string>

#include "quelto/dispatcher.h"
#include "quelto/gtk/compat.h"
#include "quelto/json.h"

namespace quelto::gtk {

// The NEXT_PUBLIC_* variables of `environ`, in their order there; nothing else is taken.
Json public_settings_from_environment();

// Injects bridge.js (with `settings`) at document start of the top frame and routes its calls to
// `dispatcher`, which must outlive the content manager. Answers go back on the event loop's thread.
void install_bridge(WebKitUserContentManager* manager, const Dispatcher& dispatcher, const Json& settings);

}  // namespace quelto::gtk

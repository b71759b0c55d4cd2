// The command transport between the page and the dispatcher.
#pragma once

#include <functional>
#include <string>

#include "quelto/dispatcher.h"
#include "quelto/gtk/compat.h"
#include "quelto/json.h"

namespace quelto::gtk {

// The NEXT_PUBLIC_* variables of `environ`, in their order there; nothing else is taken.
Json public_settings_from_environment();

// Injects bridge.js (with `settings`) at document start of the top frame of the program's own pages (URIs
// starting with `own_pages_prefix`) and routes their calls to `dispatcher`, which must outlive the content
// manager. `current_uri` gives the page the calls come from; calls from any other page are refused, so a
// page the window was navigated to cannot reach the session or the modules. Answers go back on the event
// loop's thread.
void install_bridge(WebKitUserContentManager* manager, const Dispatcher& dispatcher, const Json& settings,
                    std::string own_pages_prefix, std::function<std::string()> current_uri);

}  // namespace quelto::gtk

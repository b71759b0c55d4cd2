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

// Injects bridge.js at document start of the top frame of the program's own pages (URIs starting with
// `own_pages_prefix`): the relay, which alone holds the message channel, into the program's own isolated
// script world, and window.__QUELTO__ (with `env` and `build`) into the page's world. No other document
// gets either, so no outside page ever sees the channel. Calls go to `dispatcher`, which must outlive the
// content manager; as a second guard, calls arriving while `current_uri` is not an own page are refused.
// Answers go back on the event loop's thread.
void install_bridge(WebKitUserContentManager* manager, const Dispatcher& dispatcher, const Json& env,
                    const Json& build, std::string own_pages_prefix, std::function<std::string()> current_uri);

}  // namespace quelto::gtk

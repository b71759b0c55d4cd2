// The process module: exit with a code, restart.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "quelto/dispatcher.h"

namespace quelto::gtk {

struct ProcessModule {
    // Ends the event loop with an exit code.
    std::function<void(int)> exit;
    // The installed program and its arguments, for restart (taken at start, so an update that replaced
    // the file restarts into the new program).
    std::filesystem::path executable;
    std::vector<std::string> arguments;

    // process|exit {code}, process|restart {}.
    void register_commands(Dispatcher& dispatcher);
};

}  // namespace quelto::gtk

// The web context: persistent website data and, when a WebDriver started the program, automation.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "quelto/gtk/compat.h"

namespace quelto::gtk {

struct WebContextOptions {
    // Local storage, IndexedDB and cookies live here so they survive restarts; none: kept in memory only.
    std::optional<std::filesystem::path> data_dir;
    // Allow a WebDriver to drive the program (only when it started the program).
    bool automation = false;
    std::string application_name;
    std::string application_version;
    // The view handed to the driver for its session (the main window's view).
    std::function<WebKitWebView*()> automation_view;
};

WebKitWebContext* create_web_context(const WebContextOptions& options);

// Asks WebKit to paint with the CPU where its OpenGL would be a software rasteriser (see quelto/painting.h).
// Changes the process's environment, so it runs first of all, before any thread or web process exists.
void choose_painting_from_system();

}  // namespace quelto::gtk

// Files the page downloads (CSV exports, QR images, any blob:/data: link with a download attribute):
// saved into the user's download folder, never over an existing file, with an event for the page.
//
// Events (through the event module, to the page's listeners):
//   "download:finished" {"fileName": "<saved name>", "path": "<absolute path>"}
//   "download:failed"   {"fileName": "<name it would have had>", "error": "<reason>"}
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "quelto/gtk/compat.h"
#include "quelto/json.h"

namespace quelto::gtk {

struct DownloadSettings {
    // True when `view` shows one of the program's own pages: only they may download.
    std::function<bool(WebKitWebView* view)> from_own_page;
    // The folder downloads go to (created when missing).
    std::function<std::filesystem::path()> folder;
    std::function<void(const std::string& event, const Json& payload)> emit;
};

void attach_downloads(WebKitWebContext* context, DownloadSettings settings);

// The user's download folder: XDG_DOWNLOAD_DIR, else "Downloads" in the home folder.
std::filesystem::path user_download_folder();

}  // namespace quelto::gtk

/*
 * Saves downloads started by the program's own pages and reports how they end. attach_downloads
 * listens on the web context; on_download_started cancels downloads from elsewhere and gives each
 * accepted one a Tracked record, which its later handlers share. The destination handler picks a
 * free name and stores it, and the failure and finish handlers emit their events from what was
 * stored.
 */
#include "quelto/gtk/downloads.h"

#include <memory>
#include <system_error>

#include "quelto/downloads.h"

namespace quelto::gtk {

namespace {

namespace fs = std::filesystem;

struct Tracked {
    std::shared_ptr<const DownloadSettings> settings;
    std::string file_name;
    std::string path;
    bool failed = false;
};

void log_download(const char* what, const std::string& detail) {
    g_log("quelto", G_LOG_LEVEL_DEBUG, "download: %s %s", what, detail.c_str());
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer data) {
    auto* tracked = static_cast<Tracked*>(data);
    const std::string name = safe_download_name(suggested != nullptr ? suggested : "");
    // Stored before a path is found, so that a failure from here on can name the file; the name
    // actually chosen replaces it below.
    tracked->file_name = name;
    fs::path folder = tracked->settings->folder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A name is free only if nothing at all is there. symlink_status does not follow links, so a
    // dangling link counts as taken, and so does a path that cannot be examined.
    auto path = free_download_path(folder, name, [](const fs::path& p) {
        std::error_code error;
        return fs::symlink_status(p, error).type() != fs::file_type::not_found;
    });
    if (!path) {
        webkit_download_cancel(download);
        return TRUE;
    }
    tracked->file_name = path->filename().string();
    tracked->path = path->string();
    // Never over a file that appeared meanwhile: WebKit then fails the download instead.
    webkit_download_set_allow_overwrite(download, FALSE);
    compat::set_download_destination(download, tracked->path);
    return TRUE;
}

void on_failed(WebKitDownload*, GError* error, gpointer data) {
    auto* tracked = static_cast<Tracked*>(data);
    tracked->failed = true;
    std::string reason = error != nullptr ? error->message : "unknown error";
    log_download("failed", tracked->file_name + ": " + reason);
    tracked->settings->emit("download:failed", Json{{"fileName", tracked->file_name}, {"error", reason}});
}

// WebKit emits "finished" after "failed" as well, so without the flag a failed download would be
// reported as saved.
void on_finished(WebKitDownload*, gpointer data) {
    auto* tracked = static_cast<Tracked*>(data);
    if (tracked->failed) return;  // "failed" has reported it
    log_download("saved", tracked->path);
    tracked->settings->emit("download:finished", Json{{"fileName", tracked->file_name}, {"path", tracked->path}});
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    const auto& settings = *static_cast<std::shared_ptr<const DownloadSettings>*>(data);
    WebKitWebView* view = webkit_download_get_web_view(download);
    WebKitURIRequest* request = webkit_download_get_request(download);
    const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    // A data: link contains the file itself, so only its first 80 characters reach the log.
    std::string from = uri != nullptr ? std::string(uri).substr(0, 80) : "";
    if (view == nullptr || !settings->from_own_page(view)) {
        g_log("quelto", G_LOG_LEVEL_WARNING, "download refused (not started by the program's own page): %s",
              from.c_str());
        webkit_download_cancel(download);
        return;
    }
    // Holds its own share of the settings, so they outlive the context's connection if a download
    // is still running.
    auto* tracked = new Tracked{settings, {}, {}, false};
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), tracked);
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), tracked);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), tracked);
    // The handlers get a bare pointer, so the record is tied to the download object and deleted
    // together with it.
    g_object_set_data_full(G_OBJECT(download), "quelto-download", tracked,
                           [](gpointer p) { delete static_cast<Tracked*>(p); });
}

}  // namespace

void attach_downloads(WebKitWebContext* context, DownloadSettings settings) {
    // Signal data is a plain pointer, hence a shared_ptr on the heap; the connection's destroy
    // callback deletes it.
    auto* shared = new std::shared_ptr<const DownloadSettings>(std::make_shared<const DownloadSettings>(std::move(settings)));
    g_signal_connect_data(context, "download-started", G_CALLBACK(on_download_started), shared,
                          [](gpointer p, GClosure*) { delete static_cast<std::shared_ptr<const DownloadSettings>*>(p); },
                          GConnectFlags(0));
}

fs::path user_download_folder() {
    const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    if (dir != nullptr && *dir != '\0') return dir;
    return fs::path(g_get_home_dir()) / "Downloads";
}

}  // namespace quelto::gtk

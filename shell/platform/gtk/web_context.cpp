/*
 * Builds the WebKit context that the web views run in and chooses, from the environment and the
 * machine, whether painting falls to the CPU. The painting choice is handed on through an
 * environment variable, so choose_painting_from_system has to run before anything reads that
 * variable. With automation on, the context carries a heap record that the session handlers share:
 * the first names the program to the session, the second hands over the view.
 */
#include "quelto/gtk/web_context.h"

#include <cstring>
#include <sstream>
#include <vector>

#include "quelto/painting.h"

namespace quelto::gtk {

namespace {

struct AutomationData {
    std::string name;
    std::string version;
    // Must hold a callable when automation is on: calling an empty std::function throws, here
    // inside a GLib signal handler.
    std::function<WebKitWebView*()> view;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    WebKitWebView* view = static_cast<AutomationData*>(data)->view();
    g_log("quelto", G_LOG_LEVEL_DEBUG, "automation: view requested (%s)", view != nullptr ? "main" : "none yet");
    return view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    auto* automation = static_cast<AutomationData*>(data);
    g_log("quelto", G_LOG_LEVEL_DEBUG, "automation: session started");
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, automation->name.c_str());
    std::vector<guint64> parts;
    std::stringstream version(automation->version);
    // "2.10" gives 2 and 10; a part such as "3-beta" gives 3, because strtoull stops at the first
    // character that is no digit.
    for (std::string part; std::getline(version, part, '.');) parts.push_back(std::strtoull(part.c_str(), nullptr, 10));
    // Exactly three parts make the indexing below valid: "2.10" becomes 2, 10, 0, an empty version
    // 0, 0, 0, and a fourth part is cut.
    parts.resize(3, 0);
    webkit_application_info_set_version(info, parts[0], parts[1], parts[2]);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), automation);
}

bool gpu_render_node() {
    GDir* dir = g_dir_open("/dev/dri", 0, nullptr);
    if (dir == nullptr) return false;
    bool found = false;
    // found is tested before the next read, so the scan ends at the first match: "renderD128"
    // matches, "card0" does not. A folder that cannot be opened counts as no GPU.
    for (const char* name; !found && (name = g_dir_read_name(dir)) != nullptr;) {
        found = std::strncmp(name, "renderD", 7) == 0;
    }
    g_dir_close(dir);
    return found;
}

}  // namespace

void choose_painting_from_system() {
    PaintingFacts facts;
    facts.user_chose = g_getenv(kCpuPaintingVariable) != nullptr;
    const char* software = g_getenv("LIBGL_ALWAYS_SOFTWARE");
    facts.mesa_software = software != nullptr ? software : "";
    facts.gpu_render_node = gpu_render_node();
    if (choose_painting(facts) != Painting::cpu) return;
    // FALSE keeps a value that is already there. g_setenv can race with other threads reading the
    // environment, so call this before threads start.
    g_setenv(kCpuPaintingVariable, "1", FALSE);
    g_log("quelto", G_LOG_LEVEL_DEBUG, "painting: with the CPU (%s)",
          facts.gpu_render_node ? "software OpenGL asked for" : "no GPU render node");
}

WebKitWebContext* create_web_context(const WebContextOptions& options) {
    WebKitWebsiteDataManager* data_manager = nullptr;
    if (options.data_dir) {
        std::string data = (*options.data_dir / "webview" / "data").string();
        std::string cache = (*options.data_dir / "webview" / "cache").string();
        data_manager = webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                                       cache.c_str(), nullptr);
    } else {
        data_manager = webkit_website_data_manager_new_ephemeral();
    }
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
    // The context holds its own reference to the manager, so the one from the constructor is given
    // up here.
    g_object_unref(data_manager);
    // Not the document viewer's model: with no memory cache, every file the page's preload scanner fetched
    // was thrown away and fetched a second time by the parser. This one keeps them, at no cost in memory.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);

    if (options.automation) {
        // Must be set before the first view exists.
        webkit_web_context_set_automation_allowed(context, TRUE);
        auto* data = new AutomationData{options.application_name, options.application_version, options.automation_view};
        // The connection owns data and deletes it when the closure is destroyed; the session
        // handler only borrows the same pointer.
        g_signal_connect_data(context, "automation-started", G_CALLBACK(on_automation_started), data,
                              [](gpointer p, GClosure*) { delete static_cast<AutomationData*>(p); }, GConnectFlags(0));
    }
    return context;
}

}  // namespace quelto::gtk

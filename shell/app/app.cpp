#include "app.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quelto/assets.h"
#include "quelto/build_config.h"
#include "quelto/content_policy.h"
#include "quelto/dispatcher.h"
#include "quelto/external_links.h"
#include "quelto/gtk/bridge.h"
#include "quelto/gtk/compat.h"
#include "quelto/gtk/downloads.h"
#include "quelto/gtk/embedded.h"
#include "quelto/gtk/events.h"
#include "quelto/gtk/launcher.h"
#include "quelto/gtk/notifications.h"
#include "quelto/gtk/process.h"
#include "quelto/gtk/resources.h"
#include "quelto/gtk/scheme.h"
#include "quelto/gtk/tray.h"
#include "quelto/gtk/updater.h"
#include "quelto/gtk/web_context.h"
#include "quelto/gtk/window.h"
#include "quelto/minisign.h"
#include "quelto/navigation.h"
#include "quelto/patch_store.h"
#include "quelto/paths.h"
#include "quelto/protocol.h"
#include "quelto/release_control.h"
#include "quelto/shell.h"
#include "quelto/tray_controller.h"
#include "quelto/updater_release.h"
#include "quelto/url.h"

namespace quelto::app {

namespace {

constexpr const char* kStartUrl = "queltoui://localhost/index.html";
constexpr const char* kMainLabel = "main";
constexpr const char* kWindowTitle = "Quelto";
constexpr const char* kBinaryName = "quelto-voska";

// The tray's toggle entry exists only after the tray; the controller is made before it.
struct ToggleEntry : TrayMenuEntry {
    TrayMenuEntry* target = nullptr;
    void set_text(std::string_view text) override {
        if (target != nullptr) target->set_text(text);
    }
};

struct Program {
    Shell shell;  // its ControlState holder is created first of all
    Dispatcher dispatcher;
    gtk::EventHub events;
    gtk::ResourceTable resources;
    gtk::ProcessModule process;
    std::unique_ptr<gtk::Updater> updater;
    gtk::GioUrlLauncher launcher;
    std::unique_ptr<AssetStore> assets;
    std::vector<std::function<void(WebKitWebContext*)>> context_registrations;

    WebKitWebContext* context = nullptr;
    WebKitUserContentManager* content = nullptr;
    GdkPixbuf* icon = nullptr;
    std::unique_ptr<gtk::MainWindow> window;
    ToggleEntry toggle_entry;
    std::unique_ptr<TrayController> tray_controller;
    std::unique_ptr<gtk::Tray> tray;

    bool automation = false;
    int exit_code = 0;

    void exit(int code) {
        exit_code = code;
        gtk_main_quit();
    }
};

// The program's own pages: the embedded front end, or the development server in a development build.
std::string own_pages_prefix() { return build::kDevBuild ? build::kDevServerUrl : "queltoui://localhost/"; }

const char* start_url() { return build::kDevBuild ? build::kDevServerUrl : kStartUrl; }

// This build's public settings, handed to the pages with the bridge (`__QUELTO__.build`).
Json public_build_settings() {
    Json settings = Json::object();
    for (const auto& setting : build::kPublicSettings) settings[setting.name] = setting.value;
    return settings;
}

// The window's navigation rule: own pages load; an outside link the list accepts opens in the browser;
// everything else is refused and logged. The panel stays where it was in both cases.
bool filter_navigation(Shell& shell, const ExternalLinkPolicy& links, const std::string& uri, bool new_window) {
    switch (decide_navigation(uri, own_pages_prefix(), new_window, links)) {
        case NavigationVerdict::stay:
            return true;
        case NavigationVerdict::open_outside: {
            bool opened = shell.launcher != nullptr && shell.launcher->open(uri);
            g_log("quelto", G_LOG_LEVEL_MESSAGE, "navigation: %s in the browser: %s", opened ? "opened" : "could not open",
                  uri.c_str());
            return false;
        }
        case NavigationVerdict::refuse:
            break;
    }
    g_log("quelto", G_LOG_LEVEL_WARNING, "navigation refused%s: %s", new_window ? " (new window)" : "",
          uri.substr(0, 200).c_str());
    return false;
}

// The build's policy, with the pictures of the marketplace the pages are told to use (the run-time API and
// socket settings) when it runs on this machine.
ContentPolicySettings run_time_content_policy() {
    auto settings = ContentPolicySettings::from_build_settings();
    std::vector<std::string> urls;
    for (const char* name : {"NEXT_PUBLIC_API_BASE_URL", "NEXT_PUBLIC_SOCKET_URL"}) {
        if (const char* value = std::getenv(name)) urls.emplace_back(value);
    }
    settings.local_image_origins = loopback_origins(urls);
    return settings;
}

std::filesystem::path own_executable(const char* argv0) {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return path;
    return std::filesystem::absolute(argv0, error);
}

// The main window and the tray, or the error that ends start-up.
tl::expected<void, std::string> setup(Program& p) {
    // 1. The patch store's start-up, 2. the installation's rollout bucket: both never fail.
    patch_startup(p.shell);
    install_bucket_startup(p.shell);

    // 3. The main window.
    auto icon = gtk::decode_image(gtk::icon_ico());
    if (icon) p.icon = *icon;
    gtk::WindowSettings settings;
    settings.label = kMainLabel;
    settings.title = kWindowTitle;
    settings.width = 1280;
    settings.height = 800;
    settings.min_width = 960;
    settings.min_height = 640;
    settings.icon = p.icon;
    settings.controlled_by_automation = p.automation;
    settings.own_pages_prefix = own_pages_prefix();
    settings.navigation = [&p, links = ExternalLinkPolicy::from_build_settings()](const std::string& uri, bool new_window) {
        return filter_navigation(p.shell, links, uri, new_window);
    };
    auto window = gtk::MainWindow::create(settings, p.context, p.content);
    if (!window) return tl::unexpected(window.error());
    p.window = std::move(*window);
    p.events.attach(p.window->view());
    if (p.automation) {
        // The driver ends its session by closing the page.
        g_signal_connect_swapped(p.window->view(), "close", G_CALLBACK(+[](Program* program) {
                                     program->shell.lifecycle.quitting = true;
                                     program->exit(0);
                                 }),
                                 &p);
    }
    // Desktop notifications go through the desktop's service; a click shows the window first.
    gtk::NotificationSettings notifications;
    notifications.from_own_page = [&p](WebKitWebView* view) {
        const char* uri = webkit_web_view_get_uri(view);
        return p.window && view == p.window->view() && is_own_page(uri != nullptr ? uri : "", own_pages_prefix());
    };
    notifications.bring_forward = [&p] {
        p.tray_controller->show_main();
        p.tray_controller->relabel();
    };
    gtk::attach_notifications(p.window->view(), std::move(notifications));
    p.window->load(start_url());
    p.window->show();

    // 4. The close handling; the tray icon and its menu follow once the window's first events are handled
    // (setup_tray), so making the icon does not hold up the page's first frame.
    if (!icon) return tl::unexpected("the tray icon image cannot be decoded: " + icon.error());
    p.tray_controller->set_window(p.window.get());
    p.window->set_close_handler([&p] { return p.tray_controller->on_close_request(); });
    return {};
}

tl::expected<void, std::string> setup_tray(Program& p) {
    auto tray = gtk::Tray::create(p.icon, *p.tray_controller);
    if (!tray) return tl::unexpected(tray.error());
    p.tray = std::move(*tray);
    p.toggle_entry.target = p.tray.get();
    p.tray_controller->set_badge(p.tray.get());
    p.tray_controller->relabel();
    return {};
}

void fail_setup(Program& p, const std::string& error) {
    std::string hook = "error encountered during setup hook: " + error;
    std::fprintf(stderr, "Failed to setup app: %s\n", hook.c_str());
    p.exit(1);
}

gboolean run_tray_hook(gpointer data) {
    auto& p = *static_cast<Program*>(data);
    if (auto outcome = setup_tray(p); !outcome) fail_setup(p, outcome.error());
    return G_SOURCE_REMOVE;
}

gboolean run_setup_hook(gpointer data) {
    auto& p = *static_cast<Program*>(data);
    // The start URL is parsed once, before the window is made; it is a constant, so this fails only in a
    // broken build.
    if (!url::parse(start_url())) {
        std::fprintf(stderr, "statik URL\n");
        p.exit(1);
        return G_SOURCE_REMOVE;
    }
    if (auto outcome = setup(p); !outcome) {
        fail_setup(p, outcome.error());
    } else {
        g_idle_add(run_tray_hook, &p);
    }
    return G_SOURCE_REMOVE;
}

// Builds the event loop, the web context and the bridge; the error says why it could not.
tl::expected<void, std::string> build(Program& p, int& argc, char**& argv) {
    // The tray icon needs X11 (XEmbed); under Wayland the X11 compatibility server serves it.
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(&argc, &argv)) {
        const char* display = g_getenv("DISPLAY");
        std::string which = display != nullptr && *display != '\0' ? std::string("cannot open display ") + display
                                                                      : std::string("no display (DISPLAY is not set)");
        return tl::unexpected(which +
                              "\nThe program needs a graphical session. Without one, run it under a virtual X "
                              "server: xvfb-run -a " + std::string(kBinaryName));
    }
    gtk::WebContextOptions options;
    options.data_dir = p.shell.data_dir ? p.shell.data_dir() : std::nullopt;
    options.automation = p.automation;
    options.application_name = kBinaryName;
    options.application_version = build::kVersion;
    options.automation_view = [&p]() -> WebKitWebView* { return p.window ? p.window->view() : nullptr; };
    p.context = gtk::create_web_context(options);
    if (p.context == nullptr) return tl::unexpected(std::string("the web context cannot be created"));
    for (auto& registration : p.context_registrations) registration(p.context);

    auto current_uri = [&p]() -> std::string {
        const char* uri = p.window ? webkit_web_view_get_uri(p.window->view()) : nullptr;
        return uri != nullptr ? uri : "";
    };
    p.content = webkit_user_content_manager_new();
    gtk::install_bridge(p.content, p.dispatcher, gtk::public_settings_from_environment(), public_build_settings(),
                        own_pages_prefix(), current_uri);

    gtk::DownloadSettings downloads;
    downloads.from_own_page = [&p, current_uri](WebKitWebView* view) {
        return p.window && view == p.window->view() && is_own_page(current_uri(), own_pages_prefix());
    };
    downloads.folder = gtk::user_download_folder;
    downloads.emit = [&p](const std::string& event, const Json& payload) { p.events.emit(event, payload); };
    gtk::attach_downloads(p.context, std::move(downloads));
    return {};
}

}  // namespace

int run(int argc, char** argv) {
    gtk::choose_painting_from_system();
    gtk::init_http_transport();
    Program p;
    p.shell.data_dir = resolve_app_data_dir;
    p.shell.launcher = &p.launcher;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // WebKitWebDriver starts the program with the remote inspector's address in WEBKIT_INSPECTOR_SERVER
    // (which by itself already opens the process to inspection); only then is automation allowed.
    const char* inspector = g_getenv("WEBKIT_INSPECTOR_SERVER");
    p.automation = inspector != nullptr && *inspector != '\0';
    for (const auto& argument : arguments) {
        if (argument == "--automation") p.automation = true;
    }

    // 2. The updater, its gate bound to the shared ControlState holder.
    gtk::UpdaterConfig updater;
    updater.endpoint = build::kUpdaterEndpoint;
    updater.public_key = p.shell.updater_public_key;
    updater.current_version = build::kVersion;
    updater.target = updater_target();
    updater.install_path = own_executable(argv[0]);
    updater.gate = [control = p.shell.control](std::string_view current, std::string_view offered) {
        return update_gate_text(*control, current, offered);
    };
    updater.verify = verify_release_artifact;
    p.updater = std::make_unique<gtk::Updater>(std::move(updater), p.events, p.resources);
    p.updater->register_commands(p.dispatcher);
    p.resources.register_commands(p.dispatcher);

    // 3. The process module.
    p.process.exit = [&p](int code) { p.exit(code); };
    p.process.executable = own_executable(argv[0]);
    p.process.arguments = arguments;
    p.process.register_commands(p.dispatcher);
    p.events.register_commands(p.dispatcher);

    // 4. The "queltoui" scheme, served by the core's protocol handler on the event loop's thread.
    p.assets = std::make_unique<AssetStore>(embedded_assets(), content_security_policy(run_time_content_policy()));
    p.context_registrations.push_back([&p](WebKitWebContext* context) {
        gtk::register_scheme(context, [&p](const std::string& uri) {
            ProtocolResponse response = handle_protocol_request(p.shell, *p.assets, uri);
            return gtk::SchemeResponse{response.status, std::move(response.headers), std::move(response.body)};
        });
    });

    // 5. The managed states live in p.shell. 6. The shell's commands and the setup hook.
    register_shell_commands(p.dispatcher, p.shell);
    // The tray's controller exists before the tray: the page may report waiting orders as soon as it runs, and
    // the tray shows the count once it is made.
    p.tray_controller = std::make_unique<TrayController>(p.shell.lifecycle, p.toggle_entry,
                                                         [&p](int code) { p.exit(code); });
    p.tray_controller->set_open_orders([&p] { p.events.emit(std::string(kOpenOrdersEvent), Json::object()); });
    register_tray_commands(p.dispatcher, *p.tray_controller);

    // 7. Build the application.
    if (auto built = build(p, argc, argv); !built) {
        std::fprintf(stderr, "error while running Quelto Voska application: %s\n", built.error().c_str());
        return 1;
    }
    g_idle_add_full(G_PRIORITY_HIGH, run_setup_hook, &p, nullptr);

    // 8. The event loop, until an exit. Then no updater worker may call back into the program.
    gtk_main();
    p.updater->shutdown();
    return p.exit_code;
}

}  // namespace quelto::app

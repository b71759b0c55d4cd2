// The main window: a GTK window holding the web view.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tl/expected.hpp>

#include "quelto/gtk/compat.h"
#include "quelto/tray_controller.h"

namespace quelto::gtk {

struct WindowSettings {
    std::string label;  // the window's label ("main"), also its X11 role
    std::string title;
    int width = 0, height = 0;
    int min_width = 0, min_height = 0;
    bool resizable = true;
    GdkPixbuf* icon = nullptr;  // not owned
    bool controlled_by_automation = false;
    // Pages under this prefix are the program's own: they may show notifications and use the camera.
    std::string own_pages_prefix;
    // Asked for every navigation of the page and every new-window request (`new_window`), before anything
    // loads: true lets a navigation load in the window; false keeps the page where it was (the function
    // hands an accepted outside link to the browser itself). New windows are never created.
    std::function<bool(const std::string& uri, bool new_window)> navigation;
};

class MainWindow : public TrayWindow {
public:
    static tl::expected<std::unique_ptr<MainWindow>, std::string> create(const WindowSettings& settings,
                                                                         WebKitWebContext* context,
                                                                         WebKitUserContentManager* content);
    ~MainWindow() override;

    const std::string& label() const { return label_; }
    GtkWindow* window() const { return window_; }
    WebKitWebView* view() const { return view_; }
    void load(const std::string& uri);

    // Asked for every close request (title-bar button, Alt+F4, window manager's WM_DELETE_WINDOW).
    void set_close_handler(std::function<CloseDecision()> handler) { close_handler_ = std::move(handler); }

    std::optional<bool> is_visible() override;
    void show() override;
    void hide() override;
    void focus() override;

private:
    MainWindow() = default;
    static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);

    std::string label_;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    std::function<CloseDecision()> close_handler_;
};

// Decodes an image file held in memory (ICO, PNG).
tl::expected<GdkPixbuf*, std::string> decode_image(std::string_view bytes);

}  // namespace quelto::gtk

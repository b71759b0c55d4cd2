// The tray icon's behaviour and the main window's close handling, without any toolkit: the platform layer
// forwards clicks, menu choices and close requests here and supplies the window and the menu entry.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "quelto/states.h"

namespace quelto {

inline constexpr std::string_view kTrayId = "main";
inline constexpr std::string_view kTrayTooltip = "Quelto";
inline constexpr std::string_view kToggleItemId = "show_hide";
inline constexpr std::string_view kQuitItemId = "quit";
inline constexpr std::string_view kHideLabel = "Gizle";
inline constexpr std::string_view kShowLabel = "Göster";
inline constexpr std::string_view kQuitLabel = "Çıkış";

// The main window as the tray sees it. Results of show, hide and focus are not checked.
class TrayWindow {
public:
    virtual ~TrayWindow() = default;
    // nullopt when the visibility cannot be had. A minimised window counts as visible.
    virtual std::optional<bool> is_visible() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void focus() = 0;
};

// The toggle entry of the tray menu.
class TrayMenuEntry {
public:
    virtual ~TrayMenuEntry() = default;
    virtual void set_text(std::string_view text) = 0;
};

enum class TrayClick { LeftRelease, LeftDouble, Other };
enum class CloseDecision { Allow, Refuse };

class TrayController {
public:
    // `exit` asks the event loop to end the process with the given code.
    TrayController(AppLifecycle& lifecycle, TrayMenuEntry& toggle_entry, std::function<void(int)> exit)
        : lifecycle_(lifecycle), toggle_entry_(toggle_entry), exit_(std::move(exit)) {}

    // The main window, found by its label; null when there is none (then the window actions do nothing).
    void set_window(TrayWindow* window) { window_ = window; }

    void relabel();
    void show_main();
    void toggle();
    void on_click(TrayClick click);
    void on_menu(std::string_view item_id);
    // The main window's close request (title-bar button, Alt+F4, window menu).
    CloseDecision on_close_request();

private:
    AppLifecycle& lifecycle_;
    TrayMenuEntry& toggle_entry_;
    std::function<void(int)> exit_;
    TrayWindow* window_ = nullptr;
};

}  // namespace quelto

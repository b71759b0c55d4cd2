// The tray icon's behaviour and the main window's close handling, without any toolkit: the platform layer
// forwards clicks, menu choices and close requests here and supplies the window and the menu entry.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "quelto/dispatcher.h"
#include "quelto/states.h"

namespace quelto {

inline constexpr std::string_view kTrayId = "main";
inline constexpr std::string_view kTrayTooltip = "Quelto";
inline constexpr std::string_view kToggleItemId = "show_hide";
inline constexpr std::string_view kQuitItemId = "quit";
inline constexpr std::string_view kHideLabel = "Gizle";
inline constexpr std::string_view kShowLabel = "Göster";
inline constexpr std::string_view kQuitLabel = "Çıkış";
// The first menu entry: opens the orders page and tells how many orders wait to be seen.
inline constexpr std::string_view kOrdersItemId = "orders";
inline constexpr std::string_view kOrdersLabel = "Siparişler";
// The page learns of the orders entry through this event (no payload).
inline constexpr std::string_view kOpenOrdersEvent = "tray:open-orders";
// More than this reads as "99+": the count is the page's, not checked against the marketplace.
inline constexpr int kMaxShownWaiting = 99;

// "Siparişler", or "Siparişler (3 onay bekliyor)" while orders wait.
std::string orders_entry_text(int waiting);
// "Quelto", or "Quelto: 3 sipariş onay bekliyor" while orders wait.
std::string tray_tooltip_text(int waiting);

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

// What the tray shows of waiting orders: the orders entry's text and the icon's tooltip.
class TrayBadge {
public:
    virtual ~TrayBadge() = default;
    virtual void set_orders_text(std::string_view text) = 0;
    virtual void set_tooltip(std::string_view text) = 0;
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

    // The tray's badge, once the tray exists; it gets the current count at once.
    void set_badge(TrayBadge* badge);
    // Called when the orders entry is chosen, after the window is shown (the page opens its orders).
    void set_open_orders(std::function<void()> open_orders) { open_orders_ = std::move(open_orders); }
    // The number of orders waiting to be seen, as the page reports it (negative reads as 0).
    void set_waiting_orders(int count);
    int waiting_orders() const { return waiting_; }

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
    TrayBadge* badge_ = nullptr;
    std::function<void()> open_orders_;
    int waiting_ = 0;
};

// tray|set_waiting {count}: the page reports the orders waiting to be seen (an integer from 0).
void register_tray_commands(Dispatcher& dispatcher, TrayController& tray);

}  // namespace quelto

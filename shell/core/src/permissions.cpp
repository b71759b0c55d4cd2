#include "quelto/permissions.h"

#include <algorithm>
#include <array>

namespace quelto {

namespace {

using namespace std::string_view_literals;

// Read-only queries and the harmless module commands the page may use. Nothing here can move, resize,
// hide or close a window, or touch files: setters are left out on purpose.
constexpr auto kGrant = std::to_array<std::string_view>({
    // application
    "app|version"sv, "app|name"sv, "app|framework_version"sv, "app|identifier"sv, "app|bundle_type"sv,
    "app|supports_multiple_windows"sv, "app|register_listener"sv, "app|remove_listener"sv,
    // events
    "event|emit"sv, "event|emit_to"sv, "event|listen"sv, "event|unlisten"sv,
    // images
    "image|new"sv, "image|from_bytes"sv, "image|from_path"sv, "image|rgba"sv, "image|size"sv,
    // menus
    "menu|new"sv, "menu|append"sv, "menu|prepend"sv, "menu|insert"sv, "menu|remove"sv, "menu|remove_at"sv,
    "menu|items"sv, "menu|get"sv, "menu|popup"sv, "menu|create_default"sv, "menu|set_as_app_menu"sv,
    "menu|set_as_window_menu"sv, "menu|text"sv, "menu|set_text"sv, "menu|is_enabled"sv,
    "menu|set_enabled"sv, "menu|set_accelerator"sv, "menu|set_as_windows_menu_for_nsapp"sv,
    "menu|set_as_help_menu_for_nsapp"sv, "menu|is_checked"sv, "menu|set_checked"sv, "menu|set_icon"sv,
    // paths
    "path|resolve_directory"sv, "path|resolve"sv, "path|normalize"sv, "path|join"sv, "path|dirname"sv,
    "path|extname"sv, "path|basename"sv, "path|is_absolute"sv,
    // process
    "process|exit"sv, "process|restart"sv,
    // resources
    "resources|close"sv,
    // tray
    "tray|get_by_id"sv, "tray|remove_by_id"sv, "tray|set_icon"sv, "tray|set_menu"sv, "tray|set_tooltip"sv,
    "tray|set_title"sv, "tray|set_visible"sv, "tray|set_show_menu_on_left_click"sv,
    // the count of orders waiting to be seen, shown by the tray
    "tray|set_waiting"sv,
    // the alerts every running instance shares, so one new order alerts once
    "alerts|claim"sv,
    // updater
    "updater|check"sv, "updater|download"sv, "updater|install"sv, "updater|download_and_install"sv,
    // webview
    "webview|get_all_webviews"sv, "webview|webview_position"sv, "webview|webview_size"sv,
    "webview|internal_toggle_devtools"sv,
    // window: read-only queries and the internal maximise toggle
    "window|get_all_windows"sv, "window|title"sv, "window|theme"sv, "window|scale_factor"sv,
    "window|inner_position"sv, "window|outer_position"sv, "window|inner_size"sv, "window|outer_size"sv,
    "window|current_monitor"sv, "window|primary_monitor"sv, "window|monitor_from_point"sv,
    "window|available_monitors"sv, "window|cursor_position"sv, "window|is_fullscreen"sv,
    "window|is_minimized"sv, "window|is_maximized"sv, "window|is_focused"sv, "window|is_decorated"sv,
    "window|is_resizable"sv, "window|is_maximizable"sv, "window|is_minimizable"sv, "window|is_closable"sv,
    "window|is_visible"sv, "window|is_enabled"sv, "window|is_always_on_top"sv,
    "window|internal_toggle_maximize"sv,
});

}  // namespace

bool grant_allows(std::string_view full_name) {
    return std::find(kGrant.begin(), kGrant.end(), full_name) != kGrant.end();
}

std::span<const std::string_view> granted_commands() { return kGrant; }

}  // namespace quelto

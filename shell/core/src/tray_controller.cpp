/*
 * Keeps the tray entry, its tooltip and the main window in step. Clicks, menu choices and close
 * requests change the window and then refresh the toggle label. A close request only hides the
 * window unless the quit entry has first set the shared quitting flag. The waiting count comes in
 * through the registered command and is stored, so it outlasts a change of badge.
 */
#include "quelto/tray_controller.h"

#include <algorithm>
#include <cstdint>

namespace quelto {

namespace {

// A count equal to kMaxShownWaiting is still shown in full; the "+" starts one above it.
std::string shown_count(int waiting) {
    return waiting > kMaxShownWaiting ? std::to_string(kMaxShownWaiting) + "+" : std::to_string(waiting);
}

}  // namespace

std::string orders_entry_text(int waiting) {
    if (waiting <= 0) return std::string(kOrdersLabel);
    return std::string(kOrdersLabel) + " (" + shown_count(waiting) + " onay bekliyor)";
}

std::string tray_tooltip_text(int waiting) {
    if (waiting <= 0) return std::string(kTrayTooltip);
    return std::string(kTrayTooltip) + ": " + shown_count(waiting) + " sipariş onay bekliyor";
}

// Sends the stored count again, so a badge attached late shows the current number. The pointer is
// kept, so the badge must live until it is replaced or set to null.
void TrayController::set_badge(TrayBadge* badge) {
    badge_ = badge;
    set_waiting_orders(waiting_);
}

void TrayController::set_waiting_orders(int count) {
    // Stored before the null check, so counts that arrive without a badge are not lost. Negative
    // counts become 0.
    waiting_ = std::max(count, 0);
    if (badge_ == nullptr) return;
    badge_->set_orders_text(orders_entry_text(waiting_));
    badge_->set_tooltip(tray_tooltip_text(waiting_));
}

void TrayController::relabel() {
    if (window_ == nullptr) return;
    // Unknown visibility reads as visible for the label.
    bool visible = window_->is_visible().value_or(true);
    toggle_entry_.set_text(visible ? kHideLabel : kShowLabel);
}

void TrayController::show_main() {
    if (window_ == nullptr) return;
    // Unknown visibility takes the longer path, which shows the window as well as focusing it.
    if (window_->is_visible().value_or(false)) {
        window_->focus();
        return;
    }
    window_->show();
    window_->focus();
}

void TrayController::toggle() {
    if (window_ == nullptr) return;
    // Unknown visibility reads as hidden here, so the user always gets the window back.
    if (window_->is_visible().value_or(false)) {
        window_->hide();
    } else {
        window_->show();
        window_->focus();
    }
    relabel();
}

void TrayController::on_click(TrayClick click) {
    if (click == TrayClick::Other) return;
    // A click brings the window forward and never hides it; hiding is left to the toggle entry and
    // to closing.
    show_main();
    relabel();
}

void TrayController::on_menu(std::string_view item_id) {
    if (item_id == kQuitItemId) {
        // Set before exiting so the close request that the exit causes is let through.
        lifecycle_.quitting.store(true);
        exit_(0);
    } else if (item_id == kToggleItemId) {
        toggle();
    } else if (item_id == kOrdersItemId) {
        show_main();
        relabel();
        // Runs after the window is up; the callback may be unset.
        if (open_orders_) open_orders_();
    }
}

CloseDecision TrayController::on_close_request() {
    if (lifecycle_.quitting.load()) return CloseDecision::Allow;
    // Without a window the close is still refused.
    if (window_ != nullptr) window_->hide();
    relabel();
    return CloseDecision::Refuse;
}

void register_tray_commands(Dispatcher& dispatcher, TrayController& tray) {
    // The command holds a reference, so the controller must outlive its use by the dispatcher.
    dispatcher.add_module_command("tray", "set_waiting", [&tray](const Args& args) -> CommandResult {
        auto count = args.member("count");
        if (!count) return tl::unexpected(count.error());
        const Json& value = **count;
        // The type is tested before the value is read. The upper bound makes the cast to int below
        // lossless, and 2.0 is refused because it is not stored as an integer.
        if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > INT32_MAX) {
            return tl::unexpected(
                args.invalid("count", "invalid type: " + describe_json_value(value) + ", expected u32"));
        }
        tray.set_waiting_orders(static_cast<int>(value.get<std::int64_t>()));
        return Json(nullptr);
    });
}

}  // namespace quelto

#include "quelto/tray_controller.h"

namespace quelto {

void TrayController::relabel() {
    if (window_ == nullptr) return;
    // Unknown visibility reads as visible for the label.
    bool visible = window_->is_visible().value_or(true);
    toggle_entry_.set_text(visible ? kHideLabel : kShowLabel);
}

void TrayController::show_main() {
    if (window_ == nullptr) return;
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
    }
}

CloseDecision TrayController::on_close_request() {
    if (lifecycle_.quitting.load()) return CloseDecision::Allow;
    if (window_ != nullptr) window_->hide();
    relabel();
    return CloseDecision::Refuse;
}

}  // namespace quelto

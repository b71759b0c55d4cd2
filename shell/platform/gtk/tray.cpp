/*
 * Puts an icon in the system tray with a menu and turns clicks on either into calls to a
 * TrayController. The menu is built before the icon, so both exist when the first signal arrives;
 * each selectable item carries its id as object data, and one handler forwards it. The controller
 * is held by plain pointer and must outlive the tray. The label and tooltip setters work on
 * widgets that create() makes, so they need a tray that it returned successfully.
 */
#include "quelto/gtk/tray.h"

namespace quelto::gtk {

namespace {

constexpr const char* kItemIdKey = "quelto-item-id";

}  // namespace

tl::expected<std::unique_ptr<Tray>, std::string> Tray::create(GdkPixbuf* image, TrayController& controller) {
    // Owned from the start, so an early error return runs the destructor, which copes with a
    // missing icon or menu. The heap address stays the same when the pointer is returned, so it
    // can serve as signal data.
    std::unique_ptr<Tray> self(new Tray());
    self->controller_ = &controller;

    self->menu_ = gtk_menu_new();
    if (self->menu_ == nullptr) return tl::unexpected(std::string("the tray menu cannot be created"));
    // A new menu has a floating reference; sinking it gives the tray one of its own, released in
    // the destructor.
    g_object_ref_sink(self->menu_);
    auto add_item = [&](std::string_view id, std::string_view text) -> GtkWidget* {
        GtkWidget* item = gtk_menu_item_new_with_label(std::string(text).c_str());
        if (item == nullptr) return nullptr;
        // The copied id belongs to the item and is freed with it.
        g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(std::string(id).c_str()), g_free);
        g_signal_connect(item, "activate", G_CALLBACK(on_item), self.get());
        gtk_menu_shell_append(GTK_MENU_SHELL(self->menu_), item);
        return item;
    };
    self->orders_item_ = add_item(kOrdersItemId, kOrdersLabel);
    self->toggle_item_ = add_item(kToggleItemId, kHideLabel);
    gtk_menu_shell_append(GTK_MENU_SHELL(self->menu_), gtk_separator_menu_item_new());
    GtkWidget* quit = add_item(kQuitItemId, kQuitLabel);
    if (self->orders_item_ == nullptr || self->toggle_item_ == nullptr || quit == nullptr) {
        return tl::unexpected(std::string("the tray menu items cannot be created"));
    }
    gtk_widget_show_all(self->menu_);

    QUELTO_IGNORE_DEPRECATIONS_BEGIN
    self->icon_ = gtk_status_icon_new_from_pixbuf(image);
    if (self->icon_ == nullptr) return tl::unexpected(std::string("the tray icon cannot be created"));
    gtk_status_icon_set_name(self->icon_, std::string(kTrayId).c_str());
    gtk_status_icon_set_title(self->icon_, std::string(kTrayTooltip).c_str());
    gtk_status_icon_set_tooltip_text(self->icon_, std::string(kTrayTooltip).c_str());
    gtk_status_icon_set_visible(self->icon_, TRUE);
    QUELTO_IGNORE_DEPRECATIONS_END
    // "activate" is the primary button's click (released); "popup-menu" the secondary button.
    g_signal_connect(self->icon_, "activate", G_CALLBACK(on_activate), self.get());
    g_signal_connect(self->icon_, "popup-menu", G_CALLBACK(on_popup), self.get());
    g_signal_connect(self->icon_, "notify::embedded", G_CALLBACK(on_embedded), self.get());
    return self;
}

Tray::~Tray() {
    if (icon_ != nullptr) {
        // Disconnecting first keeps a signal from reaching a destroyed tray should someone else
        // still hold the icon.
        g_signal_handlers_disconnect_by_data(icon_, this);
        g_object_unref(icon_);
    }
    if (menu_ != nullptr) {
        // Destroying takes the menu's items and their handlers down with it; the unref then gives
        // back the reference taken in create().
        gtk_widget_destroy(menu_);
        g_object_unref(menu_);
    }
}

void Tray::set_text(std::string_view text) {
    // GTK needs a terminated string, which a string_view does not promise.
    std::string label(text);
    gtk_menu_item_set_label(GTK_MENU_ITEM(toggle_item_), label.c_str());
    g_log("quelto", G_LOG_LEVEL_DEBUG, "tray: show_hide reads %s", label.c_str());
}

void Tray::set_orders_text(std::string_view text) {
    std::string label(text);
    gtk_menu_item_set_label(GTK_MENU_ITEM(orders_item_), label.c_str());
    g_log("quelto", G_LOG_LEVEL_DEBUG, "tray: orders reads %s", label.c_str());
}

void Tray::set_tooltip(std::string_view text) {
    std::string tooltip(text);
    QUELTO_IGNORE_DEPRECATIONS_BEGIN
    gtk_status_icon_set_tooltip_text(icon_, tooltip.c_str());
    QUELTO_IGNORE_DEPRECATIONS_END
    g_log("quelto", G_LOG_LEVEL_DEBUG, "tray: tooltip reads %s", tooltip.c_str());
}

void Tray::on_activate(GtkStatusIcon*, gpointer self) {
    static_cast<Tray*>(self)->controller_->on_click(TrayClick::LeftRelease);
}

void Tray::on_popup(GtkStatusIcon* icon, guint button, guint32 time, gpointer self) {
    compat::popup_status_icon_menu(GTK_MENU(static_cast<Tray*>(self)->menu_), icon, button, time);
}

void Tray::on_item(GtkMenuItem* item, gpointer self) {
    const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
    if (id != nullptr) static_cast<Tray*>(self)->controller_->on_menu(id);
}

void Tray::on_embedded(GObject* icon, GParamSpec*, gpointer) {
    QUELTO_IGNORE_DEPRECATIONS_BEGIN
    bool embedded = gtk_status_icon_is_embedded(GTK_STATUS_ICON(icon));
    QUELTO_IGNORE_DEPRECATIONS_END
    g_log("quelto", G_LOG_LEVEL_DEBUG, "tray: %s", embedded ? "embedded" : "not embedded");
}

}  // namespace quelto::gtk

// The notification-area icon and its menu (GtkStatusIcon: XEmbed, reports left clicks).
#pragma once

#include <memory>
#include <string>
#include <tl/expected.hpp>

#include "quelto/gtk/compat.h"
#include "quelto/tray_controller.h"

namespace quelto::gtk {

class Tray : public TrayMenuEntry, public TrayBadge {
public:
    // Builds the menu ("orders", "show_hide", separator, "quit") and the icon; clicks and choices go to
    // `controller`.
    static tl::expected<std::unique_ptr<Tray>, std::string> create(GdkPixbuf* image, TrayController& controller);
    ~Tray() override;

    void set_text(std::string_view text) override;
    void set_orders_text(std::string_view text) override;
    void set_tooltip(std::string_view text) override;

private:
    Tray() = default;
    static void on_activate(GtkStatusIcon*, gpointer self);
    static void on_popup(GtkStatusIcon*, guint button, guint32 time, gpointer self);
    static void on_item(GtkMenuItem* item, gpointer self);
    static void on_embedded(GObject*, GParamSpec*, gpointer self);

    TrayController* controller_ = nullptr;
    GtkStatusIcon* icon_ = nullptr;
    GtkWidget* menu_ = nullptr;
    GtkWidget* toggle_item_ = nullptr;
    GtkWidget* orders_item_ = nullptr;
};

}  // namespace quelto::gtk

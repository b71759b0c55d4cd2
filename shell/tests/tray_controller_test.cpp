/*
 * Drives a TrayController with fakes that record what it asks of the window, the menu entry and
 * the badge, and with an exit callback that stores the code instead of ending the process. Tests
 * send close requests, clicks and menu ids, then compare the recorded calls and the last label.
 * Window visibility is state the fake changes itself on show and hide, so a later event sees the
 * result of an earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quelto/tray_controller.h"
#include "test_support.h"

namespace quelto {
namespace {

// A window that records what was asked of it; visibility follows show and hide unless it is unknown.
struct FakeWindow : TrayWindow {
    std::optional<bool> visible = true;
    // When set, is_visible answers nullopt whatever visible holds, even after show, so the label
    // has to be chosen without knowing.
    bool visibility_unknown = false;
    std::vector<std::string> calls;

    std::optional<bool> is_visible() override {
        if (visibility_unknown) return std::nullopt;
        return visible;
    }
    void show() override {
        calls.push_back("show");
        visible = true;
    }
    void hide() override {
        calls.push_back("hide");
        visible = false;
    }
    void focus() override { calls.push_back("focus"); }
};

struct FakeEntry : TrayMenuEntry {
    std::vector<std::string> texts;
    void set_text(std::string_view text) override { texts.emplace_back(text); }
    // "(none)" tells a label that was never written from one written with some text; a fresh Tray
    // is expected to have none.
    std::string last() const { return texts.empty() ? "(none)" : texts.back(); }
};

// The controller is declared last because it is built on the lifecycle and the entry, and members
// are initialised in declaration order. Its exit callback holds this and it is given the window's
// address, so a Tray must stay where it was made.
struct Tray {
    AppLifecycle lifecycle;
    FakeEntry entry;
    FakeWindow window;
    std::vector<int> exits;
    TrayController controller{lifecycle, entry, [this](int code) { exits.push_back(code); }};
    Tray() { controller.set_window(&window); }
};

TEST(TrayController, CloseHidesAndRelabelsUntilQuitting) {
    Tray t;
    // The window starts visible. Refusing the close goes with hiding it, and the label then names
    // what the next toggle does: "Göster" is show, "Gizle" is hide.
    EXPECT_EQ(t.controller.on_close_request(), CloseDecision::Refuse);
    EXPECT_EQ(t.window.visible, false);
    EXPECT_EQ(t.entry.last(), "Göster");

    // A second close while hidden is refused again and leaves everything as it was.
    t.window.calls.clear();
    EXPECT_EQ(t.controller.on_close_request(), CloseDecision::Refuse);
    EXPECT_EQ(t.window.visible, false);
    EXPECT_EQ(t.entry.last(), "Göster");
    EXPECT_TRUE(t.exits.empty());

    // The toggle brings the window back with the focus and the label follows.
    t.window.calls.clear();
    t.controller.on_menu("show_hide");
    EXPECT_EQ(t.window.calls, (std::vector<std::string>{"show", "focus"}));
    EXPECT_EQ(t.entry.last(), "Gizle");
}

TEST(TrayController, QuitSetsTheFlagFirstThenExitsWithZeroAndLetsTheCloseThrough) {
    Tray t;
    t.controller.on_close_request();  // hidden: quitting works from the tray alone
    bool flag_seen_at_exit = false;
    // A second controller on the same lifecycle, entry and window, because the flag has to be read
    // inside the exit callback. Reading it after on_menu returns would not show whether it was set
    // before the exit.
    TrayController controller(t.lifecycle, t.entry, [&](int code) {
        flag_seen_at_exit = t.lifecycle.quitting.load();
        t.exits.push_back(code);
    });
    controller.set_window(&t.window);
    controller.on_menu("quit");
    EXPECT_TRUE(flag_seen_at_exit);
    EXPECT_EQ(t.exits, std::vector<int>{0});
    // The same request was refused at the start of the test; the quitting flag now lets it
    // through.
    EXPECT_EQ(controller.on_close_request(), CloseDecision::Allow);
}

TEST(TrayController, ClicksAndMenuIds) {
    struct Case {
        const char* name;
        bool start_visible;
        bool unknown;
        TrayClick click;
        std::vector<std::string> calls;
        std::string label;
    };
    const Case cases[] = {
        {"left on hidden shows and focuses", false, false, TrayClick::LeftRelease, {"show", "focus"}, "Gizle"},
        {"double on hidden shows and focuses", false, false, TrayClick::LeftDouble, {"show", "focus"}, "Gizle"},
        {"left on visible only focuses", true, false, TrayClick::LeftRelease, {"focus"}, "Gizle"},
        {"other buttons do nothing", false, false, TrayClick::Other, {}, "(none)"},
        {"unknown visibility: shown, labelled as visible", true, true, TrayClick::LeftRelease, {"show", "focus"},
         "Gizle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tray t;
        t.window.visible = c.start_visible;
        // With visibility unknown, a left click must show and focus, where a window known to be
        // visible only gets the focus.
        t.window.visibility_unknown = c.unknown;
        t.controller.on_click(c.click);
        EXPECT_EQ(t.window.calls, c.calls);
        EXPECT_EQ(t.entry.last(), c.label);
    }

    Tray t;
    t.controller.on_menu("show_hide");  // visible (a minimised window counts as visible): hides
    EXPECT_EQ(t.window.calls, std::vector<std::string>{"hide"});
    EXPECT_EQ(t.entry.last(), "Göster");
    t.controller.on_menu("something-else");
    t.controller.on_menu("Quit");  // ids are exact
    EXPECT_EQ(t.window.calls, std::vector<std::string>{"hide"});
    EXPECT_TRUE(t.exits.empty());
    EXPECT_FALSE(t.lifecycle.quitting.load());
}

// No set_window call is made here, so clicks, the toggle and relabel must leave the entry
// unwritten, while quitting does not depend on a window.
TEST(TrayController, WithoutAMainWindowNothingHappensButQuitStillWorks) {
    AppLifecycle lifecycle;
    FakeEntry entry;
    std::vector<int> exits;
    TrayController controller(lifecycle, entry, [&](int code) { exits.push_back(code); });
    controller.on_click(TrayClick::LeftRelease);
    controller.on_menu("show_hide");
    controller.relabel();
    EXPECT_TRUE(entry.texts.empty());
    controller.on_menu("quit");
    EXPECT_EQ(exits, std::vector<int>{0});
}

struct FakeBadge : TrayBadge {
    std::vector<std::string> orders;
    std::vector<std::string> tooltips;
    void set_orders_text(std::string_view text) override { orders.emplace_back(text); }
    void set_tooltip(std::string_view text) override { tooltips.emplace_back(text); }
};

TEST(TrayController, WaitingOrdersShowOnTheOrdersEntryAndTheTooltip) {
    struct Case {
        int waiting;
        const char* entry;
        const char* tooltip;
    };
    // Zero and negative counts give the plain texts. 99 is the last count written out; 100 becomes
    // "99+" in both the entry and the tooltip.
    for (const Case& c : {Case{0, "Siparişler", "Quelto"}, Case{-3, "Siparişler", "Quelto"},
                          Case{1, "Siparişler (1 onay bekliyor)", "Quelto: 1 sipariş onay bekliyor"},
                          Case{99, "Siparişler (99 onay bekliyor)", "Quelto: 99 sipariş onay bekliyor"},
                          Case{100, "Siparişler (99+ onay bekliyor)", "Quelto: 99+ sipariş onay bekliyor"}}) {
        EXPECT_EQ(orders_entry_text(c.waiting), c.entry) << c.waiting;
        EXPECT_EQ(tray_tooltip_text(c.waiting), c.tooltip) << c.waiting;
    }

    // A count reported before the tray exists reaches it when it is attached.
    Tray t;
    t.controller.set_waiting_orders(2);
    FakeBadge badge;
    t.controller.set_badge(&badge);
    // Comparing the whole list also shows that attaching the badge writes the orders text exactly
    // once.
    EXPECT_EQ(badge.orders, std::vector<std::string>{"Siparişler (2 onay bekliyor)"});
    // Going back to zero must clear the count from the tooltip, not leave the last one standing.
    t.controller.set_waiting_orders(0);
    EXPECT_EQ(badge.tooltips.back(), "Quelto");
}

TEST(TrayController, TheOrdersEntryShowsTheHiddenWindowThenOpensTheOrders) {
    Tray t;
    t.controller.on_close_request();
    std::vector<std::string> seen;
    // The callback notes the window's state at the moment it is called, so opening the orders
    // before showing the window would record "hidden".
    t.controller.set_open_orders([&] { seen.push_back(t.window.visible.value_or(false) ? "shown" : "hidden"); });
    t.window.calls.clear();
    t.controller.on_menu("orders");
    EXPECT_EQ(t.window.calls, (std::vector<std::string>{"show", "focus"}));
    EXPECT_EQ(seen, std::vector<std::string>{"shown"});
    EXPECT_EQ(t.entry.last(), "Gizle");
    EXPECT_TRUE(t.exits.empty());
}

TEST(TrayController, TheSetWaitingCommandTakesACountAndRefusesAnythingElse) {
    quelto::testing::ShellFixture f;
    Tray t;
    register_tray_commands(f.dispatcher, t.controller);
    // A command that succeeds without a value is seen by the page as JSON null.
    EXPECT_EQ(f.call("tray|set_waiting", R"({"count":4})"), "null");
    EXPECT_EQ(t.controller.waiting_orders(), 4);
    // Negative, text, fractional, null and absent counts are each refused.
    for (const char* bad : {R"({"count":-1})", R"({"count":"4"})", R"({"count":1.5})", R"({"count":null})", R"({})"}) {
        std::string answer = f.call("tray|set_waiting", bad);
        // rfind with position 0 matches only at the start, so this checks the prefix and leaves
        // the rest of the message free.
        EXPECT_EQ(answer.rfind("error: invalid args `count` for command `tray|set_waiting`", 0), 0u) << bad << answer;
    }
    // The refused calls must not have touched the 4 stored earlier.
    EXPECT_EQ(t.controller.waiting_orders(), 4);
}

}  // namespace
}  // namespace quelto

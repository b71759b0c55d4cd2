/*
 * Table-driven checks of where the window may go and where a download may be saved.
 * decide_navigation sorts an address into stay, open_outside or refuse, while may_show_document
 * separately judges whether an address may be a document of the window. For downloads,
 * safe_download_name reduces a suggested name to one plain file name, and free_download_path then
 * looks for a path not yet taken. It asks a predicate passed in by the caller, so these tests need
 * no real files.
 */
#include <gtest/gtest.h>

#include <set>

#include "quelto/downloads.h"
#include "quelto/navigation.h"

namespace quelto {
namespace {

// evil.example is not listed, so a link to it is refused where one to quelto.example goes to the
// browser.
ExternalLinkPolicy links() { return ExternalLinkPolicy{{"localhost", "127.0.0.1", "quelto.example", "www.quelto.example"}}; }

TEST(Navigation, TheWindowShowsOnlyTheProgramsOwnPages) {
    using V = NavigationVerdict;
    struct Case {
        const char* uri;
        bool new_window;
        V verdict;
    } cases[] = {
        {"queltoui://localhost/index.html", false, V::stay},
        {"queltoui://localhost/home?x=1", false, V::stay},
        {"blob:queltoui://localhost/6a1c-44", false, V::stay},  // a download the page made itself
        {"data:text/csv;base64,YSxi", false, V::stay},
        {"about:blank", false, V::stay},
        {"https://quelto.example/help", false, V::open_outside},  // a followed link: the browser opens it
        {"https://evil.example/", false, V::refuse},
        {"blob:https://evil.example/1", false, V::refuse},
        {"queltoui://localhost.evil/", false, V::refuse},
        {"queltoui://localhostx/", false, V::refuse},
        {"file:///etc/passwd", false, V::refuse},
        {"javascript:alert(1)", false, V::refuse},
        {"tel:+90 212 555", false, V::open_outside},
        // New windows never open inside the program, not even for its own pages.
        {"queltoui://localhost/index.html", true, V::refuse},
        {"https://www.quelto.example/x", true, V::open_outside},
        {"about:blank", true, V::refuse},
        {"https://evil.example/", true, V::refuse},
    };
    for (const auto& c : cases) {
        // The second argument is the program's own address; "localhost.evil" and "localhostx" must
        // not match it merely by starting alike.
        EXPECT_EQ(decide_navigation(c.uri, "queltoui://localhost/", c.new_window, links()), c.verdict)
            << c.uri << (c.new_window ? " (new window)" : "");
    }
    // A development build's own pages are its server's.
    EXPECT_EQ(decide_navigation("http://localhost:8890/x", "http://localhost:8890/", false, links()), V::stay);
    // The port counts: 8891 is not the program's own server, but localhost is in links(), so the
    // answer is open_outside and not refuse.
    EXPECT_EQ(decide_navigation("http://localhost:8891/x", "http://localhost:8890/", false, links()), V::open_outside);
}

TEST(Navigation, ADataDocumentIsNeverShownOnlyDownloaded) {
    // Let through as a navigation (a download link), but refused as a document of the window.
    EXPECT_FALSE(may_show_document("data:text/html,<form>Şifre</form>"));
    // decide_navigation answers stay for this same address, so both checks are needed.
    EXPECT_FALSE(may_show_document("data:text/csv;base64,YSxi"));
    for (const char* uri : {"queltoui://localhost/index.html", "blob:queltoui://localhost/6a1c-44", "about:blank", "about:srcdoc"}) {
        EXPECT_TRUE(may_show_document(uri)) << uri;
    }
}

TEST(Downloads, NamesAreSafeAndNeverReplaceAFile) {
    // Both slashes separate folders on every platform, and leading dots go: "../../.bashrc" ends
    // as "bashrc". A name with nothing usable left, or with invalid UTF-8, becomes "download".
    struct Case {
        const char* suggested;
        const char* name;
    } names[] = {
        {"orders.csv", "orders.csv"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"a\\b\\qr.png", "qr.png"},
        {"..", "download"},
        {"", "download"},
        {"  .hidden. ", "hidden"},
        {"r\x01" "apor\n.csv", "rapor.csv"},
        {"\xff\xfe.csv", "download"},
        {"Sipariş raporu.csv", "Sipariş raporu.csv"},
    };
    for (const auto& c : names) EXPECT_EQ(safe_download_name(c.suggested), c.name) << c.suggested;
    const std::string long_name = safe_download_name(std::string(300, 'x') + ".csv");
    // The 304 bytes are cut before the extension: 196 of the x's and ".csv" remain.
    EXPECT_EQ(long_name.size(), 200u);
    EXPECT_TRUE(long_name.ends_with(".csv"));

    std::set<std::string> taken{"/d/orders.csv", "/d/orders (1).csv", "/d/qr", "/d/.csv"};
    // generic_string: Windows joins with a backslash; the names chosen are the same.
    auto exists = [&](const std::filesystem::path& p) { return taken.count(p.generic_string()) > 0; };
    EXPECT_EQ(free_download_path("/d", "orders.csv", exists)->generic_string(), "/d/orders (2).csv");
    EXPECT_EQ(free_download_path("/d", "qr", exists)->generic_string(), "/d/qr (1)");
    EXPECT_EQ(free_download_path("/d", "new.png", exists)->generic_string(), "/d/new.png");
    // A leading dot starts no extension, so the number follows the whole name.
    EXPECT_EQ(free_download_path("/d", ".csv", exists)->generic_string(), "/d/.csv (1)");
    // With every candidate taken, the search must end with no path instead of running forever.
    EXPECT_FALSE(free_download_path("/d", "x", [](const std::filesystem::path&) { return true; }));
}

}  // namespace
}  // namespace quelto

/*
 * Sends URIs through handle_protocol_request and checks which source answers and with what
 * headers. An active patch is consulted first, file by file; what it lacks, or cannot supply
 * intact, comes from the embedded store, whose last resort is the entry page. A 404 is therefore
 * left for a store without an entry page. Expected bodies and script hashes are worked out from
 * the fixture export on disk, so the embedded data is checked against its source. The MIME tests
 * at the end cover the separate type rules for patch files and embedded files.
 */
#include <gtest/gtest.h>

#include "quelto/assets.h"
#include "quelto/content_policy.h"
#include "quelto/manifest.h"
#include "quelto/protocol.h"
#include "patch_support.h"

namespace quelto {
namespace {

using testing::FileSet;
using testing::manifest_json;
using testing::PatchFixture;
using testing::read_all;

// Bodies are compared byte for byte with the embedded assets, so the test binary must embed this
// same folder; after changing a file here the assets have to be built again.
const std::filesystem::path kExport = std::filesystem::path(QUELTO_TEST_DATA_DIR) / "fixture-export";

std::string fixture(const std::string& path) { return read_all(kExport / path); }

// Names must match in case. The marker text for a missing header keeps it apart from a header that
// is present with an empty value, and several checks rely on that.
std::string header(const ProtocolResponse& r, const std::string& name) {
    for (const auto& [n, v] : r.headers) {
        if (n == name) return v;
    }
    return "<none>";
}

// Builds a Content-Security-Policy source: the quotes belong to the syntax, and the base64 is
// taken over the 32 raw digest bytes, not over their hex form.
std::string hash_source(std::string_view text) {
    auto d = sha256(text);
    return "'sha256-" + base64_encode(std::string_view(reinterpret_cast<const char*>(d.data()), d.size())) + "'";
}

// Members are initialised in the order they are declared, so policy has to stay above assets,
// which is built from it. get() passes the live shell on each call, so a test can change patch
// state or data directory between requests.
class Protocol : public PatchFixture, public ::testing::Test {
protected:
    const std::string policy = "default-src 'self'; script-src 'self'; object-src 'none'";
    AssetStore assets{embedded_assets(), policy};
    ProtocolResponse get(std::string_view uri) { return handle_protocol_request(shell, assets, uri); }
};

TEST_F(Protocol, EmbeddedStoreAnswersEveryRouteShape) {
    struct Case {
        const char* uri;
        const char* file;  // the fixture file whose bytes are served
        const char* type;
    } cases[] = {
        {"queltoui://localhost/", "index.html", "text/html"},
        {"queltoui://localhost", "index.html", "text/html"},
        {"queltoui://localhost/index.html?x=1", "index.html", "text/html"},
        {"queltoui://localhost//index.html", "index.html", "text/html"},
        {"queltoui://localhost/home", "home.html", "text/html"},
        {"queltoui://localhost/home/", "home.html", "text/html"},
        {"queltoui://localhost/home#top", "home.html", "text/html"},
        {"queltoui://localhost/guide", "guide/index.html", "text/html"},
        {"queltoui://localhost/siparisler", "index.html", "text/html"},
        {"queltoui://localhost/404", "404.html", "text/html"},
        {"queltoui://localhost/_next/static/chunks/main.js", "_next/static/chunks/main.js", "text/javascript"},
        {"queltoui://localhost/_next/static/css/app.css", "_next/static/css/app.css", "text/css"},
        {"queltoui://localhost/fonts/inter-latin.woff2", "fonts/inter-latin.woff2", "font/woff2"},
        {"queltoui://localhost/logo.png", "logo.png", "image/png"},
        {"queltoui://localhost/media/a%20b.txt", "media/a b.txt", "text/plain"},
        {"queltoui://localhost/%68ome", "home.html", "text/html"},
        {"queltoui://localhost/LOGO.png", "index.html", "text/html"},
        {"queltoui://localhost/%ff%fe", "index.html", "text/html"},
    };
    for (const Case& c : cases) {
        ProtocolResponse r = get(c.uri);
        // Even a path that fell back to the entry page, and the 404.html page itself, are answered
        // with 200.
        EXPECT_EQ(r.status, 200) << c.uri;
        EXPECT_EQ(r.body, fixture(c.file)) << c.uri;
        EXPECT_EQ(header(r, "Content-Type"), c.type) << c.uri;
        EXPECT_EQ(header(r, "Cache-Control"), "no-store") << c.uri;
        // Checks both directions: HTML must carry a policy and other types must not. The
        // std::string is needed because comparing two const char pointers would compare addresses.
        EXPECT_EQ(header(r, "Content-Security-Policy") != "<none>", std::string(c.type) == "text/html") << c.uri;
    }
}

TEST_F(Protocol, HtmlCarriesTheEntryPagePolicyWithEveryScriptHash) {
    // Hash sources worked out here from the fixture files, independently of the embedder.
    const std::string every_page =
        hash_source(fixture("_next/static/chunks/main.js")) + " " + hash_source(fixture("_next/static/chunks/util.js"));
    const std::string index = fixture("index.html");
    // Cuts the text between the given opening tag and the next closing tag without trimming. A
    // browser hashes the exact script text, so one space more or less would give another hash.
    auto inline_text = [&](const std::string& open) {
        auto start = index.find(open) + open.size();
        return index.substr(start, index.find("</script>", start) - start);
    };
    // The data block comes first and the plain script second; the whole header is compared as text
    // below, so the order of the sources counts.
    const std::string page = hash_source(inline_text(R"(<script id="__NEXT_DATA__" type="application/json">)")) + " " +
                             hash_source(inline_text("<script>"));
    const std::string expected = with_script_sources(policy, every_page + " " + page);

    // The home and 404 pages have inline scripts of their own, yet a request for them gets the
    // policy built for index.html. Their own policies are visible through the store alone, as
    // checked below.
    for (const char* uri : {"queltoui://localhost/", "queltoui://localhost/home", "queltoui://localhost/404"}) {
        EXPECT_EQ(header(get(uri), "Content-Security-Policy"), expected) << uri << ": the entry page's policy";
    }
    // Inline scripts only (no src), each hashed over its exact text; quoted ">" does not end a tag.
    auto page404 = assets.get_key("/404.html");
    ASSERT_TRUE(page404);
    // The second script holds "</scrip", which resembles a closing tag but is none; cutting the
    // script there would change its hash.
    EXPECT_EQ(*page404->content_policy,
              with_script_sources(policy, every_page + " " +
                                              hash_source(R"({"props":{"pageProps":{}},"page":"/404","query":{},"buildId":"fixture"})") +
                                              " " + hash_source(R"(var a = "</scrip";)")));
    // The store's own answer for a page carries that page's sources.
    auto home = assets.get("home.html");
    ASSERT_TRUE(home);
    const std::string home_text = fixture("home.html");
    // The tag is in capitals, so the embedder has to match tag names without regard to case. 31 is
    // the length of the opening tag; it is added to reach the script text and subtracted again
    // from the length.
    EXPECT_NE(home->content_policy->find(hash_source(home_text.substr(
                  home_text.find("<SCRIPT type=\"text/javascript\">") + 31,
                  home_text.find("</SCRIPT>") - home_text.find("<SCRIPT type=\"text/javascript\">") - 31))),
              std::string::npos);
}

// Each request is settled on its own: paths in the manifest with an intact object come from the
// patch and the rest from the embedded store, so one page load can draw on both.
TEST_F(Protocol, ServesAnIntactPatchAndFallsBackPerFile) {
    const FileSet files{{"index.html", "<html>patched</html>"},
                        {"app.js", "console.log('patched')"},
                        {"logo.PNG", "not really a png"},
                        {"styles/site.css", "body{}"},
                        {"guide/index.html", "<p>patched guide</p>"},
                        {"home.html", "<p>patched home</p>"}};
    for (const auto& [path, content] : files) put_object(content);
    // Sets the active manifest directly, so no signature or marker is involved. The write guard is
    // a temporary that ends with this statement, which frees the lock before get() reads the
    // state.
    shell.ui_patch.active.write()->emplace(parse_ui_manifest(dump_json(manifest_json(files))).value());

    struct Case {
        const char* uri;
        std::string body;
        const char* type;
    } cases[] = {
        {"queltoui://localhost/", files.at("index.html"), "text/html; charset=utf-8"},
        {"queltoui://localhost/app.js?v=2", files.at("app.js"), "text/javascript; charset=utf-8"},
        {"queltoui://localhost/logo.PNG", files.at("logo.PNG"), "image/png"},
        {"queltoui://localhost/styles/site.css", files.at("styles/site.css"), "text/css; charset=utf-8"},
        {"queltoui://localhost/guide", files.at("guide/index.html"), "text/html; charset=utf-8"},
        {"queltoui://localhost/home", files.at("home.html"), "text/html; charset=utf-8"},
        {"queltoui://localhost///home", files.at("home.html"), "text/html; charset=utf-8"},
        {"queltoui://localhost/logo.png", fixture("logo.png"), "image/png"},  // case-sensitive keys
        {"queltoui://localhost/home/", fixture("home.html"), "text/html"},    // "home/" is no patch key
        {"queltoui://localhost/_next/static/chunks/main.js", fixture("_next/static/chunks/main.js"), "text/javascript"},
    };
    for (const Case& c : cases) {
        ProtocolResponse r = get(c.uri);
        EXPECT_EQ(r.status, 200) << c.uri;
        EXPECT_EQ(r.body, c.body) << c.uri;
        // The type also tells who answered: patch text types end in charset=utf-8 while embedded
        // ones have no charset, as the main.js and home/ cases show.
        EXPECT_EQ(header(r, "Content-Type"), c.type) << c.uri;
        EXPECT_EQ(header(r, "Cache-Control"), "no-store") << c.uri;
    }
    EXPECT_EQ(header(get("queltoui://localhost/styles/site.css"), "Content-Security-Policy"), "<none>");
    // Patched HTML goes out under the embedded entry page's policy. An inline script in a patch
    // therefore runs only if its hash is already in that policy.
    EXPECT_EQ(header(get("queltoui://localhost/"), "Content-Security-Policy"), *assets.entry_policy());

    // Altered on disk: the embedded file is served, and the object is left where it is.
    const auto object = root() / "objects" / sha256_hex(files.at("index.html"));
    // The object is named by the digest of its original content, so the new bytes no longer match
    // the name, and index.html falls back to its embedded copy.
    testing::write_all(object, "<html>tampered</html>");
    EXPECT_EQ(get("queltoui://localhost/index.html").body, fixture("index.html"));
    EXPECT_TRUE(std::filesystem::exists(object));
#ifndef _WIN32  // links: MinGW's std::filesystem cannot make them, nor has Wine reparse points to stand for them
    // A link in place of an object is never followed, even to the right bytes.
    const auto js = root() / "objects" / sha256_hex(files.at("app.js"));
    testing::write_all(temp.path() / "elsewhere", files.at("app.js"));
    // The name must be free before the link can be made. The target holds the right bytes, so a
    // digest check alone would let it through.
    std::filesystem::remove(js);
    std::filesystem::create_symlink(temp.path() / "elsewhere", js);
    EXPECT_EQ(get("queltoui://localhost/app.js").status, 200);
    // The embedded store has no app.js, so a refused script ends at the entry page: status 200
    // with HTML in the body.
    EXPECT_EQ(get("queltoui://localhost/app.js").body, fixture("index.html"));
#endif

    // Without a data directory, or with a poisoned lock, only the embedded front end is served.
    shell.data_dir = [] { return std::optional<std::filesystem::path>(); };
    // The manifest is still active and the home.html object intact, so the missing directory alone
    // decides this.
    EXPECT_EQ(get("queltoui://localhost/home").body, fixture("home.html"));
}

TEST_F(Protocol, PoisonedPatchStateServesTheEmbeddedFrontEnd) {
    // A servable patch is set up first; without it the embedded page would be the answer anyway
    // and the test would show nothing.
    put_object("<p>patched</p>");
    shell.ui_patch.active.write()->emplace(
        parse_ui_manifest(dump_json(manifest_json({{"index.html", "<p>patched</p>"}}))).value());
    try {
        // The guard needs a name so that it is still held when the exception is thrown; being
        // destroyed during unwinding is what marks the lock as poisoned.
        auto guard = shell.ui_patch.active.write();
        throw std::runtime_error("writer died");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(shell.ui_patch.active.is_poisoned());
    EXPECT_EQ(get("queltoui://localhost/").body, fixture("index.html"));
}

TEST(ProtocolAssembly, NotFoundAndUnsendableHeaders) {
    // A store without an entry page: the only way to a 404.
    const AssetEntry entries[] = {{"/a.txt", 0, 0, 0, ""}};
    static const unsigned char blob[] = {0};
    // C++ has no zero-length arrays, so blob and entries hold one element each and the lengths of
    // 0 passed here make the store empty. Both must outlive the store that refers to them.
    const EmbeddedAssets empty{blob, 0, std::span<const AssetEntry>(entries, 0), ""};
    Shell shell;
    AssetStore store(empty, "script-src 'self'");
    ProtocolResponse r = handle_protocol_request(shell, store, "queltoui://localhost/x");
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(r.body, "Not found");
    // The 404 has its content type and nothing else, neither Cache-Control nor a policy. The size
    // is asserted so that the index below stays in range.
    ASSERT_EQ(r.headers.size(), 1u);
    EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Content-Type", "text/plain; charset=utf-8"}));

    // A policy that cannot travel in a header: the response is sent empty.
    AssetStore broken(embedded_assets(), "script-src 'self'\r\nX-Injected: 1");
    r = handle_protocol_request(shell, broken, "queltoui://localhost/");
    EXPECT_EQ(r.status, 200);
    EXPECT_TRUE(r.headers.empty());
    EXPECT_TRUE(r.body.empty());
    EXPECT_EQ(handle_protocol_request(shell, broken, "queltoui://localhost/logo.png").body, fixture("logo.png"));
}

// The extension is what follows the last dot, in any case, even across a slash: a.d/file has the
// extension d/file, which is unknown and becomes application/octet-stream.
TEST(PatchMime, FollowsTheLastDotOfTheWholePath) {
    EXPECT_EQ(patch_mime_type("a/b.JS"), "text/javascript; charset=utf-8");
    EXPECT_EQ(patch_mime_type("x.map"), "application/json; charset=utf-8");
    EXPECT_EQ(patch_mime_type("favicon.ico"), "image/x-icon");
    EXPECT_EQ(patch_mime_type("a.d/file"), "application/octet-stream");
    EXPECT_EQ(patch_mime_type("png"), "image/png") << "no dot: the whole path is the extension";
    EXPECT_EQ(patch_mime_type("file."), "application/octet-stream");
}

// These rules differ from the patch ones: .ico maps to image/vnd.microsoft.icon here and to
// image/x-icon there. Where the path has no extension the content decides, by the PNG signature or
// by a doctype after leading blanks; unrecognised bytes become application/octet-stream.
TEST(EmbeddedMime, UsesTheExtensionThenTheSignature) {
    EXPECT_EQ(recognise_mime("/x.ICO", ""), "image/vnd.microsoft.icon");
    EXPECT_EQ(recognise_mime("/x.svg", ""), "image/svg+xml");
    EXPECT_EQ(recognise_mime("/data", "\x89PNG\r\n\x1a\n...."), "image/png");
    EXPECT_EQ(recognise_mime("/page", "  <!DOCTYPE html><html>"), "text/html");
    EXPECT_EQ(recognise_mime("/blob", "\x01\x02"), "application/octet-stream");
}

}  // namespace
}  // namespace quelto

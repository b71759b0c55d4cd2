/*
 * Runs the ui_patch_* commands through call(), which takes a command name and JSON text and gives
 * the reply back as text, and checks that reply together with the files under root(). A patch
 * moves in a fixed order: prepare names the digests the store lacks, ui_patch_put_object stores
 * them under objects/, activate writes the activation files and changes shell.ui_patch.active, and
 * confirm and rollback follow. The steps of a test share one shell and one directory, so they
 * build on what earlier steps left there and cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "quelto/patch_store.h"
#include "quelto/protocol.h"
#include "patch_support.h"

namespace quelto {
namespace {

using testing::FileSet;
using testing::manifest_json;
using testing::PatchFixture;
using testing::read_all;
using testing::write_all;

const std::string kHash(64, '7');

class UiPatch : public PatchFixture, public ::testing::Test {
protected:
    // index.html and copy.html share one digest.
    FileSet files{{"index.html", "<p>v2</p>"}, {"copy.html", "<p>v2</p>"}, {"a/app.js", "js()"}, {"b.css", "b{}"}};
    // Must stay below files, because members are initialised in declaration order. The exact text
    // matters: it is what gets signed and what active.json must equal.
    std::string manifest = dump_json(manifest_json(files, kHash));

    // Sends the manifest as a JSON string, not as a nested object, so the command receives the
    // same bytes that the signature covers.
    std::string signed_args(const std::string& text) {
        return dump_json(Json{{"manifest", text}, {"signature", key().sign(text)}});
    }
    std::string upload(const std::string& content, std::string digest = "") {
        if (digest.empty()) digest = sha256_hex(content);
        return call("ui_patch_put_object", dump_json(Json{{"sha256", digest}, {"data", base64_encode(content)}}));
    }
    std::string log() { return exists("last-error.log") ? read_all(root() / "last-error.log") : ""; }
    // The set drops the repeated digest and sorts the rest, so four files give three digests, in
    // the order prepare lists them under missing.
    std::vector<std::string> sorted_digests() {
        std::set<std::string> s;
        for (const auto& [p, c] : files) s.insert(sha256_hex(c));
        return {s.begin(), s.end()};
    }
};

TEST_F(UiPatch, FullCycleFromEmptyStoreToRollback) {
    EXPECT_EQ(call("ui_patch_status"),
              R"({"nativeVersion":"1.0.11","activeHash":null,"pendingHash":null,"blocked":[],"enabled":true})");

    const std::string prepared_empty = call("ui_patch_prepare", signed_args(manifest));
    EXPECT_EQ(prepared_empty, dump_json(Json{{"frontendHash", kHash},
                                             {"objectsBaseUrl", "http://127.0.0.1:3000/objects"},
                                             {"missing", sorted_digests()},
                                             {"reused", 0}}));
    for (const auto& [path, content] : files) EXPECT_EQ(upload(content), "true") << path;
    EXPECT_EQ(upload(files.at("b.css")), "true") << "the same object twice";
    // reused counts distinct objects: four paths but three digests, so 3.
    EXPECT_EQ(call("ui_patch_prepare", signed_args(manifest)),
              dump_json(Json{{"frontendHash", kHash},
                             {"objectsBaseUrl", "http://127.0.0.1:3000/objects"},
                             {"missing", Json::array()},
                             {"reused", 3}}));

    EXPECT_EQ(call("ui_patch_activate", signed_args(manifest)), R"({"applied":true,"frontendHash":")" + kHash + "\"}");
    EXPECT_EQ(read_all(root() / "active.json"), manifest);
    EXPECT_EQ(read_all(root() / "pending"), kHash + ":0");
    // This store also serves the request after rollback, so the same object must switch from the
    // patch to the embedded page without being rebuilt.
    AssetStore assets(embedded_assets(), "script-src 'self'");
    EXPECT_EQ(handle_protocol_request(shell, assets, "queltoui://localhost/").body, "<p>v2</p>") << "served at once";

    EXPECT_EQ(call("ui_patch_status"), R"({"nativeVersion":"1.0.11","activeHash":")" + kHash + R"(","pendingHash":")" +
                                           kHash + R"(","blocked":[],"enabled":true})");
    // The first confirm uses up the pending mark left by activate; the second has nothing to
    // confirm and returns false. The active files must outlive both.
    EXPECT_EQ(call("ui_patch_confirm"), "true");
    EXPECT_EQ(call("ui_patch_confirm"), "false");
    EXPECT_TRUE(exists("active.json") && exists("active.sig"));

    // Placed by hand so that the status after rollback shows two things: the list on disk is kept,
    // and the hash rolled back is not added to it.
    write_all(root() / "blocked.json", "[\"" + std::string(64, '1') + "\"]");
    EXPECT_EQ(call("ui_patch_rollback"), "true");
    EXPECT_EQ(call("ui_patch_status"), R"({"nativeVersion":"1.0.11","activeHash":null,"pendingHash":null,"blocked":[")" +
                                           std::string(64, '1') + R"("],"enabled":true})");
    EXPECT_FALSE(exists("active.json") || exists("active.sig") || exists("pending"));
    EXPECT_EQ(handle_protocol_request(shell, assets, "queltoui://localhost/").body,
              read_all(std::filesystem::path(QUELTO_TEST_DATA_DIR) / "fixture-export/index.html"));
    EXPECT_EQ(call("ui_patch_activate", signed_args(manifest)).rfind("{\"applied\":true", 0), 0u) << "again after rollback";
}

TEST_F(UiPatch, PrepareDeletesDamagedObjectsAndActivateChecksBeforeWriting) {
    for (const auto& [path, content] : files) upload(content);
    const auto damaged = root() / "objects" / sha256_hex("js()");
    write_all(damaged, "js(){evil}");
    EXPECT_EQ(call("ui_patch_activate", signed_args(manifest)), "error: parça eksik ya da bozuk: a/app.js");
    EXPECT_FALSE(exists("pending") || exists("active.json") || exists("active.sig"));
    EXPECT_TRUE(std::filesystem::exists(damaged)) << "activate deletes nothing";

    // Of three distinct objects one is damaged: prepare deletes it and lists it as missing, which
    // leaves 2 reused.
    const Json prepared = parse_json(call("ui_patch_prepare", signed_args(manifest))).value();
    EXPECT_EQ(prepared["missing"], Json::array({sha256_hex("js()")}));
    EXPECT_EQ(prepared["reused"], 2);
    EXPECT_FALSE(std::filesystem::exists(damaged));

    // Now two objects are absent: js() since prepare deleted it, and the one behind copy.html and
    // index.html. In key order a/app.js comes before both, so its path is the one reported.
    std::filesystem::remove(root() / "objects" / sha256_hex("<p>v2</p>"));
    EXPECT_EQ(call("ui_patch_activate", signed_args(manifest)), "error: parça eksik ya da bozuk: a/app.js")
        << "the first missing path in key order";
}

TEST_F(UiPatch, UploadRefusalsAndLimits) {
    const std::string big(kMaxObjectBytes, 'q');
    EXPECT_EQ(upload(big), "true") << "32 MiB passes";
    EXPECT_EQ(read_all(root() / "objects" / sha256_hex(big)).size(), kMaxObjectBytes);
    EXPECT_EQ(upload(big + "q"), "error: parça çok büyük");
    EXPECT_EQ(upload("x", std::string(63, 'a')), "error: geçersiz sha256");
    EXPECT_EQ(upload("x", std::string(64, 'g')), "error: geçersiz sha256");
    // The data has no padding, and a length of two is not a multiple of four, so it fails to
    // decode. The check covers the start of the reply because further text may follow.
    EXPECT_EQ(call("ui_patch_put_object", dump_json(Json{{"sha256", sha256_hex("x")}, {"data", "eA"}})).rfind(
                  "error: base64 çözülemedi: ", 0),
              0u);

    // Upper-case hex passes the format check but not the comparison, which is case-sensitive, so
    // the reply is a mismatch and not an invalid digest.
    std::string upper = sha256_hex("x");
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    EXPECT_EQ(upload("x", upper), "error: sha256 uyuşmadı: " + upper);
    EXPECT_EQ(log(), "[put_object] sha256 uyuşmadı: " + upper + "\n");
    EXPECT_FALSE(exists("objects/" + upper + ".part"));

    EXPECT_EQ(call("ui_patch_put_object", R"({"sha256":"x"})"),
              "error: invalid args `data` for command `ui_patch_put_object`: command ui_patch_put_object missing "
              "required key data");
    EXPECT_EQ(call("ui_patch_put_object", R"({"sha256":5,"data":""})"),
              "error: invalid args `sha256` for command `ui_patch_put_object`: invalid type: integer `5`, expected a "
              "string");
}

// Each file-system failure of the commands, provoked on a real directory.
TEST_F(UiPatch, FileSystemFailuresHaveTheirOwnMessages) {
    const std::string digest = sha256_hex("obj");
    // Also demands some text after the prefix: 7 is the length of "error: ", so a reply that ends
    // with the prefix itself fails.
    auto starts = [](const std::string& got, const std::string& prefix) {
        return got.rfind("error: " + prefix, 0) == 0 && got.size() > prefix.size() + 7;
    };

    // "objects" cannot be created: a file stands in its place.
    write_all(root() / "objects", "not a directory");
    EXPECT_PRED2(starts, upload("obj"), "dizin açılamadı: ");
    EXPECT_PRED2(starts, call("ui_patch_prepare", signed_args(manifest)), "dizin açılamadı: ");
    std::filesystem::remove(root() / "objects");

#ifndef _WIN32  // process limits are POSIX; Windows has no per-process file count or size limit to lower
    // The temporary file cannot be opened: the process may open no more files.
    {
        // With a soft limit of 0 no new descriptor can be opened, yet the directory removed above
        // can still be created, so the upload gets as far as its temporary file. The old limit
        // returns before the check, so later code can open files again.
        rlimit old{};
        getrlimit(RLIMIT_NOFILE, &old);
        rlimit none = old;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &none);
        const std::string got = upload("obj");
        setrlimit(RLIMIT_NOFILE, &old);
        EXPECT_PRED2(starts, got, "geçici dosya açılamadı: ");
    }

    // Writing fails: the file-size limit of the process is below the object's size.
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error
        // instead. The limit of 2 bytes is below the 3 bytes of obj.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 2;
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string got = upload("obj");
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        EXPECT_PRED2(starts, got, "geçici dosya yazılamadı: ");
        for (const auto& entry : std::filesystem::directory_iterator(root() / "objects")) {
            EXPECT_NE(entry.path().extension(), ".part") << "a failed upload removes its part: " << entry.path();
        }
    }
#endif

    // The rename fails: a non-empty directory has the object's name.
    std::filesystem::create_directories(root() / "objects" / digest / "x");
    EXPECT_PRED2(starts, upload("obj"), "nesne taşınamadı: ");
    std::filesystem::remove_all(root() / "objects" / digest);

    // Activation files that cannot be written, one after another: a non-empty directory holds the name.
    for (const auto& [path, content] : files) upload(content);
    struct Step {
        const char* blocker;
        const char* prefix;
    } steps[] = {{"pending", "pending yazılamadı: "},
                 {"active.json", "manifest yazılamadı: "},
                 {"active.sig", "imza yazılamadı: "}};
    // The steps follow the order in which activate writes. A failed step leaves the files before
    // its blocker in place but creates none after it, so the next blocker's name is still free for
    // create_directories. In another order a regular file could already hold that name.
    for (const Step& s : steps) {
        std::filesystem::create_directories(root() / s.blocker / "x");
        EXPECT_PRED2(starts, call("ui_patch_activate", signed_args(manifest)), s.prefix);
        std::filesystem::remove_all(root() / s.blocker);
        // The state in memory changes after all three files are written, so a failure at any of
        // them leaves no active patch.
        EXPECT_FALSE(shell.ui_patch.active.read()->has_value()) << "UiPatchState unchanged after " << s.prefix;
    }
    EXPECT_EQ(read_all(root() / "pending"), kHash + ":0") << "files written before the failure stay";

    // No data directory at all.
    shell.data_dir = [] { return std::optional<std::filesystem::path>(); };
    // Comes last, as no later call can reach the store. Upload, prepare and activate report an
    // error, while status, confirm, rollback and log still answer as if the store were empty.
    EXPECT_PRED2(starts, upload("obj"), "app_data_dir okunamadı: ");
    EXPECT_PRED2(starts, call("ui_patch_prepare", signed_args(manifest)), "app_data_dir okunamadı: ");
    EXPECT_PRED2(starts, call("ui_patch_activate", signed_args(manifest)), "app_data_dir okunamadı: ");
    EXPECT_EQ(call("ui_patch_status"),
              R"({"nativeVersion":"1.0.11","activeHash":null,"pendingHash":null,"blocked":[],"enabled":true})");
    EXPECT_EQ(call("ui_patch_confirm"), "false");
    EXPECT_EQ(call("ui_patch_rollback"), "false");
    EXPECT_EQ(call("ui_patch_log", R"({"context":"c","message":"m"})"), "null");
}

TEST_F(UiPatch, RefusalsAreLoggedAndLogArgumentsAreCutByCharacters) {
    {
        // The braces end the write guard before the first call, so the commands read the control
        // data with no guard held.
        auto g = shell.control->data.write();
        g->control = ReleaseControl{};
        g->control->uiPatch.enabled = false;
    }
    EXPECT_EQ(call("ui_patch_prepare", signed_args(manifest)), "error: UI yaması sunucu tarafından kapatılmış");
    EXPECT_EQ(call("ui_patch_activate", signed_args(manifest)), "error: UI yaması sunucu tarafından kapatılmış");
    EXPECT_EQ(log(), "[prepare] UI yaması sunucu tarafından kapatılmış\n[activate] UI yaması sunucu tarafından kapatılmış\n");
    shell.control->data.write()->control.reset();

    std::filesystem::remove(root() / "last-error.log");
    std::string context, message;
    // Each ç and ş takes two bytes in UTF-8. The limits are 40 and 500 characters; cut at 40
    // bytes, the context would keep just 20 letters.
    for (int i = 0; i < 41; ++i) context += "ç";
    for (int i = 0; i < 600; ++i) message += "ş";
    EXPECT_EQ(call("ui_patch_log", dump_json(Json{{"context", context}, {"message", message}})), "null");
    std::string want_context, want_message;
    for (int i = 0; i < 40; ++i) want_context += "ç";
    for (int i = 0; i < 500; ++i) want_message += "ş";
    EXPECT_EQ(log(), "[" + want_context + "] " + want_message + "\n");

    shell.updater_public_key = "";
    EXPECT_EQ(call("ui_patch_prepare", signed_args(manifest)), "error: updater pubkey yapılandırılmamış");
    EXPECT_EQ(parse_json(call("ui_patch_status")).value()["enabled"], false);
}

}  // namespace
}  // namespace quelto

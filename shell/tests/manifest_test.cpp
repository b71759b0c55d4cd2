#include <gtest/gtest.h>

#include "quelto/manifest.h"
#include "quelto/patch_store.h"
#include "quelto/shell.h"
#include "patch_support.h"

namespace quelto {
namespace {

using testing::manifest_json;
using testing::PatchFixture;

TEST(ManifestReading, FollowsTheTypeRules) {
    const std::string ok = R"({"schema":1,"nativeVersion":"1.0.11","frontendHash":"h","objectsBaseUrl":"u",
        "extra":[1,2],"files":{"b.js":{"sha256":"x","size":18446744073709551615,"more":true},"a.js":{"sha256":"y","size":0}}})";
    auto m = parse_ui_manifest(ok);
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(m->files.begin()->first, "a.js") << "files are held in key order";
    EXPECT_EQ(m->files.at("b.js").size, 18446744073709551615ull);
    EXPECT_FALSE(m->generatedAt);

    const std::string fields = R"("nativeVersion":"1.0.11","frontendHash":"h","objectsBaseUrl":"u")";
    const char* files = R"("files":{"a":{"sha256":"x","size":1}})";
    for (const std::string& bad : {
             std::string(R"({)") + fields + "," + files + "}",                                   // no schema
             std::string(R"({"schema":4294967296,)") + fields + "," + files + "}",               // > u32
             std::string(R"({"schema":-1,)") + fields + "," + files + "}",                       // negative
             std::string(R"({"schema":1.0,)") + fields + "," + files + "}",                      // float
             std::string(R"({"schema":"1",)") + fields + "," + files + "}",                      // string
             std::string(R"({"schema":1,"nativeVersion":1,"frontendHash":"h","objectsBaseUrl":"u",)") + files + "}",
             std::string(R"({"schema":1,)") + fields + R"(,"generatedAt":5,)" + files + "}",
             std::string(R"({"schema":1,)") + fields + "}",                                      // no files
             std::string(R"({"schema":1,)") + fields + R"(,"files":[]})",
             std::string(R"({"schema":1,)") + fields + R"(,"files":{"a":{"sha256":"x"}}})",
             std::string(R"({"schema":1,)") + fields + R"(,"files":{"a":{"sha256":"x","size":18446744073709551616}}})",
             std::string(R"({"schema":1,)") + fields + R"(,"files":{"a":{"sha256":"x","size":-1}}})",
             std::string(R"({"schema":1,)") + fields + R"(,"files":{"a":"x"}})",
             std::string("[]"),
             std::string("{"),
         }) {
        EXPECT_FALSE(parse_ui_manifest(bad)) << bad;
    }
}

TEST(ManifestPaths, AreRelativePlainSegments) {
    for (const std::string& good : {std::string("a/b.js"), std::string("_next/static/x.js"), std::string("index.html"),
                                    std::string("a..b/c"), std::string(512, 'x')}) {
        EXPECT_TRUE(is_safe_manifest_path(good)) << good;
    }
    for (const std::string& bad : {std::string(""), std::string("/a.js"), std::string("a//b.js"), std::string("a/"),
                                   std::string("./a.js"), std::string("a/../b.js"), std::string(".."),
                                   std::string("C:/x"), std::string("a\\b.js"), std::string(513, 'x')}) {
        EXPECT_FALSE(is_safe_manifest_path(bad)) << bad;
    }
}

TEST(ObjectOrigins, ArePrefixesOfTheVendorOrLoopbackWithAPort) {
    EXPECT_TRUE(is_allowed_objects_base_url("https://market.example/downloads/x", "market.example"));
    EXPECT_TRUE(is_allowed_objects_base_url("https://market.example/", "market.example"));
    EXPECT_TRUE(is_allowed_objects_base_url("http://localhost:3000/o", "market.example"));
    EXPECT_TRUE(is_allowed_objects_base_url("http://127.0.0.1:3000", "market.example"));
    for (const char* bad : {"https://market.example", "https://market.example.evil/", "http://market.example/",
                            "https://MARKET.example/", "http://localhost/o", "http://127.0.0.1/o", "https://evil.example/"}) {
        EXPECT_FALSE(is_allowed_objects_base_url(bad, "market.example")) << bad;
    }
}

class Validation : public PatchFixture, public ::testing::Test {
protected:
    std::string check(const Json& manifest) { return check_text(dump_json(manifest)); }
    std::string check_text(const std::string& text) {
        auto r = validate_manifest(shell, text, key().sign(text));
        return r ? "ok" : r.error();
    }
    Json base = manifest_json({{"index.html", "<html></html>"}, {"a/b.js", "x"}});
};

// Every message, each reached by a manifest whose only fault is that step's (the earlier steps pass).
TEST_F(Validation, ReportsTheFirstFailingCheckInOrder) {
    EXPECT_EQ(check(base), "ok");

    auto with = [this](const char* key, Json value) {
        Json m = base;
        m[key] = std::move(value);
        return m;
    };
    Json many = Json::object();
    for (int i = 0; i < 2001; ++i) many["f" + std::to_string(i)] = Json{{"sha256", std::string(64, 'b')}, {"size", 1}};
    Json exactly = many;
    exactly.erase("f0");
    exactly.erase("f1");
    exactly["index.html"] = Json{{"sha256", std::string(64, 'b')}, {"size", 1}};
    Json big = base["files"];
    big["index.html"]["size"] = 33554432;
    Json bigger = big;
    bigger["index.html"]["size"] = 33554433;
    Json total = Json::object();
    for (int i = 0; i < 4; ++i) total["f" + std::to_string(i)] = Json{{"sha256", std::string(64, 'b')}, {"size", 33554432}};
    total["index.html"] = Json{{"sha256", std::string(64, 'b')}, {"size", 0}};
    Json over = total;
    over["index.html"]["size"] = 1;
    Json saturating = base["files"];
    saturating["z"] = Json{{"sha256", std::string(64, 'b')}, {"size", 18446744073709551615ull}};
    saturating["index.html"]["size"] = 1;

    struct Case {
        const char* name;
        Json manifest;
        std::string expected;
    } cases[] = {
        {"schema 2", with("schema", 2), "manifest şeması desteklenmiyor: 2 (beklenen 1)"},
        {"newer native version", with("nativeVersion", "1.0.12"),
         "native sürüm uyuşmuyor: manifest 1.0.12 \u00b7 uygulama 1.0.11"},
        {"hash of 63", with("frontendHash", std::string(63, 'a')), "frontendHash geçersiz"},
        {"hash not hex", with("frontendHash", std::string(63, 'a') + "g"), "frontendHash geçersiz"},
        {"upper-case hash passes", with("frontendHash", std::string(64, 'A')), "ok"},
        {"no files", with("files", Json::object()), "manifest dosya sayısı sınır dışı"},
        {"2001 files", with("files", many), "manifest dosya sayısı sınır dışı"},
        {"2000 files", with("files", exactly), "ok"},
        {"no index.html", with("files", Json{{"a.js", base["files"]["a/b.js"]}}), "manifest index.html içermiyor"},
        {"foreign origin", with("objectsBaseUrl", "https://evil.example/o"),
         "objectsBaseUrl izin verilen bir kaynağa işaret etmiyor"},
        {"loopback without port", with("objectsBaseUrl", "http://localhost/o"),
         "objectsBaseUrl izin verilen bir kaynağa işaret etmiyor"},
        {"vendor origin", with("objectsBaseUrl", std::string("https://") + build::kVendorDomain + "/any/path"), "ok"},
        {"unsafe path", with("files", Json{{"index.html", base["files"]["index.html"]}, {"../x", base["files"]["a/b.js"]}}),
         "manifest yolu güvensiz: ../x"},
        {"bad digest", with("files", Json{{"index.html", base["files"]["index.html"]}, {"a", {{"sha256", "00"}, {"size", 1}}}}),
         "geçersiz sha256: a"},
        {"32 MiB passes", with("files", big), "ok"},
        {"32 MiB + 1", with("files", bigger), "dosya çok büyük: index.html"},
        {"128 MiB passes", with("files", total), "ok"},
        {"128 MiB + 1", with("files", over), "yama toplam boyutu sınır dışı"},
        {"saturating sum", with("files", saturating), "dosya çok büyük: z"},
        {"path checked before digest, in key order",
         with("files", Json{{"index.html", {{"sha256", "bad"}, {"size", 1}}}, {"a//b", {{"sha256", "bad"}, {"size", 1}}}}),
         "manifest yolu güvensiz: a//b"},
    };
    for (const Case& c : cases) EXPECT_EQ(check(c.manifest), c.expected) << c.name;

    EXPECT_EQ(check_text("{\"schema\":1}").rfind("manifest ayrıştırılamadı: ", 0), 0u);
    EXPECT_EQ(check_text("not json").rfind("manifest ayrıştırılamadı: ", 0), 0u);

    const std::string text = dump_json(base);
    EXPECT_EQ(validate_manifest(shell, text + " ", key().sign(text)).error().rfind("imza doğrulanamadı: ", 0), 0u);
    EXPECT_EQ(validate_manifest(shell, text, "%%%").error().rfind("imza base64 çözülemedi: ", 0), 0u);
}

TEST_F(Validation, ConsultsReleaseControlThenTheDataDirectoryThenTheBlockedList) {
    const std::string hash(64, 'c');
    Json m = base;
    m["frontendHash"] = hash;
    {
        auto g = shell.control->data.write();
        g->control = ReleaseControl{};
        g->control->uiPatch.blockedHashes = {"  " + hash + " "};
    }
    EXPECT_EQ(check(m), "UI yaması sunucu tarafından kapatılmış");
    shell.control->data.write()->control->uiPatch = {false, {}};
    EXPECT_EQ(check(base), "UI yaması sunucu tarafından kapatılmış");
    shell.control->data.write()->control.reset();
    EXPECT_EQ(check(m), "ok") << "no record applied: the patch passes";

    testing::write_all(root() / "blocked.json", "[\"" + hash + "\"]");
    EXPECT_EQ(check(m), "bu yama daha önce açılışta çökmüştü, tekrar denenmiyor");

    shell.data_dir = [] { return std::optional<std::filesystem::path>(); };
    EXPECT_EQ(check(m).rfind("app_data_dir okunamadı: ", 0), 0u);

    shell.updater_public_key = "";
    EXPECT_EQ(check(m), "updater pubkey yapılandırılmamış");
}

}  // namespace
}  // namespace quelto

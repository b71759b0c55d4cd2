// The URL parser against the web-platform-tests URL cases, plus the forms the outside-link list relies on.
#include "quelto/url.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

namespace {

using quelto::url::parse;
using quelto::url::Url;

// The members of a parsed URL as a browser's URL object shows them.
struct Parts {
    std::string href, protocol, username, password, host, hostname, port, pathname, search, hash;
};

Parts parts_of(const Url& url) {
    Parts p;
    p.href = url.href();
    p.protocol = url.scheme + ":";
    p.username = url.username;
    p.password = url.password;
    p.hostname = url.host.value_or("");
    p.port = url.port ? std::to_string(*url.port) : "";
    p.host = p.hostname + (url.port ? ":" + p.port : "");
    p.pathname = url.path;
    p.search = url.query && !url.query->empty() ? "?" + *url.query : "";
    p.hash = url.fragment && !url.fragment->empty() ? "#" + *url.fragment : "";
    return p;
}

bool is_special(const std::string& scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

// The input's scheme (lower case) as the parser reads it, and what follows its ":"; an empty scheme for a
// relative input.
std::pair<std::string, std::string> split_scheme(const std::string& input) {
    std::string cleaned;
    for (char c : input) {
        if (c != '\t' && c != '\n' && c != '\r') cleaned += c;
    }
    std::size_t i = 0;
    while (i < cleaned.size() && static_cast<unsigned char>(cleaned[i]) <= 0x20) ++i;
    std::string scheme;
    if (i >= cleaned.size() || !std::isalpha(static_cast<unsigned char>(cleaned[i]))) return {};
    for (; i < cleaned.size(); ++i) {
        const char c = cleaned[i];
        if (c == ':') return {scheme, cleaned.substr(i + 1)};
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return {};
}

// Whether the case's expectation holds without its base: null base, or an input with a scheme of its own
// that the parser never resolves against the base. It does so only for a special scheme equal to the
// base's and not followed by "//" ("http:x" against an http base is a relative reference).
const char* out_of_scope_reason(const nlohmann::json& test) {
    if (test["base"].is_null()) return nullptr;
    const auto [scheme, rest] = split_scheme(test["input"].get<std::string>());
    if (scheme.empty()) return "relative input, needs the base URL";
    const std::string base_scheme = split_scheme(test["base"].get<std::string>()).first;
    if (is_special(scheme) && scheme == base_scheme && rest.rfind("//", 0) != 0) {
        return "same special scheme as the base without \"//\", resolved against the base";
    }
    return nullptr;
}

TEST(UrlConformance, WebPlatformCasesWithoutBase) {
    std::ifstream file(std::string(QUELTO_TEST_DATA_DIR) + "/url/urltestdata.json");
    ASSERT_TRUE(file) << "conformance data missing";
    const auto data = nlohmann::json::parse(file);

    std::map<std::string, int> out_of_scope;
    int in_scope = 0, passed = 0, comments = 0;
    for (const auto& test : data) {
        if (test.is_string()) {
            ++comments;
            continue;
        }
        const std::string input = test["input"].get<std::string>();
        if (const char* reason = out_of_scope_reason(test)) {
            ++out_of_scope[reason];
            continue;
        }
        ++in_scope;
        const auto parsed = parse(input);
        const bool expect_failure = test.value("failure", false);
        bool ok;
        std::string detail;
        if (expect_failure) {
            ok = !parsed.has_value();
            if (!ok) detail = "parsed as " + parsed->href() + ", expected failure";
        } else if (!parsed) {
            ok = false;
            detail = "failed, expected " + test["href"].get<std::string>();
        } else {
            const Parts got = parts_of(*parsed);
            const std::pair<const char*, const std::string*> fields[] = {
                {"href", &got.href},         {"protocol", &got.protocol}, {"username", &got.username},
                {"password", &got.password}, {"host", &got.host},         {"hostname", &got.hostname},
                {"port", &got.port},         {"pathname", &got.pathname}, {"search", &got.search},
                {"hash", &got.hash}};
            ok = true;
            for (const auto& [name, value] : fields) {
                if (test.contains(name) && test[name].get<std::string>() != *value) {
                    ok = false;
                    detail += std::string(name) + ": got \"" + *value + "\", expected \"" +
                              test[name].get<std::string>() + "\"; ";
                }
            }
        }
        if (ok) {
            ++passed;
        } else {
            ADD_FAILURE() << "input \"" << input << "\": " << detail;
        }
    }

    int out_total = 0;
    for (const auto& [reason, count] : out_of_scope) out_total += count;
    std::cout << "[conformance] " << in_scope << " cases in scope: " << passed << " passed, " << (in_scope - passed)
              << " failed\n";
    std::cout << "[conformance] " << out_total << " out of scope";
    for (const auto& [reason, count] : out_of_scope) std::cout << "; " << count << " " << reason;
    std::cout << "\n[conformance] " << comments << " comment entries\n";
    EXPECT_GT(in_scope, 500);  // the file is the full set, not a stub
}

TEST(UrlParse, HostForms) {
    const std::pair<const char*, const char*> cases[] = {
        // IPv4 in every legacy form serialises to the dotted address.
        {"http://127.1/", "127.0.0.1"},
        {"http://0x7f.1/", "127.0.0.1"},
        {"http://2130706433/", "127.0.0.1"},
        {"http://0177.0.0.1/", "127.0.0.1"},
        {"http://0x7F.0.0.01./", "127.0.0.1"},
        {"http://[0:0:0:0:0:0:0:1]/", "[::1]"},
        {"http://[::ffff:127.0.0.1]/", "[::ffff:7f00:1]"},
        {"http://[1:0:0:2:0:0:0:3]/", "[1:0:0:2::3]"},
        // Names: lower case, percent-decoded, international names in ASCII, trailing dot kept.
        {"HTTPS://Quelto.EXAMPLE/", "quelto.example"},
        {"https://quelto%2Eexample/", "quelto.example"},
        {"https://quelto.example./", "quelto.example."},
        {"https://B\xC3\xBC" "cher.example/", "xn--bcher-kva.example"},
        {"https://fa\xC3\x9F.example/", "xn--fa-hia.example"},
        {"https://Ex-.b\xC3\xBC" "cher\xE3\x80\x82" "example/", "ex-.xn--bcher-kva.example"},  // ASCII labels as they are
        {"https://\xEF\xBC\xA7\xEF\xBC\xAF\xEF\xBC\xAF.example/", "goo.example"},  // full-width letters are mapped
        {"https://quelto.example@evil.example/", "evil.example"},
        {"https://evil.example\\@quelto.example/", "evil.example"},
        {"https://quelto.ex\tam\nple/", "quelto.example"},
        {"foo://Host.Example/", "Host.Example"},  // opaque hosts keep their case
    };
    for (const auto& [input, host] : cases) {
        const auto url = parse(input);
        ASSERT_TRUE(url) << input;
        EXPECT_EQ(url->host.value_or("<none>"), host) << input;
    }
}

TEST(UrlParse, RejectsMalformedHosts) {
    for (const char* input : {"http://256.0.0.1/", "http://1.2.3.4.5/", "http://0x100000000/", "http://1.2.3.09/",
                              "http://[::1/", "http://[1::2::3]/", "http://[::1.2.3]/", "http://a b/",
                              "http://a%00b/", "http://a%25b/", "http:///", "http://user@/", "http://:80/",
                              "http://host:65536/", "http://host:8a/", "http://\xFF\xFE/", "http://%FF/",
                              "http://\xE2\x80\x8B\xC2\xAD/"}) {
        EXPECT_FALSE(parse(input)) << input;
    }
}

TEST(UrlParse, PathsAndParts) {
    const auto url = parse("  HTTPS://u:p@Quelto.Example:443/a/./b/../c%2e%2E/%2E?q=1 2#f g\n");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->username, "u");
    EXPECT_EQ(url->password, "p");
    EXPECT_FALSE(url->port);
    EXPECT_EQ(url->path, "/a/c%2e%2E/");
    EXPECT_EQ(url->query, "q=1%202");
    EXPECT_EQ(url->fragment, "f%20g");
    EXPECT_EQ(url->href(), "https://u:p@quelto.example/a/c%2e%2E/?q=1%202#f%20g");

    const auto tel = parse("tel:+90 (212) 555-12-12");
    ASSERT_TRUE(tel);
    EXPECT_TRUE(tel->opaque_path);
    EXPECT_FALSE(tel->host);
    EXPECT_EQ(tel->path, "+90 (212) 555-12-12");

    const auto file = parse("file:///C|/x/../..");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->href(), "file:///C:/");
}

TEST(UrlParse, LongInternationalNamesKeepEveryLabel) {
    // Longer than the 255 bytes DNS allows, which URLs do not limit; "\xE3\x80\x82" is an ideographic full stop.
    std::string input = "https://", expected;
    for (int i = 0; i < 30; ++i) {
        input += i == 0 ? "" : i % 2 ? "." : "\xE3\x80\x82";
        input += "\xC3\xBC" "aaaaaaaaaa";
        expected += (i == 0 ? "" : ".") + std::string("xn--aaaaaaaaaa-8db");
    }
    const auto url = parse(input + "/");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host, expected);
}

TEST(UrlParse, IllFormedUtf8BecomesReplacementCharacters) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://x/\xE2\x82z", "/%EF%BF%BDz"},                 // truncated sequence: one replacement
        {"http://x/\xC0\xAF", "/%EF%BF%BD%EF%BF%BD"},          // overlong "/": two bytes, two replacements
        {"http://x/\xED\xA0\x80", "/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},  // encoded surrogate
        {"http://x/\xF0\x9F\x98\x80", "/%F0%9F%98%80"},          // well-formed stays as it is
    };
    for (const auto& [input, path] : cases) {
        const auto url = parse(input);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->path, path);
    }
}

// Arbitrary bytes never crash the parser, and what it serialises parses back to the same URL.
TEST(UrlParse, ArbitraryInputRoundTrips) {
    std::mt19937 random(20261215);
    const std::string alphabet = "aZ09:/\\?#@[].%2eEfF-+ \t\n\x01\x7F\xC3\xA9\xFF" "xn--";
    const char* prefixes[] = {"", "http://", "https:", "file:", "foo:", "foo://", "tel:", "http://[", "http://0x"};
    int parsed_count = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string input = prefixes[random() % std::size(prefixes)];
        const int length = static_cast<int>(random() % 24);
        for (int k = 0; k < length; ++k) input += alphabet[random() % alphabet.size()];
        const auto url = parse(input);
        if (!url) continue;
        ++parsed_count;
        const auto again = parse(url->href());
        ASSERT_TRUE(again) << "input \"" << input << "\" gave " << url->href();
        EXPECT_EQ(again->href(), url->href()) << "input \"" << input << "\"";
    }
    EXPECT_GT(parsed_count, 1000);
}

}  // namespace

// The outside-link list: which texts may be handed to the desktop's default handler.
#include "quelto/external_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quelto/build_config.h"

namespace {

using quelto::accepts_external_url;
using quelto::ExternalLinkPolicy;

// The list as a build with the development settings makes it, spelled out so the table reads plainly.
ExternalLinkPolicy sample_policy() {
    return ExternalLinkPolicy{{"localhost", "127.0.0.1", "quelto.example", "www.quelto.example", "checkout.iyzipay.com",
                               "sandbox-checkout.iyzipay.com", "wa.me"}};
}

struct Case {
    std::string text;
    bool accepted;
    const char* why;
};

TEST(ExternalLinks, AcceptsOnlyListedWebHostsAndPhoneNumbers) {
    const Case cases[] = {
        {"https://quelto.example/magaza/42?tab=menu&x=%C3%A7#yorumlar", true, "vendor site, any path, query, fragment"},
        {"https://www.quelto.example/", true, "www name of the vendor site"},
        {"https://QUELTO.Example/Giris", true, "host case does not matter"},
        {"HTTPS://quelto.example", true, "scheme case does not matter"},
        {"http://quelto.example:8443/x", true, "any port"},
        {"https://quelto.example:443/", true, "default port written out"},
        {"http://localhost:3000/login", true, "development server"},
        {"http://localhost", true, "localhost without path"},
        {"http://127.0.0.1:8890/", true, "loopback address"},
        {"https://checkout.iyzipay.com/pay?token=abc", true, "payment page"},
        {"https://sandbox-checkout.iyzipay.com/", true, "payment test page"},
        {"https://wa.me/905551112233?text=Merhaba%20d%C3%BCnya", true, "chat link"},
        {"tel:+90 (555) 123-45-67", true, "number with spaces, brackets, plus and hyphens"},
        {"TEL:112", true, "scheme case does not matter"},

        // Other hosts, however close.
        {"https://api.quelto.example/", false, "other subdomain"},
        {"https://example/", false, "parent domain"},
        {"https://quelto.example.evil.test/", false, "vendor name as a prefix"},
        {"https://evilquelto.example/", false, "vendor name as a suffix"},
        {"https://quelto.example./", false, "trailing dot: another host for the exact comparison"},
        {"http://localhost./", false, "trailing dot on localhost"},
        {"http://[::1]/", false, "IPv6 loopback"},
        {"http://[::ffff:127.0.0.1]/", false, "IPv4-mapped IPv6 loopback"},
        {"http://127.0.0.2/", false, "other loopback address"},
        {"http://0.0.0.0/", false, "any address"},

        // The same listed host written so that readers of the text may disagree on where it goes.
        {"https://quelto.example@evil.test/", false, "listed name as user info"},
        {"https://evil.test@quelto.example/", false, "user info before a listed host"},
        {"https://user:secret@quelto.example/", false, "credentials"},
        {"https://evil.test\\@quelto.example/", false, "backslash ends the host for the parser"},
        {"https://quelto.example\\@evil.test/", false, "backslash: other readers see host evil.test"},
        {"https:\\\\quelto.example/", false, "backslashes as slashes"},
        {"https://quelto.example/a\\b", false, "backslash in the path"},
        {"https:quelto.example/", false, "missing slashes"},
        {"https:/quelto.example/", false, "one slash"},
        {"https:///quelto.example/", false, "three slashes"},
        {"https://quelto%2Eexample/", false, "percent-encoded dot"},
        {"https://%71uelto.example/", false, "percent-encoded letter"},
        {"https://\xEF\xBD\x91uelto.example/", false, "full-width letter that maps to q"},
        {"http://0x7f.0.0.1/", false, "hexadecimal loopback"},
        {"http://0177.0.0.1/", false, "octal loopback"},
        {"http://127.1/", false, "short loopback"},
        {"http://127.0.0.1./", false, "loopback with a trailing dot"},
        {"http://2130706433/", false, "loopback as one number"},
        {"https://quelto.ex\tample/", false, "tab inside the host"},
        {"https://quelto.example/\n", false, "newline at the end"},
        {"https://quelto.exa\r\nmple/", false, "newline inside the host"},
        {" https://quelto.example/", false, "leading space"},
        {"https://quelto.example/ ", false, "trailing space"},
        {"\x01https://quelto.example/", false, "leading control character"},
        {std::string("https://quelto.example/\0@evil.test", 34), false, "NUL inside"},
        {"https://quelto.example/\xFF", false, "ill-formed UTF-8"},

        // Other schemes and texts that are not absolute URLs.
        {"ftp://quelto.example/", false, "ftp"},
        {"ws://localhost/", false, "web socket"},
        {"file:///etc/passwd", false, "file"},
        {"mailto:destek@quelto.example", false, "mailto"},
        {"javascript:alert(1)", false, "javascript"},
        {"queltoui://localhost/index.html", false, "the shell's own scheme"},
        {"data:text/html,<script>alert(1)</script>", false, "data"},
        {"blob:https://quelto.example/0b6c", false, "blob"},
        {"quelto.example", false, "bare host name"},
        {"/magaza/42", false, "relative path"},
        {"//quelto.example/", false, "scheme-relative"},
        {"", false, "empty text"},
        {"https://quelto.example:65536/", false, "port out of range"},
        {"https://quelto.example:8o/", false, "port with a letter"},

        // Telephone numbers.
        {"tel:", false, "empty number"},
        {"tel:555.1234", false, "dot"},
        {"tel:555%201234", false, "percent-escape"},
        {"tel:+1-800-FLOWERS", false, "letters"},
        {"tel:*#06#", false, "service code"},
        {"tel:123#456", false, "fragment: the handler may dial what follows the #"},
        {"tel:123?call", false, "query"},
        {"tel://5551234", false, "number as a host"},
        {"tel:/5551234", false, "slash"},
        {"tel:555\n1234", false, "newline the parser would drop"},
        {"tel:5551234\t", false, "trailing tab"},
    };
    const ExternalLinkPolicy policy = sample_policy();
    for (const Case& c : cases) {
        EXPECT_EQ(accepts_external_url(c.text, policy), c.accepted) << c.why << ": \"" << c.text << "\"";
    }
}

TEST(ExternalLinks, BuildSettingsMakeTheList) {
    namespace build = quelto::build;
    const std::string vendor = build::kVendorDomain;
    const std::vector<std::string> expected = {"localhost",         "127.0.0.1",
                                               vendor,              "www." + vendor,
                                               build::kCheckoutHost, build::kCheckoutSandboxHost,
                                               build::kChatHost};
    const ExternalLinkPolicy policy = ExternalLinkPolicy::from_build_settings();
    EXPECT_EQ(policy.hosts, expected);
    for (const std::string& host : expected) {
        EXPECT_TRUE(accepts_external_url("https://" + host + "/path?q=1", policy)) << host;
        EXPECT_FALSE(accepts_external_url("https://sub." + host + "/", policy)) << host;
    }
}

TEST(ExternalLinks, EmptyListAcceptsNoWebLink) {
    const ExternalLinkPolicy empty;
    EXPECT_FALSE(accepts_external_url("http://localhost/", empty));
    EXPECT_TRUE(accepts_external_url("tel:112", empty));
}

}  // namespace

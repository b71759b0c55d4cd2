// The outside-link list. The text is handed to the desktop's handler exactly as received, so besides the
// parsed URL the text itself must say plainly what was checked: a handler that reads URLs with other rules
// than a browser must not land on a host the list never accepted.
#include "quelto/external_links.h"

#include <algorithm>

#include "quelto/build_config.h"
#include "quelto/url.h"
#include "url_text.h"

namespace quelto {
namespace {

using url::text::ascii_lower;
using url::text::iequals;

// Control characters are stripped or re-encoded by the parser, so a text holding them is not the text that
// was checked; leading and trailing spaces likewise.
bool is_plain_text(std::string_view text) {
    if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) return false;
    }
    return url::text::is_valid_utf8(text);
}

bool is_phone_number(std::string_view path) {
    if (path.empty()) return false;
    return std::all_of(path.begin(), path.end(), [](char c) {
        return url::text::is_ascii_digit(c) || c == ' ' || c == '(' || c == ')' || c == '+' || c == '-';
    });
}

// The text must spell the authority the parser found: "scheme://host[:port]" with no user info, no
// percent-escape, no backslash and no other form of the same host (numeric IPv4 forms, full-width
// letters, missing or extra slashes), so that every URL reader agrees on where the link goes.
bool spells_host_plainly(std::string_view text, const url::Url& parsed) {
    if (text.find('\\') != std::string_view::npos) return false;
    if (!parsed.username.empty() || !parsed.password.empty()) return false;
    const std::string prefix = parsed.scheme + "://";
    if (text.size() < prefix.size() || !iequals(text.substr(0, prefix.size()), prefix)) return false;
    std::string_view authority = text.substr(prefix.size());
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        const std::string_view port = authority.substr(colon + 1);
        if (!std::all_of(port.begin(), port.end(), [](char c) { return url::text::is_ascii_digit(c); })) return false;
        authority = authority.substr(0, colon);
    }
    return parsed.host && iequals(authority, *parsed.host);
}

}  // namespace

ExternalLinkPolicy ExternalLinkPolicy::from_build_settings() {
    const std::string vendor = build::kVendorDomain;
    ExternalLinkPolicy policy;
    for (std::string host : {std::string("localhost"), std::string("127.0.0.1"), vendor, "www." + vendor,
                             std::string(build::kCheckoutHost), std::string(build::kCheckoutSandboxHost),
                             std::string(build::kChatHost)}) {
        // The parser gives hosts in lower case; a setting written otherwise must still match.
        std::transform(host.begin(), host.end(), host.begin(), ascii_lower);
        if (!host.empty() && host != "www.") policy.hosts.push_back(std::move(host));
    }
    return policy;
}

bool accepts_external_url(std::string_view text, const ExternalLinkPolicy& policy) {
    if (!is_plain_text(text)) return false;
    const auto parsed = url::parse(text);
    if (!parsed) return false;

    if (parsed->scheme == "tel") {
        // The whole text reaches the telephony handler, which may dial what follows "?" or "#" too
        // ("#" ends service codes), so only a bare number passes.
        return !parsed->query && !parsed->fragment && is_phone_number(parsed->path);
    }
    if (parsed->scheme == "http" || parsed->scheme == "https") {
        if (!parsed->host) return false;
        const bool listed = std::find(policy.hosts.begin(), policy.hosts.end(), *parsed->host) != policy.hosts.end();
        return listed && spells_host_plainly(text, *parsed);
    }
    return false;
}

}  // namespace quelto

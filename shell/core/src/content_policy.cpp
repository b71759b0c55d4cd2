/*
 * Builds a Content-Security-Policy value as one string from a set of host names. The remote hosts
 * come from build constants; loopback_origins reduces URLs to the bare origins that
 * local_image_origins takes. with_script_sources later widens a finished policy by searching for
 * the literal script-src text, so it and content_security_policy must spell that directive alike.
 */
#include "quelto/content_policy.h"

#include <algorithm>

#include "quelto/build_config.h"
#include "quelto/url.h"

namespace quelto {

// The values are matched to members by position, so reordering the struct's members means
// reordering this list too.
ContentPolicySettings ContentPolicySettings::from_build_settings() {
    return {build::kVendorDomain, build::kTileHost, build::kAvatarHost, build::kUserContentHost, build::kImageHost,
            build::kProductDbHost, build::kProductImageHost};
}

std::vector<std::string> loopback_origins(const std::vector<std::string>& urls) {
    std::vector<std::string> origins;
    for (const auto& text : urls) {
        auto u = url::parse(text);
        if (!u || (u->scheme != "http" && u->scheme != "https") || !u->host) continue;
        // The host must match in full, so localhost.example.com is skipped.
        if (*u->host != "localhost" && *u->host != "127.0.0.1" && *u->host != "[::1]") continue;
        std::string origin = u->scheme + "://" + *u->host;
        if (u->port) origin += ":" + std::to_string(*u->port);
        if (std::find(origins.begin(), origins.end(), origin) == origins.end()) origins.push_back(origin);
    }
    return origins;
}

std::string content_security_policy(const ContentPolicySettings& s) {
    const std::string& d = s.vendor_domain;
    std::string policy;
    policy += "default-src 'self'; ";
    policy += "script-src 'self'; ";
    policy += "style-src 'self' 'unsafe-inline'; ";
    policy += "style-src-elem 'self' 'unsafe-inline'; ";
    // The directive stays open, without its semicolon, until the optional hosts below have been
    // appended.
    policy += "img-src 'self' asset: http://asset.localhost data:";
    for (const auto& origin : s.local_image_origins) policy += " " + origin;
    policy += " https://" + d +
              " https://*." + d + " https://*." + s.tile_host + " https://" + s.avatar_host + " https://*." +
              s.usercontent_host + " https://" + s.image_host;
    if (!s.product_image_host.empty()) policy += " https://" + s.product_image_host;
    policy += "; ";
    policy += "connect-src 'self' http://localhost:* http://127.0.0.1:* ws://localhost:* ws://127.0.0.1:* https://" +
              d + " https://*." + d + " wss://" + d + " wss://*." + d;
    // The catalog asks the product database directly when the marketplace does not know a barcode.
    if (!s.product_db_host.empty()) policy += " https://" + s.product_db_host;
    policy += "; ";
    policy += "font-src 'self' data:; ";
    policy += "frame-src 'none'; ";
    policy += "object-src 'none'; ";
    policy += "base-uri 'self'; ";
    policy += "form-action 'self'";
    return policy;
}

std::string with_script_sources(const std::string& policy, const std::string& sources) {
    if (sources.empty()) return policy;
    const std::string directive = "script-src 'self'";
    auto at = policy.find(directive);
    if (at == std::string::npos) return policy;
    std::string out = policy;
    // Inserting straight after 'self' keeps the new sources inside script-src, ahead of its
    // semicolon.
    out.insert(at + directive.size(), " " + sources);
    return out;
}

}  // namespace quelto

#include "quelto/content_policy.h"

#include "quelto/build_config.h"

namespace quelto {

ContentPolicySettings ContentPolicySettings::from_build_settings() {
    return {build::kVendorDomain, build::kTileHost, build::kAvatarHost, build::kUserContentHost, build::kImageHost,
            build::kProductDbHost, build::kProductImageHost};
}

std::string content_security_policy(const ContentPolicySettings& s) {
    const std::string& d = s.vendor_domain;
    std::string policy;
    policy += "default-src 'self'; ";
    policy += "script-src 'self'; ";
    policy += "style-src 'self' 'unsafe-inline'; ";
    policy += "style-src-elem 'self' 'unsafe-inline'; ";
    policy += "img-src 'self' asset: http://asset.localhost data: http://localhost:* http://127.0.0.1:* https://" + d +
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
    out.insert(at + directive.size(), " " + sources);
    return out;
}

}  // namespace quelto

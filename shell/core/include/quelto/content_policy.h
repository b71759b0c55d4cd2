// The content security policy sent with every HTML page of the front end.
#pragma once

#include <string>

namespace quelto {

struct ContentPolicySettings {
    std::string vendor_domain;
    std::string tile_host;         // map tiles: every subdomain is allowed
    std::string avatar_host;       // generated avatars
    std::string usercontent_host;  // account pictures: every subdomain is allowed
    std::string image_host;        // stock images
    std::string product_db_host;     // the public product database the barcode look-up asks (none when empty)
    std::string product_image_host;  // that database's pictures (none when empty)

    static ContentPolicySettings from_build_settings();
};

// The policy text: directives in fixed order separated by "; ", sources by single spaces.
std::string content_security_policy(const ContentPolicySettings& settings);

// The policy with extra script hash sources appended to script-src (each already "'sha256-…'").
std::string with_script_sources(const std::string& policy, const std::string& sources);

}  // namespace quelto

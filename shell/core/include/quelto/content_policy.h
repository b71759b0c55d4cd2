// The content security policy sent with every HTML page of the front end.
#pragma once

#include <string>
#include <vector>

namespace quelto {

struct ContentPolicySettings {
    std::string vendor_domain;
    std::string tile_host;         // map tiles: every subdomain is allowed
    std::string avatar_host;       // generated avatars
    std::string usercontent_host;  // account pictures: every subdomain is allowed
    std::string image_host;        // stock images
    std::string product_db_host;     // the public product database the barcode look-up asks (none when empty)
    std::string product_image_host;  // that database's pictures (none when empty)
    // The local marketplace's own origins ("http://127.0.0.1:4010"), whose uploads the pages show; no other
    // loopback server may serve the window a picture.
    std::vector<std::string> local_image_origins;

    static ContentPolicySettings from_build_settings();
};

// The origins of the loopback addresses among `urls` (the run-time API and socket settings), each once:
// "scheme://host[:port]" for http and https URLs on localhost, 127.0.0.1 or [::1]; anything else is left out.
std::vector<std::string> loopback_origins(const std::vector<std::string>& urls);

// The policy text: directives in fixed order separated by "; ", sources by single spaces.
std::string content_security_policy(const ContentPolicySettings& settings);

// The policy with extra script hash sources appended to script-src (each already "'sha256-…'").
std::string with_script_sources(const std::string& policy, const std::string& sources);

}  // namespace quelto

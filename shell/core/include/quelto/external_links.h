// The fixed list of outside URLs the shell hands to the desktop's default handler.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quelto {

struct ExternalLinkPolicy {
    // Exact hosts accepted for http and https.
    std::vector<std::string> hosts;

    // The list built from the build settings: localhost, 127.0.0.1, the vendor domain and its www name,
    // the payment provider's checkout hosts and the chat link host.
    static ExternalLinkPolicy from_build_settings();
};

// True when `text` parses as an absolute URL that the list accepts.
bool accepts_external_url(std::string_view text, const ExternalLinkPolicy& policy);

}  // namespace quelto

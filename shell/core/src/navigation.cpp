#include "quelto/navigation.h"

namespace quelto {

bool is_own_page(std::string_view page_uri, std::string_view own_prefix) {
    return !own_prefix.empty() && page_uri.starts_with(own_prefix);
}

// WebKit hands over parsed URLs, whose scheme is already in lower case.
bool may_show_document(std::string_view uri) { return !uri.starts_with("data:"); }

NavigationVerdict decide_navigation(std::string_view uri, std::string_view own_prefix, bool new_window,
                                    const ExternalLinkPolicy& outside_links) {
    if (!new_window) {
        if (is_own_page(uri, own_prefix)) return NavigationVerdict::stay;
        // Blank documents (script-made frames), data: and the program's own blob: URLs end as downloads
        // or as documents of the page's own making; none of them is an outside page. A data: document is
        // still refused when it comes to be shown (`may_show_document`).
        if (uri == "about:blank" || uri == "about:srcdoc" || uri.starts_with("data:")) return NavigationVerdict::stay;
        if (uri.starts_with("blob:") && is_own_page(uri.substr(5), own_prefix)) return NavigationVerdict::stay;
    }
    return accepts_external_url(uri, outside_links) ? NavigationVerdict::open_outside : NavigationVerdict::refuse;
}

}  // namespace quelto

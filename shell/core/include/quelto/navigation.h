// What the window does with a navigation of its page: the window shows only the program's own pages.
#pragma once

#include <string_view>

#include "quelto/external_links.h"

namespace quelto {

enum class NavigationVerdict {
    stay,          // the program's own page (or a blank or local document a page makes for itself): allowed
    open_outside,  // refused in the window; the outside-link list accepts it, so the user's browser opens it
    refuse,        // refused and logged; the panel stays where it was
};

// `uri` is the target of a navigation of the window's page; `own_prefix` the start of every own page
// ("queltoui://localhost/", or the development server). `new_window`: a new-window request or window.open,
// which never opens inside the program.
NavigationVerdict decide_navigation(std::string_view uri, std::string_view own_prefix, bool new_window,
                                    const ExternalLinkPolicy& outside_links);

// Whether the window may show the document a navigation it let through has fetched. A data: document may not:
// it has neither the content policy nor the bridge and could pose as the sign-in screen. Such a navigation is
// let through only so that a download link to data: can become a download, which never shows a document.
bool may_show_document(std::string_view uri);

// True when a page at `page_uri` is one of the program's own.
bool is_own_page(std::string_view page_uri, std::string_view own_prefix);

}  // namespace quelto

// The window's navigation rule: only own pages (and a page's own blank or local documents) stay, a new
// window never stays, and only what the outside-link list accepts is opened outside.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quelto/external_links.h"
#include "quelto/navigation.h"

using namespace quelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const ExternalLinkPolicy policy = ExternalLinkPolicy::from_build_settings();
    const bool new_window = data[0] & 1;
    const std::string_view own = (data[0] & 2) ? "http://localhost:8890/" : "queltoui://localhost/";
    const std::string_view uri(reinterpret_cast<const char*>(data + 1), size - 1);

    const NavigationVerdict verdict = decide_navigation(uri, own, new_window, policy);
    const bool accepted = accepts_external_url(uri, policy);
    if (verdict == NavigationVerdict::stay) {
        fuzz::check(!new_window, "a new window was allowed to open inside", uri);
        const bool own_kind = uri.starts_with(own) || uri == "about:blank" || uri == "about:srcdoc" ||
                              uri.starts_with("data:") || (uri.starts_with("blob:") && uri.substr(5).starts_with(own));
        fuzz::check(own_kind, "a page that is not the program's own stays in the window", uri);
    } else {
        fuzz::check((verdict == NavigationVerdict::open_outside) == accepted,
                    "opened outside disagrees with the outside-link list", uri);
    }
    return 0;
}

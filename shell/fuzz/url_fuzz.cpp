// The URL parser and the outside-link decision: a parsed URL serialises to a text that parses to itself,
// and an accepted outside link names, in its own text, a listed host that the serialised URL keeps.
#include <algorithm>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quelto/external_links.h"
#include "quelto/url.h"

using namespace quelto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const ExternalLinkPolicy policy = ExternalLinkPolicy::from_build_settings();

    const auto parsed = url::parse(text);
    if (parsed) {
        const std::string href = parsed->href();
        const auto again = url::parse(href);
        fuzz::check(again.has_value(), "a serialised URL does not parse", href);
        fuzz::check(again->href() == href, "serialise -> parse -> serialise is not stable", href + "\n" + again->href());
        fuzz::check(again->host == parsed->host, "the host changed on re-parsing", href);
    }

    if (accepts_external_url(text, policy)) {
        fuzz::check(parsed.has_value(), "an accepted link does not parse");
        if (parsed->scheme == "tel") return 0;
        fuzz::check(parsed->scheme == "http" || parsed->scheme == "https", "an accepted link of another scheme");
        fuzz::check(parsed->host && std::find(policy.hosts.begin(), policy.hosts.end(), *parsed->host) != policy.hosts.end(),
                    "an accepted link to an unlisted host", text);
        const auto again = url::parse(parsed->href());
        fuzz::check(again && again->host == parsed->host, "an accepted link re-parses to another host", text);
        // Read plainly, as a naive handler would: the text between "://" and the first of ":/?#".
        std::string_view rest = text.substr(text.find("://") + 3);
        std::string naive(rest.substr(0, rest.find_first_of(":/?#")));
        std::transform(naive.begin(), naive.end(), naive.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        fuzz::check(naive == *parsed->host, "a plain reading of an accepted link finds another host", text);
    }
    return 0;
}

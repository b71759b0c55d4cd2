/*
 * Answers the webview's page requests with files from the active UI patch or, failing that, from
 * the embedded assets. `handle_protocol_request` cuts the URI down to its path and tries
 * `from_patch` before the asset store; both look for the plain name, then an ".html" file, then a
 * folder's index page. A hit from either source goes through `served`, which sets the headers, and
 * a miss in both gives a 404. The active manifest is shared state, read under its lock.
 */
#include "quelto/protocol.h"

#include <array>
#include <optional>

#include "quelto/patch_store.h"
#include "quelto/shell.h"

namespace quelto {

namespace {

struct Served {
    std::string bytes;
    std::string mime;
};

ProtocolResponse not_found() {
    return {404, {{"Content-Type", "text/plain; charset=utf-8"}}, "Not found"};
}

// Header values the webview accepts: visible ASCII, space and tab.
bool valid_header_value(std::string_view value) {
    // CR and LF fail here, so a value cannot end its header line and begin another; bytes from
    // 0x7f up fail as well.
    for (char c : value) {
        auto u = static_cast<unsigned char>(c);
        if (!(u == '\t' || (u >= 0x20 && u < 0x7f))) return false;
    }
    return true;
}

ProtocolResponse served(Served file, const std::optional<std::string>& policy) {
    ProtocolResponse r;
    r.headers.emplace_back("Content-Type", file.mime);
    // Keeps the webview from storing the body, so a later load comes back here and meets the patch
    // that is active then.
    r.headers.emplace_back("Cache-Control", "no-store");
    if (file.mime.starts_with("text/html") && policy) r.headers.emplace_back("Content-Security-Policy", *policy);
    for (const auto& [name, value] : r.headers) {
        // A response that cannot be assembled is sent empty rather than half-formed.
        if (!valid_header_value(value)) return ProtocolResponse{200, {}, {}};
    }
    r.body = std::move(file.bytes);
    return r;
}

std::optional<Served> from_patch(Shell& shell, std::string_view path) {
    // The read lock is held until return, because `manifest` refers into the guarded value while
    // the object is read from disk. A lock that cannot be read counts as no patch, and the
    // embedded assets answer.
    auto guard = shell.ui_patch.active.read();
    if (!guard || !guard->has_value()) return std::nullopt;
    const UiManifest& manifest = **guard;

    std::string_view relative = path;
    while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
    std::vector<std::string> candidates;
    if (relative.empty()) {
        candidates.emplace_back("index.html");
    } else {
        // "/orders" asks for "orders", "orders.html" and "orders/index.html" in that order. These
        // names are only looked up in the manifest; the file on disk is found by its digest, so
        // the request path never becomes a disk path.
        candidates.emplace_back(relative);
        candidates.emplace_back(std::string(relative) + ".html");
        candidates.emplace_back(std::string(relative) + "/index.html");
    }
    auto root = patch_root(shell);
    if (!root) return std::nullopt;
    for (const std::string& candidate : candidates) {
        auto entry = manifest.files.find(candidate);
        if (entry == manifest.files.end()) continue;
        // Re-read and re-hash on every request: a file changed on disk is never served.
        if (auto bytes = read_verified_object(*root, entry->second.sha256)) {
            // The type comes from the candidate that matched: "/orders" served from "orders.html"
            // must be sent as HTML. An object that fails its check is passed over and the next
            // candidate tried.
            return Served{std::move(*bytes), std::string(patch_mime_type(candidate))};
        }
    }
    return std::nullopt;
}

}  // namespace

std::string uri_path(std::string_view uri) {
    std::string_view rest = uri;
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
        auto path_start = rest.find_first_of("/?#");
        rest.remove_prefix(path_start == std::string_view::npos ? rest.size() : path_start);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty()) return "/";
    return std::string(rest);
}

std::string_view patch_mime_type(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kTable{{
        {"html", "text/html; charset=utf-8"},
        {"js", "text/javascript; charset=utf-8"},
        {"mjs", "text/javascript; charset=utf-8"},
        {"css", "text/css; charset=utf-8"},
        {"json", "application/json; charset=utf-8"},
        {"map", "application/json; charset=utf-8"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"ico", "image/x-icon"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"txt", "text/plain; charset=utf-8"},
    }};
    auto dot = path.find_last_of('.');
    // Without a dot the whole path stands in for the extension, so a file named just "js" is typed
    // as a script. Only ASCII letters are lowered, which keeps the result independent of the
    // locale.
    std::string ext(dot == std::string_view::npos ? path : path.substr(dot + 1));
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const auto& [e, mime] : kTable) {
        if (e == ext) return mime;
    }
    return "application/octet-stream";
}

ProtocolResponse handle_protocol_request(Shell& shell, const AssetStore& assets, std::string_view uri) {
    const std::string path = uri_path(uri);

    // The entry page's policy goes with every HTML response, patch or embedded.
    const std::optional<std::string>& policy = assets.entry_policy();

    if (auto file = from_patch(shell, path)) return served(std::move(*file), policy);

    std::string relative = path;
    // A path of slashes alone has no other character to find; it is erased whole, and `name` then
    // becomes "index.html".
    relative.erase(0, relative.find_first_not_of('/') == std::string::npos ? relative.size()
                                                                           : relative.find_first_not_of('/'));
    const std::string name = relative.empty() ? "index.html" : relative;
    for (const std::string& ask : {name, relative + ".html", relative + "/index.html"}) {
        if (auto file = assets.get(ask)) return served(Served{std::move(file->bytes), std::move(file->mime)}, policy);
    }
    return not_found();
}

}  // namespace quelto

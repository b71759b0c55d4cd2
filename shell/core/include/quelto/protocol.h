// The handler of the "queltoui" scheme: every front-end file the webview asks for.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quelto/assets.h"

namespace quelto {

struct Shell;

struct ProtocolResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // in the order they are sent
    std::string body;
};

// Serves the file from the active patch when it is listed there and its object still hashes to the
// manifest's digest, from the embedded front end otherwise. Only the URI's path is used. Called on the
// thread that runs commands; reads UiPatchState under its read lock.
ProtocolResponse handle_protocol_request(Shell& shell, const AssetStore& assets, std::string_view uri);

// Content-Type of a file served from a patch, by the extension of the requested path.
std::string_view patch_mime_type(std::string_view path);

// The path of a URI of the scheme, without query and fragment; "/" when it has none.
std::string uri_path(std::string_view uri);

}  // namespace quelto

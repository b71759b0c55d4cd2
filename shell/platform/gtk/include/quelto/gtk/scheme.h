// The "queltoui" URI scheme: every request goes to one handler on the event loop's thread.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "quelto/gtk/compat.h"

namespace quelto::gtk {

struct SchemeResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

using SchemeHandler = std::function<SchemeResponse(const std::string& uri)>;

inline constexpr const char* kScheme = "queltoui";

// Registers the scheme as secure and CORS-enabled (so the page may call servers that accept its origin).
void register_scheme(WebKitWebContext* context, SchemeHandler handler);

}  // namespace quelto::gtk

/*
 * Answers requests for the program's own URI scheme inside WebKit. Each request goes to the
 * registered handler, whose response is checked as a whole, then copied into a stream, a status
 * and headers for WebKit. The handler lives on the heap for as long as the context keeps the
 * scheme.
 */
#include "quelto/gtk/scheme.h"

#include <libsoup/soup.h>

namespace quelto::gtk {

namespace {

bool valid_header_name(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        // Rejects control characters, space, DEL, non-ASCII bytes and the colon that would end the
        // name.
        if (c <= 0x20 || c >= 0x7f || c == ':') return false;
    }
    return true;
}

bool valid_header_value(const std::string& value) {
    for (unsigned char c : value) {
        // CR or LF would start another header line, and a NUL would cut the value short at
        // c_str().
        if (c == '\r' || c == '\n' || c == '\0') return false;
    }
    return true;
}

bool assemblable(const SchemeResponse& response) {
    for (const auto& [name, value] : response.headers) {
        if (!valid_header_name(name) || !valid_header_value(value)) return false;
    }
    return response.status >= 100 && response.status <= 599;
}

void handle(WebKitURISchemeRequest* request, gpointer data) {
    const auto& handler = *static_cast<SchemeHandler*>(data);
    SchemeResponse response = handler(webkit_uri_scheme_request_get_uri(request));
    // A response with a header that cannot be sent becomes an empty 200 rather than a failed load.
    if (!assemblable(response)) response = SchemeResponse{};

    // g_bytes_new copies the body, so the stream does not depend on `response`, which dies when
    // this function returns.
    GBytes* bytes = g_bytes_new(response.body.data(), response.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* out = webkit_uri_scheme_response_new(stream, static_cast<gint64>(response.body.size()));
    webkit_uri_scheme_response_set_status(out, static_cast<guint>(response.status), nullptr);

    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        // Header names are compared without case. A value of `text/html ; charset=utf-8` is cut at
        // the semicolon, then its trailing space is trimmed to leave `text/html`.
        if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
            // WebKit wants the bare type here; the parameters stay in the header.
            std::string type = value.substr(0, value.find(';'));
            while (!type.empty() && type.back() == ' ') type.pop_back();
            webkit_uri_scheme_response_set_content_type(out, type.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(out, headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, out);

    g_object_unref(out);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

void register_scheme(WebKitWebContext* context, SchemeHandler handler) {
    auto* data = new SchemeHandler(std::move(handler));
    webkit_web_context_register_uri_scheme(context, kScheme, handle, data,
                                           [](gpointer p) { delete static_cast<SchemeHandler*>(p); });
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    // Marked as secure so that WebKit does not treat its content as insecure beside https.
    webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
}

}  // namespace quelto::gtk

#include "quelto/json.h"

#include "json_builder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace quelto {

namespace {

// Strings at least this long that need no unescaping are lifted out before the parser sees the text: the parser
// reads strings one character at a time, which is most of the cost of an upload's Base64 text.
constexpr std::size_t kLongString = 64 * 1024;

struct LongString {
    std::size_t begin;  // the content, between the quotes
    std::size_t end;
};

struct Scan {
    int deepest = 0;
    std::vector<LongString> lifted;
};

bool json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Printable ASCII only: such a string means the same to every parser, with no escape, control character or
// UTF-8 sequence to check.
bool plain_ascii(const char* p, std::size_t n) {
    unsigned char low = 0x7f, high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        low = c < low ? c : low;
        high = c > high ? c : high;
    }
    return n == 0 || (low >= 0x20 && high < 0x7f);
}

// Nesting depth, counting brackets outside strings, and the long plain string values (not keys). Malformed
// text is left to the parser: the scan stops at an unterminated string.
Scan scan(std::string_view text) {
    Scan out;
    int depth = 0;
    const char* const base = text.data();
    const char* const end = base + text.size();
    for (const char* p = base; p < end; ++p) {
        switch (*p) {
            case '"': {
                const char* q = p + 1;
                bool escaped = false;
                for (;;) {
                    const auto* quote = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
                    if (quote == nullptr) return out;
                    const auto* slash = static_cast<const char*>(std::memchr(q, '\\', static_cast<std::size_t>(quote - q)));
                    if (slash == nullptr) {
                        q = quote;
                        break;
                    }
                    escaped = true;
                    q = slash + 2;
                    if (q > end) return out;
                }
                const std::size_t begin = static_cast<std::size_t>(p + 1 - base);
                const std::size_t length = static_cast<std::size_t>(q - (p + 1));
                if (!escaped && length >= kLongString && plain_ascii(p + 1, length)) {
                    const char* after = q + 1;
                    while (after < end && json_space(*after)) ++after;
                    if (after == end || *after != ':') out.lifted.push_back({begin, begin + length});
                }
                p = q;
                break;
            }
            case '[':
            case '{':
                out.deepest = std::max(out.deepest, ++depth);
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return out;
}

tl::expected<Json, std::string> parse_events(std::string_view text) {
    try {
        Json result;
        detail::MovingJsonBuilder builder(result);
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) return tl::unexpected(builder.error());
        return result;
    } catch (const Json::exception& e) {
        return tl::unexpected(std::string(e.what()));
    }
}

// A marker the text does not contain (printable, so the reduced text stays valid JSON): each lifted string is
// parsed as "<marker><index>" and put back afterwards.
std::string unused_marker(std::string_view text) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    for (;;) {
        char marker[40];
        std::snprintf(marker, sizeof marker, "~lift~%016llx~", static_cast<unsigned long long>(random()));
        if (text.find(marker) == std::string_view::npos) return marker;
    }
}

// Calls `take(index, slot)` for every string value that is a marker, in any order.
template <class Take>
void put_back(Json& value, const std::string& marker, Take&& take) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.size() > marker.size() && text.size() <= marker.size() + 9 && text.compare(0, marker.size(), marker) == 0) {
            std::size_t index = 0;
            for (std::size_t i = marker.size(); i < text.size(); ++i) {
                if (text[i] < '0' || text[i] > '9') return;
                index = index * 10 + static_cast<std::size_t>(text[i] - '0');
            }
            take(index, value);
        }
    } else if (value.is_structured()) {
        for (auto& element : value) put_back(element, marker, take);
    }
}

// With `owned`, the longest lifted string takes over the text's own buffer instead of being copied.
tl::expected<Json, std::string> parse(std::string_view text, std::string* owned, int max_depth) {
    const Scan found = scan(text);
    if (found.deepest > max_depth) return tl::unexpected(std::string("recursion limit exceeded"));
    if (found.lifted.empty()) return parse_events(text);

    const std::string marker = unused_marker(text);
    std::string reduced;
    std::size_t at = 0;
    for (std::size_t i = 0; i < found.lifted.size(); ++i) {
        reduced.append(text.substr(at, found.lifted[i].begin - at));
        reduced.append(marker).append(std::to_string(i));
        at = found.lifted[i].end;
    }
    reduced.append(text.substr(at));
    auto parsed = parse_events(reduced);
    // The exact message of a failure is the parser's own on the text as given.
    if (!parsed) return parse_events(text);

    std::size_t longest = 0;
    for (std::size_t i = 1; i < found.lifted.size(); ++i) {
        const auto& l = found.lifted;
        if (l[i].end - l[i].begin > l[longest].end - l[longest].begin) longest = i;
    }
    Json* longest_slot = nullptr;
    put_back(*parsed, marker, [&](std::size_t index, Json& slot) {
        if (index >= found.lifted.size()) return;
        if (owned != nullptr && index == longest) {
            longest_slot = &slot;
            return;
        }
        const auto& l = found.lifted[index];
        slot = std::string(text.substr(l.begin, l.end - l.begin));
    });
    if (longest_slot != nullptr) {
        // Every other lifted string has been copied out already, so the buffer may now be overwritten.
        const auto& l = found.lifted[longest];
        std::memmove(owned->data(), owned->data() + l.begin, l.end - l.begin);
        owned->resize(l.end - l.begin);
        *longest_slot = std::move(*owned);
    }
    return parsed;
}

}  // namespace

tl::expected<Json, std::string> parse_json(std::string_view text, int max_depth) { return parse(text, nullptr, max_depth); }

tl::expected<Json, std::string> parse_json_consuming(std::string&& text, int max_depth) {
    std::string_view view = text;
    return parse(view, &text, max_depth);
}

std::string dump_json(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string describe_json_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer `" + dump_json(value) + "`";
        case Json::value_t::number_float:
            return "floating point `" + dump_json(value) + "`";
        case Json::value_t::string:
            return "string " + dump_json(value);
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        default:
            return "value";
    }
}

}  // namespace quelto

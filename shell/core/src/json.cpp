#include "quelto/json.h"

#include "json_builder.h"

namespace quelto {

namespace {

// Nesting depth of a JSON text, counting brackets outside strings. Malformed text is left to the parser.
int max_nesting(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                deepest = std::max(deepest, ++depth);
                break;
            case ']':
            case '}':
                --depth;
                break;
            default:
                break;
        }
    }
    return deepest;
}

}  // namespace

tl::expected<Json, std::string> parse_json(std::string_view text, int max_depth) {
    if (max_nesting(text) > max_depth) {
        return tl::unexpected(std::string("recursion limit exceeded"));
    }
    try {
        Json result;
        detail::MovingJsonBuilder builder(result);
        if (!Json::sax_parse(text.begin(), text.end(), &builder)) return tl::unexpected(builder.error());
        return result;
    } catch (const Json::exception& e) {
        return tl::unexpected(std::string(e.what()));
    }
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

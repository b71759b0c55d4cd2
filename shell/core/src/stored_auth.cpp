/*
 * Converts a saved login between JSON and StoredAuth and checks it against limits. Reading stops
 * at the first value of a wrong type, then reports the first required field that is absent, and
 * passes that message up unchanged. Writing puts out absent optional values as null, which the
 * readers accept again. meets_session_limits is a separate step that reading does not run, so a
 * record that was read well can still fail it.
 */
#include "quelto/stored_auth.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quelto {

namespace {

using Reason = tl::unexpected<std::string>;

// Reason holds only the error side, so the same helper can be returned from readers with different
// result types.
Reason type_error(const Json& found, std::string_view expected) {
    return Reason("invalid type: " + describe_json_value(found) + ", expected " + std::string(expected));
}

Reason missing(std::string_view field) { return Reason("missing field `" + std::string(field) + "`"); }

tl::expected<std::string, std::string> read_string(const Json& v) {
    if (!v.is_string()) return type_error(v, "a string");
    return v.get<std::string>();
}

// Null gives an empty optional, but any other non-string value is still an error.
tl::expected<std::optional<std::string>, std::string> read_optional_string(const Json& v) {
    if (v.is_null()) return std::optional<std::string>{};
    auto s = read_string(v);
    if (!s) return Reason(s.error());
    return std::optional<std::string>(std::move(*s));
}

// Null and an empty array stay distinct: the first gives no list, the second a list with no
// entries. One item that is not a string fails the whole list.
tl::expected<std::optional<std::vector<std::string>>, std::string> read_optional_strings(const Json& v) {
    if (v.is_null()) return std::optional<std::vector<std::string>>{};
    if (!v.is_array()) return type_error(v, "a sequence");
    std::vector<std::string> out;
    out.reserve(v.size());
    for (const auto& item : v) {
        auto s = read_string(item);
        if (!s) return Reason(s.error());
        out.push_back(std::move(*s));
    }
    return std::optional<std::vector<std::string>>(std::move(out));
}

// Members are read in the order they appear; required ones still missing are reported afterwards,
// in the record's own order.
tl::expected<StoredUser, std::string> read_stored_user(const Json& v) {
    if (!v.is_object()) return type_error(v, "struct StoredUser");
    StoredUser user;
    // Flags record presence because an empty string is accepted here, so an empty field would not
    // prove that the key was absent.
    bool has_id = false, has_name = false, has_email = false, has_role = false;
    for (const auto& [key, value] : v.items()) {
        // createdAt must be a string when present, but it has no flag, so a record without it is
        // still read. Keys that match no branch are skipped.
        if (key == "_id" || key == "name" || key == "email" || key == "role" || key == "createdAt") {
            auto s = read_string(value);
            if (!s) return Reason(s.error());
            if (key == "_id") user._id = std::move(*s), has_id = true;
            else if (key == "name") user.name = std::move(*s), has_name = true;
            else if (key == "email") user.email = std::move(*s), has_email = true;
            else if (key == "role") user.role = std::move(*s), has_role = true;
            else user.createdAt = std::move(*s);
        } else if (key == "phone" || key == "avatar") {
            auto s = read_optional_string(value);
            if (!s) return Reason(s.error());
            (key == "phone" ? user.phone : user.avatar) = std::move(*s);
        } else if (key == "extraRoles") {
            auto list = read_optional_strings(value);
            if (!list) return Reason(list.error());
            user.extraRoles = std::move(*list);
        } else if (key == "isActive") {
            // Null is refused here, unlike in the optional fields. When the key is absent, the
            // value that StoredUser starts with stays.
            if (!value.is_boolean()) return type_error(value, "a boolean");
            user.isActive = value.get<bool>();
        }
    }
    if (!has_id) return missing("_id");
    if (!has_name) return missing("name");
    if (!has_email) return missing("email");
    if (!has_role) return missing("role");
    return user;
}

// Decodes one code point; nullopt for an invalid sequence (which then counts as content).
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) {
    // The caller must pass i below s.size(). Each path moves i forward by at least one, so a loop
    // over the text ends.
    auto b0 = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte give the length: 0x41 means 1, 0xC3 means 2, 0xE2 means 3 and
    // 0xF0 means 4. A continuation byte such as 0x80 gives 0 and is invalid.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return std::nullopt;
    }
    // Masks off the length bits: a two-byte lead keeps 0xFF >> 3 = 0x1F, a three-byte lead 0x0F.
    char32_t cp = len == 1 ? b0 : b0 & (0xFF >> (len + 1));
    for (int k = 1; k < len; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return std::nullopt;
        }
        // Each further byte adds six bits. For C2 A0 the lead leaves 0x02, and (0x02 << 6) | 0x20
        // gives 0xA0, the no-break space.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

bool is_white_space(char32_t c) {
    // The Unicode White_Space property.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Limits count bytes, not characters, so a letter that takes two bytes in UTF-8 counts twice.
bool within(std::string_view s, std::size_t max_bytes) { return s.size() <= max_bytes; }

bool optional_within(const std::optional<std::string>& s, std::size_t max_bytes) {
    return !s || within(*s, max_bytes);
}

}  // namespace

// Empty text is blank. The first code point that is not white space, or the first invalid byte,
// ends the scan with false.
bool is_blank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto cp = next_code_point(text, i);
        if (!cp || !is_white_space(*cp)) return false;
    }
    return true;
}

// The user object is read in full before its flag is set, so an error inside it is returned at
// once and "missing field `user`" is kept for an absent key.
tl::expected<StoredAuth, std::string> read_stored_auth(const Json& v) {
    if (!v.is_object()) return type_error(v, "struct StoredAuth");
    StoredAuth auth;
    bool has_user = false, has_token = false;
    for (const auto& [key, value] : v.items()) {
        if (key == "user") {
            auto user = read_stored_user(value);
            if (!user) return Reason(user.error());
            auth.user = std::move(*user);
            has_user = true;
        } else if (key == "token") {
            auto s = read_string(value);
            if (!s) return Reason(s.error());
            auth.token = std::move(*s);
            has_token = true;
        } else if (key == "refreshToken") {
            auto s = read_optional_string(value);
            if (!s) return Reason(s.error());
            auth.refreshToken = std::move(*s);
        }
    }
    if (!has_user) return missing("user");
    if (!has_token) return missing("token");
    return auth;
}

Json write_stored_auth(const StoredAuth& a) {
    const StoredUser& u = a.user;
    auto opt = [](const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); };
    Json user = Json::object();
    user["_id"] = u._id;
    user["name"] = u.name;
    user["email"] = u.email;
    user["phone"] = opt(u.phone);
    user["role"] = u.role;
    // An empty list is written as an empty array, not null, so the difference survives a round
    // trip.
    user["extraRoles"] = u.extraRoles ? Json(*u.extraRoles) : Json(nullptr);
    user["isActive"] = u.isActive;
    user["avatar"] = opt(u.avatar);
    user["createdAt"] = u.createdAt;
    Json out = Json::object();
    out["user"] = std::move(user);
    out["token"] = a.token;
    out["refreshToken"] = opt(a.refreshToken);
    return out;
}

// Required texts must be non-blank and within their limit; optional ones are checked only when
// present, and may be empty.
bool meets_session_limits(const StoredAuth& a) {
    static constexpr std::array<std::string_view, 4> kRoles = {"admin", "vendor", "branchAdmin", "businessAdmin"};
    const StoredUser& u = a.user;
    if (is_blank(a.token) || !within(a.token, 4096)) return false;
    if (!optional_within(a.refreshToken, 4096)) return false;
    if (is_blank(u._id) || !within(u._id, 64)) return false;
    if (is_blank(u.email) || !within(u.email, 320)) return false;
    if (is_blank(u.name) || !within(u.name, 200)) return false;
    // The role must equal one of the four names exactly, including case: "Admin" is refused.
    if (!within(u.role, 32) || std::find(kRoles.begin(), kRoles.end(), u.role) == kRoles.end()) return false;
    if (!optional_within(u.phone, 32)) return false;
    if (!optional_within(u.avatar, 2048)) return false;
    if (u.extraRoles) {
        // At most 8 extra roles of at most 32 bytes each are accepted; an absent list passes.
        if (u.extraRoles->size() > 8) return false;
        for (const auto& role : *u.extraRoles) {
            if (!within(role, 32)) return false;
        }
    }
    return true;
}

}  // namespace quelto

// Byte-level text helpers shared by the URL parser and the outside-link list.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quelto::url::text {

inline bool is_ascii_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_hex(int c) { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
inline bool is_c0_control_or_space(unsigned char c) { return c <= 0x20; }
inline bool is_ascii_tab_or_newline(unsigned char c) { return c == '\t' || c == '\n' || c == '\r'; }

inline char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

inline bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}

inline bool is_ascii(std::string_view s) {
    for (char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// The UTF-8 sequence at s[i]: its length when well-formed, otherwise the length of its maximal ill-formed
// part (at least 1), which a decoder turns into one U+FFFD. Overlong forms, surrogates and values above
// U+10FFFF are ill-formed.
struct Utf8Sequence {
    std::size_t length;
    bool valid;
};

inline Utf8Sequence utf8_sequence_at(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) return {1, true};
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {1, false};
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= s.size() || b(i + k) < low || b(i + k) > high) return {k, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

inline bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Sequence seq = utf8_sequence_at(s, i);
        if (!seq.valid) return false;
        i += seq.length;
    }
    return true;
}

// Ill-formed sequences become U+FFFD, as a web page's text never carries ill-formed UTF-8.
inline std::string replace_invalid_utf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Sequence seq = utf8_sequence_at(s, i);
        if (seq.valid) {
            out.append(s.substr(i, seq.length));
        } else {
            out += "\xEF\xBF\xBD";
        }
        i += seq.length;
    }
    return out;
}

// The parser's input: without leading and trailing C0 controls and spaces, and without any tab or newline.
inline std::string prepare_input(std::string_view input) {
    while (!input.empty() && is_c0_control_or_space(static_cast<unsigned char>(input.front()))) input.remove_prefix(1);
    while (!input.empty() && is_c0_control_or_space(static_cast<unsigned char>(input.back()))) input.remove_suffix(1);
    std::string out;
    out.reserve(input.size());
    for (char c : input) {
        if (!is_ascii_tab_or_newline(static_cast<unsigned char>(c))) out += c;
    }
    return replace_invalid_utf8(out);
}

}  // namespace quelto::url::text

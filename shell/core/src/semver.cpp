/*
 * Turns version text into a SemVer, prints it back and orders two versions. parse_semver cuts off
 * the build and pre-release parts before it reads the three numbers, and its errors quote the
 * whole input. Two comparisons are offered: compare_precedence leaves build metadata out, while
 * compare_versions uses it to break ties and then falls back to the exact identifier text. Nothing
 * is shared between calls.
 */
#include "quelto/semver.h"

#include <algorithm>
#include <charconv>

namespace quelto {

namespace {

bool is_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// After the digit check, from_chars can fail only when the value does not fit 64 bits, so that is
// the one cause behind "too large". "0" passes and "01" does not.
tl::expected<std::uint64_t, std::string> parse_number(std::string_view s, const char* what) {
    if (!is_digits(s)) return tl::unexpected(std::string(what) + " is not a number");
    if (s.size() > 1 && s.front() == '0') return tl::unexpected(std::string(what) + " has a leading zero");
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return tl::unexpected(std::string(what) + " is too large");
    return value;
}

// Takes one identifier per pass, up to the next dot or the end. Empty input, "a..b" and a trailing
// dot each produce an empty piece and are refused.
tl::expected<std::vector<std::string>, std::string> parse_identifiers(std::string_view s, bool pre) {
    std::vector<std::string> out;
    while (true) {
        auto dot = s.find('.');
        std::string_view id = s.substr(0, dot);
        if (id.empty()) return tl::unexpected(std::string("empty identifier"));
        if (!std::all_of(id.begin(), id.end(), is_identifier_char)) {
            return tl::unexpected("invalid character in identifier `" + std::string(id) + "`");
        }
        // Only all-digit identifiers are affected: "01" fails, while "0" and "0a" pass. Build
        // metadata comes in with pre false and may keep its zeros.
        if (pre && is_digits(id) && id.size() > 1 && id.front() == '0') {
            return tl::unexpected("leading zero in pre-release identifier `" + std::string(id) + "`");
        }
        out.emplace_back(id);
        if (dot == std::string_view::npos) return out;
        s.remove_prefix(dot + 1);
    }
}

// Numeric identifiers compare by value (leading zeros, allowed in build metadata, do not change it).
std::strong_ordering compare_numeric(std::string_view a, std::string_view b) {
    // Keeps the last digit, so "000" becomes "0" and not empty text.
    auto strip = [](std::string_view s) {
        while (s.size() > 1 && s.front() == '0') s.remove_prefix(1);
        return s;
    };
    a = strip(a);
    b = strip(b);
    // With the zeros gone, more digits means a larger number, and equal lengths compare correctly
    // as text. "10" beats "9" this way, and no length can overflow.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
}

std::strong_ordering compare_identifiers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const bool an = is_digits(a[i]);
        const bool bn = is_digits(b[i]);
        std::strong_ordering c = std::strong_ordering::equal;
        if (an && bn) {
            c = compare_numeric(a[i], b[i]);
        } else if (an != bn) {
            // A numeric identifier ranks below one with letters or hyphens: "1" comes before
            // "alpha".
            c = an ? std::strong_ordering::less : std::strong_ordering::greater;
        } else {
            c = a[i].compare(b[i]) <=> 0;
        }
        if (c != 0) return c;
    }
    // When the shared part is equal, the shorter list ranks lower: "alpha" comes before "alpha.1".
    return a.size() <=> b.size();
}

std::string join(const std::vector<std::string>& ids) {
    std::string out;
    for (const auto& id : ids) {
        if (!out.empty()) out += '.';
        out += id;
    }
    return out;
}

}  // namespace

std::string SemVer::text() const {
    std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre.empty()) out += "-" + join(pre);
    if (!build.empty()) out += "+" + join(build);
    return out;
}

tl::expected<SemVer, std::string> parse_semver(std::string_view text) {
    SemVer v;
    std::string_view core = text;
    std::string_view build_text;
    bool has_build = false;
    // The plus must be cut before the dash is searched, because build metadata may hold dashes:
    // "1.0.0+a-b" has no pre-release. The flag lets "1.0.0+" fail on its empty identifier instead
    // of passing as "1.0.0".
    if (auto plus = core.find('+'); plus != std::string_view::npos) {
        build_text = core.substr(plus + 1);
        core = core.substr(0, plus);
        has_build = true;
    }
    std::string_view pre_text;
    bool has_pre = false;
    if (auto dash = core.find('-'); dash != std::string_view::npos) {
        pre_text = core.substr(dash + 1);
        core = core.substr(0, dash);
        has_pre = true;
    }
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    const char* names[] = {"major version", "minor version", "patch version"};
    for (int i = 0; i < 3; ++i) {
        auto dot = core.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) {
            return tl::unexpected("`" + std::string(text) + "` is not major.minor.patch");
        }
        auto n = parse_number(core.substr(0, dot), names[i]);
        if (!n) return tl::unexpected("`" + std::string(text) + "`: " + n.error());
        *parts[i] = *n;
        core.remove_prefix(dot == std::string_view::npos ? core.size() : dot + 1);
    }
    if (has_pre) {
        auto ids = parse_identifiers(pre_text, true);
        if (!ids) return tl::unexpected("`" + std::string(text) + "`: pre-release: " + ids.error());
        v.pre = std::move(*ids);
    }
    if (has_build) {
        auto ids = parse_identifiers(build_text, false);
        if (!ids) return tl::unexpected("`" + std::string(text) + "`: build metadata: " + ids.error());
        v.build = std::move(*ids);
    }
    return v;
}

std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b) {
    if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0) return c;
    // With equal numbers, a pre-release comes before its release: "1.0.0-rc" is less than "1.0.0".
    if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    return compare_identifiers(a.pre, b.pre);
}

std::strong_ordering compare_versions(const SemVer& a, const SemVer& b) {
    if (auto c = compare_precedence(a, b); c != 0) return c;
    if (auto c = compare_identifiers(a.build, b.build); c != 0) return c;
    // "1.0.0+01" and "1.0.0+1" are different builds: the text decides.
    if (auto c = a.build <=> b.build; c != 0) return c;
    // Parsed pre-releases have no leading zeros, so this can differ only for a SemVer filled in by
    // hand, such as "01" against "1".
    return a.pre <=> b.pre;
}

}  // namespace quelto

// WHATWG URL parsing for absolute URLs: the state machine without a base URL or state override, and the
// host parser (domains through libidn2, IPv4 in its legacy forms, IPv6, opaque hosts).
#include "quelto/url.h"

#include <idn2.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "url_text.h"

namespace quelto::url {
namespace {

using text::is_ascii_alpha;
using text::is_ascii_digit;
using text::ascii_lower;
using text::iequals;
using text::is_ascii_hex;

// Parsing walks a cleaned copy of the input byte by byte through a set of states that share one
// position, one scratch buffer and the result being built. Each state gathers text until a
// delimiter, then checks, encodes and stores it; host text takes a side path that ends in a
// bracketed IPv6 address, a dotted IPv4 address, an ASCII domain or an opaque string. Path
// segments are kept apart until the end so that dot segments can remove earlier ones. A failure at
// any step gives an empty optional and no partial result. Serializing joins the stored parts again
// without further encoding, since they were encoded when stored.
constexpr int kEof = -1;

// Takes an int so that kEof can be passed straight in: -1 lies outside the tested ranges and gives
// false.
bool is_ascii_alnum(int c) { return is_ascii_alpha(c) || is_ascii_digit(c); }

std::string ascii_lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Percent-encoding. Input is UTF-8, so encoding each byte of a code point is the same as encoding the code
// point: every byte of a non-ASCII character is >= 0x80 and lies in every set.

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

// The first test settles controls, 0x7F and non-ASCII bytes for every set, so the switch deals
// with printable ASCII only. '%' is in none of the sets, which lets existing escapes through
// unchanged: "%41" stays "%41" and does not become "%2541".
bool in_encode_set(unsigned char b, EncodeSet set) {
    if (b < 0x20 || b > 0x7E) return true;
    switch (set) {
        case EncodeSet::C0Control:
            return false;
        case EncodeSet::Fragment:
            return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
        case EncodeSet::Query:
            return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>';
        case EncodeSet::SpecialQuery:
            return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>' || b == '\'';
        case EncodeSet::Path:
            return b == ' ' || b == '"' || b == '#' || b == '<' || b == '>' || b == '?' || b == '^' || b == '`' ||
                   b == '{' || b == '}';
        case EncodeSet::Userinfo:
            return in_encode_set(b, EncodeSet::Path) || b == '/' || b == ':' || b == ';' || b == '=' || b == '@' ||
                   (b >= '[' && b <= '^') || b == '|';
    }
    return true;
}

// The byte must arrive as unsigned char, because a negative value would index before the start of
// kHex. For example 0xE9 splits into 14 and 9 and is written as "%E9".
void append_encoded(std::string& out, unsigned char b, EncodeSet set) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (in_encode_set(b, set)) {
        out += '%';
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    } else {
        out += static_cast<char>(b);
    }
}

// Returns -1 for a non-hex character; parse_ipv4_number relies on this to reject one with the same
// test that checks the radix.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // A '%' without two hex digits after it is copied as it stands. Decoded output is not
        // scanned again, so "%2541" becomes "%41" and not "A".
        if (in[i] == '%' && i + 2 < in.size() && is_ascii_hex(in[i + 1]) && is_ascii_hex(in[i + 2])) {
            out += static_cast<char>(hex_value(in[i + 1]) * 16 + hex_value(in[i + 2]));
            i += 2;
        } else {
            out += in[i];
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Schemes

std::optional<std::uint16_t> default_port(std::string_view scheme) {
    // The comparison is case-sensitive, which works because the Scheme state has already
    // lower-cased the name. "file" is special but has no default port here.
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return std::nullopt;
}

// The answer is kept in Parser::special_ and changes several rules: a backslash counts as a slash,
// the host is parsed as a domain, and the query also encodes the apostrophe.
bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

// ---------------------------------------------------------------------------------------------------------
// Hosts

bool is_forbidden_host_code_point(unsigned char c) {
    // '%' is missing from this list on purpose of the opaque host path, where escapes remain in
    // the host; the domain check below adds it.
    switch (c) {
        case 0x00: case '\t': case '\n': case '\r': case ' ': case '#': case '/': case ':': case '<': case '>':
        case '?': case '@': case '[': case '\\': case ']': case '^': case '|':
            return true;
        default:
            return false;
    }
}

// Domains are checked after percent-decoding, so a '%' that is still there is refused: "a%2525b"
// decodes once to "a%25b" and fails.
bool is_forbidden_domain_code_point(unsigned char c) {
    return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// Gives one part more than there are dots, so the result is never empty and back() can be used on
// it: "a.b." gives "a", "b" and "". The parts are views into s, whose storage must outlive them.
std::vector<std::string_view> split_on_dots(std::string_view s) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = s.find('.', start);
        if (dot == std::string_view::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, dot - start));
        start = dot + 1;
    }
}

// Values above 2^32 are failures anyway, so parsing saturates instead of overflowing.
constexpr std::uint64_t kIpv4NumberCap = std::uint64_t{1} << 40;

// Reads one number in decimal, octal or hex by its prefix: "0x7f" gives 127 and "010" gives 8,
// while "08" fails because 8 is not an octal digit. A lone "0" is too short for the octal branch
// and is read as decimal.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view in) {
    if (in.empty()) return std::nullopt;
    int radix = 10;
    if (in.size() >= 2 && in[0] == '0' && (in[1] == 'x' || in[1] == 'X')) {
        radix = 16;
        in.remove_prefix(2);
    } else if (in.size() >= 2 && in[0] == '0') {
        radix = 8;
        in.remove_prefix(1);
    }
    // Only a bare "0x" or "0X" gets here, and it counts as zero.
    if (in.empty()) return 0;
    std::uint64_t value = 0;
    for (char c : in) {
        const int digit = hex_value(c);
        if (digit < 0 || digit >= radix) return std::nullopt;
        value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
        // Clamping after each digit keeps the value at or below 2^40, so the next step reaches at
        // most 2^40 * 16 + 15, well within 64 bits. The clamped value still exceeds the largest
        // limit in parse_ipv4, 2^32.
        if (value > kIpv4NumberCap) value = kIpv4NumberCap;
    }
    return value;
}

// A domain whose last label is a number must be an IPv4 address (or fail), so that "0x7f.1" and
// "1.2.3.4." cannot pass as names.
bool ends_in_a_number(std::string_view domain) {
    auto parts = split_on_dots(domain);
    if (parts.back().empty()) {
        // A single empty part means the domain itself is empty; popping it would leave nothing for
        // back() to read. Otherwise one trailing dot is ignored.
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), [](char c) { return is_ascii_digit(c); })) {
        return true;
    }
    return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view in) {
    auto parts = split_on_dots(in);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<std::uint64_t> numbers;
    for (std::string_view part : parts) {
        auto n = parse_ipv4_number(part);
        if (!n) return std::nullopt;
        numbers.push_back(*n);
    }
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    // The last number has 5 - n bytes to itself: for two numbers the limit is 2^24, for four it is
    // 256. Staying below it means the sum that follows cannot overlap the leading bytes.
    const std::uint64_t limit = std::uint64_t{1} << (8 * (5 - numbers.size()));
    if (numbers.back() >= limit) return std::nullopt;
    std::uint64_t address = numbers.back();
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xFF);
        if (shift > 0) out += '.';
    }
    return out;
}

// Fills the pieces from the left and remembers in compress the slot just after a "::"; the pieces
// found after it are moved to the right end once the input is used up. The caller strips the
// brackets first.
std::optional<std::array<std::uint16_t, 8>> parse_ipv6(std::string_view in) {
    std::array<std::uint16_t, 8> address{};
    std::size_t piece = 0;
    std::optional<std::size_t> compress;
    std::size_t p = 0;
    // The cast to unsigned char keeps byte 0xFF apart from kEof, which is -1. Reading past the end
    // gives kEof, so looking ahead needs no bounds check.
    auto at = [&](std::size_t i) -> int { return i < in.size() ? static_cast<unsigned char>(in[i]) : kEof; };

    // An address may start with "::" but not with a single colon. The "::" takes up a slot of its
    // own, hence the increment before compress is set.
    if (at(p) == ':') {
        if (at(p + 1) != ':') return std::nullopt;
        p += 2;
        ++piece;
        compress = piece;
    }
    while (at(p) != kEof) {
        if (piece == 8) return std::nullopt;
        // A colon at the start of a piece is the second one of a "::", as the first was consumed
        // after the previous piece. A second "::" would make the number of zeros ambiguous and is
        // refused.
        if (at(p) == ':') {
            if (compress) return std::nullopt;
            ++p;
            ++piece;
            compress = piece;
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        // Stops after four hex digits; a fifth digit is then neither a dot, a colon nor the end,
        // and fails below.
        while (length < 4 && at(p) != kEof && is_ascii_hex(at(p))) {
            value = value * 0x10 + static_cast<unsigned>(hex_value(static_cast<char>(at(p))));
            ++p;
            ++length;
        }
        if (at(p) == '.') {
            // Embedded IPv4 address in the last two pieces.
            if (length == 0) return std::nullopt;
            p -= length;
            // The four decimal numbers need two free pieces, so they can start at piece 6 at the
            // latest.
            if (piece > 6) return std::nullopt;
            std::size_t numbers_seen = 0;
            while (at(p) != kEof) {
                std::optional<unsigned> ipv4_piece;
                // Every number but the first needs a dot before it. After the fourth number this
                // branch refuses whatever follows.
                if (numbers_seen > 0) {
                    if (at(p) == '.' && numbers_seen < 4) {
                        ++p;
                    } else {
                        return std::nullopt;
                    }
                }
                if (at(p) == kEof || !is_ascii_digit(at(p))) return std::nullopt;
                while (at(p) != kEof && is_ascii_digit(at(p))) {
                    const unsigned number = static_cast<unsigned>(at(p) - '0');
                    // The optional tells "no digit yet" from a value of 0, so "0" is accepted
                    // while "01" is refused for its leading zero.
                    if (!ipv4_piece) {
                        ipv4_piece = number;
                    } else if (*ipv4_piece == 0) {
                        return std::nullopt;
                    } else {
                        ipv4_piece = *ipv4_piece * 10 + number;
                    }
                    // Checked after each digit, so the value is at most 255 before it is
                    // multiplied again and a long run of digits cannot overflow.
                    if (*ipv4_piece > 255) return std::nullopt;
                    ++p;
                }
                // Two numbers share one piece, the first ending up in the high byte. This relies
                // on the array starting out as zeros.
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece;
            }
            if (numbers_seen != 4) return std::nullopt;
            break;
        }
        if (at(p) == ':') {
            ++p;
            // A single colon at the end, as in "1:", has no piece after it. For "1::" the next
            // character is the second colon, so the check passes.
            if (at(p) == kEof) return std::nullopt;
        } else if (at(p) != kEof) {
            return std::nullopt;
        }
        address[piece] = static_cast<std::uint16_t>(value);
        ++piece;
    }
    if (compress) {
        // Moves the pieces after "::" to the end, last one first, and swaps zeros into their
        // place. For "1::2", piece is 3 and compress is 2, so one swap exchanges slots 7 and 2,
        // giving 1, six zeros and 2.
        std::size_t swaps = piece - *compress;
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[*compress + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return std::nullopt;
    }
    return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
    // Compress the first longest run of two or more zero pieces.
    std::size_t best_start = 8, best_length = 1;
    // best_length starts at 1, so a single zero piece is not compressed, and the strict comparison
    // keeps the first of two equal runs. best_start stays 8, an index the output loop does not
    // reach, when there is nothing to compress.
    for (std::size_t i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < 8 && address[j] == 0) ++j;
        if (j - i > best_length) {
            best_start = i;
            best_length = j - i;
        }
        i = j;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "[";
    bool ignore_zero = false;
    for (std::size_t i = 0; i < 8; ++i) {
        if (ignore_zero && address[i] == 0) continue;
        ignore_zero = false;
        if (i == best_start) {
            // The piece before the run has already written its own colon, so one more completes
            // "::"; at index 0 both are needed. The pieces 1, six zeros and 2 come out as
            // "[1::2]".
            out += (i == 0) ? "::" : ":";
            ignore_zero = true;
            continue;
        }
        std::string piece;
        unsigned value = address[i];
        // Digits are produced from the lowest up, hence the insertion at the front. The do-while
        // makes a zero piece print as "0" instead of nothing.
        do {
            piece.insert(piece.begin(), kHex[value & 0xF]);
            value >>= 4;
        } while (value != 0);
        out += piece;
        if (i != 7) out += ':';
    }
    out += ']';
    return out;
}

// Characters that transitional and non-transitional processing treat differently.
bool has_deviation_character(std::string_view utf8) {
    // Plain byte search is enough: in valid UTF-8 the encoding of one character cannot match
    // starting in the middle of another.
    static constexpr std::string_view kDeviations[] = {"\xC3\x9F", "\xCF\x82", "\xE2\x80\x8C", "\xE2\x80\x8D",
                                                       "\xE1\xBA\x9E"};
    for (std::string_view d : kDeviations) {
        if (utf8.find(d) != std::string_view::npos) return true;
    }
    return false;
}

// Callers must rule out NUL bytes, since c_str() would end the name at the first one. The flags
// choose the IDNA processing, and error, when given, receives the libidn2 code on success too.
std::optional<std::string> idna_to_ascii(const std::string& domain, int flags, int* error = nullptr) {
    char* out = nullptr;
    const int rc = idn2_to_ascii_8z(domain.c_str(), &out, flags);
    // The buffer belongs to libidn2 and must go back through idn2_free. Taking ownership before
    // the result is checked covers every return, and the text is copied into a std::string before
    // the release.
    const std::unique_ptr<char, decltype(&idn2_free)> owned(out, &idn2_free);
    if (error != nullptr) *error = rc;
    if (rc != IDN2_OK || out == nullptr) return std::nullopt;
    return std::string(out);
}

// error must not be null, as it is read to decide on the retry. Only IDN2_DISALLOWED is retried,
// and the second call overwrites the code.
std::optional<std::string> idna_convert(const std::string& label, int* error) {
    auto ascii = idna_to_ascii(label, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT, error);
    if (!ascii && *error == IDN2_DISALLOWED && !has_deviation_character(label)) {
        // libidn2 also applies the stricter IDNA2008 repertoire (it refuses symbols such as U+2603 that
        // browsers accept). Without deviation characters, transitional processing maps exactly as
        // non-transitional processing does, and skips that repertoire check.
        ascii = idna_to_ascii(label, IDN2_TRANSITIONAL | IDN2_NFC_INPUT, error);
    }
    return ascii;
}

std::optional<std::string> domain_to_ascii(const std::string& domain) {
    // Label by label, splitting also on the ideographic and full-width full stops that the mapping turns
    // into ".": ASCII labels are only lower-cased, as browsers do, the others go through libidn2. This also
    // frees long names from libidn2's DNS limit of 255 bytes, which URLs do not have.
    std::string dotted = domain;
    for (std::string_view stop : {"\xE3\x80\x82", "\xEF\xBC\x8E", "\xEF\xBD\xA1"}) {
        // Each stop shrinks to a single byte, so the search resumes at at + 1, directly after the
        // new dot.
        for (auto at = dotted.find(stop); at != std::string::npos; at = dotted.find(stop, at + 1)) {
            dotted.replace(at, stop.size(), ".");
        }
    }
    std::string result;
    bool first = true;
    for (std::string_view label : split_on_dots(dotted)) {
        // The flag is needed because result may still be empty after an empty first label: ".a"
        // must keep its dot. Empty labels pass through here, so "a..b" is unchanged.
        if (!first) result += '.';
        first = false;
        if (text::is_ascii(label)) {
            result += ascii_lowercase(label);
            continue;
        }
        if (label.find('\0') != std::string_view::npos) return std::nullopt;  // libidn2 reads C strings
        int error = IDN2_OK;
        auto converted = idna_convert(std::string(label), &error);
        if (!converted) return std::nullopt;
        result += ascii_lowercase(*converted);
    }
    if (result.empty()) return std::nullopt;
    // Runs on the converted text, so it catches forbidden characters produced by percent-decoding
    // or by the mapping as well as those that were in the input.
    for (char c : result) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return result;
}

// Unlike a domain, an opaque host is neither decoded nor lower-cased, and an empty one is allowed.
// Non-ASCII bytes and the controls that are not forbidden are percent-encoded.
std::optional<std::string> parse_opaque_host(std::string_view in) {
    std::string out;
    for (char c : in) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) return std::nullopt;
        append_encoded(out, static_cast<unsigned char>(c), EncodeSet::C0Control);
    }
    return out;
}

std::optional<std::string> parse_host(std::string_view in, bool is_opaque) {
    if (!in.empty() && in.front() == '[') {
        if (in.size() < 2 || in.back() != ']') return std::nullopt;
        auto address = parse_ipv6(in.substr(1, in.size() - 2));
        if (!address) return std::nullopt;
        return serialize_ipv6(*address);
    }
    if (is_opaque) return parse_opaque_host(in);
    // Invalid UTF-8 after decoding becomes U+FFFD, which the IDNA mapping refuses.
    const std::string domain = text::replace_invalid_utf8(percent_decode(in));
    auto ascii = domain_to_ascii(domain);
    if (!ascii) return std::nullopt;
    // Must follow domain_to_ascii, so that escaped or mapped digits and dots are seen in their
    // final form. Once the last label looks numeric, a failed IPv4 parse fails the host.
    if (ends_in_a_number(*ascii)) {
        auto address = parse_ipv4(*ascii);
        if (!address) return std::nullopt;
        return serialize_ipv4(*address);
    }
    return ascii;
}

// ---------------------------------------------------------------------------------------------------------
// Paths

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// The stricter form, with ':' only. The Path state rewrites "C|" to "C:" when it stores the
// segment, so shorten_path can test stored segments with this one.
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}

// Escaped dots have to be recognised here because the path is not percent-decoded; otherwise
// "%2e%2e" would be stored as an ordinary segment.
bool is_single_dot_segment(std::string_view s) { return s == "." || iequals(s, "%2e"); }

bool is_double_dot_segment(std::string_view s) {
    return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

// ---------------------------------------------------------------------------------------------------------
// The state machine

enum class State {
    SchemeStart,
    Scheme,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    PathOrAuthority,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

// Good for a single run(): the position, flags and buffer are not reset, and the result is moved
// out at the end.
class Parser {
public:
    explicit Parser(std::string input) : in_(std::move(input)) {}

    std::optional<Url> run() {
        State state = State::SchemeStart;
        // Each pass handles the character at p_ and then advances. A state that does --p_ hands
        // the same character to the next state, and one that does ++p_ skips a character. The end
        // of input is handled as a character of its own, kEof, so that the last state can flush
        // its text.
        for (;; ++p_) {
            const int c = at(p_);
            switch (state) {
                case State::SchemeStart:
                    if (!is_ascii_alpha(c)) return std::nullopt;  // no scheme: relative, and there is no base
                    buffer_ += ascii_lower(static_cast<char>(c));
                    state = State::Scheme;
                    break;

                case State::Scheme:
                    if (is_ascii_alnum(c) || c == '+' || c == '-' || c == '.') {
                        buffer_ += ascii_lower(static_cast<char>(c));
                    } else if (c == ':') {
                        url_.scheme = std::move(buffer_);
                        buffer_.clear();
                        special_ = is_special_scheme(url_.scheme);
                        if (url_.scheme == "file") {
                            state = State::File;
                        } else if (special_) {
                            state = State::SpecialAuthoritySlashes;
                        } else if (at(p_ + 1) == '/') {
                            state = State::PathOrAuthority;
                            ++p_;
                        } else {
                            url_.opaque_path = true;
                            state = State::OpaquePath;
                        }
                    } else {
                        return std::nullopt;
                    }
                    break;

                case State::SpecialAuthoritySlashes:
                    // Missing slashes are tolerated for special schemes: "http:/h" and "http:h"
                    // both step back here, the next state skips whatever slashes and backslashes
                    // there are, and the host is still "h".
                    if (c == '/' && at(p_ + 1) == '/') {
                        ++p_;
                    } else {
                        --p_;
                    }
                    state = State::SpecialAuthorityIgnoreSlashes;
                    break;

                case State::SpecialAuthorityIgnoreSlashes:
                    if (c != '/' && c != '\\') {
                        state = State::Authority;
                        --p_;
                    }
                    break;

                case State::PathOrAuthority:
                    if (c == '/') {
                        state = State::Authority;
                    } else {
                        state = State::Path;
                        --p_;
                    }
                    break;

                case State::Authority:
                    if (c == '@') {
                        if (at_sign_seen_) buffer_.insert(0, "%40");
                        at_sign_seen_ = true;
                        for (char b : buffer_) {
                            // Only the first ':' separates name and password, even across several
                            // '@'. Later ones are encoded as "%3A" into the password.
                            if (b == ':' && !password_token_seen_) {
                                password_token_seen_ = true;
                                continue;
                            }
                            append_encoded(password_token_seen_ ? url_.password : url_.username,
                                           static_cast<unsigned char>(b), EncodeSet::Userinfo);
                        }
                        buffer_.clear();
                    } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
                        // Credentials must be followed by a host, whatever the scheme.
                        if (at_sign_seen_ && buffer_.empty()) return std::nullopt;
                        p_ -= buffer_.size() + 1;
                        buffer_.clear();
                        state = State::Host;
                    } else {
                        buffer_ += static_cast<char>(c);
                    }
                    break;

                case State::Host:
                    // Colons inside brackets belong to an IPv6 address and must not start the
                    // port.
                    if (c == ':' && !inside_brackets_) {
                        if (buffer_.empty()) return std::nullopt;
                        if (!set_host(buffer_, !special_)) return std::nullopt;
                        state = State::Port;
                    } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
                        --p_;
                        if (special_ && buffer_.empty()) return std::nullopt;
                        if (!set_host(buffer_, !special_)) return std::nullopt;
                        state = State::PathStart;
                    } else {
                        if (c == '[') inside_brackets_ = true;
                        if (c == ']') inside_brackets_ = false;
                        buffer_ += static_cast<char>(c);
                    }
                    break;

                case State::Port:
                    if (is_ascii_digit(c)) {
                        buffer_ += static_cast<char>(c);
                    } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special_ && c == '\\')) {
                        if (!buffer_.empty()) {
                            std::uint32_t port = 0;
                            for (char d : buffer_) {
                                port = port * 10 + static_cast<std::uint32_t>(d - '0');
                                // Checking after each digit keeps the sum far from overflow
                                // however many digits there are. Leading zeros do no harm: "0080"
                                // is 80.
                                if (port > 65535) return std::nullopt;
                            }
                            if (default_port(url_.scheme) != port) url_.port = static_cast<std::uint16_t>(port);
                            buffer_.clear();
                        }
                        state = State::PathStart;
                        --p_;
                    } else {
                        return std::nullopt;
                    }
                    break;

                case State::File:
                    url_.host = "";
                    if (c == '/' || c == '\\') {
                        state = State::FileSlash;
                    } else {
                        state = State::Path;
                        --p_;
                    }
                    break;

                case State::FileSlash:
                    if (c == '/' || c == '\\') {
                        state = State::FileHost;
                    } else {
                        state = State::Path;
                        --p_;
                    }
                    break;

                case State::FileHost:
                    if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
                        --p_;
                        if (is_windows_drive_letter(buffer_)) {
                            // "file://C:/x": the drive letter starts the path, not a host.
                            state = State::Path;
                        } else if (buffer_.empty()) {
                            url_.host = "";
                            state = State::PathStart;
                        } else {
                            if (!set_host(buffer_, false)) return std::nullopt;
                            // Compared after parsing, so "LOCALHOST" has already been lower-cased
                            // and matches.
                            if (url_.host == "localhost") url_.host = "";
                            state = State::PathStart;
                        }
                    } else {
                        buffer_ += static_cast<char>(c);
                    }
                    break;

                case State::PathStart:
                    if (special_) {
                        state = State::Path;
                        if (c != '/' && c != '\\') --p_;
                    } else if (c == '?') {
                        url_.query = "";
                        state = State::Query;
                    } else if (c == '#') {
                        url_.fragment = "";
                        state = State::Fragment;
                    } else if (c != kEof) {
                        state = State::Path;
                        if (c != '/') --p_;
                    }
                    break;

                case State::Path:
                    if (c == kEof || c == '/' || (special_ && c == '\\') || c == '?' || c == '#') {
                        const bool slash = c == '/' || (special_ && c == '\\');
                        // A dot segment at the end leaves an empty segment behind, so the path
                        // keeps its trailing slash: "/a/.." becomes "/" and "/a/." becomes "/a/".
                        // Before another slash nothing is added, and "/a/../b" becomes "/b".
                        if (is_double_dot_segment(buffer_)) {
                            shorten_path();
                            if (!slash) segments_.emplace_back();
                        } else if (is_single_dot_segment(buffer_) && !slash) {
                            segments_.emplace_back();
                        } else if (!is_single_dot_segment(buffer_)) {
                            // Only the first segment of a file URL can be a drive. '|' is not in
                            // the Path encode set, so "C|" is still two characters long here.
                            if (url_.scheme == "file" && segments_.empty() && is_windows_drive_letter(buffer_)) {
                                buffer_[1] = ':';
                            }
                            segments_.push_back(buffer_);
                        }
                        buffer_.clear();
                        if (c == '?') {
                            url_.query = "";
                            state = State::Query;
                        } else if (c == '#') {
                            url_.fragment = "";
                            state = State::Fragment;
                        }
                    } else {
                        append_encoded(buffer_, static_cast<unsigned char>(c), EncodeSet::Path);
                    }
                    break;

                case State::OpaquePath:
                    if (c == '?') {
                        url_.query = "";
                        state = State::Query;
                    } else if (c == '#') {
                        url_.fragment = "";
                        state = State::Fragment;
                    } else if (c == ' ') {
                        // A space right before the query or fragment would otherwise be lost on re-parsing.
                        const int next = at(p_ + 1);
                        url_.path += (next == '?' || next == '#') ? "%20" : " ";
                    } else if (c != kEof) {
                        append_encoded(url_.path, static_cast<unsigned char>(c), EncodeSet::C0Control);
                    }
                    break;

                case State::Query:
                    // Encoding waits until the whole query is in the buffer. The dereference is
                    // valid because each transition into this state first sets query to an empty
                    // string; the fragment follows the same rule.
                    if (c == '#' || c == kEof) {
                        const EncodeSet set = special_ ? EncodeSet::SpecialQuery : EncodeSet::Query;
                        for (char b : buffer_) append_encoded(*url_.query, static_cast<unsigned char>(b), set);
                        buffer_.clear();
                        if (c == '#') {
                            url_.fragment = "";
                            state = State::Fragment;
                        }
                    } else {
                        buffer_ += static_cast<char>(c);
                    }
                    break;

                case State::Fragment:
                    if (c != kEof) append_encoded(*url_.fragment, static_cast<unsigned char>(c), EncodeSet::Fragment);
                    break;
            }
            // A state that stepped back re-reads; otherwise the run ends once the end has been handled.
            if (p_ == in_.size()) break;
        }

        // Opaque paths were written to url_.path directly. For the others each segment gets a
        // leading slash: "a" and "" give "/a/", and no segments give an empty path.
        if (!url_.opaque_path) {
            url_.path.clear();
            for (const std::string& segment : segments_) {
                url_.path += '/';
                url_.path += segment;
            }
        }
        return std::move(url_);
    }

private:
    // The cast keeps bytes in 0 to 255, so none of them can be mistaken for kEof.
    int at(std::size_t i) const { return i < in_.size() ? static_cast<unsigned char>(in_[i]) : kEof; }

    // Empties the buffer on success and on failure, which Port depends on since it collects its
    // digits in the same buffer.
    bool set_host(std::string& buffer, bool is_opaque) {
        auto host = parse_host(buffer, is_opaque);
        buffer.clear();
        if (!host) return false;
        url_.host = std::move(*host);
        return true;
    }

    void shorten_path() {
        if (url_.scheme == "file" && segments_.size() == 1 && is_normalized_windows_drive_letter(segments_[0])) {
            return;
        }
        if (!segments_.empty()) segments_.pop_back();
    }

    std::string in_;
    // Position in in_; the states step back by one with --p_, which wraps around at 0 and is undone by ++p_.
    std::size_t p_ = 0;
    // Text gathered by the current state. A state that uses it expects to find it empty, except
    // for Path after a drive letter in FileHost.
    std::string buffer_;
    Url url_;
    // Encoded segments without their slashes; an empty last one stands for a trailing slash.
    std::vector<std::string> segments_;
    bool special_ = false;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
};

}  // namespace

std::string Url::href() const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += '@';
        }
        out += *host;
        if (port) out += ":" + std::to_string(*port);
    } else if (!opaque_path && path.size() > 1 && path[0] == '/' && path[1] == '/') {
        // Keeps "web+demo:/.//not-a-host/" from reading back as a host.
        out += "/.";
    }
    out += path;
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

// Builds a new Parser for each call, since one cannot be reused. The cleaning comes first, so the
// states see neither tabs or newlines nor ill-formed UTF-8 in the raw input.
std::optional<Url> parse(std::string_view input) {
    return Parser(text::prepare_input(input)).run();
}

}  // namespace quelto::url

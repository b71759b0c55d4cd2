/*
 * Reduces a suggested download name to a plain file name and finds a path for it that is not
 * taken. free_download_path expects a name that safe_download_name has already treated, and it
 * learns what exists only through the callback.
 */
#include "quelto/downloads.h"

#include "quelto/crypto.h"

namespace quelto {

namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr int kMaxCopies = 9999;

// Cuts `text` to at most `limit` bytes without splitting a UTF-8 sequence.
std::string cut_utf8(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
    // Only the part after the last slash or backslash counts: a/b\c.txt leaves c.txt.
    if (auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
        suggested = suggested.substr(slash + 1);
    }
    std::string name;
    for (unsigned char c : suggested) {
        if (c < 0x20 || c == 0x7f) continue;
        name += static_cast<char>(c);
    }
    // A name of nothing but dots and spaces ends up empty here and becomes "download" below.
    std::size_t start = name.find_first_not_of(". ");
    name = start == std::string::npos ? std::string() : name.substr(start);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    if (!is_valid_utf8(name) || name.empty()) return "download";
    if (name.size() > kMaxNameBytes) {
        auto dot = name.rfind('.');
        // A short extension survives the cut: with .csv, a 300-byte name keeps 196 bytes of its
        // front plus the 4 of the extension.
        std::string extension = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
        name = cut_utf8(name, kMaxNameBytes - extension.size()) + extension;
    }
    return name;
}

std::optional<std::filesystem::path> free_download_path(
    const std::filesystem::path& folder, std::string_view safe_name,
    const std::function<bool(const std::filesystem::path&)>& exists) {
    const std::string name(safe_name);
    auto dot = name.rfind('.');
    if (dot == 0) dot = std::string::npos;  // ".csv" alone is a name, not an extension
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    // Tries report.csv, then report (1).csv, up to report (9999).csv.
    for (int copy = 0; copy <= kMaxCopies; ++copy) {
        std::string candidate = copy == 0 ? name : stem + " (" + std::to_string(copy) + ")" + extension;
        auto path = folder / candidate;
        if (!exists(path)) return path;
    }
    return std::nullopt;
}

}  // namespace quelto

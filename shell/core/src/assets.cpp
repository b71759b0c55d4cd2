/*
 * Answers requests for front-end files from a blob of Brotli-compressed entries in memory. A
 * request path is percent-decoded and tried as several keys; each key is looked up by binary
 * search, so the entry table must be sorted by key. A hit is decompressed, given a MIME type and,
 * when it is HTML, a content policy extended with script sources. Paths that match nothing get the
 * index page.
 */
#include "quelto/assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>

#include "quelto/content_policy.h"

namespace quelto {

namespace {

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Each maximal invalid sequence becomes one U+FFFD.
std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        bool ok = len > 0 && i + len <= bytes.size();
        // Keeps the payload bits of the lead byte; the loop adds six per continuation byte. E2 82
        // AC gives 0x2, then 0x82, then 0x20AC.
        std::uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        std::size_t k = 1;
        for (; ok && k < len; ++k) {
            const auto cc = static_cast<unsigned char>(bytes[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above U+10FFFF. With k back at 1 just the
        // lead byte is skipped, so C0 80 becomes two replacement characters.
        if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
                   cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
            k = 1;
        }
        if (ok) {
            out.append(bytes.substr(i, len));
            i += len;
        } else {
            out.append("\xEF\xBF\xBD");
            // After a broken sequence k counts the bytes that did fit, and the offending byte is
            // read again as a new start: E2 82 41 gives one U+FFFD, then "A".
            i += std::max<std::size_t>(k, 1);
        }
    }
    return out;
}

}  // namespace

std::string percent_decode_path(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An incomplete or non-hex escape stays as literal text. Decoding happens once: "%2541"
        // becomes "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return utf8_lossy(bytes);
}

// The extension wins; the content is looked at only when the extension is absent or not in the
// table.
std::string recognise_mime(std::string_view key, std::string_view bytes) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kByExtension{{
        {"html", "text/html"},
        {"htm", "text/html"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"css", "text/css"},
        {"json", "application/json"},
        {"map", "application/json"},
        {"svg", "image/svg+xml"},
        {"ico", "image/vnd.microsoft.icon"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"webp", "image/webp"},
        {"woff", "font/woff"},
        {"woff2", "font/woff2"},
        {"ttf", "font/ttf"},
        {"txt", "text/plain"},
        {"wasm", "application/wasm"},
    }};
    // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, which keeps the whole
    // key.
    std::string_view name = key.substr(key.find_last_of('/') + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string_view::npos) {
        const std::string ext = lower_ascii(name.substr(dot + 1));
        for (const auto& [e, mime] : kByExtension) {
            if (e == ext) return std::string(mime);
        }
    }
    auto starts = [&](std::string_view sig) { return bytes.substr(0, sig.size()) == sig; };
    if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
    if (starts("\xFF\xD8\xFF")) return "image/jpeg";
    if (starts("GIF87a") || starts("GIF89a")) return "image/gif";
    if (starts("wOF2")) return "font/woff2";
    if (starts("wOFF")) return "font/woff";
    // Bytes 4 to 7 hold the RIFF length and are skipped. The size test comes first because
    // substr(8, 4) throws on shorter input.
    if (bytes.size() >= 12 && starts("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
    // The explicit length is needed: built from the bare literal, the view would end at the first
    // NUL, be empty and match any content.
    if (starts(std::string_view("\0\0\1\0", 4))) return "image/vnd.microsoft.icon";
    const std::string head = lower_ascii(bytes.substr(0, 64));
    auto text_start = head.find_first_not_of(" \t\r\n");
    if (text_start != std::string::npos) {
        std::string_view h = std::string_view(head).substr(text_start);
        if (h.starts_with("<!doctype html") || h.starts_with("<html")) return "text/html";
        if (h.starts_with("<svg")) return "image/svg+xml";
    }
    return "application/octet-stream";
}

AssetStore::AssetStore(const EmbeddedAssets& assets, std::string policy)
    : assets_(assets), policy_(std::move(policy)) {
    if (auto entry = get_key("/index.html")) entry_policy_ = std::move(entry->content_policy);
}

const AssetEntry* AssetStore::find(std::string_view key) const {
    auto it = std::lower_bound(assets_.entries.begin(), assets_.entries.end(), key,
                               [](const AssetEntry& e, std::string_view k) { return e.key < k; });
    // lower_bound yields the first key not less than the wanted one, which may be a different key.
    if (it == assets_.entries.end() || it->key != key) return nullptr;
    return &*it;
}

std::optional<AssetResponse> AssetStore::get_key(std::string_view key) const {
    const AssetEntry* entry = find(key);
    // Written as a subtraction so that a huge offset plus size cannot wrap round. With a blob of
    // 100 and offset 90, a compressed size of 20 exceeds the remaining 10 and is refused.
    if (!entry || entry->offset > assets_.blob_size || entry->compressed_size > assets_.blob_size - entry->offset) {
        return std::nullopt;
    }
    AssetResponse out;
    out.bytes.resize(entry->size);
    std::size_t decoded = entry->size;
    // `decoded` goes in as the buffer's capacity and comes back as the bytes written; a shorter
    // result than the entry declares counts as failure.
    if (BrotliDecoderDecompress(entry->compressed_size, assets_.blob + entry->offset, &decoded,
                                reinterpret_cast<std::uint8_t*>(out.bytes.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
        decoded != entry->size) {
        return std::nullopt;
    }
    out.mime = recognise_mime(entry->key, out.bytes);
    if (out.mime.starts_with("text/html")) {
        std::string sources(assets_.script_sources);
        if (!entry->script_sources.empty()) {
            if (!sources.empty()) sources += ' ';
            sources.append(entry->script_sources);
        }
        out.content_policy = with_script_sources(policy_, sources);
    }
    return out;
}

std::optional<AssetResponse> AssetStore::get(std::string_view path) const {
    // Stripped before decoding, so an encoded trailing slash (%2F) survives as part of the name.
    if (!path.empty() && path.back() == '/') path.remove_suffix(1);
    std::string name = percent_decode_path(path);
    if (!name.empty() && name.front() == '/') name.erase(0, 1);
    if (name.empty()) name = "index.html";
    // "/docs/" tries "/docs", "/docs.html", "/docs/index.html", then "/index.html". An entry that
    // fails to decompress is passed over like an absent one.
    for (const std::string& key : {"/" + name, "/" + name + ".html", "/" + name + "/index.html",
                                   std::string("/index.html")}) {
        if (auto found = get_key(key)) return found;
    }
    return std::nullopt;
}

}  // namespace quelto

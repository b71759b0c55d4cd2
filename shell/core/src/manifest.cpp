/*
 * Turns a manifest text into a UiManifest, or into a string that says why it was refused.
 * validate_manifest checks the signature over the raw text first, hands the same text to
 * parse_ui_manifest, then tests the resulting values against build constants, limits, release
 * control and the blocked list. parse_ui_manifest on its own checks only the presence and JSON
 * type of fields and the range of numbers, so its result has passed none of the later checks. The
 * first failure ends the work, and nothing is kept between calls.
 */
#include "quelto/manifest.h"

#include <limits>

#include "quelto/build_config.h"
#include "quelto/crypto.h"
#include "quelto/json.h"
#include "quelto/minisign.h"
#include "quelto/patch_store.h"
#include "quelto/release_control.h"
#include "quelto/shell.h"

namespace quelto {

namespace {

using Reason = tl::unexpected<std::string>;

// Returning the unexpected wrapper lets functions with different result types pass this error
// straight on.
Reason missing(std::string_view field) { return Reason("missing field `" + std::string(field) + "`"); }

Reason wrong_type(std::string_view field, const Json& value, std::string_view expected) {
    return Reason("invalid type for `" + std::string(field) + "`: " + describe_json_value(value) + ", expected " +
                  std::string(expected));
}

// The caller picks the range through max and names it in type_name, which appears only in
// messages. With max 4294967295, the value 4294967296 is parsed as unsigned, exceeds max and is
// reported as an invalid value, not as a wrong type.
tl::expected<std::uint64_t, std::string> read_unsigned(std::string_view field, const Json& value,
                                                       std::uint64_t max, std::string_view type_name) {
    // Only JSON integers count: 1.0 and "1" are the wrong type, -1 and 2^32 are out of range.
    if (value.is_number_unsigned()) {
        auto v = value.get<std::uint64_t>();
        if (v > max) {
            return Reason("invalid value for `" + std::string(field) + "`: integer `" + std::to_string(v) +
                          "`, expected " + std::string(type_name));
        }
        return v;
    }
    // This test is also true for unsigned numbers, so it has to come second. What reaches it was
    // written with a minus sign.
    if (value.is_number_integer()) {
        return Reason("invalid value for `" + std::string(field) + "`: integer `" + dump_json(value) + "`, expected " +
                      std::string(type_name));
    }
    // Integers too large for 64 bits also end here, since the parser delivers them as floating
    // point.
    return wrong_type(field, value, type_name);
}

tl::expected<std::string, std::string> read_string(std::string_view field, const Json& value) {
    if (!value.is_string()) return wrong_type(field, value, "a string");
    return value.get<std::string>();
}

// Error texts carry the full position of the field, such as "files.index.html.size". Members other
// than sha256 and size are ignored, and the digest's form is not checked until validate_manifest.
tl::expected<ManifestEntry, std::string> read_entry(const std::string& path, const Json& value) {
    const std::string where = "files." + path;
    if (!value.is_object()) return wrong_type(where, value, "struct ManifestEntry");
    ManifestEntry entry;
    auto sha = value.find("sha256");
    if (sha == value.end()) return missing(where + ".sha256");
    auto sha_text = read_string(where + ".sha256", *sha);
    if (!sha_text) return Reason(sha_text.error());
    entry.sha256 = std::move(*sha_text);
    auto size = value.find("size");
    if (size == value.end()) return missing(where + ".size");
    auto size_value = read_unsigned(where + ".size", *size, std::numeric_limits<std::uint64_t>::max(), "u64");
    if (!size_value) return Reason(size_value.error());
    entry.size = *size_value;
    return entry;
}

}  // namespace

tl::expected<UiManifest, std::string> parse_ui_manifest(std::string_view text) {
    auto json = parse_json(text);
    if (!json) return Reason(json.error());
    if (!json->is_object()) return wrong_type("manifest", *json, "struct UiManifest");
    const Json& o = *json;
    UiManifest m;

    auto schema = o.find("schema");
    if (schema == o.end()) return missing("schema");
    auto schema_value = read_unsigned("schema", *schema, std::numeric_limits<std::uint32_t>::max(), "u32");
    if (!schema_value) return Reason(schema_value.error());
    m.schema = static_cast<std::uint32_t>(*schema_value);

    // These three strings are required. Each pair ties a JSON name to the member it fills, so the
    // first one absent or of the wrong type, in this order, decides the message.
    for (auto [name, target] : {std::pair{"nativeVersion", &m.nativeVersion}, std::pair{"frontendHash", &m.frontendHash},
                                std::pair{"objectsBaseUrl", &m.objectsBaseUrl}}) {
        auto it = o.find(name);
        if (it == o.end()) return missing(name);
        auto value = read_string(name, *it);
        if (!value) return Reason(value.error());
        *target = std::move(*value);
    }

    // An absent field and an explicit null are treated alike: generatedAt keeps its initial value.
    // Any other non-string is an error.
    if (auto it = o.find("generatedAt"); it != o.end() && !it->is_null()) {
        auto value = read_string("generatedAt", *it);
        if (!value) return Reason(value.error());
        m.generatedAt = std::move(*value);
    }

    auto files = o.find("files");
    if (files == o.end()) return missing("files");
    if (!files->is_object()) return wrong_type("files", *files, "a map");
    // A path repeated in the text is already settled here: the JSON builder reuses the existing
    // member, so the last occurrence wins.
    for (auto it = files->begin(); it != files->end(); ++it) {
        auto entry = read_entry(it.key(), it.value());
        if (!entry) return Reason(entry.error());
        m.files.insert_or_assign(it.key(), std::move(*entry));
    }
    return m;
}

bool is_safe_manifest_path(std::string_view path) {
    if (path.empty() || path.size() > kMaxManifestPathBytes) return false;
    if (path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    // Each pass checks one segment and drops it with its slash. For "a//b" the second segment is
    // empty, and for "a/" the remainder after the slash is empty, so both are refused, while "a/b"
    // passes on its last segment.
    while (true) {
        auto slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        if (segment.empty() || segment == "." || segment == ".." || segment.find(':') != std::string_view::npos) {
            return false;
        }
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

bool is_allowed_objects_base_url(std::string_view url, std::string_view vendor_domain) {
    // The trailing slash closes the host name, so a longer host that merely begins with the vendor
    // domain does not match.
    const std::string vendor = "https://" + std::string(vendor_domain) + "/";
    return url.starts_with(vendor) || url.starts_with("http://localhost:") || url.starts_with("http://127.0.0.1:");
}

tl::expected<UiManifest, std::string> validate_manifest(const Shell& shell, std::string_view manifest_text,
                                                        std::string_view signature) {
    // A key of nothing but whitespace counts as not configured and gets its own message instead of
    // a signature error.
    if (trim_ascii(shell.updater_public_key).empty()) return Reason(kNoPublicKeyMessage);
    if (auto verified = verify_signed_text(manifest_text, signature, shell.updater_public_key); !verified) {
        return Reason(verified.error());
    }
    // Parsing must stay after verification, so that no field is read from a text whose signature
    // failed.
    auto parsed = parse_ui_manifest(manifest_text);
    if (!parsed) return Reason("manifest ayrıştırılamadı: " + parsed.error());
    UiManifest& m = *parsed;
    if (m.schema != 1) {
        return Reason("manifest şeması desteklenmiyor: " + std::to_string(m.schema) + " (beklenen 1)");
    }
    if (m.nativeVersion != build::kVersion) {
        return Reason("native sürüm uyuşmuyor: manifest " + m.nativeVersion + " \u00b7 uygulama " + build::kVersion);
    }
    if (!is_hex_digest(m.frontendHash)) return Reason("frontendHash geçersiz");
    if (m.files.empty() || m.files.size() > kMaxManifestFiles) return Reason("manifest dosya sayısı sınır dışı");
    if (!m.files.contains("index.html")) return Reason("manifest index.html içermiyor");
    if (!is_allowed_objects_base_url(m.objectsBaseUrl, build::kVendorDomain)) {
        return Reason("objectsBaseUrl izin verilen bir kaynağa işaret etmiyor");
    }
    std::uint64_t total = 0;
    for (const auto& [path, entry] : m.files) {
        if (!is_safe_manifest_path(path)) return Reason("manifest yolu güvensiz: " + path);
        if (!is_hex_digest(entry.sha256)) return Reason("geçersiz sha256: " + path);
        if (entry.size > kMaxObjectBytes) return Reason("dosya çok büyük: " + path);
        // The sum sticks at the maximum instead of wrapping to a small number that would pass the
        // limit below. If total is 5 short of the maximum and size is 10, then 10 > 5 and total
        // becomes the maximum.
        total = entry.size > std::numeric_limits<std::uint64_t>::max() - total
                    ? std::numeric_limits<std::uint64_t>::max()
                    : total + entry.size;
    }
    if (total > kMaxPatchBytes) return Reason("yama toplam boyutu sınır dışı");
    // The control pointer is dereferenced without a test, so callers must supply a shell that has
    // one set.
    if (!release_control_allows_patch(*shell.control, m.frontendHash)) {
        return Reason("UI yaması sunucu tarafından kapatılmış");
    }
    auto root = patch_root(shell);
    if (!root) return Reason(root.error());
    // The blocked list is looked up by frontendHash, so it rejects one particular build of the UI
    // and leaves others installable.
    if (read_blocked(*root).contains(m.frontendHash)) {
        return Reason("bu yama daha önce açılışta çökmüştü, tekrar denenmiyor");
    }
    return std::move(*parsed);
}

}  // namespace quelto

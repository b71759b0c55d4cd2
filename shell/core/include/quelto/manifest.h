// Reading and checking front-end patch manifests.
#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

#include "quelto/ui_manifest.h"

namespace quelto {

struct Shell;

inline constexpr std::size_t kMaxManifestFiles = 2000;
inline constexpr std::uint64_t kMaxPatchBytes = 134'217'728;
inline constexpr std::size_t kMaxManifestPathBytes = 512;

// Exact type rules: unsigned 32-bit schema, unsigned 64-bit sizes, strings where strings belong;
// unknown members ignored. The error is the reader's reason.
tl::expected<UiManifest, std::string> parse_ui_manifest(std::string_view text);

// A relative path of plain segments: no leading "/", no "\\", no empty, "." or ".." segment, no ":".
bool is_safe_manifest_path(std::string_view path);

// Whether objectsBaseUrl starts with the vendor's https origin or a loopback origin with a port.
bool is_allowed_objects_base_url(std::string_view url, std::string_view vendor_domain);

// The full check run by prepare and activate: signature, format, limits, origin, release control and
// the blocked list. Writes nothing.
tl::expected<UiManifest, std::string> validate_manifest(const Shell& shell, std::string_view manifest,
                                                        std::string_view signature);

inline constexpr const char* kNoPublicKeyMessage = "updater pubkey yapılandırılmamış";

}  // namespace quelto

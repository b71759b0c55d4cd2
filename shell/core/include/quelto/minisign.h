// Minisign signatures over texts handed to the shell (patch manifests, the release-control file).
#pragma once

#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quelto {

// Checks `signature_text` (Base64 of a whole Minisign signature file) over `data`, byte for byte, with
// `public_key_text` (Base64 of a whole Minisign public-key file). Both texts are trimmed first.
// Accepts the pre-hashed ("ED") and the legacy ("Ed") algorithm. The error is the caller's message:
// a Turkish prefix naming the step, then the reason.
tl::expected<void, std::string> verify_signed_text(std::string_view data, std::string_view signature_text,
                                                   std::string_view public_key_text);

// The same check; answers the signature's trusted comment (covered by the global signature) when it holds.
tl::expected<std::string, std::string> verify_signed_text_comment(std::string_view data,
                                                                  std::string_view signature_text,
                                                                  std::string_view public_key_text);

}  // namespace quelto

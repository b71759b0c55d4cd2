// The updater's release description ("latest.json") and the artifact check: an offer is a newer version
// with an allowed URL, and an artifact passes only with a signature the fuzzers made for that very version.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quelto/release_control.h"
#include "quelto/semver.h"
#include "quelto/states.h"
#include "quelto/updater_release.h"

using namespace quelto;

namespace {

// The literal is split because "E" is a hex digit and would otherwise be read as part of the \x7f
// escape. The length of 4 covers exactly that byte and "ELF".
const std::string kArtifact = std::string("\x7f" "ELF", 4) + "the new program";
constexpr std::string_view kCurrent = "1.0.11";

// The values are pasted in unescaped. The platform key comes from updater_target(), so the entry
// matches the target that decide_update is asked about.
std::string description(const std::string& version, const std::string& url, const std::string& signature) {
    return "{\"version\":\"" + version + "\",\"notes\":\"n\",\"pub_date\":\"2026-12-01T00:00:00Z\",\"platforms\":{\"" +
           updater_target() + "\":{\"url\":\"" + url + "\",\"signature\":\"" + signature + "\"}}}";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const auto& key = fuzz::trusted_key();
    // The version is bound through the trusted comment, which is signed together with the
    // signature. Reusing this signature in the 1.0.13 description gives a newer version whose
    // signature was made for another one.
    const std::string good = key.sign(kArtifact, release_trusted_comment("1.0.12"));
    fuzz::write_seeds({
        description("1.0.12", "https://market.example/d/quelto-voska", good),
        description("1.0.13", "https://market.example/d/quelto-voska", good),
        description("1.0.12", "http://127.0.0.1:4010/d/q", key.sign(kArtifact, release_trusted_comment("1.0.12"), false)),
        description("1.0.12", "http://evil.example/q", good),
        description("1.0.10", "https://market.example/q", good),
        description("1.0.12", "https://market.example/q", fuzz::other_key().sign(kArtifact, release_trusted_comment("1.0.12"))),
        R"({"version":"1.0.12","platforms":{"other":{"url":"https://x/","signature":"s"}}})",
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    // A default control state with nothing applied to it, so the outcome depends on the
    // description alone. The gate holds it by reference and is used only within this call.
    ControlState control;
    const UpdateGate gate = [&control](std::string_view current, std::string_view offered) {
        return update_gate_text(control, current, offered);
    };
    (void)parse_release_description(text);
    const auto decided = decide_update(text, kCurrent, updater_target(), gate);
    // Both an error and a decision to offer nothing end the run here, as neither has an offer to
    // check.
    if (!decided || !*decided) return 0;
    const UpdateOffer& offer = **decided;
    auto offered = parse_semver(offer.version);
    // With 1.0.11 as the current version, 1.0.12 passes and 1.0.10 or 1.0.11 would abort. kCurrent
    // is dereferenced unchecked, so it must remain a valid version.
    fuzz::check(offered && compare_versions(*offered, *parse_semver(kCurrent)) > 0, "an offer that is not newer",
                offer.version);
    fuzz::check(is_allowed_update_url(offer.artifact.url), "an offer with a refused URL", offer.artifact.url);
    // A failed verification is an ordinary result. The trusted key signs this artifact only with
    // the comment for 1.0.12, so success under any other version text would mean that the comment
    // was not held against the offer.
    if (verify_release_artifact(kArtifact, offer, fuzz::trusted_key().public_key())) {
        fuzz::check(offer.version == "1.0.12", "an artifact passed for a version it was not signed for", offer.version);
    }
    return 0;
}

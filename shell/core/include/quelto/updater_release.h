// The application updater's own rules: the release description at the updater endpoint, the decision
// whether it offers an update, and the installation of the Linux artifact (the program's executable).
//
// Release description ("latest.json"), one JSON object:
//   {"version": "1.0.12", "notes": "…", "pub_date": "2026-12-01T00:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://…/quelto-voska", "signature": "<Base64 of the .minisig file>"}}}
// `notes` and `pub_date` are optional; other members are ignored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace quelto {

struct ReleaseArtifact {
    std::string url;
    std::string signature;
};

struct ReleaseDescription {
    std::string version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    std::map<std::string, ReleaseArtifact> platforms;
};

struct UpdateOffer {
    std::string version;
    std::string current_version;
    std::optional<std::string> notes;
    std::optional<std::string> pub_date;
    ReleaseArtifact artifact;
};

// (running version, offered version) -> whether the update is offered, or why the versions cannot be compared.
using UpdateGate = std::function<tl::expected<bool, std::string>(std::string_view current, std::string_view offered)>;

// The key of this build's artifact in `platforms`, for example "linux-x86_64".
std::string updater_target();

tl::expected<ReleaseDescription, std::string> parse_release_description(std::string_view text);

// Parses the description, asks the gate, and picks this target's artifact. nullopt: no update offered.
tl::expected<std::optional<UpdateOffer>, std::string> decide_update(std::string_view description_text,
                                                                     std::string_view current_version,
                                                                     std::string_view target,
                                                                     const UpdateGate& gate);

// The trusted comment the publishing tool signs into an artifact's signature: it names the version, so a
// replayed older signed build cannot be offered as a newer one.
std::string release_trusted_comment(std::string_view version);

// Checks the artifact's Minisign signature with the updater key, and that its trusted comment names exactly
// the version the release description offers. Nothing is written either way.
tl::expected<void, std::string> verify_release_artifact(std::string_view bytes, const UpdateOffer& offer,
                                                        std::string_view public_key_text);

// The updater fetches only over HTTPS, or plain HTTP to this machine's loopback address (local testing).
bool is_allowed_update_url(std::string_view url);

// Replaces the executable at `target` with `bytes` (an executable of this system: ELF, or PE on Windows) so
// that the installed program is either the old one or the new one, never a mixture. On failure `target` is
// untouched. Linux does it in one rename. Windows cannot replace a running program's file, only rename it: the
// old file steps aside as replaced_executable_path(target) and is moved back if the new one cannot take its place.
tl::expected<void, std::string> install_executable(std::string_view bytes, const std::filesystem::path& target);

// "<target>.old": where Windows leaves the replaced program until it has ended.
std::filesystem::path replaced_executable_path(const std::filesystem::path& target);

// Removes what an earlier update left at replaced_executable_path (Windows; the program calls it at start).
// Does nothing where there is nothing to remove, or on Linux.
void remove_replaced_executable(const std::filesystem::path& target);

}  // namespace quelto

// The release-control file through release_control_apply, and the gate decisions under what it applied.
// Taken verbatim, only a file the fuzzers signed may be applied; with a leading "S" the target signs it itself.
// Whatever was applied, the gate never offers the running version itself.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "quelto/build_config.h"
#include "quelto/release_control.h"
#include "quelto/semver.h"
#include "quelto/shell.h"

using namespace quelto;

namespace {

// Seeds are made from these texts, and a verbatim input counts as known only if its control text
// is one of them. Signing a further text for a seed means adding it here too.
const std::vector<std::string>& signed_controls() {
    static const std::vector<std::string> texts = {
        R"({"schema":1,"generatedAt":"2026-01-01T00:00:00Z","minVersion":"1.0.12","blockedVersions":["1.0.11"],"rolloutPercent":50,"uiPatch":{"enabled":false,"blockedHashes":[" aa "]}})",
        R"({"schema":1,"rolloutPercent":0})",
        R"({"schema":2})",
        R"({"schema":1,"rolloutPercent":300})",
    };
    return texts;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::vector<std::string> seeds;
    for (const auto& c : signed_controls()) {
        seeds.push_back(fuzz::join({c, fuzz::trusted_key().sign(c), "1.0.11", "1.0.12"}));
        // The signature slot is left empty because the target makes its own, but it must stay in
        // place so that the two versions still land in the third and fourth parts.
        seeds.push_back("S" + fuzz::join({c, "", "1.0.12-rc.1+b", "1.0.11"}));
    }
    seeds.push_back(fuzz::join({signed_controls()[0], fuzz::other_key().sign(signed_controls()[0]), "1.0.11", "2.0.0"}));
    fuzz::write_seeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const bool sign_here = input.starts_with("S");
    // The prefix goes before splitting, so the control text that gets signed does not include it.
    if (sign_here) input.remove_prefix(1);
    const auto parts = fuzz::split(input, 4);
    const std::string control(parts[0]);
    const std::string signature = sign_here ? fuzz::trusted_key().sign(control) : std::string(parts[1]);

    // A new shell for each input keeps a control applied by one input from changing the gate's
    // answers for the next.
    Shell shell;  // no data directory: the bucket of "unknown"
    shell.data_dir = [] { return std::optional<std::filesystem::path>{}; };
    shell.updater_public_key = fuzz::trusted_key().public_key();
    Dispatcher dispatcher;
    register_release_control_commands(dispatcher, shell);
    (void)parse_release_control(control);
    const auto applied = dispatcher.invoke_now("release_control_apply", Json{{"control", control}, {"signature", signature}});
    // A refused file is a normal outcome and breaks nothing; the gate checks below run in either
    // case, on whatever control the shell then holds.
    if (applied && !sign_here) {
        bool known = false;
        for (const auto& c : signed_controls()) known = known || c == control;
        fuzz::check(known, "a release-control file the fuzzers never signed was applied", control);
    }

    // The gate is asked with the input's own version text, which may be empty or malformed, and
    // with the version this build carries.
    for (const std::string_view current : {parts[2], std::string_view(build::kVersion)}) {
        const auto same = update_gate_text(*shell.control, current, current);
        // No answer and an answer of false both pass; only a definite yes for the same version is
        // a violation.
        fuzz::check(!same || !*same, "the gate offers the running version itself", current);
        const auto offered = update_gate_text(*shell.control, current, parts[3]);
        if (offered && *offered) {
            // An offer requires both texts to parse and to differ in the comparison. An older
            // offered version is not reported here, only an equal one.
            auto a = parse_semver(current), b = parse_semver(parts[3]);
            fuzz::check(a && b && compare_versions(*a, *b) != 0, "the gate offers an equal version");
        }
    }
    return 0;
}

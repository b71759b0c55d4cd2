// Semantic versions: parsing and ordering for the update gate.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <tl/expected.hpp>
#include <vector>

namespace quelto {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre;    // pre-release identifiers
    std::vector<std::string> build;  // build-metadata identifiers

    // "major.minor.patch[-pre][+build]".
    std::string text() const;
};

// The strict form: three numbers without leading zeros, then optional "-" pre-release and "+" build
// identifiers of [0-9A-Za-z-]; numeric pre-release identifiers without leading zeros.
tl::expected<SemVer, std::string> parse_semver(std::string_view text);

// Precedence: major, minor, patch numerically; a pre-release sorts below its release; pre-release
// identifiers compared one by one (numeric below alphanumeric, numbers by value, text by ASCII).
std::strong_ordering compare_precedence(const SemVer& a, const SemVer& b);

// Precedence, then build metadata as the last tie-breaker (none sorts first). Equal only when every
// part is the same, build metadata included.
std::strong_ordering compare_versions(const SemVer& a, const SemVer& b);

}  // namespace quelto

#include "quelto/painting.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace quelto {

namespace {

// Mesa's own reading of a boolean variable: "1", "true" or "yes" in any case.
bool mesa_true(std::string_view value) {
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower == "1" || lower == "true" || lower == "yes";
}

}  // namespace

Painting choose_painting(const PaintingFacts& facts) {
    if (facts.user_chose) return Painting::webkit_default;
    if (mesa_true(facts.mesa_software) || !facts.gpu_render_node) return Painting::cpu;
    return Painting::webkit_default;
}

}  // namespace quelto

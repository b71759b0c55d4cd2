/*
 * Builds the bridge script and the icon into the executable with assembler directives and hands
 * each out as a string_view. A start and an end symbol bracket each file, and their difference is
 * its length. The views point into static read-only data, so they stay valid as long as the
 * program runs.
 */
#include "quelto/gtk/embedded.h"

// The files are assembled into read-only data; the build passes their absolute paths.
#define QUELTO_INCBIN(name, path)                                            \
    __asm__(".section .rodata\n"                                             \
            ".balign 16\n"                                                   \
            ".global " #name "_start\n" #name "_start:\n"                    \
            ".incbin \"" path "\"\n"                                         \
            ".global " #name "_end\n" #name "_end:\n"                        \
            ".byte 0\n"                                                      \
            ".previous\n");                                                  \
    extern "C" const char name##_start[];                                    \
    extern "C" const char name##_end[];

QUELTO_INCBIN(quelto_bridge_js, QUELTO_BRIDGE_JS_PATH)
QUELTO_INCBIN(quelto_icon_ico, QUELTO_ICON_PATH)

namespace quelto::gtk {

// The zero byte follows the end symbol, so the length does not count it.
std::string_view bridge_script() {
    return {quelto_bridge_js_start, static_cast<std::size_t>(quelto_bridge_js_end - quelto_bridge_js_start)};
}

std::string_view icon_ico() {
    return {quelto_icon_ico_start, static_cast<std::size_t>(quelto_icon_ico_end - quelto_icon_ico_start)};
}

}  // namespace quelto::gtk

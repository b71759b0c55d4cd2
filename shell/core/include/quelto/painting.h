// How the web view paints its layers. WebKit paints them through OpenGL by default. On a machine without a
// GPU that OpenGL is Mesa's software rasteriser, which holds far more memory than painting with the CPU
// directly (about 80 MiB more for the signed-out screen) and is no faster, so there the program asks WebKit
// to paint with the CPU. A choice the user made in the environment stands.
#pragma once

#include <string_view>

namespace quelto {

// WebKit's switch for painting with the CPU ("1"), read by every web process when it starts.
inline constexpr const char* kCpuPaintingVariable = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";

struct PaintingFacts {
    bool user_chose = false;        // kCpuPaintingVariable is already set, to any value
    std::string_view mesa_software; // LIBGL_ALWAYS_SOFTWARE's value ("" when unset)
    bool gpu_render_node = false;   // the kernel offers a GPU render node (/dev/dri/renderD*)
};

enum class Painting {
    webkit_default,  // leave it to WebKit (OpenGL on a GPU)
    cpu,             // set kCpuPaintingVariable to "1" before the first web process starts
};

Painting choose_painting(const PaintingFacts& facts);

}  // namespace quelto

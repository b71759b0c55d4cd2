#include <gtest/gtest.h>

#include "quelto/painting.h"

namespace quelto {
namespace {

TEST(Painting, TheCpuPaintsWhereOpenGlWouldBeSoftwareUnlessTheUserChose) {
    using P = Painting;
    struct Case {
        bool user_chose;
        const char* mesa_software;
        bool gpu;
        P painting;
    } cases[] = {
        {false, "", true, P::webkit_default},  // a GPU: WebKit's own choice
        {false, "", false, P::cpu},            // no GPU: OpenGL would be the software rasteriser
        {false, "1", true, P::cpu},            // Mesa told to rasterise in software even with a GPU
        {false, "TRUE", true, P::cpu},
        {false, "yes", true, P::cpu},
        {false, "0", true, P::webkit_default},
        {false, "false", true, P::webkit_default},
        {false, "0", false, P::cpu},
        {true, "", false, P::webkit_default},  // the user's own setting, whatever its value, stands
        {true, "1", true, P::webkit_default},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(choose_painting({c.user_chose, c.mesa_software, c.gpu}), c.painting)
            << c.user_chose << " '" << c.mesa_software << "' " << c.gpu;
    }
}

}  // namespace
}  // namespace quelto

// Letterboxing: where the logical screen lands in any window.
#include "platform/sdl/Viewport.h"

#include <gtest/gtest.h>

namespace mb::sdl {
namespace {

struct FitCase {
    int w, h;
    float scale;
    PixelRect screen;
};

TEST(Viewport, LetterboxesThePortraitScreenIntoAnyWindow) {
    const FitCase cases[] = {
        {720, 1280, 1.0f, {0, 0, 720, 1280}},        // the default window
        {1080, 1920, 1.5f, {0, 0, 1080, 1920}},      // same shape, larger
        {1920, 1080, 0.84375f, {656, 0, 608, 1080}}, // landscape: bars left and right
        {720, 2000, 1.0f, {0, 360, 720, 1280}},      // taller: bars above and below
        {360, 1280, 0.5f, {0, 320, 360, 640}},
    };
    for (const auto& c : cases) {
        Viewport v = Viewport::Fit(c.w, c.h, {720, 1280});
        EXPECT_FLOAT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(v.screen, c.screen) << c.w << "x" << c.h;
        Vector2 p = v.ToLogical(v.ToOutput({100, 1200}));
        EXPECT_NEAR(p.x, 100, 1e-3);
        EXPECT_NEAR(p.y, 1200, 1e-3);
    }
    // A point in a bar lies outside the logical screen, so it can't hit anything.
    Viewport wide = Viewport::Fit(1920, 1080, {720, 1280});
    EXPECT_LT(wide.ToLogical({10, 500}).x, 0);
}

TEST(Viewport, SurvivesADegenerateWindow) {
    Viewport v = Viewport::Fit(0, 0, {720, 1280});
    EXPECT_GT(v.scale, 0);
    EXPECT_FALSE(v.screen.empty());
}

} // namespace
} // namespace mb::sdl

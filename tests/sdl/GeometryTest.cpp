// Letterboxing, dirty tiles and frame diffs: the arithmetic the window's partial repaints rest on.
#include "platform/sdl/DirtyRegion.h"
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

// The tiles a rectangle touches, as one rectangle, clipped to a 720 x 1280 window.
PixelRect Tiles(PixelRect r) {
    const int t = DirtyTiles::kTile;
    int x0 = r.x / t * t, y0 = r.y / t * t;
    int x1 = (r.right() + t - 1) / t * t, y1 = (r.bottom() + t - 1) / t * t;
    return PixelRect{x0, y0, x1 - x0, y1 - y0}.Intersect({0, 0, 720, 1280});
}

TEST(DirtyTiles, MergesTouchedTilesIntoFewRectangles) {
    DirtyTiles t;
    t.Reset(720, 1280);
    EXPECT_FALSE(t.any());
    t.Mark({40, 40, 10, 10});
    t.Mark({100, 100, 40, 40}); // a block of tiles, one rectangle
    std::vector<PixelRect> rects;
    t.Rects(rects);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], Tiles({40, 40, 10, 10}));
    EXPECT_EQ(rects[1], Tiles({100, 100, 40, 40}));
    // The window's edge clips the last tiles.
    t.Reset(720, 1280);
    t.Mark({700, 1270, 100, 100});
    t.Rects(rects);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0], Tiles({700, 1270, 100, 100}));
    EXPECT_EQ(rects[0].right(), 720);
    t.Mark({-50, -50, 10, 10}); // wholly outside: nothing
    t.Rects(rects);
    EXPECT_EQ(rects.size(), 1u);
}

TEST(DiffFrames, MarksWhatAppearedVanishedOrChanged) {
    const PixelRect a{0, 0, 10, 10}, b{200, 200, 10, 10};
    struct Case {
        const char* what;
        std::vector<FrameEntry> before, after;
        std::vector<PixelRect> dirty;
    };
    const Case cases[] = {
        {"unchanged", {{1, 7, a}}, {{1, 7, a}}, {}},
        {"moved", {{1, 7, a}}, {{1, 8, b}}, {Tiles(a), Tiles(b)}},
        {"gone", {{1, 7, a}, {2, 7, b}}, {{2, 7, b}}, {Tiles(a)}},
        {"new", {{2, 7, b}}, {{1, 7, a}, {2, 7, b}}, {Tiles(a)}},
        {"recoloured in place", {{1, 7, a}}, {{1, 9, a}}, {Tiles(a)}},
    };
    for (const auto& c : cases) {
        DirtyTiles t;
        t.Reset(720, 1280);
        DiffFrames(c.before, c.after, t);
        std::vector<PixelRect> rects;
        t.Rects(rects);
        EXPECT_EQ(rects, c.dirty) << c.what;
    }
}

} // namespace
} // namespace mb::sdl

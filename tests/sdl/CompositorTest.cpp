// The software compositor: blending of premultiplied pictures, tints, and the promise partial
// repaints depend on: a clipped copy paints exactly the pixels the unclipped copy paints there.
#include "platform/sdl/Compositor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace mb::sdl {
namespace {

std::uint32_t Channel(std::uint32_t p, int shift) {
    return (p >> shift) & 0xff;
}

struct Target {
    int w, h;
    std::vector<std::uint32_t> px;
    Compositor c;
    Target(int w_, int h_, std::uint32_t fill = 0xff000000u)
        : w(w_), h(h_), px(static_cast<std::size_t>(w_) * h_, fill) {
        c.SetTarget(px.data(), w, h, w);
    }
    std::uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x] & 0xffffffu; }
};

// A picture with a different colour in every pixel and varied alpha, so any misplaced sample shows.
PixelBuffer Pattern(int w, int h) {
    PixelBuffer b;
    b.w = w;
    b.h = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto a = static_cast<std::uint32_t>(60 + (x * 7 + y * 13) % 196);
            auto r = static_cast<std::uint32_t>(x * 255 / w), g = static_cast<std::uint32_t>(y * 255 / h);
            b.px.push_back(Premultiply((a << 24) | (r << 16) | (g << 8) | 0x40));
        }
    return b;
}

TEST(Compositor, BlendsPremultipliedPicturesOverOpaquePixels) {
    EXPECT_EQ(Premultiply(0x80ff0000u), 0x80800000u);
    EXPECT_EQ(Premultiply(0x00ffffffu), 0u);
    PixelBuffer half;
    half.w = half.h = 1;
    half.px = {Premultiply(0x80ff0000u)}; // red at half strength
    Target t(1, 1, 0xff0000ffu);          // over blue
    t.c.Copy(half, {0, 0, 1, 1}, {0, 0, 1, 1}, {});
    std::uint32_t p = t.at(0, 0);
    EXPECT_NEAR(static_cast<int>(Channel(p, 16)), 128, 1);
    EXPECT_EQ(Channel(p, 8), 0u);
    EXPECT_NEAR(static_cast<int>(Channel(p, 0)), 127, 1);
}

TEST(Compositor, TintsAndFadesAtDrawTime) {
    PixelBuffer white;
    white.w = white.h = 1;
    white.px = {0xffffffffu};
    white.opaque = true;
    struct Case {
        Tint tint;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {{255, 255, 255, 255}, 0xffffffu}, {{255, 0, 0, 255}, 0xff0000u}, {{255, 255, 255, 128}, 0x808080u},
        {{0, 255, 0, 128}, 0x008000u},     {{10, 20, 30, 0}, 0x000000u},
    };
    for (const auto& c : cases) {
        Target t(1, 1);
        t.c.Copy(white, {0, 0, 1, 1}, {0, 0, 1, 1}, c.tint);
        EXPECT_EQ(t.at(0, 0), c.expected) << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.a);
    }
    // Fills blend the same way.
    Target t(2, 1, 0xff000000u);
    t.c.Fill({0, 0, 2, 1}, {255, 255, 255, 128});
    EXPECT_EQ(t.at(1, 0), 0x808080u);
}

// The pattern with clear holes: runs of fully transparent pixels, as pictures have round their
// shapes, which the blenders skip.
PixelBuffer Holed(int w, int h) {
    PixelBuffer b = Pattern(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x / 3 + y) % 4 == 0 || x > w - 6) b.px[static_cast<std::size_t>(y) * w + x] = 0;
    return b;
}

TEST(Compositor, ClippedCopiesPaintExactlyWhatAWholeCopyPaints) {
    const PixelBuffer pattern = Pattern(37, 29), holed = Holed(37, 29);
    struct Case {
        const char* what;
        const PixelBuffer& pic;
        PixelRect dst;
        double angle;
        Tint tint;
        bool flip;
    };
    const Case cases[] = {
        {"one to one", pattern, {11, 7, 37, 29}, 0, {}, false},
        {"one to one with holes, faded", holed, {11, 7, 37, 29}, 0, {255, 255, 255, 140}, false},
        {"scaled down", pattern, {5, 9, 30, 21}, 0, {}, false},
        {"scaled up and tinted", pattern, {3, 2, 52, 44}, 0, {200, 120, 255, 180}, false},
        {"flipped", pattern, {6, 6, 37, 29}, 0, {}, true},
        {"rotated", pattern, {14, 12, 37, 29}, 33, {}, false},
        {"rotated and faded", pattern, {14, 12, 30, 40}, -120, {255, 255, 255, 90}, true},
        {"rotated with holes, tinted", holed, {9, 15, 37, 29}, 71.5, {90, 255, 200, 230}, false},
    };
    const PixelRect clips[] = {{0, 0, 32, 32}, {32, 0, 32, 32}, {17, 19, 9, 13}, {40, 30, 24, 34}};
    for (const auto& c : cases) {
        const PixelBuffer& pic = c.pic;
        auto draw = [&](Target& t) {
            if (c.angle == 0)
                t.c.Copy(pic, {0, 0, pic.w, pic.h}, c.dst, c.tint, c.flip, false);
            else
                t.c.CopyRotated(pic, {0, 0, pic.w, pic.h}, c.dst, c.angle, c.tint, c.flip, false);
        };
        // A turned picture kept and copied 1:1 to where the rectangle is paints the same, tinted
        // as it is copied or with the tint turned into it.
        PixelBuffer turned, tinted;
        PixelRect box = Rotated(pic, {0, 0, pic.w, pic.h}, c.dst.w, c.dst.h, c.angle, c.flip, false, turned);
        TintInto(turned, c.tint, tinted);
        auto drawTurned = [&](Target& t, bool tintedOnce) {
            t.c.Copy(tintedOnce ? tinted : turned, {0, 0, box.w, box.h},
                     {c.dst.x + box.x, c.dst.y + box.y, box.w, box.h}, tintedOnce ? Tint{} : c.tint);
        };
        Target whole(64, 64, 0xff203040u);
        draw(whole);
        for (const PixelRect& clip : clips) {
            for (int way = 0; way < 3; ++way) { // drawn, turned once, turned and tinted once
                if (way > 0 && c.angle == 0) continue;
                Target part(64, 64, 0xff203040u);
                part.c.SetClip(clip);
                if (way > 0)
                    drawTurned(part, way == 2);
                else
                    draw(part);
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        bool inside = x >= clip.x && x < clip.right() && y >= clip.y && y < clip.bottom();
                        std::uint32_t want = inside ? whole.at(x, y) : 0x203040u;
                        ASSERT_EQ(part.at(x, y), want) << c.what
                                                       << (way == 1   ? " (turned once)"
                                                           : way == 2 ? " (turned and tinted once)"
                                                                      : "")
                                                       << " at " << x << "," << y;
                    }
            }
        }
    }
}

TEST(Compositor, WideRowsPaintWhatOnePixelAtATimePaints) {
    // Rows are blended eight pixels at a time (the last few, or a short row, in one masked step;
    // four at a time without AVX2); a clip one pixel wide leaves only the one-pixel path, which
    // must give the same bytes. Sealed pictures skip the clear ends of their rows, also when
    // scaled or mirrored, where the skipped columns are found through the scaling.
    PixelBuffer holed = Holed(45, 9);
    for (int y = 0; y < holed.h; ++y)
        for (int x = 0; x < y % 5; ++x)
            holed.px[static_cast<std::size_t>(y) * holed.w + x] = 0;
    PixelBuffer sealed = holed;
    Seal(sealed);
    const Tint tints[] = {{}, {255, 255, 255, 77}, {30, 200, 255, 255}, {250, 90, 10, 160}};
    const PixelRect dsts[] = {{2, 1, 45, 9}, {5, 2, 29, 7}, {1, 0, 47, 12}};
    for (const PixelBuffer* pic :
         {static_cast<const PixelBuffer*>(&holed), static_cast<const PixelBuffer*>(&sealed)})
        for (const PixelRect& dst : dsts)
            for (bool flip : {false, true})
                for (const Tint& tint : tints) {
                    Target wide(48, 12, 0xff6a5040u), narrow(48, 12, 0xff6a5040u),
                        strips(48, 12, 0xff6a5040u);
                    wide.c.Copy(*pic, {0, 0, 45, 9}, dst, tint, flip);
                    for (int x = 0; x < 48; ++x) {
                        narrow.c.SetClip({x, 0, 1, 12});
                        narrow.c.Copy(*pic, {0, 0, 45, 9}, dst, tint, flip);
                    }
                    for (int x = 0; x < 48; x += 5) { // rows shorter than eight pixels: one masked step
                        strips.c.SetClip({x, 0, 5, 12});
                        strips.c.Copy(*pic, {0, 0, 45, 9}, dst, tint, flip);
                    }
                    EXPECT_EQ(strips.px, narrow.px) << "five pixels a row";
                    EXPECT_EQ(wide.px, narrow.px)
                        << dst.w << "x" << dst.h << (flip ? " flipped" : "") << ", tint " << int(tint.r)
                        << "," << int(tint.g) << "," << int(tint.b) << "," << int(tint.a)
                        << (pic->spans.empty() ? "" : ", sealed");
                }
    // Sealing changes nothing that is painted.
    for (const PixelRect& dst : dsts)
        for (bool flip : {false, true}) {
            Target plain(48, 12, 0xff6a5040u), skipping(48, 12, 0xff6a5040u);
            plain.c.Copy(holed, {0, 0, 45, 9}, dst, {250, 90, 10, 160}, flip);
            skipping.c.Copy(sealed, {0, 0, 45, 9}, dst, {250, 90, 10, 160}, flip);
            EXPECT_EQ(plain.px, skipping.px) << dst.w << "x" << dst.h << (flip ? " flipped" : "");
        }
}

TEST(Compositor, TurnedPicturesPaintOnlyInsideTheirReach) {
    // A disc (clear corners), an opaque square and a ragged picture, turned, scaled and flipped:
    // nothing lands outside the box their reach gives, which is what the window repaints and
    // tests for overlap. A disc's box is much smaller than its turned square's.
    PixelBuffer disc;
    disc.w = disc.h = 40;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            double dx = x + 0.5 - 20, dy = y + 0.5 - 20;
            disc.px.push_back(dx * dx + dy * dy < 18 * 18 ? Premultiply(0xc0ff8020u) : 0);
        }
    PixelBuffer square = Pattern(31, 23), ragged = Holed(37, 29);
    for (int i = 0; i < 5; ++i)
        for (int y = 0; y < ragged.h; ++y)
            ragged.px[static_cast<std::size_t>(y) * ragged.w + i] = 0;
    for (PixelBuffer* pic : {&disc, &square, &ragged}) {
        Seal(*pic);
        ASSERT_GE(pic->reach, 0);
        for (const PixelRect& dst :
             {PixelRect{60, 50, pic->w, pic->h}, PixelRect{61, 47, 57, 33}, PixelRect{58, 55, 19, 26}})
            for (double angle : {7.0, 45.0, 90.0, -133.5, 179.0})
                for (bool flip : {false, true}) {
                    Target t(200, 160, 0xff000000u);
                    t.c.CopyRotated(*pic, {0, 0, pic->w, pic->h}, dst, angle, {}, flip, !flip);
                    PixelRect reach = TurnedReach(*pic, {0, 0, pic->w, pic->h}, dst);
                    for (int y = 0; y < t.h; ++y)
                        for (int x = 0; x < t.w; ++x) {
                            bool inside =
                                x >= reach.x && x < reach.right() && y >= reach.y && y < reach.bottom();
                            ASSERT_TRUE(inside || t.at(x, y) == 0)
                                << pic->w << "x" << pic->h << " to " << dst.w << "x" << dst.h << " at "
                                << angle << " degrees: " << x << "," << y << " is outside";
                        }
                }
    }
    PixelRect turned = RotatedBox({60, 50, 40, 40}, 45),
              reach = TurnedReach(disc, {0, 0, 40, 40}, {60, 50, 40, 40});
    EXPECT_LT(static_cast<long>(reach.w) * reach.h * 3, static_cast<long>(turned.w) * turned.h * 2);
    // Only the whole picture has a known reach.
    PixelRect part = TurnedReach(disc, {0, 0, 20, 40}, {60, 50, 20, 40});
    EXPECT_TRUE(part.Intersect(RotatedBox({60, 50, 20, 40}, 45)) == RotatedBox({60, 50, 20, 40}, 45));
}

TEST(Compositor, RotatesClockwiseOnScreen) {
    // Left half red, right half green; turned a quarter clockwise, green ends up at the bottom.
    PixelBuffer pic;
    pic.w = 8;
    pic.h = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pic.px.push_back(x < 4 ? 0xffff0000u : 0xff00ff00u);
    Target t(8, 8);
    t.c.CopyRotated(pic, {0, 0, 8, 8}, {0, 0, 8, 8}, 90, {});
    EXPECT_EQ(t.at(4, 1), 0xff0000u);
    EXPECT_EQ(t.at(4, 6), 0x00ff00u);
}

TEST(Compositor, QuarterTurnsOfFlippedPicturesLandOnTheirPixels) {
    // Quarter turns map pixel centres onto pixel centres, so every flip and turn has an exact
    // answer: the picture mirrored, then turned clockwise, copied 1:1.
    const PixelBuffer pic = Pattern(12, 12);
    struct Case {
        int turns;
        bool flipX, flipY;
    };
    const Case cases[] = {
        {1, false, false}, {1, true, false}, {2, false, true}, {3, true, true}, {3, false, true}};
    for (const auto& c : cases) {
        PixelBuffer want = pic;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // The source pixel that lands on (x, y) after mirroring and c.turns quarter turns.
                int sx = x, sy = y;
                for (int k = 0; k < c.turns; ++k) {
                    int t = sx;
                    sx = sy;
                    sy = 11 - t;
                }
                if (c.flipX) sx = 11 - sx;
                if (c.flipY) sy = 11 - sy;
                want.px[static_cast<std::size_t>(y) * 12 + x] =
                    pic.px[static_cast<std::size_t>(sy) * 12 + sx];
            }
        Target got(16, 16), expected(16, 16);
        got.c.CopyRotated(pic, {0, 0, 12, 12}, {2, 2, 12, 12}, 90.0 * c.turns, {}, c.flipX, c.flipY);
        expected.c.Copy(want, {0, 0, 12, 12}, {2, 2, 12, 12}, {});
        EXPECT_EQ(got.px, expected.px) << c.turns << " turns, flips " << c.flipX << c.flipY;
    }
}

TEST(Compositor, IgnoresSourceRectanglesOutsideThePicture) {
    PixelBuffer pic = Pattern(4, 4);
    Target t(8, 8);
    t.c.Copy(pic, {2, 2, 10, 10}, {0, 0, 8, 8}, {}); // clamped to the picture, no overrun
    t.c.Copy(pic, {-1, 0, 4, 4}, {0, 0, 8, 8}, {});  // refused
    t.c.Copy(pic, {0, 0, 4, 4}, {0, 0, 0, 8}, {});   // empty destination: nothing
    SUCCEED();
}

} // namespace
} // namespace mb::sdl

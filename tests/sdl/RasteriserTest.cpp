// Rasterising SVG text: the root element found and reframed, pictures stretched to the box asked,
// and pictures made side by side on several threads, or in bands, alike to those made alone.
#include "platform/sdl/Rasteriser.h"
#include "platform/sdl/SvgText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace mb::sdl {
namespace {

TEST(SvgText, FindsTheRootTagPastDeclarationsAndComments) {
    struct Case {
        const char* svg;
        const char* attributes; // the root tag's attribute text, or null for none found
    };
    const Case cases[] = {
        {R"(<svg width="4" height="2"><rect/></svg>)", R"( width="4" height="2")"},
        {R"(<?xml version="1.0"?><!-- <svg width="1"> --><svg viewBox="0 0 8 8"></svg>)",
         R"( viewBox="0 0 8 8")"},
        {R"(<!DOCTYPE svg><svg data-x="a>b" width='3' height='3'/>)",
         R"( data-x="a>b" width='3' height='3')"},
        {"<svg\n  width=\"5\"\theight=\"6\">", "\n  width=\"5\"\theight=\"6\""},
        {R"(<html><svg width="4" height="2"></svg></html>)", nullptr}, // not an svg document
        {R"(<svgx width="4">)", nullptr},
        {R"(<!-- never closed <svg width="4">)", nullptr},
        {R"(<svg width="4")", nullptr},
    };
    for (const auto& c : cases) {
        std::string_view svg = c.svg;
        auto tag = svgtext::RootTag(svg);
        if (!c.attributes) {
            EXPECT_FALSE(tag) << c.svg;
            continue;
        }
        ASSERT_TRUE(tag) << c.svg;
        EXPECT_EQ(svg.substr(tag->begin, tag->end - tag->begin), c.attributes) << c.svg;
    }
    auto a = svgtext::Attributes(R"( data-x="a>b" width='3' height = "4")");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0].value, "a>b");
    EXPECT_EQ(a[1].name, "width");
    EXPECT_EQ(a[2].text, R"(height = "4")");
}

TEST(Rasteriser, ReframesTheRootToStretchThePicture) {
    std::string svg =
        R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" id='bg' )"
        R"(viewBox="10 20 100 200" width="50" height="100" preserveAspectRatio="xMinYMin"><g/></svg>)";
    auto framed = Rasteriser::Framed(svg, 200, 50);
    ASSERT_TRUE(framed);
    EXPECT_EQ(*framed, R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" id='bg' width="200" )"
                       R"(height="50" viewBox="10.000000 20.000000 100.000000 200.000000" )"
                       R"(preserveAspectRatio="none"><g/></svg>)");
    // Without a viewBox the declared size is the user space.
    auto plain = Rasteriser::Framed(R"(<svg width="64" height="32"/>)", 128, 64);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, R"(<svg width="128" height="64" viewBox="0.000000 0.000000 64.000000 32.000000" )"
                      R"(preserveAspectRatio="none"/>)");
    // A band of rows: the part of the user space those rows show.
    auto rows = Rasteriser::FramedRows(R"(<svg width="64" height="32"/>)", 128, 64, 16, 32);
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, R"(<svg width="128" height="32" viewBox="0.000000 8.000000 64.000000 16.000000" )"
                     R"(preserveAspectRatio="none"/>)");
    EXPECT_FALSE(Rasteriser::FramedRows(svg, 200, 50, 40, 20));                       // past the bottom
    EXPECT_FALSE(Rasteriser::Framed(R"(<svg width="100%" height="100%"/>)", 10, 10)); // no size
    EXPECT_FALSE(Rasteriser::Framed(svg, 0, 10));
}

constexpr const char* kTwoHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                   R"(<rect width="50" height="100" fill="#ff0000"/>)"
                                   R"(<rect x="50" width="50" height="100" fill="#0000ff"/></svg>)";

std::uint32_t At(SDL_Surface* s, int x, int y) {
    return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

TEST(Rasteriser, StretchesThePictureToTheBoxAsked) {
    SDL_Surface* out = Rasteriser::Rasterise(kTwoHalves, 200, 50);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->w, 200);
    ASSERT_EQ(out->h, 50);
    ASSERT_EQ(out->format->format, SDL_PIXELFORMAT_ARGB8888);
    EXPECT_EQ(At(out, 20, 25), 0xffff0000u);
    EXPECT_EQ(At(out, 180, 25), 0xff0000ffu);
    EXPECT_EQ(At(out, 199, 49), 0xff0000ffu); // no letterbox left transparent
    SDL_FreeSurface(out);
    EXPECT_EQ(Rasteriser::Rasterise("not a picture", 10, 10), nullptr);
    EXPECT_EQ(Rasteriser::Rasterise(kTwoHalves, 0, 10), nullptr);
    EXPECT_EQ(Rasteriser::Rasterise(kTwoHalves, 5000, 10), nullptr);
}

TEST(Rasteriser, PicturesMadeSideBySideAreThoseMadeOneByOne) {
    std::string ring =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
        R"(<circle cx="32" cy="32" r="20" fill="none" stroke="#ffcc00" stroke-width="5"/></svg>)";
    std::string broken = "<svg";
    std::vector<RasterJob> jobs = {{&ring, 64, 64}, {&broken, 8, 8}, {&ring, 30, 90}, {&ring, 64, 64}};
    Rasteriser::RasteriseAll(jobs, 3);
    EXPECT_EQ(jobs[1].out, nullptr);
    for (std::size_t i : {0u, 2u, 3u}) {
        SDL_Surface* alone = Rasteriser::Rasterise(ring, jobs[i].w, jobs[i].h);
        ASSERT_NE(alone, nullptr);
        ASSERT_NE(jobs[i].out, nullptr) << i;
        ASSERT_EQ(jobs[i].out->w, alone->w) << i;
        ASSERT_EQ(jobs[i].out->h, alone->h) << i;
        for (int y = 0; y < alone->h; ++y)
            for (int x = 0; x < alone->w; ++x)
                ASSERT_EQ(At(jobs[i].out, x, y), At(alone, x, y)) << i << " at " << x << "," << y;
        SDL_FreeSurface(alone);
        SDL_FreeSurface(jobs[i].out);
    }
}

// A picture big enough to be made in bands of rows on several threads: the picture made whole,
// at the bands' edges too (shapes, a gradient and a stroke cross them; the stretch is not a whole
// number, so the bands' boxes are fractions of the user space).
TEST(Rasteriser, ABigPictureMadeInBandsIsThePictureMadeWhole) {
    std::string scene =
        R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 300 350" width="300" height="350">)~"
        R"~(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="350">)~"
        R"~(<stop offset="0" stop-color="#336a5c"/><stop offset="1" stop-color="#0b1030"/></linearGradient>)~"
        R"~(</defs><rect width="300" height="350" fill="url(#g)"/>)~"
        R"~(<circle cx="150" cy="175" r="120" fill="#ffd6f0" opacity="0.5"/>)~"
        R"~(<path d="M10 100L40 140L70 100L100 140L130 100L160 140" stroke="#fff3a0" stroke-width="7" fill="none"/>)~"
        R"~(<ellipse cx="80" cy="90" rx="60" ry="33" fill="none" stroke="#252f45" stroke-width="3"/></svg>)~";
    const int w = 613, h = 715; // past the banding size, cut into bands of uneven heights
    ASSERT_GE(w * h, Rasteriser::kBandArea);
    std::vector<RasterJob> jobs = {{&scene, w, h}, {&scene, 40, 40}};
    Rasteriser::RasteriseAll(jobs, 3);
    SDL_Surface* whole = Rasteriser::Rasterise(scene, w, h);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(jobs[0].out, nullptr);
    ASSERT_EQ(jobs[0].out->format->format, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(jobs[0].out->w, w);
    ASSERT_EQ(jobs[0].out->h, h);
    // SDL_image steps along each edge in fixed point from where the edge enters the picture, so
    // a band's edges can land a hair off the whole picture's (by more along long slanted edges,
    // which the game's pictures don't have); the colour of what is fully transparent is no part
    // of the picture.
    int most = 0, off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t a = At(jobs[0].out, x, y), b = At(whole, x, y);
            if ((a >> 24) == 0 && (b >> 24) == 0) continue;
            int d = 0;
            for (int shift = 0; shift < 32; shift += 8)
                d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xff) -
                                         static_cast<int>((b >> shift) & 0xff)));
            most = std::max(most, d);
            off += d > 4;
        }
    EXPECT_LE(most, 48) << "a band out of place";
    EXPECT_LE(off, w * h / 200) << "more than edge pixels differ";
    EXPECT_NE(jobs[1].out, nullptr) << "the small one beside it";
    SDL_FreeSurface(whole);
    for (RasterJob& j : jobs)
        SDL_FreeSurface(j.out);
}

} // namespace
} // namespace mb::sdl

// Rasterising SVG text: the root element found and reframed, pictures stretched to the box asked,
// and pictures made side by side on several threads alike to those made alone.
#include "platform/sdl/Rasteriser.h"
#include "platform/sdl/SvgText.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace mb::sdl

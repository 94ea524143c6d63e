// Rasterising SVG text: the root element found and reframed, pictures stretched to the box asked,
// and large pictures cut into bands that join without a seam.
#include "platform/sdl/Rasteriser.h"
#include "platform/sdl/SvgText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST(Rasteriser, ReframesTheRootToShowOneBand) {
    std::string svg =
        R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" id='bg' )"
        R"(viewBox="10 20 100 200" width="50" height="100" preserveAspectRatio="xMinYMin"><g/></svg>)";
    auto framed = Rasteriser::Framed(svg, 200, 400, 100, 50); // rows 100..150 of a 200 x 400 picture
    ASSERT_TRUE(framed);
    EXPECT_EQ(*framed, R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" id='bg' width="200" )"
                       R"(height="50" viewBox="10.000000 70.000000 100.000000 25.000000" )"
                       R"(preserveAspectRatio="none"><g/></svg>)");
    // Without a viewBox the declared size is the user space.
    auto plain = Rasteriser::Framed(R"(<svg width="64" height="32"/>)", 128, 64, 0, 64);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, R"(<svg width="128" height="64" viewBox="0.000000 0.000000 64.000000 32.000000" )"
                      R"(preserveAspectRatio="none"/>)");
    EXPECT_FALSE(Rasteriser::Framed(R"(<svg width="100%" height="100%"/>)", 10, 10, 0, 10)); // no size
    EXPECT_FALSE(Rasteriser::Framed(svg, 200, 400, 390, 20));                                // past the end
}

constexpr const char* kTwoHalves = R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">)"
                                   R"(<rect width="50" height="100" fill="#ff0000"/>)"
                                   R"(<rect x="50" width="50" height="100" fill="#0000ff"/></svg>)";

TEST(Rasteriser, StretchesThePictureToTheBoxAsked) {
    Rasteriser r(0);
    PixelBuffer out;
    ASSERT_TRUE(r.Rasterise(kTwoHalves, 200, 50, out));
    ASSERT_EQ(out.w, 200);
    ASSERT_EQ(out.h, 50);
    EXPECT_TRUE(out.opaque); // no letterbox left transparent
    EXPECT_EQ(out.px[25 * 200 + 20], 0xffff0000u);
    EXPECT_EQ(out.px[25 * 200 + 180], 0xff0000ffu);
    EXPECT_EQ(out.px[49 * 200 + 199], 0xff0000ffu);
    EXPECT_FALSE(r.Rasterise("not a picture", 10, 10, out));
    EXPECT_FALSE(r.Rasterise(kTwoHalves, 0, 10, out));
    EXPECT_FALSE(r.Rasterise(kTwoHalves, 5000, 10, out));
}

TEST(Rasteriser, BandsJoinIntoThePictureDrawnWhole) {
    // A gradient, a ring, bars with half-pixel edges and small diamonds, all across the bands'
    // borders (every 160 rows with 8 bands). Edges stay short: the rasteriser steps a long
    // slanted edge down row by row, so two renders that start it at different rows differ a
    // little by the end of it, bands or not.
    std::string svg =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 720 1280" width="720" height="1280">)svg"
        R"svg(<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#204060"/>)svg"
        R"svg(<stop offset="1" stop-color="#80c0a0"/></linearGradient></defs>)svg"
        R"svg(<rect width="720" height="1280" fill="url(#g)"/>)svg"
        R"svg(<circle cx="360" cy="640" r="300" fill="none" stroke="#ffffff" stroke-width="9"/>)svg";
    for (int y = 160; y < 1280; y += 160) {
        svg += "<rect x=\"40\" y=\"" + std::to_string(y - 3) +
               ".5\" width=\"200\" height=\"6\" fill=\"#ffcc00\"/>";
        svg += "<path d=\"M400 " + std::to_string(y - 20) + " l20 20 l-20 20 l-20 -20 z\" fill=\"#ff3366\"/>";
    }
    svg += "</svg>";
    ASSERT_GT(Rasteriser::BandsFor(720, 1280, 7), 1);
    EXPECT_EQ(Rasteriser::BandsFor(64, 64, 7), 1);    // too small to be worth a second parse
    EXPECT_EQ(Rasteriser::BandsFor(720, 1280, 0), 1); // no helpers, no bands
    PixelBuffer whole, banded;
    ASSERT_TRUE(Rasteriser(0).Rasterise(svg, 720, 1280, whole));
    ASSERT_TRUE(Rasteriser(7).Rasterise(svg, 720, 1280, banded));
    ASSERT_EQ(banded.px.size(), whole.px.size());
    int worst = 0;
    for (std::size_t i = 0; i < whole.px.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            int a = static_cast<int>((whole.px[i] >> shift) & 0xff);
            int b = static_cast<int>((banded.px[i] >> shift) & 0xff);
            worst = std::max(worst, std::abs(a - b));
        }
    EXPECT_LE(worst, 2); // rounding only: no seam, no row out of place
}

} // namespace
} // namespace mb::sdl

// Wrapping and shrinking a label into its box, on a font whose every character is 0.5 em wide.
#include "platform/TextFit.h"

#include <gtest/gtest.h>

namespace mb {
namespace {

// Width follows from the length alone, blanks included: the seven characters of "one two" are 70
// wide at 20 px.
float HalfEm(std::string_view line, int px) {
    return 0.5f * static_cast<float>(line.size() * px);
}

TEST(TextFit, WrapsThenShrinksAndSaysWhenNothingFits) {
    struct Case {
        const char* name;
        const char* text;
        int px;
        float w, h;
        std::vector<std::string> lines;
        int fittedPx;
        bool fits;
    };
    // The sizes follow from HalfEm: the 13 characters of "one two three" are 104 wide at 16 px and
    // 97.5 at 15, so 15 is the largest size that fits 100. Likewise "unbreakable" is 82.5 wide at
    // 15 px and 77 at 14, which fits 80.
    const Case cases[] = {
        {"fits on one line as it is", "one two", 20, 100, 24, {"one two"}, 20, true},
        {"wraps at spaces when the box is tall enough",
         "one two three",
         20,
         100,
         50,
         {"one two", "three"},
         20,
         true},
        // Two lines of 20 px need 43.2 px: the box is too low, so the one line shrinks instead.
        {"shrinks on one line in a low box", "one two three", 20, 100, 30, {"one two three"}, 15, true},
        {"a word wider than the box shrinks the font", "unbreakable", 20, 80, 60, {"unbreakable"}, 14, true},
        {"explicit breaks are kept", "a\nb", 20, 100, 50, {"a", "b"}, 20, true},
        {"never below half the size: it does not fit",
         "a long sentence that will not fit",
         40,
         100,
         45,
         {"a long sentence that will not fit"},
         20,
         false},
        {"repeated blanks do not make empty words", "one   two", 20, 40, 60, {"one", "two"}, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FittedText fit = FitText(c.text, c.px, c.w, c.h, HalfEm);
        EXPECT_EQ(fit.fits, c.fits);
        EXPECT_EQ(fit.px, c.fittedPx);
        // When nothing fits, the size and the flag are pinned but the line breaks are left open.
        if (!c.fits) continue;
        EXPECT_EQ(fit.lines, c.lines);
        for (const std::string& line : fit.lines) {
            EXPECT_LE(HalfEm(line, fit.px), c.w) << line;
        }
    }
}

TEST(TextFit, WithoutAFontTheTextStaysAsItIs) {
    // Without a measuring function no width is known, so text and size come back unchanged even
    // for a 10 by 10 box.
    FittedText fit = FitText("a text far too long for its box", 30, 10, 10, nullptr);
    EXPECT_TRUE(fit.fits);
    EXPECT_EQ(fit.px, 30);
    EXPECT_EQ(fit.lines, std::vector<std::string>{"a text far too long for its box"});
}

// Half of 24 is 12, which is raised to 14, while 10 is already below 14 and stays as it is.
TEST(TextFit, SmallestSizeIsHalfButNotBelowFourteen) {
    for (auto [size, smallest] : {std::pair{60, 30}, {30, 15}, {24, 14}, {10, 10}})
        EXPECT_EQ(SmallestFontPx(size), smallest) << size;
}

} // namespace
} // namespace mb

// Fitting a label's text into its box: a text too wide for one line wraps at its spaces onto as
// many lines as the box is tall enough for, and only when that is not enough does the font shrink,
// a pixel at a time, until every line fits. Widths come from the font the backend draws with, so
// the fitting runs where a font is known (the window); without one a text is drawn as it is.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// Width in reference pixels of one line of text drawn at `px`, outline included.
using MeasureText = std::function<float(std::string_view line, int px)>;

struct FittedText {
    std::vector<std::string> lines;
    int px = 0;        // the font size the lines fit at
    bool fits = false; // false: even the smallest size overruns the box
};

// Lines are this many font sizes apart.
constexpr float kLineSpacing = 1.16f;
// A label never shrinks below this share of its font size (nor below kSmallestFontPx).
constexpr float kSmallestShare = 0.5f;
constexpr int kSmallestFontPx = 14;

int SmallestFontPx(int fontSize);

// Wraps and shrinks `text` for a box of `boxW` × `boxH` reference pixels. Explicit line breaks
// ("\n") are kept; a single word wider than the box shrinks the font rather than being cut.
FittedText FitText(std::string_view text, int fontSize, float boxW, float boxH, const MeasureText& measure);

} // namespace mb

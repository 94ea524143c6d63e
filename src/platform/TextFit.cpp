#include "platform/TextFit.h"

#include <algorithm>
#include <cmath>

namespace mb {

namespace {

std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(at, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Greedy wrapping of each paragraph at spaces; false when a line still overruns (a long word).
bool Wrap(std::string_view text, int px, float boxW, const MeasureText& measure,
          std::vector<std::string>& out) {
    out.clear();
    bool fits = true;
    for (std::string_view para : Split(text, '\n')) {
        std::string line;
        for (std::string_view word : Split(para, ' ')) {
            if (word.empty()) continue;
            std::string longer = line.empty() ? std::string(word) : line + " " + std::string(word);
            if (line.empty() || measure(longer, px) <= boxW) {
                line = std::move(longer);
                continue;
            }
            out.push_back(std::move(line));
            line = std::string(word);
        }
        fits = fits && measure(line, px) <= boxW;
        out.push_back(std::move(line));
    }
    for (const std::string& l : out)
        fits = fits && measure(l, px) <= boxW;
    return fits;
}

float Height(std::size_t lines, int px) {
    // The first line takes the font size; each further one the line spacing.
    return lines == 0 ? 0 : static_cast<float>(px) * (1 + kLineSpacing * static_cast<float>(lines - 1));
}

} // namespace

int SmallestFontPx(int fontSize) {
    return std::min(fontSize,
                    std::max(kSmallestFontPx, static_cast<int>(std::ceil(fontSize * kSmallestShare))));
}

FittedText FitText(std::string_view text, int fontSize, float boxW, float boxH, const MeasureText& measure) {
    FittedText fit;
    fit.px = fontSize;
    if (fontSize <= 0 || !measure) {
        fit.lines.emplace_back(text);
        fit.fits = true;
        return fit;
    }
    // One line as it is, when it fits: the common case costs one measure.
    if (text.find('\n') == std::string_view::npos && measure(text, fontSize) <= boxW) {
        fit.lines.emplace_back(text);
        fit.fits = true;
        return fit;
    }
    std::vector<std::string> lines;
    const int smallest = SmallestFontPx(fontSize);
    for (int px = fontSize; px >= smallest; --px) {
        bool wide = Wrap(text, px, boxW, measure, lines);
        // Wrapping is only worth it when the box has room for the lines; a single line that is a
        // little tall for its box (the font's own leading) still counts as one line.
        bool tall = lines.size() > 1 && Height(lines.size(), px) > boxH;
        if (wide && !tall) {
            fit.lines = lines;
            fit.px = px;
            fit.fits = true;
            return fit;
        }
        fit.lines = lines;
        fit.px = px;
    }
    return fit;
}

} // namespace mb

// SVG text to pixels with SDL2_image's rasteriser, at exactly the size asked (the picture is
// stretched to the box, as the game draws it). Pictures a frame needs at once are made side by
// side, one a core, and a big one in bands of rows: the map's backgrounds take tens of
// milliseconds each, and the first frame of a screen waits for all of them.
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mb::sdl {

// The user-space box an SVG draws (its viewBox, else 0 0 width height).
struct SvgBox {
    float x = 0, y = 0, w = 0, h = 0;
};

struct RasterJob {
    const std::string* svg = nullptr;
    int w = 0, h = 0;
    SDL_Surface* out = nullptr; // ARGB8888, straight alpha; null when it couldn't be drawn
};

class Rasteriser {
public:
    static constexpr int kMaxSide = 4096;
    // From this many pixels on, a picture is made in bands of rows on up to kMostBands threads.
    static constexpr int kBandArea = 512 * 512;
    static constexpr int kMostBands = 4;

    static std::optional<SvgBox> BoxOf(std::string_view svg);
    // The SVG with its root element framed to show the whole picture stretched to w x h. Nothing
    // when it has no <svg> root or no size.
    static std::optional<std::string> Framed(std::string_view svg, int w, int h);
    // The same framed to show only the rows top to top + rows of the picture at w x h.
    static std::optional<std::string> FramedRows(std::string_view svg, int w, int h, int top, int rows);
    // One picture at exactly w x h (at most kMaxSide a side); null when SDL_image can't draw it.
    static SDL_Surface* Rasterise(const std::string& svg, int w, int h);
    // Rows top to top + rows of it (a picture that doesn't say its size is drawn only whole).
    static SDL_Surface* RasteriseRows(const std::string& svg, int w, int h, int top, int rows);
    // Every job's picture, on up to `threads` threads (the caller's included); a big one in bands.
    static void RasteriseAll(std::vector<RasterJob>& jobs, int threads);
};

} // namespace mb::sdl

// SVG text to pixels with SDL2_image's rasteriser, at exactly the size asked (the picture is
// stretched to the box, as the game draws it). Pictures a frame needs at once are made side by
// side, one a core: the map's backgrounds take tens of milliseconds each, and the first frame of
// a screen waits for all of them.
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

    static std::optional<SvgBox> BoxOf(std::string_view svg);
    // The SVG with its root element framed to show the whole picture stretched to w x h. Nothing
    // when it has no <svg> root or no size.
    static std::optional<std::string> Framed(std::string_view svg, int w, int h);
    // One picture at exactly w x h (at most kMaxSide a side); null when SDL_image can't draw it.
    static SDL_Surface* Rasterise(const std::string& svg, int w, int h);
    // Every job's picture, on up to `threads` threads (the caller's included).
    static void RasteriseAll(std::vector<RasterJob>& jobs, int threads);
};

} // namespace mb::sdl

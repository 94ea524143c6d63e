// Letterboxing: the logical screen (720 x 1280) scaled uniformly into the window's pixels and
// centred; what doesn't fit the aspect becomes black bars.
#pragma once

#include "platform/Math.h"

#include <algorithm>
#include <cmath>

namespace mb::sdl {

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool Intersects(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom();
    }
    PixelRect Intersect(const PixelRect& o) const {
        int l = std::max(x, o.x), t = std::max(y, o.y);
        int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return r > l && b > t ? PixelRect{l, t, r - l, b - t} : PixelRect{};
    }
    PixelRect Union(const PixelRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        int l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    bool operator==(const PixelRect&) const = default;
};

struct Viewport {
    int outputW = 0, outputH = 0; // the window's drawable, in pixels
    float scale = 1;              // output pixels per logical pixel
    PixelRect screen;             // where the logical screen lands, in output pixels

    static Viewport Fit(int outputW, int outputH, Vector2 logical) {
        Viewport v;
        v.outputW = std::max(outputW, 1);
        v.outputH = std::max(outputH, 1);
        v.scale = std::min(v.outputW / logical.x, v.outputH / logical.y);
        int w = std::clamp(static_cast<int>(std::lround(logical.x * v.scale)), 1, v.outputW);
        int h = std::clamp(static_cast<int>(std::lround(logical.y * v.scale)), 1, v.outputH);
        v.screen = {(v.outputW - w) / 2, (v.outputH - h) / 2, w, h};
        return v;
    }
    Vector2 ToOutput(Vector2 logical) const {
        return {screen.x + logical.x * scale, screen.y + logical.y * scale};
    }
    Vector2 ToLogical(Vector2 output) const {
        return {(output.x - screen.x) / scale, (output.y - screen.y) / scale};
    }
    bool operator==(const Viewport&) const = default;
};

} // namespace mb::sdl

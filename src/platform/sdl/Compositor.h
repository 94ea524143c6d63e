// The software compositor the window paints with. Pictures are premultiplied ARGB (0xAARRGGBB);
// the target is opaque XRGB. Copies are 1:1 (a row at a time), scaled (nearest) or rotated
// (nearest, inverse mapped), each optionally tinted, and all of them sample from the whole
// destination rectangle, so a clipped repaint lands on exactly the pixels a full one would.
#pragma once

#include "platform/sdl/Viewport.h"

#include <cstdint>
#include <vector>

namespace mb::sdl {

struct PixelBuffer {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px; // premultiplied 0xAARRGGBB, row after row
    bool opaque = false;
    // Per row, the columns outside which it is clear: first | (last + 1) << 16. Empty: unknown,
    // every row is drawn whole. Set by Seal; whoever changes `px` after must seal again.
    std::vector<std::uint32_t> spans;
    // How far from the picture's centre its farthest pixel that isn't clear reaches (to that
    // pixel's far corner), in pixels: a round picture turned any way stays inside this circle.
    // Negative: unknown. Set by Seal.
    float reach = -1;
    std::size_t bytes() const { return (px.size() + spans.size()) * sizeof(std::uint32_t); }
};

// Straight-alpha 0xAARRGGBB to premultiplied.
std::uint32_t Premultiply(std::uint32_t argb);
// Whether every pixel is fully opaque.
bool AllOpaque(const PixelBuffer& b);
// Once a picture's pixels are made: whether it is opaque, and where its rows are clear (copies
// skip those stretches: a round item's corners, a ring's outside).
void Seal(PixelBuffer& b);

struct Tint {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool identity() const { return r == 255 && g == 255 && b == 255 && a == 255; }
    bool operator==(const Tint&) const = default;
};

struct SourceRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The box a rectangle turned clockwise by `degrees` about its centre covers.
PixelRect RotatedBox(const PixelRect& dst, double degrees);
// A box around everything CopyRotated paints of `src` onto `dst` at any angle, from the
// picture's reach: the whole of dst's turned box where that is unknown or src is only a part.
PixelRect TurnedReach(const PixelBuffer& pic, SourceRect src, const PixelRect& dst);
// The pixels CopyRotated lays down for a w x h rectangle at the origin, untinted: `out` gets the
// returned box (relative to that rectangle's top-left), each pixel the picture's own or 0 where
// the picture isn't, sealed (its reach unknown). Copied 1:1 to the box moved by a rectangle's position, with a tint, it
// paints exactly what CopyRotated paints for that rectangle.
PixelRect Rotated(const PixelBuffer& pic, SourceRect src, int w, int h, double degrees, bool flipX,
                  bool flipY, PixelBuffer& out);
// `in` with the tint applied to every pixel, sealed: copied untinted, it paints what `in` copied
// with the tint paints.
void TintInto(const PixelBuffer& in, Tint tint, PixelBuffer& out);

class Compositor {
public:
    // Paints into `pixels` (w x h XRGB, `stride` pixels a row) inside `clip` only.
    void SetTarget(std::uint32_t* pixels, int w, int h, int stride);
    void SetClip(const PixelRect& clip);
    const PixelRect& clip() const { return clip_; }

    void Fill(const PixelRect& r, Tint colour);
    // The pixels of `area` from an opaque picture of the target's size (`stride` pixels a row).
    void CopyPixels(const std::uint32_t* from, int stride, const PixelRect& area);
    // Asks the memory for the pixels of `area` (to be painted soon), and for those of `area` in
    // `from` (`stride` pixels a row) when given.
    void Prefetch(const PixelRect& area, const std::uint32_t* from = nullptr, int stride = 0) const;
    // src (a part of the picture) onto dst; scaled when the sizes differ.
    void Copy(const PixelBuffer& pic, SourceRect src, const PixelRect& dst, Tint tint, bool flipX = false,
              bool flipY = false);
    // Turned clockwise by `degrees` about the centre of dst.
    void CopyRotated(const PixelBuffer& pic, SourceRect src, const PixelRect& dst, double degrees, Tint tint,
                     bool flipX = false, bool flipY = false);

private:
    std::uint32_t* px_ = nullptr;
    int w_ = 0, h_ = 0, stride_ = 0;
    PixelRect clip_;
    // Scratch of a scaled copy: the source column of each destination column, and a row of
    // source pixels gathered side by side (kept for their capacity).
    std::vector<int> cols_;
    std::vector<std::uint32_t> gathered_;
};

} // namespace mb::sdl

// Which parts of the window changed between two frames. Each drawn thing is summarised by its id,
// a hash of everything that decides its pixels, and its bounds; whatever appeared, vanished or
// changed marks the tiles under its old and new bounds. Only those tiles are painted again, so
// a board whose items breathe by a pixel now and then costs a few small blits, not a full frame.
#pragma once

#include "platform/sdl/Viewport.h"

#include <cstdint>
#include <vector>

namespace mb::sdl {

struct FrameEntry {
    std::uint64_t id = 0;
    std::uint64_t hash = 0;
    PixelRect bounds;
    int sizeKey = 0; // the pixel size it was drawn at (decides when a size has settled)
    int held = 0;    // frames that size has held before this one
};

class DirtyTiles {
public:
    static constexpr int kTile = 16;
    static constexpr std::size_t kMaxRects = 24; // past this, coarser rectangles
    void Reset(int outputW, int outputH);
    void Mark(const PixelRect& r);
    bool any() const { return marked_ > 0; }
    // Fraction of the window that is dirty.
    float coverage() const;
    // The dirty tiles as few rectangles: runs along each tile row, merged with the identical
    // runs of the rows below. Clipped to the window.
    void Rects(std::vector<PixelRect>& out) const;

private:
    int w_ = 0, h_ = 0, cols_ = 0, rows_ = 0;
    int marked_ = 0;
    std::vector<std::uint8_t> tiles_;
    // A run of the previous row that may still grow downwards.
    struct Run {
        int c0, c1;
        std::size_t rect;
    };
    void Runs(const std::vector<std::uint8_t>& tiles, int cols, int rows, int tile,
              std::vector<PixelRect>& out) const;
    mutable std::vector<Run> open_, next_; // scratch, kept for its capacity
    mutable std::vector<std::uint8_t> coarse_;
};

// Marks what differs between two frames; both lists sorted by id.
void DiffFrames(const std::vector<FrameEntry>& before, const std::vector<FrameEntry>& after, DirtyTiles& out);

} // namespace mb::sdl

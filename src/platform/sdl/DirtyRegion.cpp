/*
 * Turns the differences between two frames into a short list of rectangles to repaint, by way of a
 * grid of tile flags. Reset sizes and clears the grid and has to come before any marking, since
 * marks are clipped to the size it stored. DiffFrames then marks the bounds of whatever differs,
 * and Rects joins the flagged tiles into rectangles, falling back to coarser blocks when there are
 * too many.
 */
#include "platform/sdl/DirtyRegion.h"

#include <algorithm>

namespace mb::sdl {

void DirtyTiles::Reset(int outputW, int outputH) {
    w_ = std::max(outputW, 0);
    h_ = std::max(outputH, 0);
    // Rounded up so a partial tile at the edge counts: a width of 100 gives 7 columns, the last
    // covering only 4 pixels.
    cols_ = (w_ + kTile - 1) / kTile;
    rows_ = (h_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<std::size_t>(cols_) * rows_, 0);
    marked_ = 0;
}

void DirtyTiles::Mark(const PixelRect& r) {
    PixelRect c = r.Intersect({0, 0, w_, h_});
    if (c.empty()) return;
    // The last pixel inside decides the last tile: a right edge of 32 ends in tile 1, not 2.
    int c0 = c.x / kTile, c1 = (c.right() - 1) / kTile;
    int r0 = c.y / kTile, r1 = (c.bottom() - 1) / kTile;
    for (int row = r0; row <= r1; ++row)
        for (int col = c0; col <= c1; ++col) {
            auto& t = tiles_[static_cast<std::size_t>(row) * cols_ + col];
            // Counts a tile only on its first mark, so overlapping bounds don't inflate coverage.
            marked_ += t == 0;
            t = 1;
        }
}

float DirtyTiles::coverage() const {
    return tiles_.empty() ? 0.0f : static_cast<float>(marked_) / static_cast<float>(tiles_.size());
}

void DirtyTiles::Runs(const std::vector<std::uint8_t>& tiles, int cols, int rows, int tile,
                      std::vector<PixelRect>& out) const {
    out.clear();
    auto& open = open_;
    auto& next = next_;
    open.clear();
    for (int row = 0; row < rows; ++row) {
        next.clear();
        const std::uint8_t* line = &tiles[static_cast<std::size_t>(row) * cols];
        for (int col = 0; col < cols;) {
            if (!line[col]) {
                ++col;
                continue;
            }
            int start = col;
            while (col < cols && line[col])
                ++col;
            // Only a run with the same start and end in the row directly above is extended.
            // Columns 2 to 4 set in rows 0 and 1 of 16-pixel tiles give one rectangle, {32, 0, 48,
            // 32}.
            auto same = std::find_if(open.begin(), open.end(),
                                     [&](const Run& o) { return o.c0 == start && o.c1 == col; });
            if (same != open.end()) {
                out[same->rect].h += tile;
                next.push_back(*same);
            } else {
                out.push_back({start * tile, row * tile, (col - start) * tile, tile});
                next.push_back({start, col, out.size() - 1});
            }
        }
        std::swap(open, next);
    }
    for (auto& r : out)
        r = r.Intersect({0, 0, w_, h_});
}

void DirtyTiles::Rects(std::vector<PixelRect>& out) const {
    out.clear();
    if (!marked_) return;
    Runs(tiles_, cols_, rows_, kTile, out);
    if (out.size() <= kMaxRects) return;
    // Scattered changes make many small rectangles, and every one of them costs a pass over the
    // frame's pictures: group the tiles four by four and take a few larger ones instead.
    constexpr int k = 4;
    int cols = (cols_ + k - 1) / k, rows = (rows_ + k - 1) / k;
    coarse_.assign(static_cast<std::size_t>(cols) * rows, 0);
    for (int row = 0; row < rows_; ++row)
        for (int col = 0; col < cols_; ++col)
            if (tiles_[static_cast<std::size_t>(row) * cols_ + col])
                coarse_[static_cast<std::size_t>(row / k) * cols + col / k] = 1;
    // Refills `out` from scratch; a lone tile at row 5, column 9 now becomes the 64-pixel block at
    // x 128, y 64.
    Runs(coarse_, cols, rows, kTile * k, out);
}

void DiffFrames(const std::vector<FrameEntry>& before, const std::vector<FrameEntry>& after,
                DirtyTiles& out) {
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        // The smaller id advances alone, which is why both lists must be sorted: {3, 7} against
        // {7, 9} finds 3 gone, 7 compared and 9 new.
        if (j == after.size() || (i < before.size() && before[i].id < after[j].id)) {
            out.Mark(before[i++].bounds); // gone
        } else if (i == before.size() || after[j].id < before[i].id) {
            out.Mark(after[j++].bounds); // new
        } else {
            if (before[i].hash != after[j].hash) {
                out.Mark(before[i].bounds);
                out.Mark(after[j].bounds);
            }
            ++i;
            ++j;
        }
    }
}

} // namespace mb::sdl

// New pieces on a board value: which cells the refill fills, and the colours a new piece may take
// so that it does not arrive lined up with the pieces around it. The game makes the items there
// and draws one of those colours with its own generator.
#pragma once

#include "board/Board.h"

#include <cstdint>
#include <vector>

namespace mb::match {

// Whether a solid, undestroyable or thriving block stands in the cell's column at or above it:
// nothing falls past one, so the refill leaves the cells under it to the slides.
bool BlockedAbove(const board::Board& board, board::At at);

// The empty receiving cells that get a new piece, column by column from the left and bottom to
// top. `falling`: the refill after a fall, which skips the cells under a block.
std::vector<board::At> RefillCells(const board::Board& board, bool falling);

// The cells a new piece's colour is chosen against (null: no square there). A cell counts when it
// holds a piece that has its colour; the left one only from the third column on and when it
// receives pieces, the right one only left of the last column, right and below when not wired.
struct Around {
    const board::Cell* left = nullptr;
    const board::Cell* right = nullptr;
    const board::Cell* below = nullptr;
};
Around AroundOf(const board::Board& board, board::At at);

// The colours 0 .. colours − 1 a new piece at `at` may take: none of those the counted cells
// around it hold, and not `except` (−1 for none). Into `out` (cleared first), lowest first.
void FreshColours(const Around& around, board::At at, int cols, std::int32_t colours, std::int32_t except,
                  std::vector<std::int32_t>& out);

} // namespace mb::match

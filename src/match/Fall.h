// The fall of the grid and the diagonal slide, on a board value: where each piece goes once the
// cells under it are free. The cascade asks these and moves its items the same way, with the
// animation of each fall.
#pragma once

#include "board/Board.h"

#include <array>
#include <cstddef>
#include <vector>

namespace mb::match {

// One piece moved from one cell to another.
struct Step {
    board::At from, to;
    bool operator==(const Step&) const = default;
};

// Whether a piece may come to rest in the cell: a square that is no hole, no solid, undestroyable
// or thriving block. A wired square takes pieces (it only keeps them from being dragged out).
bool Receives(const board::Cell& cell);

// The grid's fall as the cascade makes it: twenty sweeps, each column by column from the left and
// bottom to top, in which every piece above a free receiving cell moves down one cell (past holes
// to the first square beneath them). A stack above a gap therefore comes down one cell a sweep.
// Moves the pieces of `board` and returns every step in the order made.
std::vector<Step> Fall(board::Board& board);

// The slides of the piece at `from` when it settles: down to the right (straight down in the
// right-most column), then from wherever it is down to the left, each into a free receiving cell.
// None, one or two steps; the second starts where the first ended.
class SlidePath {
public:
    void Add(Step s) {
        if (n_ < steps_.size()) steps_[n_++] = s;
    }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const Step* begin() const { return steps_.data(); }
    const Step* end() const { return steps_.data() + n_; }

private:
    std::array<Step, 2> steps_{};
    std::size_t n_ = 0;
};
SlidePath SlideFrom(const board::Board& board, board::At from);

// Moves the piece at `step.from` to `step.to` (the board's side of a step the game has made).
void Apply(board::Board& board, Step step);

} // namespace mb::match

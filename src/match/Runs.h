// The line search on a board value: the run the game measures around one cell, and the scan of
// the whole board for lines, both exactly as the level controller finds them on its squares.
#pragma once

#include "board/Board.h"

#include <array>
#include <cstddef>
#include <vector>

namespace mb::match {

// The cells of one run, in the order the search reaches them: the cell, then back (up or left),
// then forward. Fixed capacity: a run never holds more than one row and one column.
class Run {
public:
    static constexpr std::size_t kCapacity = 2 * static_cast<std::size_t>(kMaxBoardSide);
    void Add(board::At a) {
        if (n_ < kCapacity) cells_[n_++] = a;
    }
    void Clear() { n_ = 0; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    board::At operator[](std::size_t i) const { return cells_[i]; }
    const board::At* begin() const { return cells_.data(); }
    const board::At* end() const { return cells_.data() + n_; }
    bool Contains(board::At a) const;

private:
    std::array<board::At, kCapacity> cells_{};
    std::size_t n_ = 0;
};

// Which pieces may be part of a line: not one being removed, not an ingredient, and while only
// the refill's pieces are looked at (`onlyNew`), only one just made.
bool Joins(const board::Piece& piece, bool onlyNew);

// The run through (col, row) of the colour of its piece: with `separating` NONE the vertical run
// if it is at least `min` long, else the horizontal one if it is, else nothing; HORIZONTAL looks
// only along the row, VERTICAL only along the column. Empty for a cell without a piece.
Run RunAt(const board::Board& board, board::At at, FindSeparating separating, int min, bool onlyNew = false);

// Every line on the board, column by column and top to bottom within a column: a cell already
// reached by an earlier run (kept or not) starts none, and a vertical line is taken before the
// horizontal one through the same cell. With `reached`, every cell a run reached (kept or not) is
// added to it once, in the order reached.
std::vector<Run> FindRuns(const board::Board& board, FindSeparating separating, int min, bool onlyNew = false,
                          std::vector<board::At>* reached = nullptr);

} // namespace mb::match

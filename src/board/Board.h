// The board as the rules see it: a value holding each cell's kind and obstacle layers and its
// piece's rule state (colour, kind, the kind it will turn into, whether it is being removed or has
// just been made). No scene object is behind it, so it is copied freely: the hint search, the
// swap rule and the line search run on it alone, and so can a bot's lookahead or a test.
#pragma once

#include "board/GameEnums.h"
#include "board/LevelFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mb {
// The colour codes of the pieces that are not plain: a colour bomb, and an ingredient (plus its
// number, 1 or 2).
inline constexpr std::int32_t kBombColor = 555;
inline constexpr std::int32_t kIngredientColorBase = 1000;
} // namespace mb

namespace mb::board {

// A piece's rule state.
struct Piece {
    std::int32_t color = 0; // 0.. for the plain colours, kBombColor, kIngredientColorBase + n
    ItemsTypes kind = ItemsTypes::NONE;
    ItemsTypes next = ItemsTypes::NONE; // the kind it turns into once its line is removed
    bool destroying = false;            // its removal has begun: it joins no line any more
    bool justCreated = false;           // made by the refill and not yet landed
    bool coloured = true;               // false until a new piece's start-up has drawn its colour
    bool operator==(const Piece&) const = default;
};

struct Cell {
    bool exists = false; // the level has a square here (a hole has none)
    SquareTypes type = SquareTypes::NONE;
    std::int32_t layers = 0; // obstacle objects stacked on the square
    bool hasPiece = false;
    Piece piece;
    bool wired() const { return type == SquareTypes::WIREBLOCK; }
    bool operator==(const Cell&) const = default;
};

struct At {
    int col = 0, row = 0;
    bool operator==(const At&) const = default;
};

class Board {
public:
    Board() = default;
    // A board of `cols` × `rows` cells without squares; sides outside 1..kMaxBoardSide give an
    // empty board.
    Board(int cols, int rows);
    // The same as a fresh Board(cols, rows), keeping the storage already held.
    void Reset(int cols, int rows);

    int cols() const { return cols_; }
    int rows() const { return rows_; }
    bool Inside(int col, int row) const { return col >= 0 && row >= 0 && col < cols_ && row < rows_; }
    Cell& at(int col, int row) { return cells_[Index(col, row)]; }
    const Cell& at(int col, int row) const { return cells_[Index(col, row)]; }
    Cell& at(At a) { return at(a.col, a.row); }
    const Cell& at(At a) const { return at(a.col, a.row); }
    // The piece at a cell on the board, or none (off the board, a hole, an empty cell).
    const Piece* PieceAt(int col, int row) const {
        if (!Inside(col, row)) return nullptr;
        const Cell& c = at(col, row);
        return c.exists && c.hasPiece ? &c.piece : nullptr;
    }
    bool operator==(const Board&) const = default;

private:
    std::size_t Index(int col, int row) const {
        return static_cast<std::size_t>(col) +
               static_cast<std::size_t>(row) * static_cast<std::size_t>(cols_);
    }
    int cols_ = 0;
    int rows_ = 0;
    std::vector<Cell> cells_;
};

inline Board::Board(int cols, int rows) {
    Reset(cols, rows);
}

inline void Board::Reset(int cols, int rows) {
    if (cols == cols_ && rows == rows_ && cols_ > 0) {
        std::fill(cells_.begin(), cells_.end(), Cell{});
        return;
    }
    cells_.clear();
    cols_ = rows_ = 0;
    if (cols < 1 || rows < 1 || cols > kMaxBoardSide || rows > kMaxBoardSide) return;
    cols_ = cols;
    rows_ = rows;
    cells_.resize(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows));
}

} // namespace mb::board

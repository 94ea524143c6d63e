/*
 * Decides where new pieces go and which colours they may take. RefillCells lists the cells,
 * AroundOf gathers the neighbours of one, and FreshColours turns those into the allowed colours.
 * Nothing here changes the board or draws a colour.
 */
#include "match/Refill.h"

#include "match/Fall.h"

namespace mb::match {

bool BlockedAbove(const board::Board& board, board::At at) {
    if (!board.Inside(at.col, at.row)) return false;
    // The search begins at the cell itself, so a block standing in it counts too.
    for (int r = at.row; r >= 0; --r) {
        const board::Cell& c = board.at(at.col, r);
        if (c.exists && (c.type == SquareTypes::SOLIDBLOCK || c.type == SquareTypes::UNDESTROYABLE ||
                         c.type == SquareTypes::THRIVING))
            return true;
    }
    return false;
}

// The board is not filled along the way, so every cell is judged against the same state.
std::vector<board::At> RefillCells(const board::Board& board, bool falling) {
    std::vector<board::At> out;
    for (int col = 0; col < board.cols(); ++col)
        for (int row = board.rows() - 1; row >= 0; --row) {
            const board::Cell& c = board.at(col, row);
            if (!Receives(c) || c.hasPiece) continue;
            if (falling && BlockedAbove(board, {col, row})) continue;
            out.push_back({col, row});
        }
    return out;
}

// The pointers refer into `board`, so the result must not outlive it. The cell above is left out.
Around AroundOf(const board::Board& board, board::At at) {
    auto cell = [&](int col, int row) -> const board::Cell* {
        if (!board.Inside(col, row)) return nullptr;
        const board::Cell& c = board.at(col, row);
        return c.exists ? &c : nullptr;
    };
    return {cell(at.col - 1, at.row), cell(at.col + 1, at.row), cell(at.col, at.row + 1)};
}

// With 5 colours, 1 on the left, 3 below and no exception, `out` becomes 0, 2, 4. It can end up
// empty: four colours with all four ruled out leave none, so a caller has to check before drawing.
void FreshColours(const Around& around, board::At at, int cols, std::int32_t colours, std::int32_t except,
                  std::vector<std::int32_t>& out) {
    out.clear();
    // A neighbour made in the same pass that has not started yet has no colour to avoid.
    auto colourOf = [](const board::Cell* c) {
        return c && c->hasPiece && c->piece.coloured ? c->piece.color : -1;
    };
    // Here and below, −1 stands for nothing to avoid, since the loop's colours start at 0.
    const std::int32_t left =
        at.col >= 2 && around.left && Receives(*around.left) ? colourOf(around.left) : -1;
    const std::int32_t right =
        at.col < cols - 1 && around.right && !around.right->wired() ? colourOf(around.right) : -1;
    const std::int32_t below = around.below && !around.below->wired() ? colourOf(around.below) : -1;
    for (std::int32_t i = 0; i < colours; ++i)
        if (i != left && i != right && i != below && i != except) out.push_back(i);
}

} // namespace mb::match

/*
 * Copies the live squares and items into a plain board value that the rules can scan without
 * touching game objects. ReadBoard sizes the board and calls ReadCell for each square present.
 */
#include "flow/GameBoard.h"

#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"

#include <algorithm>

namespace mb {

board::Board ReadBoard(const LevelManager& level) {
    board::Board b;
    ReadBoard(level, b);
    return b;
}

void ReadBoard(const LevelManager& level, board::Board& b) {
    b.Reset(level.maxCols, level.maxRows);
    // The squares in board order, as GetSquare finds them (a short array leaves the rest holes).
    const std::size_t n = std::min(level.squaresArray.size(),
                                   static_cast<std::size_t>(b.cols()) * static_cast<std::size_t>(b.rows()));
    for (int row = 0; row < b.rows(); ++row)
        for (int col = 0; col < b.cols(); ++col) {
            // Squares are stored row by row: with 9 columns, column 2 of row 3 is entry 2 + 3 * 9
            // = 29.
            const auto i = static_cast<std::size_t>(col + row * b.cols());
            const Square* s = i < n ? level.squaresArray[i].get() : nullptr;
            if (s) b.at(col, row) = ReadCell(*s);
        }
}

board::Cell ReadCell(const Square& s) {
    board::Cell cell;
    cell.exists = true;
    cell.type = s.type;
    cell.layers = static_cast<std::int32_t>(s.block.size());
    if (const Item* it = s.item.get()) {
        cell.hasPiece = true;
        // The values are matched by position, so their order must follow the piece's fields.
        cell.piece = {it->color(),    it->currentType,     it->NextType(),
                      it->destroying, it->justCreatedItem, it->HasColour()};
    }
    return cell;
}

// Takes the picture count of the first item found, row by row, and does not compare it with the
// others.
std::int32_t HintColours(const LevelManager& level) {
    for (int row = 0; row < level.maxRows; ++row)
        for (int col = 0; col < level.maxCols; ++col)
            if (const Square* s = level.GetSquare(col, row); s && s->item)
                return static_cast<std::int32_t>(s->item->items.size());
    return 0;
}

} // namespace mb

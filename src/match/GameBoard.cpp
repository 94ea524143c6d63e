/*
 * Turns the live level into plain values: ReadBoard copies squares and items into a board::Board
 * that the match rules can work on without touching the scene, and HintColours reads the number of
 * colours from an item's pictures.
 */
#include "match/GameBoard.h"

#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"

namespace mb {

board::Board ReadBoard(const LevelManager& level) {
    board::Board b(level.maxCols, level.maxRows);
    for (int row = 0; row < b.rows(); ++row)
        for (int col = 0; col < b.cols(); ++col) {
            const Square* s = level.GetSquare(col, row);
            // A place without a square keeps the cell as the Board constructor left it.
            if (!s) continue;
            board::Cell& cell = b.at(col, row);
            cell.exists = true;
            cell.type = s->type;
            cell.layers = static_cast<std::int32_t>(s->block.size());
            if (const Item* it = s->item.get()) {
                cell.hasPiece = true;
                // The values are matched by position, so their order must follow board::Piece.
                cell.piece = {it->color(), it->currentType, it->NextType(), it->destroying,
                              it->justCreatedItem};
            }
        }
    return b;
}

// The first item found, row by row from the top, answers for the whole board; 0 means there is no
// item.
std::int32_t HintColours(const LevelManager& level) {
    for (int row = 0; row < level.maxRows; ++row)
        for (int col = 0; col < level.maxCols; ++col)
            if (const Square* s = level.GetSquare(col, row); s && s->item)
                return static_cast<std::int32_t>(s->item->items.size());
    return 0;
}

} // namespace mb

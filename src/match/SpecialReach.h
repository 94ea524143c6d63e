// What a special destroys when it fires, on a board value: the pieces its effect removes and the
// obstacles it strikes directly (the cells of the pieces removed are struck as they go, as for
// any removed piece). The timed game's removal routines reach the same cells.
#pragma once

#include "board/Board.h"

#include <cstdint>
#include <vector>

namespace mb::match {

struct Reach {
    std::vector<board::At> pieces;    // in the order the effect reaches them
    std::vector<board::At> obstacles; // solid and thriving blocks struck by a row or column
};

// Rows, columns and packages pass over colour bombs and ingredients.
bool FiredOver(const board::Piece& piece);

// The effect of a special of `kind` fired at `at`, with the special itself already gone from its
// cell: a horizontal stripe takes its row and a vertical one its column, left to right or top to
// bottom, with their solid and thriving blocks; a package the 3 × 3 cells around it, row by row
// (at an edge the nearest cells on the board, each once). A colour bomb takes every piece of
// `colour` on the board, column by column from the left, whatever its kind. Nothing for a plain
// piece or an ingredient.
Reach SpecialReach(const board::Board& board, board::At at, ItemsTypes kind, std::int32_t colour = 0);

} // namespace mb::match

// The move hint on a board value: one swap that makes a line of three, found the way the hint
// finder has always looked for it, so the tip shows the same three pieces.
#pragma once

#include "board/Board.h"

#include <array>
#include <cstdint>
#include <optional>

namespace mb::board {

// The three cells of the line the hint shows: first the piece to move (or, for a gap filled from
// the side, the pieces around the gap in the order below, above, left, right), then the two that
// already hold the colour.
using Hint = std::array<At, 3>;

// Tries the colours 0 .. colours − 1 in turn and, for each, every cell column by column (top to
// bottom within a column): the twelve ways a neighbour moved into the cell makes a line with two
// pieces beyond it, then the gap between two filled from the side. A wired cell's piece is never
// the one moved. None: the board has no such move (the level then reshuffles).
std::optional<Hint> FindHint(const Board& board, std::int32_t colours);

// A colour bomb and a neighbour it can be swapped with (any piece but an ingredient; not when
// both are wired), column by column, the neighbours in the order below, above, left, right.
// A bomb always fires, so this is a move even where no line can be made.
std::optional<std::array<At, 2>> FindBombMove(const Board& board);

} // namespace mb::board

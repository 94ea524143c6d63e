// The board value of the level being played, read from its squares and items.
#pragma once

#include "board/Board.h"

#include <cstdint>

namespace mb {

class LevelManager;
class Square;

// One square and its item's rule state, as they are now.
board::Cell ReadCell(const Square& square);

// Each square's kind and stacked obstacles and its item's rule state, as they are now (an item
// mid-fall stands in the square that holds it).
board::Board ReadBoard(const LevelManager& level);
// The same into `into`, reusing its storage (the board scans run many times a cascade).
void ReadBoard(const LevelManager& level, board::Board& into);
// The colours the hint finder tries: as many as the items have pictures for (0 when the board
// has no item).
std::int32_t HintColours(const LevelManager& level);

} // namespace mb

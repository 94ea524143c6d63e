// The re-colouring that takes the lines off a freshly filled board (a new level, a reshuffle, the
// pieces a refill brought): each round, every member of every line draws a new colour, the first
// of a line any colour but its own and each next one avoiding its own colour shifted by its place
// in the line. The game repeats rounds until no line is left.
#pragma once

#include "board/Board.h"

#include <cstdint>
#include <vector>

namespace mb::match {

struct Recolour {
    board::At at;
    std::int32_t except = -1; // the colour the new one must not be
    bool operator==(const Recolour&) const = default;
};

// One round: the pieces to re-colour, line by line in the order the line search finds them.
// Empty when the board has no line. `onlyNew`: only the refill's pieces make lines.
std::vector<Recolour> RecolourPlan(const board::Board& board, bool onlyNew);

} // namespace mb::match

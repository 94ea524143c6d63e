// The strong player: a Monte Carlo tree search a few moves deep. The items that fall in after a
// swap are not known to a player, so each line of play draws them afresh from the level's
// colours (an open-loop search: the tree is keyed by the swaps, and a swap that the drawn board
// does not allow is skipped on that line). A line is worth what the goal-aware weights give each
// of its swaps, plus a large bonus when it meets the goal, more with more moves to spare.
#pragma once

#include "Forecast.h"
#include "Strategy.h"

#include <optional>
#include <vector>

namespace mb::bot {

struct LookaheadOptions {
    int perMove = 3;                         // lines of play per swap on the board ...
    int minLines = 32, maxLines = 96;        // ... within these bounds
    int depth = 2;                           // swaps deep in the tree, the first included
    int width = 3;                           // swaps tried below the root: the best rated
    int rollout = 1;                         // swaps after the tree, the best rated each
    double exploration = 0.8;                // of the range of worths seen
    double laterMove = 0.8;                  // a later swap's worth counts this much
    double winBonus = 300, perMoveLeft = 15; // a line that meets the goal
};

std::optional<Move> ChooseLookahead(const board::Board& board, const Goal& goal, Random& random,
                                    const std::vector<Move>& refused = {}, const Weights& weights = {},
                                    const LookaheadOptions& options = {});

} // namespace mb::bot

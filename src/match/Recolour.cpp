/*
 * Turns the lines FindRuns finds into a list of cells and the colour each must avoid; the board
 * itself is not changed.
 */
#include "match/Recolour.h"

#include "match/Runs.h"

namespace mb::match {

std::vector<Recolour> RecolourPlan(const board::Board& board, bool onlyNew) {
    std::vector<Recolour> plan;
    // A line of three in colour 2 gives the exceptions 2, 3 and 4. A cell where two lines cross
    // gets an entry for each.
    for (const Run& run : FindRuns(board, FindSeparating::NONE, 3, onlyNew))
        for (std::size_t k = 0; k < run.size(); ++k)
            plan.push_back({run[k], board.at(run[k]).piece.color + static_cast<std::int32_t>(k)});
    return plan;
}

} // namespace mb::match

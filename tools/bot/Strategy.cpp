/*
 * Scores single swaps by their forecasts and picks the one to play at a given strength. ChooseFor
 * branches on the strength: Random draws from the accepted swaps, Points and Goal both go through
 * ChooseMove with different weights, and Lookahead hands over to the tree search. ChooseMove
 * forecasts each swap that is not refused, has Value weigh it, and draws among the best. The draws
 * come from the caller's generator, so adding or removing one changes how a seeded game goes on.
 */
#include "Strategy.h"

#include "Lookahead.h"

#include <algorithm>

namespace mb::bot {

double Value(const Forecast& forecast, const Goal& goal, const board::Board& board, const Move& move,
             const Weights& w) {
    if (!forecast.accepted) return 0;
    // Specials pay off in later moves; with the last move or two they are worth little.
    const double future = goal.limitType == LIMIT::MOVES ? std::min(1.0, goal.limitLeft / 3.0) : 1.0;
    double total = 0;
    // Shrinks after each wave: at the default laterWave of 0.6, three waves worth 10 each add 10 +
    // 6 + 3.6 = 19.6.
    double share = 1;
    for (const Tally& t : forecast.waves) {
        double v = t.score * w.perPoint;
        v += future * (t.striped * w.striped + t.packages * w.package + t.bombs * w.bomb);
        v += t.thrivingBroken * w.thriving;
        switch (goal.target) {
        case Target::COLLECT:
            v += t.goalPieces * w.collectPiece;
            break;
        case Target::INGREDIENT:
            v += t.ingredientRows * w.ingredientRow + t.goalPieces * w.ingredientOut;
            break;
        case Target::BLOCKS:
            v += t.layersHit * w.blockLayer;
            break;
        case Target::SCORE:
            break;
        }
        total += share * v;
        share *= w.laterWave;
    }
    // The larger row number of the swap's two ends counts. On nine rows with the default low of
    // 0.5, row 8 adds 0.5 and row 0 about 0.06, enough to part swaps that are otherwise equal.
    const int lowest = std::max(move.row, move.toRow);
    total += w.low * (lowest + 1) / static_cast<double>(std::max(1, board.rows()));
    return total;
}

std::optional<Choice> ChooseMove(const board::Board& board, const Goal& goal, Random& random,
                                 const std::vector<Move>& refused, const Weights& weights) {
    std::vector<Choice> best;
    for (const Move& m : AcceptedMoves(board)) {
        if (std::find(refused.begin(), refused.end(), m) != refused.end()) continue;
        Choice c{m, Predict(board, m, goal), 0};
        c.value = Value(c.forecast, goal, board, m, weights);
        constexpr double kSame = 1e-9;
        // Sums of doubles can differ by rounding alone, so values within kSame of the first one
        // kept count as ties. A clearly better swap empties the list before it joins.
        if (!best.empty() && c.value < best.front().value - kSame) continue;
        if (!best.empty() && c.value > best.front().value + kSame) best.clear();
        best.push_back(std::move(c));
    }
    if (best.empty()) return std::nullopt;
    // The upper bound is exclusive, so the size itself is passed. An empty list has already
    // returned, without spending a draw.
    return best[static_cast<std::size_t>(random.Range(0, static_cast<int>(best.size())))];
}

std::string_view ToString(Strength strength) {
    switch (strength) {
    case Strength::Random:
        return "random";
    case Strength::Points:
        return "points";
    case Strength::Goal:
        return "goal";
    case Strength::Lookahead:
        break;
    }
    return "lookahead";
}

// Matches against ToString, so parsing and printing share one set of names; the match is exact,
// case included.
std::optional<Strength> StrengthFromName(std::string_view name) {
    for (Strength s : kStrengths)
        if (ToString(s) == name) return s;
    return std::nullopt;
}

std::optional<Move> ChooseFor(Strength strength, const board::Board& board, const Goal& goal, Random& random,
                              const std::vector<Move>& refused, const Weights& weights) {
    switch (strength) {
    case Strength::Random: {
        std::vector<Move> moves = AcceptedMoves(board);
        std::erase_if(moves, [&](const Move& m) {
            return std::find(refused.begin(), refused.end(), m) != refused.end();
        });
        if (moves.empty()) return std::nullopt;
        return moves[static_cast<std::size_t>(random.Range(0, static_cast<int>(moves.size())))];
    }
    case Strength::Points: {
        // Points alone: no worth for specials, the goal or the height of the move.
        Weights points;
        points.striped = points.package = points.bomb = 0;
        points.collectPiece = points.blockLayer = points.ingredientRow = points.ingredientOut = 0;
        points.thriving = points.low = 0;
        points.perPoint = weights.perPoint;
        points.laterWave = weights.laterWave;
        const std::optional<Choice> c = ChooseMove(board, goal, random, refused, points);
        return c ? std::optional<Move>(c->move) : std::nullopt;
    }
    case Strength::Goal: {
        const std::optional<Choice> c = ChooseMove(board, goal, random, refused, weights);
        return c ? std::optional<Move>(c->move) : std::nullopt;
    }
    case Strength::Lookahead:
        break;
    }
    return ChooseLookahead(board, goal, random, refused, weights);
}

} // namespace mb::bot

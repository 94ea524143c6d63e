#include "Strategy.h"

#include <algorithm>

namespace mb::bot {

double Value(const Forecast& forecast, const Goal& goal, const Board& board, const Move& move,
             const Weights& w) {
    if (!forecast.accepted) return 0;
    // Specials pay off in later moves; with the last move or two they are worth little.
    const double future = goal.limitType == LIMIT::MOVES ? std::min(1.0, goal.limitLeft / 3.0) : 1.0;
    double total = 0;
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
    const int lowest = std::max(move.row, move.toRow);
    total += w.low * (lowest + 1) / static_cast<double>(std::max(1, board.rows()));
    return total;
}

std::optional<Choice> ChooseMove(const Board& board, const Goal& goal, Random& random,
                                 const std::vector<Move>& refused, const Weights& weights) {
    std::vector<Choice> best;
    for (const Move& m : AcceptedMoves(board)) {
        if (std::find(refused.begin(), refused.end(), m) != refused.end()) continue;
        Choice c{m, Predict(board, m, goal), 0};
        c.value = Value(c.forecast, goal, board, m, weights);
        constexpr double kSame = 1e-9;
        if (!best.empty() && c.value < best.front().value - kSame) continue;
        if (!best.empty() && c.value > best.front().value + kSame) best.clear();
        best.push_back(std::move(c));
    }
    if (best.empty()) return std::nullopt;
    return best[static_cast<std::size_t>(random.Range(0, static_cast<int>(best.size())))];
}

} // namespace mb::bot

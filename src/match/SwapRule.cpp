/*
 * Judges a swap by exchanging the two pieces, measuring the run each makes in its new cell, and
 * reducing that to a weight and a yes or no. JudgeSwap works on a copy and JudgeSwapInPlace on the
 * caller's own board; both ask Starts first, so a swap that can't start returns the default
 * verdict. Both measure through MeasureExchanged, which expects the exchange to be done already.
 */
#include "match/SwapRule.h"

#include "match/Runs.h"

#include <cstdlib>
#include <utility>

namespace mb::match {

namespace {
// Whether the two pieces start to move (the checks made before the exchange).
bool Starts(const board::Board& board, Swap swap) {
    const auto [from, to] = swap;
    if (std::abs(from.col - to.col) + std::abs(from.row - to.row) != 1) return false;
    const board::Piece* mine = board.PieceAt(from.col, from.row);
    const board::Piece* theirs = board.PieceAt(to.col, to.row);
    if (!mine || !theirs || board.at(from).wired()) return false;
    return !(board.at(to).wired() && mine->kind == ItemsTypes::NONE && theirs->kind == ItemsTypes::NONE);
}
} // namespace

SwapVerdict JudgeSwap(const board::Board& board, Swap swap, bool hand, bool onlyNew) {
    if (!Starts(board, swap)) return {};
    board::Board after = board;
    return JudgeSwapInPlace(after, swap, hand, onlyNew);
}

SwapVerdict JudgeSwapInPlace(board::Board& board, Swap swap, bool hand, bool onlyNew) {
    if (!Starts(board, swap)) return {};
    std::swap(board.at(swap.from).piece, board.at(swap.to).piece);
    SwapVerdict v = MeasureExchanged(board, swap, hand, onlyNew);
    // Exchanging the same two cells again undoes the first exchange, so this has to wait until the
    // measuring is over.
    std::swap(board.at(swap.from).piece, board.at(swap.to).piece);
    v.starts = true;
    return v;
}

SwapVerdict MeasureExchanged(const board::Board& after, Swap swap, bool hand, bool onlyNew) {
    SwapVerdict v;
    const auto [from, to] = swap;
    const board::Piece* mine = after.PieceAt(to.col, to.row);
    const board::Piece* theirs = after.PieceAt(from.col, from.row);
    if (!mine || !theirs) return v;
    const int S = static_cast<int>(RunAt(after, to, FindSeparating::NONE, 3, onlyNew).size());
    const int N = static_cast<int>(RunAt(after, from, FindSeparating::NONE, 3, onlyNew).size());
    const ItemsTypes a = mine->kind, b = theirs->kind;
    int T = S + N;
    // With no runs, a bomb and a plain piece weigh 1, and a bomb and a package weigh 2 through the
    // next test.
    if ((a == ItemsTypes::BOMB && b != ItemsTypes::INGREDIENT) ||
        (b == ItemsTypes::BOMB && a != ItemsTypes::INGREDIENT))
        T += 1;
    if (a != ItemsTypes::NONE && b != ItemsTypes::NONE) T += 1;
    if (a == ItemsTypes::INGREDIENT && b == ItemsTypes::INGREDIENT) T = 0;
    auto pair = [&](ItemsTypes x, ItemsTypes y) { return (a == x && b == y) || (a == y && b == x); };
    // The hand lifts only the first test. A bomb or package paired with an ingredient also needs a
    // run: without one the weight is 1 and the swap is refused, while a run of 3 at `to` makes it
    // 4.
    const bool refused = (T < 1 && N < 1 && !hand) || ((pair(ItemsTypes::BOMB, ItemsTypes::INGREDIENT) ||
                                                        pair(ItemsTypes::PACKAGE, ItemsTypes::INGREDIENT)) &&
                                                       N + T < 3);
    v.runAtTo = S;
    v.runAtFrom = N;
    v.weight = T;
    v.accepted = !refused;
    return v;
}

} // namespace mb::match

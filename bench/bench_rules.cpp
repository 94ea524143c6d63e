// The rule functions on a board value, without a scene: the hint search and the board scan for
// lines over the dearest 9 × 9 board for each (the 2 × 2 tile 0 1 / 2 3: no move, no line, every
// cell starting a flood and trying every pattern twice), and the swap rule, one swap and every
// swap of a full board with lines to make (copying the board for each, or exchanging in place as
// the bot does); and the cascade's rules: the fall of a board whose lower half was cleared, one
// settle round of slides, and the refill of an empty board.
#include "board/Board.h"
#include "board/Hint.h"
#include "match/Fall.h"
#include "match/Refill.h"
#include "match/Runs.h"
#include "match/SwapRule.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace mb {
namespace {

board::Board Full(const std::function<int(int, int)>& colour) {
    board::Board b(9, 9);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            board::Cell& cell = b.at(c, r);
            cell.exists = true;
            cell.type = SquareTypes::EMPTY;
            cell.hasPiece = true;
            cell.piece.color = colour(c, r);
        }
    return b;
}
board::Board Tile() {
    return Full([](int c, int r) { return c % 2 + 2 * (r % 2); });
}

void BM_RulesHintWithoutMove(benchmark::State& state) {
    const board::Board b = Tile();
    if (board::FindHint(b, 6)) state.SkipWithError("the board has a move");
    for (auto _ : state)
        benchmark::DoNotOptimize(board::FindHint(b, 6));
}
BENCHMARK(BM_RulesHintWithoutMove)->Unit(benchmark::kMicrosecond);

void BM_RulesFindRuns(benchmark::State& state) {
    const board::Board b = Tile();
    for (auto _ : state)
        benchmark::DoNotOptimize(match::FindRuns(b, FindSeparating::NONE, 3).size());
}
BENCHMARK(BM_RulesFindRuns)->Unit(benchmark::kMicrosecond);

// Colour (c + r) mod 5 with a few cells changed: many swaps make a line, most do not.
board::Board Playable() {
    return Full([](int c, int r) { return (c * 7 + r * 3 + (c * r) % 4) % 5; });
}

void BM_RulesAcceptsSwap(benchmark::State& state) {
    const board::Board b = Playable();
    const match::Swap s{{4, 4}, {5, 4}};
    for (auto _ : state)
        benchmark::DoNotOptimize(match::AcceptsSwap(b, s));
}
BENCHMARK(BM_RulesAcceptsSwap)->Unit(benchmark::kMicrosecond);

// Every swap of the 9 x 9 board, both ways, counted by `accepts`.
template <class Accepts> int CountEverySwap(const board::Board& b, Accepts accepts) {
    int accepted = 0;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            for (board::At d : {board::At{1, 0}, board::At{0, 1}, board::At{-1, 0}, board::At{0, -1}})
                if (b.Inside(c + d.col, r + d.row))
                    accepted += accepts(match::Swap{{c, r}, {c + d.col, r + d.row}});
    return accepted;
}

// Every swap of the board judged, both ways: what a bot pays to list its moves.
void BM_RulesEverySwap(benchmark::State& state) {
    const board::Board b = Playable();
    int accepted = 0;
    for (auto _ : state) {
        accepted = CountEverySwap(b, [&](const match::Swap& s) { return match::AcceptsSwap(b, s); });
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_RulesEverySwap)->Unit(benchmark::kMicrosecond);

// The same in place, the board exchanged and put back for each swap (no copy).
void BM_RulesEverySwapInPlace(benchmark::State& state) {
    board::Board b = Playable();
    int accepted = 0;
    for (auto _ : state) {
        accepted = CountEverySwap(b, [&](const match::Swap& s) {
            const match::SwapVerdict v = match::JudgeSwapInPlace(b, s);
            return v.starts && v.accepted;
        });
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_RulesEverySwapInPlace)->Unit(benchmark::kMicrosecond);

// The playable board with no piece left from row `top` down.
board::Board ClearedFrom(int top) {
    board::Board b = Playable();
    for (int r = top; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            b.at(c, r).hasPiece = false;
    return b;
}

// The fall after the lower five rows were cleared: every piece comes down five cells, all twenty
// sweeps run.
void BM_RulesFall(benchmark::State& state) {
    const board::Board cleared = ClearedFrom(4);
    std::size_t steps = 0;
    for (auto _ : state) {
        board::Board b = cleared;
        steps = match::Fall(b).size();
        benchmark::DoNotOptimize(steps);
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(BM_RulesFall)->Unit(benchmark::kMicrosecond);

// One settle round: every piece of a board asked where it slides, with solid blocks on every
// other cell of row 4 and the cells under them empty.
void BM_RulesSlideRound(benchmark::State& state) {
    board::Board b = Playable();
    for (int c = 0; c < 9; c += 2)
        b.at(c, 4) = {true, SquareTypes::SOLIDBLOCK, 1, false, {}};
    for (int c = 0; c < 9; c += 2)
        b.at(c, 5).hasPiece = false; // under a block: only a slide fills it
    std::size_t slides = 0;
    for (auto _ : state) {
        slides = 0;
        for (int c = 0; c < 9; ++c)
            for (int r = 8; r >= 0; --r)
                if (b.PieceAt(c, r)) slides += match::SlideFrom(b, {c, r}).size();
        benchmark::DoNotOptimize(slides);
    }
    state.counters["slides"] = static_cast<double>(slides);
}
BENCHMARK(BM_RulesSlideRound)->Unit(benchmark::kMicrosecond);

// The refill of a board with no piece left: all 81 cells.
void BM_RulesRefill(benchmark::State& state) {
    const board::Board b = ClearedFrom(0);
    for (auto _ : state)
        benchmark::DoNotOptimize(match::RefillCells(b, true).size());
}
BENCHMARK(BM_RulesRefill)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace mb

BENCHMARK_MAIN();

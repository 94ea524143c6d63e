// Whether the game takes a swap, on a board value: the same measures the swap itself takes once
// the two pieces have changed places, without the 0.2 s exchange that shows it.
#pragma once

#include "board/Board.h"

namespace mb::match {

// The piece at `from` dragged onto its neighbour `to`.
struct Swap {
    board::At from, to;
    bool operator==(const Swap&) const = default;
};

struct SwapVerdict {
    // The pieces start to move: the dragged piece is not wired down, the neighbour has a piece,
    // and no wire holds the neighbour while both pieces are plain.
    bool starts = false;
    // The move stands (it costs a move, or uses up the hand); otherwise the pieces go back.
    bool accepted = false;
    int runAtTo = 0;   // the run the dragged piece makes at its new place (0 when under 3)
    int runAtFrom = 0; // the run its partner makes at the dragged piece's old place
    int weight = 0;    // both runs, one more with a colour bomb, one more for two specials
};

// `hand`: the hand booster is armed, so any swap that starts stands.
// The measures on `exchanged`, the board with the two pieces already in each other's cells (the
// dragged piece now at `swap.to`), whether or not the swap may start; `starts` is left false.
SwapVerdict MeasureExchanged(const board::Board& exchanged, Swap swap, bool hand = false,
                             bool onlyNew = false);
// The whole verdict on the board before the swap.
SwapVerdict JudgeSwap(const board::Board& board, Swap swap, bool hand = false, bool onlyNew = false);
// The same on a board the caller lets it exchange the two pieces on and back (no copy made; the
// board is as it was on return).
SwapVerdict JudgeSwapInPlace(board::Board& board, Swap swap, bool hand = false, bool onlyNew = false);
inline bool AcceptsSwap(const board::Board& board, Swap swap, bool hand = false) {
    const SwapVerdict v = JudgeSwap(board, swap, hand);
    return v.starts && v.accepted;
}

} // namespace mb::match

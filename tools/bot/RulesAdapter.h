// The bot's board answered by the game's own rule functions: the same calls as the board model's
// swap rule and run measure (Accepts, AcceptedMoves, RunAt), so a strategy can move over to the
// rules the game plays by one call at a time, and keeps working once the model's copies go.
#pragma once

#include "BoardModel.h"

#include "board/Board.h"
#include "match/Runs.h"
#include "match/SwapRule.h"

#include <array>
#include <utility>
#include <vector>

namespace mb::bot {

// The bot's board as a board value. A piece of unknown colour (a refill not yet seen) gets a
// code of its own below every real one, so it joins no line, not even with another unknown.
inline board::Board ToRules(const Board& b) {
    board::Board out(b.cols(), b.rows());
    for (int r = 0; r < out.rows(); ++r)
        for (int c = 0; c < out.cols(); ++c) {
            const Cell& in = b.at(c, r);
            board::Cell& cell = out.at(c, r);
            cell.exists = !in.IsHole();
            cell.type = in.type;
            cell.layers = in.layers;
            if (!in.piece || !cell.exists) continue;
            cell.hasPiece = true;
            cell.piece.kind = in.piece->kind;
            cell.piece.color = in.piece->color == kUnknownColor ? -2 - (c + r * out.cols()) : in.piece->color;
        }
    return out;
}

namespace rules {

inline bool Accepts(const Board& board, const Move& m) {
    const board::Board b = ToRules(board);
    if (!b.Inside(m.col, m.row) || !b.Inside(m.toCol, m.toRow)) return false;
    return match::AcceptsSwap(b, {{m.col, m.row}, {m.toCol, m.toRow}});
}

// In the board model's order: cell by cell, row by row, and right, down, left, up from each.
inline std::vector<Move> AcceptedMoves(const Board& board) {
    const board::Board b = ToRules(board);
    std::vector<Move> out;
    constexpr std::array<std::pair<int, int>, 4> kDirs{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
    for (int r = 0; r < b.rows(); ++r)
        for (int c = 0; c < b.cols(); ++c)
            for (auto [dc, dr] : kDirs)
                if (b.Inside(c + dc, r + dr) && match::AcceptsSwap(b, {{c, r}, {c + dc, r + dr}}))
                    out.push_back({c, r, c + dc, r + dr});
    return out;
}

inline int RunAt(const Board& board, int col, int row) {
    const board::Board b = ToRules(board);
    if (!b.Inside(col, row)) return 0;
    return static_cast<int>(match::RunAt(b, {col, row}, FindSeparating::NONE, 3).size());
}

} // namespace rules
} // namespace mb::bot

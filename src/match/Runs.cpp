#include "match/Runs.h"

#include <algorithm>

namespace mb::match {

bool Run::Contains(board::At a) const {
    return std::find(begin(), end(), a) != end();
}

bool Joins(const board::Piece& piece, bool onlyNew) {
    return !piece.destroying && piece.kind != ItemsTypes::INGREDIENT && (!onlyNew || piece.justCreated);
}

namespace {

bool JoinsWith(const board::Board& b, int col, int row, std::int32_t colour, bool onlyNew) {
    const board::Piece* p = b.PieceAt(col, row);
    return p && p->color == colour && Joins(*p, onlyNew);
}

// The flood from `from` along one axis into `run`: the cell, the whole way back, then forward.
// Cells already in the run stop it, as the game's flood does when it meets a counted item.
void Flood(const board::Board& b, board::At from, int dc, int dr, std::int32_t colour, bool onlyNew,
           Run& run) {
    auto take = [&](int c, int r) {
        if (!JoinsWith(b, c, r, colour, onlyNew) || run.Contains({c, r})) return false;
        run.Add({c, r});
        return true;
    };
    if (!take(from.col, from.row)) return;
    for (int c = from.col - dc, r = from.row - dr; take(c, r); c -= dc, r -= dr) {
    }
    for (int c = from.col + dc, r = from.row + dr; take(c, r); c += dc, r += dr) {
    }
}

} // namespace

Run RunAt(const board::Board& board, board::At at, FindSeparating separating, int min, bool onlyNew) {
    Run run;
    const board::Piece* p = board.PieceAt(at.col, at.row);
    if (!p) return run;
    const auto keep = static_cast<std::size_t>(std::max(min, 0));
    if (separating != FindSeparating::HORIZONTAL) {
        Flood(board, at, 0, 1, p->color, onlyNew, run);
        if (run.size() < keep) run.Clear();
    }
    if (separating != FindSeparating::VERTICAL) {
        Flood(board, at, 1, 0, p->color, onlyNew, run);
        if (run.size() < keep) run.Clear();
    }
    return run;
}

std::vector<Run> FindRuns(const board::Board& board, FindSeparating separating, int min, bool onlyNew) {
    std::vector<Run> found;
    const int C = board.cols(), R = board.rows();
    std::vector<char> counted(static_cast<std::size_t>(C) * static_cast<std::size_t>(R), 0);
    auto mark = [&](const Run& run) {
        for (board::At a : run)
            counted[static_cast<std::size_t>(a.col + a.row * C)] = 1;
    };
    const auto keep = static_cast<std::size_t>(std::max(min, 0));
    for (int col = 0; col < C; ++col)
        for (int row = 0; row < R; ++row) {
            const board::Piece* p = board.PieceAt(col, row);
            if (!p || counted[static_cast<std::size_t>(col + row * C)]) continue;
            Run run;
            if (separating != FindSeparating::HORIZONTAL) {
                Flood(board, {col, row}, 0, 1, p->color, onlyNew, run);
                mark(run);
                if (run.size() < keep) run.Clear();
            }
            if (separating != FindSeparating::VERTICAL && run.empty()) {
                Flood(board, {col, row}, 1, 0, p->color, onlyNew, run);
                mark(run);
                if (run.size() < keep) run.Clear();
            }
            if (!run.empty() && run.size() >= keep) found.push_back(run);
        }
    return found;
}

} // namespace mb::match

/*
 * Finds lines of equal colour on a board value. RunAt measures the run through one cell, reading
 * the board as it goes; FindRuns scans the whole board over a flat copy and marks the cells it has
 * reached. Both try the column before the row, drop a run shorter than the minimum, and share
 * Joins as the test for which pieces count.
 */
#include "match/Runs.h"

#include <algorithm>
#include <array>

namespace mb::match {

bool Run::Contains(board::At a) const {
    return std::find(begin(), end(), a) != end();
}

bool Joins(const board::Piece& piece, bool onlyNew) {
    return !piece.destroying && piece.kind != ItemsTypes::INGREDIENT && (!onlyNew || piece.justCreated);
}

namespace {

// The walks in Flood have no bounds test of their own: they end at the board's edge because
// PieceAt gives null there.
bool JoinsWith(const board::Board& b, int col, int row, std::int32_t colour, bool onlyNew) {
    const board::Piece* p = b.PieceAt(col, row);
    return p && p->color == colour && Joins(*p, onlyNew);
}

// The flood from `from` along one axis into `run`: the cell, the whole way back, then forward.
// Cells already in the run stop it, as the game's flood does when it meets a counted item.
void Flood(const board::Board& b, board::At from, int dc, int dr, std::int32_t colour, bool onlyNew,
           Run& run) {
    // Adds the cell and reports whether the walk may go on, so the loops below need no body.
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
    // A negative minimum would turn into a huge unsigned number and drop every run, so it is
    // raised to 0 first.
    const auto keep = static_cast<std::size_t>(std::max(min, 0));
    if (separating != FindSeparating::HORIZONTAL) {
        Flood(board, at, 0, 1, p->color, onlyNew, run);
        if (run.size() < keep) run.Clear();
    }
    if (separating != FindSeparating::VERTICAL) {
        // After a kept vertical run the starting cell is already in `run`, so this flood stops at
        // once and the run stays as it is. After a dropped one it starts afresh: 2 cells down and
        // 3 across with a minimum of 3 gives the 3 across.
        Flood(board, at, 1, 0, p->color, onlyNew, run);
        if (run.size() < keep) run.Clear();
    }
    return run;
}

std::vector<Run> FindRuns(const board::Board& board, FindSeparating separating, int min, bool onlyNew,
                          std::vector<board::At>* reached) {
    std::vector<Run> found;
    const int C = board.cols(), R = board.rows();
    // The board read once into a flat grid: the scan then costs a few reads a step.
    struct Flat {
        std::int32_t color;
        bool piece, joins, counted;
    };
    // Rows are packed with a stride of C, so boards up to kMaxBoardSide a side fit. Only the first
    // C × R entries are filled, which is why `joins` tests the bounds before it reads.
    std::array<Flat, static_cast<std::size_t>(kMaxBoardSide) * kMaxBoardSide> cells;
    auto at = [&](int col, int row) -> Flat& { return cells[static_cast<std::size_t>(col + row * C)]; };
    for (int row = 0; row < R; ++row)
        for (int col = 0; col < C; ++col) {
            const board::Piece* p = board.PieceAt(col, row);
            at(col, row) = {p ? p->color : 0, p != nullptr, p && Joins(*p, onlyNew), false};
        }
    auto joins = [&](int col, int row, std::int32_t colour) {
        return col >= 0 && row >= 0 && col < C && row < R && at(col, row).joins &&
               at(col, row).color == colour;
    };
    Run run;
    // Counted cells do not stop this flood, as `joins` ignores the mark. A row line can therefore
    // include a cell that a column line also holds, and that cell appears in both runs.
    auto flood = [&](int col, int row, int dc, int dr, std::int32_t colour) {
        if (!joins(col, row, colour)) return;
        run.Add({col, row});
        for (int c = col - dc, r = row - dr; joins(c, r, colour); c -= dc, r -= dr)
            run.Add({c, r});
        for (int c = col + dc, r = row + dr; joins(c, r, colour); c += dc, r += dr)
            run.Add({c, r});
        // Marking happens before the length test, so cells of a run that is then dropped are
        // counted too.
        for (board::At a : run)
            if (Flat& f = at(a.col, a.row); !f.counted) {
                f.counted = true;
                if (reached) reached->push_back(a);
            }
    };
    const auto keep = static_cast<std::size_t>(std::max(min, 0));
    for (int col = 0; col < C; ++col)
        for (int row = 0; row < R; ++row) {
            const Flat& cell = at(col, row);
            // A counted cell starts no run but can still be joined from another. If (0, 1) was
            // reached by a short run down column 0, a line along row 1 is still found from (1, 1),
            // unless that cell is counted as well.
            if (!cell.piece || cell.counted) continue;
            run.Clear();
            if (separating != FindSeparating::HORIZONTAL) {
                flood(col, row, 0, 1, cell.color);
                if (run.size() < keep) run.Clear();
            }
            // A kept vertical run already holds the cell: the horizontal pass would add nothing.
            if (separating != FindSeparating::VERTICAL && run.empty()) {
                flood(col, row, 1, 0, cell.color);
                if (run.size() < keep) run.Clear();
            }
            // Short runs were cleared above, so whatever is left is long enough. The test also
            // keeps empty runs out when the minimum is 0.
            if (!run.empty()) found.push_back(run);
        }
    return found;
}

} // namespace mb::match

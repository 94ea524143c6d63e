/*
 * Moves pieces down a board value and reports each move as a Step. Fall finds targets with
 * FallTarget and applies each step before it looks at the next cell, so later choices see the
 * changed board. SlideFrom only plans: it leaves the board alone, and its steps must be applied in
 * order to take effect. Both rely on Receives for which squares can hold a piece.
 */
#include "match/Fall.h"

namespace mb::match {

bool Receives(const board::Cell& cell) {
    switch (cell.type) {
    case SquareTypes::NONE:
    case SquareTypes::SOLIDBLOCK:
    case SquareTypes::UNDESTROYABLE:
    case SquareTypes::THRIVING:
        return false;
    default:
        return cell.exists;
    }
}

namespace {
// The cell the piece at `from` falls into next, if any.
bool FallTarget(const board::Board& board, board::At from, board::At& to) {
    to = {from.col, from.row + 1};
    if (!board.Inside(to.col, to.row) || !board.at(to).exists) return false;
    // Holes are jumped in one step: from row 2, with holes in rows 3 and 4, a square in row 5
    // becomes the target. With no square beneath, `to` stays on the hole, which Receives then
    // refuses.
    if (board.at(to).type == SquareTypes::NONE)
        for (int r = from.row + 2; r < board.rows(); ++r)
            if (const board::Cell& c = board.at(from.col, r); c.exists && c.type != SquareTypes::NONE) {
                to.row = r;
                break;
            }
    const board::Cell& target = board.at(to);
    return Receives(target) && !target.hasPiece;
}

bool FreeToSlideInto(const board::Board& board, board::At to) {
    if (!board.Inside(to.col, to.row)) return false;
    const board::Cell& c = board.at(to);
    return Receives(c) && !c.hasPiece;
}
} // namespace

// The target's old contents are overwritten without a test and the source is cleared last, so the
// target must be free and differ from the source.
void Apply(board::Board& board, Step step) {
    board::Cell& from = board.at(step.from);
    board::Cell& to = board.at(step.to);
    to.hasPiece = true;
    to.piece = from.piece;
    from.hasPiece = false;
    from.piece = {};
}

std::vector<Step> Fall(board::Board& board) {
    std::vector<Step> steps;
    constexpr int kSweeps = 20;
    for (int sweep = 0; sweep < kSweeps; ++sweep) {
        const std::size_t before = steps.size();
        // Going upwards, a moved piece lands in a row already visited, so it makes at most one
        // step a sweep, and the piece above finds the cell just freed. Pieces in rows 1 and 2 over
        // empty rows 3 and 4 go 2 to 3 and 1 to 2, then 3 to 4 and 2 to 3.
        for (int col = 0; col < board.cols(); ++col)
            for (int row = board.rows() - 1; row >= 0; --row) {
                const board::Cell& c = board.at(col, row);
                board::At to;
                if (!c.exists || !c.hasPiece || !FallTarget(board, {col, row}, to)) continue;
                steps.push_back({{col, row}, to});
                Apply(board, steps.back());
            }
        // A sweep that moves nothing leaves the board as it was: so would every later one.
        if (steps.size() == before) break;
    }
    return steps;
}

SlidePath SlideFrom(const board::Board& board, board::At from) {
    SlidePath path;
    if (!board.Inside(from.col, from.row) || !board.at(from).exists) return path;
    board::At at = from;
    if (at.row < board.rows() - 1) {
        // The right-most column has no cell to its right: the slide goes straight down there.
        const board::At to{std::min(at.col + 1, board.cols() - 1), at.row + 1};
        if (FreeToSlideInto(board, to)) {
            path.Add({at, to});
            at = to;
        }
    }
    // Starts from `at`, which the first step may have moved: from column 2, row 3 the path can be
    // (3, 4) then (2, 5), or just (1, 4) when the right side is taken.
    if (at.row < board.rows() - 1 && at.col > 0) {
        const board::At to{at.col - 1, at.row + 1};
        if (FreeToSlideInto(board, to)) path.Add({at, to});
    }
    return path;
}

} // namespace mb::match

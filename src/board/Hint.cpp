#include "board/Hint.h"

#include <array>

namespace mb::board {

namespace {
struct Offset {
    int dc, dr;
};
// The line patterns 1 to 12: the cell of the piece moved into T, then the two cells that must
// already hold the colour, as offsets (column, row) from T. Each is tried only where all three
// cells lie on the board.
struct Pattern {
    Offset mover, p1, p2;
};
constexpr std::array<Pattern, 12> kPatterns{{
    {{0, 1}, {-1, 0}, {-2, 0}},  // 1
    {{0, -1}, {-1, 0}, {-2, 0}}, // 2
    {{0, 1}, {1, 0}, {2, 0}},    // 3
    {{0, -1}, {1, 0}, {2, 0}},   // 4
    {{1, 0}, {0, -1}, {0, -2}},  // 5
    {{1, 0}, {0, 1}, {0, 2}},    // 6
    {{-1, 0}, {0, -1}, {0, -2}}, // 7
    {{-1, 0}, {0, 1}, {0, 2}},   // 8
    {{-1, 0}, {1, 0}, {2, 0}},   // 9
    {{1, 0}, {-1, 0}, {-2, 0}},  // 10
    {{0, -1}, {0, 1}, {0, 2}},   // 11
    {{0, 1}, {0, -1}, {0, -2}},  // 12
}};
// Pattern 13 gathers T's neighbours in this order: below, above, left, right.
constexpr std::array<Offset, 4> kAround{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
} // namespace

std::optional<Hint> FindHint(const Board& board, std::int32_t colours) {
    const int C = board.cols(), R = board.rows();
    // The board read once into a flat grid (colour −1: no piece), so a pattern costs a few reads.
    struct Flat {
        std::int32_t color;
        bool wired;
    };
    std::array<Flat, static_cast<std::size_t>(kMaxBoardSide) * kMaxBoardSide> flat;
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            const Piece* p = board.PieceAt(c, r);
            flat[static_cast<std::size_t>(c + r * C)] = {p ? p->color : -1, board.at(c, r).wired()};
        }
    auto cell = [&](int c, int r) -> const Flat& { return flat[static_cast<std::size_t>(c + r * C)]; };
    auto has = [&](int c, int r, std::int32_t colour) {
        return board.Inside(c, r) && cell(c, r).color == colour;
    };
    auto wired = [&](int c, int r) { return cell(c, r).wired; };
    for (std::int32_t colour = 0; colour < colours; ++colour)
        for (int c = 0; c < C; ++c)
            for (int r = 0; r < R; ++r) {
                if (wired(c, r) || cell(c, r).color == -1) continue;
                // Every pattern moves a neighbour of T next to another neighbour of the colour:
                // with fewer than two such neighbours none can succeed.
                int near = 0;
                for (Offset o : kAround)
                    near += has(c + o.dc, r + o.dr, colour);
                if (near < 2) continue;
                for (const Pattern& p : kPatterns) {
                    const At m{c + p.mover.dc, r + p.mover.dr};
                    const At a{c + p.p1.dc, r + p.p1.dr};
                    const At b{c + p.p2.dc, r + p.p2.dr};
                    if (!board.Inside(m.col, m.row) || !board.Inside(a.col, a.row) ||
                        !board.Inside(b.col, b.row))
                        continue;
                    if (has(m.col, m.row, colour) && !wired(m.col, m.row) && has(a.col, a.row, colour) &&
                        has(b.col, b.row, colour))
                        return Hint{m, a, b};
                }
                // Pattern 13: the gap between two, filled from the side.
                std::array<At, 3> got{};
                int n = 0, v = 0, h = 0;
                for (std::size_t i = 0; i < kAround.size(); ++i) {
                    const Offset o = kAround[i];
                    if (!has(c + o.dc, r + o.dr, colour)) continue;
                    if (n < 3) got[static_cast<std::size_t>(n)] = {c + o.dc, r + o.dr};
                    ++n;
                    (i < 2 ? v : h) += 1;
                }
                if (n != 3) continue;
                const At* mover = v > h ? &got[2] : h > v ? &got[0] : nullptr;
                if (!mover || wired(mover->col, mover->row)) continue;
                return Hint{got[0], got[1], got[2]};
            }
    return std::nullopt;
}

std::optional<std::array<At, 2>> FindBombMove(const Board& board) {
    for (int c = 0; c < board.cols(); ++c)
        for (int r = 0; r < board.rows(); ++r) {
            const Piece* bomb = board.PieceAt(c, r);
            if (!bomb || bomb->color != kBombColor) continue;
            for (Offset o : kAround) {
                const Piece* n = board.PieceAt(c + o.dc, r + o.dr);
                if (!n || n->color >= kIngredientColorBase ||
                    (board.at(c, r).wired() && board.at(c + o.dc, r + o.dr).wired()))
                    continue;
                return std::array<At, 2>{At{c, r}, At{c + o.dc, r + o.dr}};
            }
        }
    return std::nullopt;
}

} // namespace mb::board

/*
 * Works out what a fired special clears while only reading the board. Rows, columns and packages
 * send each piece through one filter that passes over empty cells, bombs and ingredients and drops
 * repeats; rows and columns then make a second pass for the blocks in them. The bomb case goes
 * round that filter and matches on colour alone. A position off the board gives an empty result.
 */
#include "match/SpecialReach.h"

#include <algorithm>

namespace mb::match {

bool FiredOver(const board::Piece& piece) {
    return piece.kind != ItemsTypes::BOMB && piece.kind != ItemsTypes::INGREDIENT;
}

namespace {
bool Struck(const board::Cell& cell) {
    return cell.exists && (cell.type == SquareTypes::SOLIDBLOCK || cell.type == SquareTypes::THRIVING);
}
} // namespace

Reach SpecialReach(const board::Board& board, board::At at, ItemsTypes kind, std::int32_t colour) {
    Reach out;
    if (!board.Inside(at.col, at.row)) return out;
    auto take = [&](int c, int r) {
        const board::Piece* p = board.PieceAt(c, r);
        if (!p || !FiredOver(*p)) return;
        if (std::find(out.pieces.begin(), out.pieces.end(), board::At{c, r}) == out.pieces.end())
            out.pieces.push_back({c, r});
    };
    switch (kind) {
    case ItemsTypes::HORIZONTAL_STRIPPED:
        for (int c = 0; c < board.cols(); ++c)
            take(c, at.row);
        for (int c = 0; c < board.cols(); ++c)
            if (Struck(board.at(c, at.row))) out.obstacles.push_back({c, at.row});
        break;
    case ItemsTypes::VERTICAL_STRIPPED:
        for (int r = 0; r < board.rows(); ++r)
            take(at.col, r);
        for (int r = 0; r < board.rows(); ++r)
            if (Struck(board.at(at.col, r))) out.obstacles.push_back({at.col, r});
        break;
    case ItemsTypes::PACKAGE:
        // Clamping folds positions beyond an edge back onto the board, and take drops the repeats:
        // at column 0, row 0 the nine steps leave (0,0), (1,0), (0,1) and (1,1).
        for (int r = at.row - 1; r <= at.row + 1; ++r)
            for (int c = at.col - 1; c <= at.col + 1; ++c)
                take(std::clamp(c, 0, board.cols() - 1), std::clamp(r, 0, board.rows() - 1));
        break;
    case ItemsTypes::BOMB:
        for (int c = 0; c < board.cols(); ++c)
            for (int r = 0; r < board.rows(); ++r)
                if (const board::Piece* p = board.PieceAt(c, r); p && p->color == colour)
                    out.pieces.push_back({c, r});
        break;
    default:
        break;
    }
    return out;
}

} // namespace mb::match

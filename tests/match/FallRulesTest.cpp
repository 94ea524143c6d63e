// The fall, slide, refill and re-colouring rules on hand-drawn boards: what the cascade and the
// refill do with holes, blocks, wires and board edges, without the scene.
#include "match/Fall.h"
#include "match/Recolour.h"
#include "match/Refill.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace mb {
namespace {

// One token a cell: '.' an empty square, 'o' a piece (letters a..f: pieces of colours 0..5),
// '_' an empty wired square, 'w' a wired square with a piece, '#' a hole, '-' no square at all,
// 'S' a solid block, 'U' an undestroyable block, 'T' a thriving block.
board::Board Draw(const std::string& text) {
    // The text is read into rows of tokens first, because the board needs its size before cells
    // can be filled.
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;)
            row.push_back(w);
        // Blank lines are dropped and do not count as rows.
        if (!row.empty()) rows.push_back(row);
    }
    // The first row sets the width, so the text needs at least one row and no later row may be
    // shorter.
    board::Board b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int r = 0; r < b.rows(); ++r)
        for (int c = 0; c < b.cols(); ++c) {
            const char t = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)][0];
            board::Cell& cell = b.at(c, r);
            // A missing square is marked only here. Its type falls through to EMPTY below, so
            // rules have to look at exists before the type.
            cell.exists = t != '-';
            cell.type = t == '#'               ? SquareTypes::NONE
                        : t == 'S'             ? SquareTypes::SOLIDBLOCK
                        : t == 'U'             ? SquareTypes::UNDESTROYABLE
                        : t == 'T'             ? SquareTypes::THRIVING
                        : t == '_' || t == 'w' ? SquareTypes::WIREBLOCK
                                               : SquareTypes::EMPTY;
            // A piece drawn as 'o' or 'w' keeps the default colour; only letters set one, with 'c'
            // giving 2.
            cell.hasPiece = t == 'o' || t == 'w' || (t >= 'a' && t <= 'f');
            if (t >= 'a' && t <= 'f') cell.piece.color = t - 'a';
        }
    return b;
}

// The board in Draw's tokens, pieces as 'o'.
std::string Show(const board::Board& b) {
    std::string s;
    for (int r = 0; r < b.rows(); ++r) {
        for (int c = 0; c < b.cols(); ++c) {
            const board::Cell& cell = b.at(c, r);
            // The order of the tests matters: a missing square has type EMPTY and would otherwise
            // show as '.', and a wired square must be recognised before its piece. Colours are
            // lost, so tests that need to tell pieces apart read the board directly.
            char t = !cell.exists                              ? '-'
                     : cell.type == SquareTypes::NONE          ? '#'
                     : cell.type == SquareTypes::SOLIDBLOCK    ? 'S'
                     : cell.type == SquareTypes::UNDESTROYABLE ? 'U'
                     : cell.type == SquareTypes::THRIVING      ? 'T'
                     : cell.wired()                            ? (cell.hasPiece ? 'w' : '_')
                     : cell.hasPiece                           ? 'o'
                                                               : '.';
            s += (c ? " " : "") + std::string(1, t);
        }
        s += "\n";
    }
    return s;
}

TEST(FallRule, PiecesComeDownAsTheCascadeLetsThem) {
    struct Case {
        const char* what;
        const char* before;
        const char* after;
    };
    // A piece looks past a gap only if the cell right below it is a hole. With a hole first, a
    // missing square further down is passed as well, but a missing square directly below stops the
    // piece. Wired squares are transparent to the fall: the piece in "o _ ." ends in the bottom
    // row, not in the wire.
    const Case cases[] = {
        {"a stack closes the gap under it", "o .\no .\n. .\n. o\n", ". .\n. .\no .\no o\n"},
        {"through a hole to the square beneath", "o\n#\n#\n.\n", ".\n#\n#\no\n"},
        {"a hole at the bottom keeps the piece", "o\n#\n", "o\n#\n"},
        {"no square below: nothing to fall into", "o\n-\n.\n", "o\n-\n.\n"},
        {"a missing square in a hole run is passed", "o\n#\n-\n.\n", ".\n#\n-\no\n"},
        {"blocks hold up what is above them", "o o o\nS U T\n. . .\n", "o o o\nS U T\n. . .\n"},
        {"a piece past a hole stops on a block", "o\n#\nS\n.\n", "o\n#\nS\n.\n"},
        {"a wired square takes a piece and lets its own fall", "o\n_\n.\n", ".\n_\no\n"},
        {"a wired piece falls out too", "w\n.\n", "_\no\n"},
        {"a full column stays", "o\no\no\n", "o\no\no\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        board::Board b = Draw(k.before);
        // Fall changes the board in place, so the drawing afterwards is the result.
        match::Fall(b);
        EXPECT_EQ(Show(b), k.after);
    }
}

TEST(FallRule, StepsFollowTheSweepsOneCellEach) {
    // Sweep one: bottom to top, the lower piece moves first and the upper then fills its cell;
    // sweep two moves each again. Colours tell the pieces apart.
    board::Board b = Draw("a\nb\n.\n.\n");
    const std::vector<match::Step> steps = match::Fall(b);
    // A step is a from and a to cell, column first. Sweep one moves b from row 1 to 2 and then a
    // from 0 to 1; sweep two moves b to 3 and a to 2.
    const std::vector<match::Step> expected{
        {{0, 1}, {0, 2}}, {{0, 0}, {0, 1}}, {{0, 2}, {0, 3}}, {{0, 1}, {0, 2}}};
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(b.at(0, 3).piece.color, 1);
    EXPECT_EQ(b.at(0, 2).piece.color, 0);
}

TEST(FallRule, TwentySweepsBringATopPieceDownATallBoard) {
    std::string text = "o\n";
    for (int i = 1; i < kMaxBoardSide; ++i)
        text += ".\n";
    board::Board b = Draw(text);
    // On a column without holes a sweep brings the piece down one cell, so the top piece needs
    // kMaxBoardSide - 1 sweeps. If the side grew beyond what the sweeps cover, the piece would
    // stop short and this would fail.
    EXPECT_EQ(match::Fall(b).size(), static_cast<std::size_t>(kMaxBoardSide - 1));
    EXPECT_TRUE(b.at(0, kMaxBoardSide - 1).hasPiece);
}

TEST(SlideRule, PiecesSlideIntoGapsBesideAndBelow) {
    struct Case {
        const char* what;
        const char* board;
        board::At from;
        std::vector<match::Step> steps;
    };
    // The path continues from where the last slide ended. In the third case the piece goes from
    // (0, 0) to (1, 1); it is then in the right-most column with a block below, so it slides left
    // to (0, 2). In the case of blocks, holes and missing squares, the three cells under (1, 0)
    // are one of each, and the path stays empty.
    const Case cases[] = {
        {"down to the right first", "o . .\nS . .\n", {0, 0}, {{{0, 0}, {1, 1}}}},
        {"down to the left when the right is taken", ". o o\n. S o\n", {1, 0}, {{{1, 0}, {0, 1}}}},
        {"right, then left from there", "o .\nS .\n. S\n", {0, 0}, {{{0, 0}, {1, 1}}, {{1, 1}, {0, 2}}}},
        {"the right-most column slides straight down", ". o\n. .\n", {1, 0}, {{{1, 0}, {1, 1}}}},
        {"only left from the right-most column when below is taken",
         ". o\n. o\n",
         {1, 0},
         {{{1, 0}, {0, 1}}}},
        {"no left slide from the first column", "o\no\n", {0, 0}, {}},
        {"the bottom row does not slide", "o .\n", {0, 0}, {}},
        {"not into blocks, holes or missing squares", "o o o\nS # -\n", {1, 0}, {}},
        {"into a wired square", "o .\nS _\n", {0, 0}, {{{0, 0}, {1, 1}}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const board::Board b = Draw(k.board);
        // SlideFrom only plans: the board is const, and the moves come back as a path.
        const match::SlidePath path = match::SlideFrom(b, k.from);
        EXPECT_EQ(std::vector<match::Step>(path.begin(), path.end()), k.steps);
    }
}

TEST(RefillRule, NewPiecesGoWhereNothingCanFallFrom) {
    struct Case {
        const char* what;
        const char* board;
        bool falling;
        std::vector<board::At> cells;
    };
    // The flag tells a refill during play from a first fill. Under the block in column 1, cells
    // (1, 2) and (1, 1) are left out when falling, since pieces can slide in there, but are filled
    // on a fresh board. The lists are compared in order, lower rows first within a column.
    const Case cases[] = {
        {"empty squares, column by column, bottom up", ". o\n. .\n", true, {{0, 1}, {0, 0}, {1, 1}}},
        {"holes, blocks and missing squares get none", "# S\nU T\n- .\n", false, {{1, 2}}},
        {"a block above leaves the cells under it to the slides", "o S\no .\n. .\n", true, {{0, 2}}},
        {"a fresh board fills under blocks too", "o S\no .\n. .\n", false, {{0, 2}, {1, 2}, {1, 1}}},
        {"a wired square is filled", "_\n", true, {{0, 0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(match::RefillCells(Draw(k.board), k.falling), k.cells);
    }
}

TEST(RefillRule, NewColoursAvoidTheNeighboursThatCount) {
    struct Case {
        const char* what;
        const char* board;
        board::At at;
        std::int32_t except;
        std::vector<std::int32_t> colours;
    };
    // The first case has colour 1 on the left, 2 on the right and 3 below, so 0, 4 and 5 remain.
    // In the second the target is in column 1, so colour 0 on its left stays allowed while 1 and 2
    // are avoided. An exception of -1 leaves out nothing.
    const Case cases[] = {
        {"left, right and below avoided", "a b . c\n. . d .\n", {2, 0}, -1, {0, 4, 5}},
        {"the left neighbour counts from the third column on", "a . b\n. c .\n", {1, 0}, -1, {0, 3, 4, 5}},
        {"a wired neighbour right or below does not count",
         "a a . w\n. . w .\n",
         {2, 0},
         -1,
         {1, 2, 3, 4, 5}},
        {"the exception is left out too", ". . .\n. . .\n", {1, 0}, 3, {0, 1, 2, 4, 5}},
        {"a block on the left does not count", "a S . .\n. . . .\n", {2, 0}, -1, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        board::Board b = Draw(k.board);
        // Wired pieces, and a piece put on the block, carry colour 1: the cases show they are passed over.
        for (int r = 0; r < b.rows(); ++r)
            for (int c = 0; c < b.cols(); ++c)
                if (b.at(c, r).wired() && b.at(c, r).hasPiece) b.at(c, r).piece.color = 1;
        if (b.at(1, 0).type == SquareTypes::SOLIDBLOCK) {
            b.at(1, 0).hasPiece = true;
            b.at(1, 0).piece.color = 1;
        }
        std::vector<std::int32_t> out;
        // The column is passed along with the neighbours because the left one counts only from
        // column 2 on. The 6 is the number of colours to choose from, starting at 0.
        match::FreshColours(match::AroundOf(b, k.at), k.at, b.cols(), 6, k.except, out);
        EXPECT_EQ(out, k.colours);
    }
}

TEST(RefillRule, ANeighbourNotYetColouredIsNoColour) {
    board::Board b = Draw(". . .\n. a .\n");
    // The piece below still carries colour 0 from the drawing. If the flag were ignored, 0 would
    // be missing from the three colours expected.
    b.at(1, 1).piece.coloured = false;
    std::vector<std::int32_t> out;
    match::FreshColours(match::AroundOf(b, {1, 0}), {1, 0}, b.cols(), 3, -1, out);
    EXPECT_EQ(out, (std::vector<std::int32_t>{0, 1, 2}));
}

TEST(RecolourRule, EachLineMemberAvoidsItsColourShiftedByItsPlace) {
    struct Case {
        const char* what;
        const char* board;
        bool onlyNew;
        std::vector<match::Recolour> plan;
    };
    // The number in a plan entry is the colour to avoid: the line's colour plus the member's place
    // in the run. A row of colour 2 gives 2, 3 and 4. Places count from the start of the run and
    // not from the board edge, so the b row starting at column 1 gives 1, 2 and 3.
    const Case cases[] = {
        {"no line, nothing to do", "a b a\nb a b\n", false, {}},
        {"a row of three", "c c c\na b a\n", false, {{{0, 0}, 2}, {{1, 0}, 3}, {{2, 0}, 4}}},
        {"a column before a row, both taken",
         "a b b b\na c d e\na d e f\n",
         false,
         {{{0, 0}, 0}, {{0, 1}, 1}, {{0, 2}, 2}, {{1, 0}, 1}, {{2, 0}, 2}, {{3, 0}, 3}}},
        {"only the refill's pieces count after a refill", "c c c\na b a\n", true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(match::RecolourPlan(Draw(k.board), k.onlyNew), k.plan);
    }
}

TEST(RecolourRule, ARefillLineOfNewPiecesIsRecoloured) {
    board::Board b = Draw("c c c\na b a\n");
    // This is the row of three from the cases above, where the same call planned nothing because
    // no piece was new. Marking just the three line members brings them all into the plan.
    for (int c = 0; c < 3; ++c)
        b.at(c, 0).piece.justCreated = true;
    EXPECT_EQ(match::RecolourPlan(b, true).size(), 3u);
}

} // namespace
} // namespace mb

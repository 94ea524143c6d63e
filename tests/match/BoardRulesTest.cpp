// The rule functions on a board value against the game itself: shipped levels are played with
// random swaps, and at every rest and every frame of the cascades the board value is read and
// each function's answer is compared with what the level controller, the hint finder and the
// swap compute on their squares.
#include "support/GameFixture.h"

#include "board/Hint.h"
#include "flow/AI.h"
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/Square.h"
#include "match/Runs.h"
#include "match/SwapRule.h"
#include "platform/Random.h"

#include <map>

namespace mb {
namespace {

using board::At;

std::string Text(At a) {
    return "(" + std::to_string(a.col) + "," + std::to_string(a.row) + ")";
}
template <class Cells> std::string Text(const Cells& cells) {
    std::string s;
    for (At a : cells)
        s += Text(a);
    return s;
}

class BoardRules : public test::GameFixture {
protected:
    // Where each item stands: the square that holds it (mid-fall, the one it falls into).
    std::map<const Item*, At> Places() {
        std::map<const Item*, At> out;
        LevelManager& l = lm();
        for (int r = 0; r < l.maxRows; ++r)
            for (int c = 0; c < l.maxCols; ++c)
                if (Square* s = l.GetSquare(c, r); s && s->item) {
                    EXPECT_TRUE(out.emplace(s->item.get(), At{c, r}).second)
                        << "one item in two squares at " << Text(At{c, r});
                }
        return out;
    }
    template <class Items>
    std::vector<At> PlacesOf(const Items& items, const std::map<const Item*, At>& places) {
        std::vector<At> out;
        for (const auto& it : items) {
            auto p = places.find(&*it);
            out.push_back(p == places.end() ? At{-1, -1} : p->second);
        }
        return out;
    }

    // The board scan for every way of looking and, with `everyCell`, the run around each cell.
    void ExpectSameRuns(const std::string& when, bool everyCell) {
        SCOPED_TRACE(when);
        LevelManager& l = lm();
        const board::Board b = ReadBoard(l);
        const auto places = Places();
        const bool onlyNew = l.onlyFalling;
        for (FindSeparating sep :
             {FindSeparating::NONE, FindSeparating::HORIZONTAL, FindSeparating::VERTICAL})
            for (int min : {3, 4, 5}) {
                SCOPED_TRACE(std::string(ToString(sep)) + " " + std::to_string(min));
                std::vector<std::string> game, mine;
                for (const auto& group : l.GetMatches(sep, min))
                    game.push_back(Text(PlacesOf(group, places)));
                for (const match::Run& run : match::FindRuns(b, sep, min, onlyNew))
                    mine.push_back(Text(run));
                ASSERT_EQ(mine, game);
                if (min != 3 || !everyCell) continue;
                for (int r = 0; r < l.maxRows; ++r)
                    for (int c = 0; c < l.maxCols; ++c) {
                        Square* s = l.GetSquare(c, r);
                        if (!s) continue;
                        const std::string theirs = Text(PlacesOf(s->FindMatchesAround(sep, min), places));
                        ASSERT_EQ(Text(match::RunAt(b, {c, r}, sep, min, onlyNew)), theirs)
                            << "at " << Text(At{c, r});
                    }
            }
    }

    // The hint finder's move: a line of three, or else a colour bomb and its partner.
    void ExpectSameHint() {
        const board::Board b = ReadBoard(lm());
        const auto places = Places();
        const bool found = AI::THIS->FindMove();
        const std::string theirs = found ? Text(PlacesOf(AI::THIS->NextMoveItems(), places)) : "none";
        const auto hint = board::FindHint(b, HintColours(lm()));
        if (hint || !found || AI::THIS->NextMoveItems().size() == 3) {
            EXPECT_EQ(hint ? Text(*hint) : "none", theirs);
            return;
        }
        const auto bomb = board::FindBombMove(b);
        EXPECT_EQ(bomb ? Text(*bomb) : "none", theirs);
    }

    // Every swap between neighbours, both ways, with the rule's verdict.
    std::vector<std::pair<match::Swap, match::SwapVerdict>> Swaps() {
        const board::Board b = ReadBoard(lm());
        std::vector<std::pair<match::Swap, match::SwapVerdict>> out;
        for (int r = 0; r < b.rows(); ++r)
            for (int c = 0; c < b.cols(); ++c)
                for (At d : {At{1, 0}, At{0, 1}, At{-1, 0}, At{0, -1}}) {
                    const match::Swap s{{c, r}, {c + d.col, r + d.row}};
                    if (!b.Inside(s.to.col, s.to.row)) continue;
                    out.emplace_back(s, match::JudgeSwap(b, s));
                }
        return out;
    }

    // Plays `swaps` random swaps on the level: mostly ones the rule accepts, some it refuses and
    // some that do not start, each checked against what the game then did.
    void Play(int level, std::uint64_t seed, int swaps) {
        Make(seed);
        UseShippedLevels();
        SkipLessons();
        PlayLevel(level);
        Run("settle 60");
        Random pick(seed);
        int accepted = 0, refused = 0;
        for (int i = 0; i < swaps && lm().gameStatus() == GameState::Playing; ++i) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed) + " swap " +
                         std::to_string(i));
            ExpectSameRuns("at rest", true);
            ExpectSameHint();
            if (HasFatalFailure()) return;
            auto all = Swaps();
            std::vector<std::pair<match::Swap, match::SwapVerdict>> yes, no;
            for (auto& sv : all)
                (sv.second.starts && sv.second.accepted ? yes : no).push_back(sv);
            auto& from = yes.empty() || pick.Range(0, 4) == 0 ? no : yes;
            if (from.empty()) break;
            auto [swap, verdict] =
                from[static_cast<std::size_t>(pick.Range(0, static_cast<int>(from.size())))];
            const board::Board before = ReadBoard(lm());
            const std::int32_t moveID = lm().moveID;
            Run("swap " + std::to_string(swap.from.col) + " " + std::to_string(swap.from.row) + " " +
                std::to_string(swap.to.col) + " " + std::to_string(swap.to.row));
            for (int frame = 0; frame < 3600 && !BoardIsStill(*engine); ++frame) {
                ExpectSameRuns("frame " + std::to_string(frame) + " of the cascade", frame % 8 == 0);
                if (HasFatalFailure()) return;
                engine->RunFrame();
            }
            ASSERT_TRUE(BoardIsStill(*engine)) << WhatMoves(*engine);
            const bool stood = lm().moveID != moveID;
            ASSERT_EQ(stood, verdict.starts && verdict.accepted)
                << "swap " << Text(swap.from) << " to " << Text(swap.to) << " starts " << verdict.starts
                << " weight " << verdict.weight;
            if (!stood && lm().gameStatus() == GameState::Playing) {
                // A swap refused or never started leaves every piece where it was.
                EXPECT_EQ(ReadBoard(lm()), before);
            }
            (stood ? accepted : refused) += 1;
        }
        EXPECT_GT(accepted, 0);
    }
};

// The shipped levels hold every kind of cell (holes, wires, solid and thriving blocks, block
// layers) and, with the swaps, every kind of piece the cascades make.
TEST_F(BoardRules, FollowTheGameOnShippedLevels) {
    for (int level : {1, 5, 10, 13, 17, 22, 30, 41, 50})
        for (std::uint64_t seed : {1u, 2u}) {
            Play(level, seed, 12);
            if (HasFatalFailure()) return;
        }
}

// A board placed by hand: specials side by side, ingredients and wires, so the swaps of two
// specials, of a colour bomb with anything and of ingredients are judged as the game does.
TEST_F(BoardRules, SwapVerdictsOnSpecials) {
    WriteLevel(1, "MODE 0\nSIZE 5/5\nLIMIT 0/30\nCOLOR LIMIT 5\nSTARS 100000/200000/300000\n"
                  "16 16 16 16 16\n10 10 13 10 10\n10 10 10 10 10\n10 13 10 10 10\n16 16 16 16 16\n");
    struct Case {
        const char* rows; // the three playable rows
        match::Swap swap;
        bool accepted;
    };
    const Case cases[] = {
        {"B 0 1 2 3\n1 2 3 4 0\n2 3 4 0 1", {{0, 1}, {1, 1}}, true},   // a colour bomb with a plain piece
        {"B B 1 2 3\n1 2 3 4 0\n2 3 4 0 1", {{0, 1}, {1, 1}}, true},   // two colour bombs
        {"0H 1V 1 2 3\n1 2 3 4 0\n2 3 4 0 1", {{0, 1}, {1, 1}}, true}, // two striped pieces
        {"0P 1 2 3 4\n1 2 3 4 0\n2 3 4 0 1",
         {{0, 1}, {1, 1}},
         false}, // a package with a plain piece, no line
        {"I1 I2 0 1 2\n1 2 3 4 0\n2 3 4 0 1", {{0, 1}, {1, 1}}, false}, // two ingredients
        {"B I1 0 1 2\n1 2 3 4 0\n2 3 4 0 1", {{0, 1}, {1, 1}}, false},  // a colour bomb with an ingredient
        {"0P I1 0 1 2\n1 2 3 4 0\n2 3 4 0 1", {{0, 1}, {1, 1}}, false}, // a package with an ingredient
        {"0 1 2 0 0\n1 2 3 4 0\n2 3 4 0 1", {{1, 1}, {0, 1}}, false},   // a pair two cells on: no line
        {"1 0 1 1 2\n1 2 3 4 0\n2 3 4 0 1", {{1, 1}, {0, 1}}, true},    // makes 1 1 1
        {"0 1 1 0 2\n1 2 3 4 0\n2 3 1 0 1", {{2, 3}, {2, 2}}, false},   // the partner is wired: plain pair
        {"0 1 1 0 2\n1 2 1V 4 0\n2 3 1 0 1", {{1, 3}, {1, 2}}, false},  // the dragged piece is wired
        {"0 1 2V 1 1\n1 2 1 4 0\n2 3 4 0 1", {{2, 2}, {2, 1}}, true},   // onto a wired special: makes 1 1 1 1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.rows);
        Make(1);
        PlayLevel(1);
        Run("settle 60");
        Run(std::string("board\n. . . . .\n") + k.rows + "\n. . . . .\nend");
        const board::Board b = ReadBoard(lm());
        const match::SwapVerdict v = match::JudgeSwap(b, k.swap);
        EXPECT_EQ(v.starts && v.accepted, k.accepted);
        const std::int32_t moveID = lm().moveID;
        Run("swap " + std::to_string(k.swap.from.col) + " " + std::to_string(k.swap.from.row) + " " +
            std::to_string(k.swap.to.col) + " " + std::to_string(k.swap.to.row) + "\nsettle 60");
        EXPECT_EQ(lm().moveID != moveID, k.accepted);
    }
}

} // namespace
} // namespace mb

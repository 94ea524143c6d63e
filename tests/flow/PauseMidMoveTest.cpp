// The pause menu and its help pages opened at any moment of a move: while the swapped pair
// moves, during the cascade, as a reshuffle starts, and on the move that wins the level. Whatever
// shows holds the game, and the way back gives the board back whole: it settles, with no line
// left on it and no lock.
#include "FlowFixture.h"

#include <map>
#include <tuple>

namespace mb {
namespace {

// A 7 × 7 board of five colours whose one move, (0 0) with (0 1), lines up row 0.
constexpr const char* kOneMove = "board\n"
                                 "0 2 2 3 4 0 1\n2 3 4 0 1 2 3\n4 0 1 2 3 4 0\n1 2 3 4 0 1 2\n"
                                 "3 4 0 1 2 3 4\n0 1 2 3 4 0 1\n2 3 4 0 1 2 3\nend\n";
// The same colours with no move at all: the game reshuffles it.
constexpr const char* kNoMove = "board\n"
                                "0 1 2 3 4 0 1\n2 3 4 0 1 2 3\n4 0 1 2 3 4 0\n1 2 3 4 0 1 2\n"
                                "3 4 0 1 2 3 4\n0 1 2 3 4 0 1\n2 3 4 0 1 2 3\nend\n";

std::string Grid(const char* firstRow) {
    std::string g = std::string(firstRow) + "\n";
    for (int r = 1; r < 7; ++r)
        g += "10 10 10 10 10 10 10\n";
    return g;
}

class PauseMidMove : public test::FlowTest {
protected:
    // Level 1 a plain score level; level 2 won by the one move (its only block is in the line),
    // with two moves left for the bonus sequence.
    void Start(int level) {
        std::filesystem::remove_all(dataDir);
        Make(1);
        SkipLessons();
        WriteLevel(1, test::LevelText(0, 7, 7, 0, 20, 5000, 6000, 7000, "", Grid("10 10 10 10 10 10 10")));
        WriteLevel(2, test::LevelText(3, 7, 7, 0, 3, 10, 20, 30, "", Grid("20 10 10 10 10 10 10")));
        PlayLevel(level);
        Run("settle");
    }
    bool Showing(const std::string& popup) {
        Object* p = lm().FindPopup(popup);
        return p && p->activeInHierarchy();
    }
    // Every item by cell, with where it stands: what may not change while the game is held.
    std::map<std::tuple<int, int>, std::string> Board() {
        std::map<std::tuple<int, int>, std::string> b;
        for (Item* it : engine->All<Item>()) {
            Vector3 p = it->gameObject().position();
            Square* s = it->square.get();
            b[{s ? s->col : -1, s ? s->row : -1}] += Token(it) + "@" + std::to_string(p.x) + "," +
                                                     std::to_string(p.y) + (it->destroying ? "x" : "") + ";";
        }
        return b;
    }
    // The first line of three that rests on the board, "" when there is none.
    std::string RestingLine() {
        LevelManager& l = lm();
        for (int r = 0; r < l.maxRows; ++r)
            for (int c = 0; c < l.maxCols; ++c)
                for (auto [dc, dr] : {std::pair{1, 0}, {0, 1}}) {
                    const Item* first = At(c, r);
                    if (!first || first->currentType == ItemsTypes::BOMB ||
                        first->currentType == ItemsTypes::INGREDIENT)
                        continue;
                    const Item* second = At(c + dc, r + dr);
                    const Item* third = At(c + 2 * dc, r + 2 * dr);
                    if (second && third && second->color() == first->color() &&
                        third->color() == first->color())
                        return "a line at " + std::to_string(c) + " " + std::to_string(r);
                }
        for (Item* it : engine->All<Item>())
            if (!it->square || it->square->item != it) return "an item outside its square";
        return "";
    }
};

TEST_F(PauseMidMove, WhatShowsHoldsTheGameAndTheBoardComesBackWhole) {
    struct Moment {
        const char* name;
        int level;
        const char* board;
        const char* toIt; // from the still board to the moment, ending just after the menu is asked for
        GameState heldIn; // the state the menu holds once it has finished opening
        GameState endsIn; // where the play is once the board has settled again
    };
    const Moment moments[] = {
        {"the swap's motion", 1, kOneMove, "swap 0 0 0 1\nkey Escape\n", GameState::Playing,
         GameState::Playing},
        {"the cascade", 1, kOneMove, "swap 0 0 0 1\nframes 20\nkey Escape\n", GameState::Playing,
         GameState::Playing},
        {"the cascade's refill", 1, kOneMove, "swap 0 0 0 1\nframes 40\nclick Level/Canvas/Pause\n",
         GameState::Playing, GameState::Playing},
        // The developer key starts the reshuffle at once on a still board, as the search for a move
        // does a second after the board has settled without one.
        {"a reshuffle starting", 1, kNoMove, "key Escape\nframes 3\nkey Space\n", GameState::RegenLevel,
         GameState::Playing},
        {"the winning move", 2, kOneMove, "swap 0 0 0 1\nframes 2\nkey Escape\n", GameState::Playing,
         GameState::Win},
    };
    struct Way {
        const char* name;
        int framesToPress; // after the menu was asked for; it finishes opening after 24 frames
        const char* press;
        const char* back;
    };
    const Way ways[] = {
        {"help before the menu has opened, back by its Play", 5, "click CanvasGlobal/MenuPause/Image/Info\n",
         "frames 30\nclick CanvasGlobal/Tutorial/Image/Play\n"},
        {"help once the menu has opened, back by its Play", 30, "ui MenuPause Info\n",
         "frames 30\nui Tutorial PlayTutorial\n"},
        {"Resume once the menu has opened", 30, "", "ui MenuPause Play\n"},
    };
    for (const Moment& m : moments)
        for (const Way& w : ways) {
            SCOPED_TRACE(std::string(m.name) + ", " + w.name);
            Start(m.level);
            Run(m.board);
            Run(std::string(m.toIt) + "frames " + std::to_string(w.framesToPress) + "\n" + w.press);
            const bool help = Showing("Tutorial");
            EXPECT_EQ(help, std::string(w.press).find("Info") != std::string::npos);
            EXPECT_EQ(lm().gameStatus(), help ? GameState::WaitAfterClose : GameState::Pause);
            EXPECT_EQ(engine->time().timeScale, 0);
            // Held: nothing on the board moves, and a swap under the popup makes no move.
            const auto held = Board();
            const int moves = lm().moveID;
            Run("frames 60\ntry swap 3 3 3 4\nframes 30");
            EXPECT_TRUE(Board() == held) << "the board moved while the game was held";
            EXPECT_EQ(lm().moveID, moves);

            Run(w.back);
            EXPECT_FALSE(Showing("Tutorial"));
            EXPECT_FALSE(Showing("MenuPause"));
            EXPECT_EQ(lm().gameStatus(), m.heldIn) << "the way back gives back what was held";
            EXPECT_EQ(engine->time().timeScale, 1);
            if (m.endsIn == GameState::Win) {
                Run("state Win 30");
                EXPECT_EQ(Stored("Level.002.StarsCount"), 3);
                continue;
            }
            Run("settle 30");
            EXPECT_EQ(lm().gameStatus(), m.endsIn);
            EXPECT_FALSE(lm().DragBlocked());
            EXPECT_EQ(RestingLine(), "");
            EXPECT_EQ(lm().moveID, m.board == kOneMove ? 1 : 0);
        }
}

// Quitting from the pause menu leaves the level: the failed popup shows over the board as it was
// left, and nothing of the move or the reshuffle under way goes on behind it.
TEST_F(PauseMidMove, QuittingLeavesTheBoardAsItWasBehindTheFailedPopup) {
    struct Moment {
        const char* name;
        const char* board;
        const char* toIt; // from the still board to the moment the menu is asked for
    };
    const Moment moments[] = {
        {"the cascade", kOneMove, "swap 0 0 0 1\nframes 20\nkey Escape\n"},
        {"a reshuffle starting", kNoMove, "key Escape\nframes 3\nkey Space\n"},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Start(1);
        Run(m.board);
        Run(std::string(m.toIt) + "frames 30\nui MenuPause BackToMap\nframes 2\n");
        ASSERT_EQ(lm().gameStatus(), GameState::GameOver);
        const auto left = Board();
        const int score = lm().Score;
        Run("frames 240");
        EXPECT_TRUE(Board() == left) << "the board changed behind the failed popup";
        EXPECT_EQ(lm().Score, score);
        EXPECT_EQ(lm().gameStatus(), GameState::GameOver);
        EXPECT_TRUE(Showing("MenuFailed"));
    }
}

} // namespace
} // namespace mb

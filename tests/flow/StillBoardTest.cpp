// Routines that change the board outside a swap (the pre-win sequence, the reshuffle) wait for
// the move's cascade to finish: two cascades on one grid leave items no square owns, and the
// board never comes to rest.
#include "FlowFixture.h"

namespace mb {
namespace {

using test::LevelText;

// A 7 × 7 board whose swap (2 5 ↔ 2 6) clears a line of colour 0 in the bottom row and then
// keeps clearing a staircase of lines, pass after pass, so that its cascade runs for seconds.
// Two striped items on top give the pre-win sequence something to fire.
const std::vector<std::string> kStaircase = {
    "4H 2 2 4 0 3 1V", //
    "0 1 0 2 3 1 3",   //
    "4 0 4 1 0 1 3",   //
    "2 1 1 0 1 4 4",   //
    "3 4 2 3 4 1 1",   //
    "3 1 0 2 3 4 0",   //
    "0 0 1 1 2 3 4",   //
};
const char* kStaircaseSwap = "swap 2 5 2 6";

class StillBoard : public test::FlowTest {
protected:
    // Squares and items that do not point at each other; an item being removed may still sit in
    // its square.
    std::vector<std::string> OutOfStep() {
        std::vector<std::string> out;
        for (Item* it : engine->All<Item>())
            if (!it->destroying && (!it->square || it->square->item != it))
                out.push_back("item of colour " + std::to_string(it->color()) + " that no square owns");
        for (int r = 0; r < lm().maxRows; ++r)
            for (int c = 0; c < lm().maxCols; ++c)
                if (Square* s = lm().GetSquare(c, r); s && s->item && s->item->square.get() != s)
                    out.push_back("square " + std::to_string(c) + " " + std::to_string(r) +
                                  " holds another square's item");
        return out;
    }
    void ExpectSettledBoard() {
        auto err = TryRun("settle 10");
        EXPECT_FALSE(err) << *err;
        EXPECT_EQ(OutOfStep(), std::vector<std::string>{});
    }
};

// The level is won during the last move's cascade; every way in must leave one cascade on the
// grid and a board that comes to rest.
TEST_F(StillBoard, PreWinComingDuringACascadeFiresOnlyOnARestingBoard) {
    struct Case {
        const char* name;
        std::uint64_t seed;
        std::string level;
        std::string afterSwap; // what ends the level while the cascade runs
        bool wonMidCascade;    // false: the win waits for the cascade's own end-of-move test
    };
    const std::vector<Case> cases = {
        // The collected line's pieces land on the goal panel about a second into the cascade.
        {"collected pieces land", 3,
         LevelText(1, 7, 7, 0, 1, 10, 20, 30, "COLLECT COUNT 3/0\nCOLLECT ITEMS 1/0\n"), "", false},
        {"developer key", 8, LevelText(0, 7, 7, 0, 1, 10, 20, 30), "frames 30\nkey W", true},
        // A score level whose last second runs out mid-cascade with the first star reached.
        {"clock runs out", 8, LevelText(0, 7, 7, 1, 2, 10, 20, 30), "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.seed);
        started = false;
        Play(c.level);
        PutBoard(kStaircase);
        Run(std::string(kStaircaseSwap) + "\n" + c.afterSwap);
        Run("state PreWinAnimations 30");
        EXPECT_EQ(lm().DragBlocked(), c.wonMidCascade);
        Run("state Win 60");
        ExpectSettledBoard();
        EXPECT_EQ(CountKind(ItemsTypes::VERTICAL_STRIPPED) + CountKind(ItemsTypes::HORIZONTAL_STRIPPED), 0)
            << "every special was still fired";
    }
}

// The last move clears three pieces of the goal colour at once and the fourth two passes later,
// after the first three have landed on the goal panel: the level is won, not failed.
TEST_F(StillBoard, LastMoveMeetsTheGoalLaterInItsCascadeAndWins) {
    Make(3);
    Play(LevelText(1, 7, 7, 0, 1, 10, 20, 30, "COLLECT COUNT 4/0\nCOLLECT ITEMS 1/0\n"));
    PutBoard({"4H 2 2 4 0 3 1V", //
              "0 1 0 2 3 1 3",   //
              "4 0 4 1 0 1 3",   //
              "2 1 1 0 1 4 4",   //
              "3 4 0 3 4 1 1",   //
              "3 1 0 0 3 4 0",   //
              "0 0 1 1 0 3 4"});
    Run(kStaircaseSwap);
    bool landedEarly = false;
    for (int f = 0; f < 60 * 20 && lm().gameStatus() == GameState::Playing; ++f) {
        Run("frames 1");
        landedEarly =
            landedEarly || (lm().ingrCountTarget[0] == 1 && !lm().ingredientFly && lm().DragBlocked());
    }
    EXPECT_TRUE(landedEarly) << "the first pieces landed while the cascade still ran";
    EXPECT_EQ(lm().gameStatus(), GameState::PreWinAnimations);
    Run("state Win 60");
    ExpectSettledBoard();
}

// The clock runs out mid-cascade and the continue is bought before that cascade has ended: play
// resumes on the same cascade, which alone settles the board and frees input.
TEST_F(StillBoard, ContinueBoughtMidCascadeLeavesOneCascadeToSettle) {
    Make(3);
    Play(LevelText(0, 7, 7, 1, 2, 5000, 6000, 7000));
    PutBoard(kStaircase);
    Run(std::string(kStaircaseSwap) + "\nstate PreFailed 5");
    ASSERT_TRUE(lm().DragBlocked()) << "the clock ran out with the cascade still running";
    for (int tries = 0; tries < 60 && lm().gameStatus() == GameState::PreFailed; ++tries)
        Run("ui PreFailed BuyFailed\nframes 2");
    ASSERT_EQ(lm().gameStatus(), GameState::Playing);
    EXPECT_TRUE(lm().DragBlocked()) << "bought while the cascade still runs";
    ExpectSettledBoard();
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    EXPECT_GT(lm().Limit, 20);
}

// The developer key Space asks for the no-moves reshuffle.
TEST_F(StillBoard, SpaceReshufflesTheBoard) {
    Play(LevelText(0, 5, 5, 0, 20, 100, 200, 300));
    PutBoard({"0H 1 2 3 0", "1 2 3 0 1", "2 3 0 1 2", "3 0 1 2 3", "B 1 2 3 0"});
    Sounds();
    Run("key Space");
    EXPECT_EQ(lm().gameStatus(), GameState::RegenLevel);
    EXPECT_EQ(Count(Sounds(), "noMatch"), 1);
    Object* banner = Hud("NoMoreMatches");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->activeSelf());
    Run("state Playing 5\nsettle 5");
    EXPECT_EQ(CountKind(ItemsTypes::NONE), 25) << "a full board of new plain items";
    EXPECT_TRUE(lm().GetMatches(FindSeparating::NONE, 3).empty());
    EXPECT_EQ(lm().Limit, 20) << "a reshuffle uses no move";
}

TEST_F(StillBoard, SpaceOutsidePlayDoesNothing) {
    WriteLevel(1, LevelText(0, 5, 5, 0, 20, 100, 200, 300));
    Run("frames 5");
    Sounds();
    Run("key Space\nframes 90");
    EXPECT_EQ(lm().gameStatus(), GameState::Map);
    EXPECT_EQ(Count(Sounds(), "noMatch"), 0);
}

// Space pressed while a move's cascade runs reshuffles only once that cascade has settled.
TEST_F(StillBoard, SpaceMidCascadeWaitsForTheBoardToRest) {
    Make(8);
    Play(LevelText(0, 7, 7, 0, 20, 1000, 2000, 3000));
    PutBoard(kStaircase);
    Sounds();
    Run(std::string(kStaircaseSwap) + "\nframes 30\nkey Space\nframes 30");
    EXPECT_EQ(lm().gameStatus(), GameState::Playing) << "the cascade is still running";
    EXPECT_EQ(Count(Sounds(), "noMatch"), 0);
    Run("state RegenLevel 20\nstate Playing 5");
    ExpectSettledBoard();
    EXPECT_TRUE(lm().GetMatches(FindSeparating::NONE, 3).empty());
}

} // namespace
} // namespace mb

// Whole levels of each goal kind played from start to Win or GameOver by driver scripts with a
// fixed seed, on boards closed above (and, but for the ingredient level, below) by indestructible
// cells, so nothing refills and every outcome is exact. The dumps along the way show the counters
// move; then the hand boost and the time bonus, which need the real swaps and destruction.
#include "FlowFixture.h"

#include "platform/Render.h"

namespace mb {
namespace {

using test::LevelText;

// Five columns, three playable rows between two closed ones. The first swap turns the bottom
// row into a line of three 2s; the second makes two lines of three (0s and 1s). Ingredients
// (I1) are the inert filler.
const std::string kClosedGrid =
    "16 16 16 16 16\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n16 16 16 16 16\n";
// The three 20 cells lie in columns 0 to 2 of the lowest playable row, exactly under the line that
// the first swap makes.
const std::string kBlocksGrid =
    "16 16 16 16 16\n10 10 10 10 10\n10 10 10 10 10\n20 20 20 10 10\n16 16 16 16 16\n";
// Nothing matches as laid out, so the score stays 0 until a swap. Columns and rows count from 0 at
// the top left, and the dots stand on the closed rows.
const std::string kBoard = "board\n. . . . .\n0 1 0 I1 I1\n1 0 1 I1 I1\n2 2 3 2 I1\n. . . . .\nend\n";
// Exchanges the 3 in column 2 with the 2 in column 3, so the row reads 2 2 2 3. The three cleared
// items are worth 10 each.
const std::string kFirstSwap = "swap 2 3 3 3\nsettle\n";
// Works only after the first swap has settled. The columns have then dropped one row, leaving 0 1
// 0 above 1 0 1, and exchanging the middle pair gives 0 0 0 above 1 1 1: six items, 60 points.
const std::string kSecondSwap = "swap 1 2 1 3\nsettle\n";
// The level file must be written before this runs, and the board is laid only after it, once play
// has begun.
const std::string kStart = "pref set OpenLevel int 1\npref set OpenLevelTest int 1\nstate Playing\n";

class WholeLevel : public test::FlowTest {};

// The star marks are 30, 60 and 90. The first swap scores 30 for one star, the second brings 90
// for all three and uses the last move.
TEST_F(WholeLevel, ScoreGoalIsPlayedToTheLastMoveAndWonWithThreeStars) {
    WriteLevel(1, LevelText(0, 5, 5, 0, 2, 30, 60, 90, "", kClosedGrid));
    auto d = Dumps(kStart + kBoard + "dump\n" + kFirstSwap + "dump\n" + kSecondSwap +
                   "dump\nstate Win 60\ndump\n" + "ui MenuComplete CloseMenu\nstate Map 5\ndump\n");
    ASSERT_EQ(d.size(), 5u);
    // One entry for each of the first four dumps: before any swap, after each swap, and at Win.
    // The fifth, taken on the map, is checked apart for what was stored.
    const char* limits[] = {"2", "1", "0", "0"};
    const char* scores[] = {"0", "30", "90", "90"};
    const char* stars[] = {"0", "1", "3", "3"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The dump carries each counter under two spellings, and both must show the same number at
        // every stage.
        EXPECT_EQ(Member(d[static_cast<std::size_t>(i)], "limit"), limits[i]);
        EXPECT_EQ(Member(d[static_cast<std::size_t>(i)], "Limit"), limits[i]);
        EXPECT_EQ(Member(d[static_cast<std::size_t>(i)], "score"), scores[i]);
        EXPECT_EQ(Member(d[static_cast<std::size_t>(i)], "Score"), scores[i]);
        EXPECT_EQ(Member(d[static_cast<std::size_t>(i)], "stars"), stars[i]);
    }
    EXPECT_EQ(Member(d[1], "state"), "Playing") << "a score level never ends with moves left";
    EXPECT_EQ(Member(d[3], "state"), "Win");
    EXPECT_EQ(test::ReadDump(d[3])["popups"].Strings(), Names{"MenuComplete"});
    EXPECT_EQ(Member(d[4], "state"), "Map");
    EXPECT_EQ(Member(d[4], "Level.001.StarsCount"), "3");
    EXPECT_EQ(Member(d[4], "Score1"), "90");
}

// The same two swaps make 90 points, 10 short of the first star at 100, with no move left.
TEST_F(WholeLevel, ScoreGoalShortOfTheFirstStarEndsInGameOverAfterTheContinueIsDeclined) {
    WriteLevel(1, LevelText(0, 5, 5, 0, 2, 100, 200, 300, "", kClosedGrid));
    auto d = Dumps(kStart + kBoard + kFirstSwap + kSecondSwap + "state PreFailed 5\ndump\nwait 0.8\n" +
                   "ui PreFailed GiveUp\nstate GameOver 5\ndump\n");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(Member(d[0], "score"), "90");
    EXPECT_EQ(Member(d[0], "limit"), "0");
    EXPECT_EQ(test::ReadDump(d[0])["popups"].Strings(), Names{"PreFailed"});
    EXPECT_EQ(Member(d[1], "state"), "GameOver");
    EXPECT_EQ(Member(d[1], "Level.001.StarsCount"), "<none>");
}

// The collect item numbers run one above the colours, with 0 for none: item 3 is colour 2, the one
// the first swap clears. That line also scores the 30 points of the first star, so four of the
// five moves stay unused.
TEST_F(WholeLevel, CollectGoalEndsAsSoonAsItsPiecesLandWithTheFirstStar) {
    WriteLevel(1,
               LevelText(1, 5, 5, 0, 5, 30, 60, 90, "COLLECT COUNT 3/0\nCOLLECT ITEMS 3/0\n", kClosedGrid));
    // There is no settle after the swap, because the second dump has to catch the pieces in the
    // air, 30 frames in.
    auto d = Dumps(kStart + kBoard + "dump\nswap 2 3 3 3\nframes 30\ndump\nstate PreWinAnimations 3\ndump\n" +
                   "state Win 60\ndump\n");
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(Member(d[0], "ingrCountTarget"), "[3,0]");
    EXPECT_EQ(Member(d[0], "TargetIngr1"), "3");
    EXPECT_EQ(Member(d[1], "ingrCountTarget"), "[0,0]") << "counted at take-off";
    EXPECT_EQ(Member(d[1], "state"), "Playing") << "the pieces are still flying";
    EXPECT_EQ(Member(d[2], "limit"), "4");
    EXPECT_EQ(Member(d[3], "state"), "Win");
}

// The first line meets the collect goal but scores 30 of the 60 needed. The wait lets the pieces
// land, so the first dump shows a met goal that still does not end the level.
TEST_F(WholeLevel, CollectGoalMetBelowTheFirstStarPlaysOnUntilTheScoreReachesIt) {
    WriteLevel(1,
               LevelText(1, 5, 5, 0, 5, 60, 90, 120, "COLLECT COUNT 3/0\nCOLLECT ITEMS 3/0\n", kClosedGrid));
    auto d =
        Dumps(kStart + kBoard + kFirstSwap + "wait 1.5\ndump\n" + kSecondSwap + "dump\nstate Win 60\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(Member(d[0], "state"), "Playing");
    EXPECT_EQ(Member(d[0], "ingrCountTarget"), "[0,0]");
    EXPECT_EQ(Member(d[0], "score"), "30");
    EXPECT_EQ(Member(d[1], "score"), "90");
    EXPECT_EQ(Member(d[1], "state"), "PreWinAnimations") << "tested again at the next cascade's end";
    EXPECT_EQ(Member(d[2], "state"), "Win");
}

TEST_F(WholeLevel, BlocksGoalIsWonOnceTheLastBlockUnderTheLineBreaks) {
    WriteLevel(1, LevelText(3, 5, 5, 0, 5, 300, 600, 900, "", kBlocksGrid));
    auto d = Dumps(kStart + kBoard + "dump\n" + kFirstSwap + "dump\nstate Win 60\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(Member(d[0], "targetBlocks"), "3");
    EXPECT_EQ(Member(d[0], "TargetBlocks"), "3");
    EXPECT_EQ(Member(d[1], "targetBlocks"), "0");
    EXPECT_EQ(Member(d[1], "TargetBlocks"), "0");
    // 3 × 10 for the items and 3 × 100 for the blocks, which also passes the first star at 300.
    EXPECT_EQ(Member(d[1], "score"), "330") << "three items and three blocks";
    // Only leaving play is checked, since the level may already be past the start of its winning
    // sequence when the board settles.
    EXPECT_NE(Member(d[1], "state"), "Playing");
    EXPECT_EQ(Member(d[2], "state"), "Win");
}

// The ingredient stands in column 0, one row above the bottom. The swap clears the 2 beneath it,
// so it drops into the lowest row and leaves; its 10 points join the line's 30.
TEST_F(WholeLevel, IngredientGoalIsWonWhenTheIngredientReachesTheBottomAndLeaves) {
    // Open at the bottom: the lowest row is where ingredients leave.
    WriteLevel(1, LevelText(2, 4, 4, 0, 5, 30, 60, 90, "COLLECT COUNT 1/0\nCOLLECT ITEMS 1/0\n",
                            "16 16 16 16\n10 10 10 10\n10 10 10 10\n10 10 10 10\n"));
    auto d = Dumps(kStart + "board\n. . . .\n0 1 3 I2\nI1 0 1 I2\n2 2 3 2\nend\ndump\n" + "swap 2 3 3 3\n" +
                   "state PreWinAnimations 10\ndump\nstate Win 60\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(Member(d[0], "ingrCountTarget"), "[1,0]");
    EXPECT_EQ(Member(d[0], "ingrTarget"), "[\"Ingredient1\",\"None\"]");
    EXPECT_EQ(Member(d[1], "ingrCountTarget"), "[0,0]");
    EXPECT_EQ(Member(d[1], "score"), "40") << "the line and the ingredient itself";
    EXPECT_EQ(Member(d[2], "state"), "Win");
}

// ---------------------------------------------------------------- hand boost and time bonus

TEST_F(WholeLevel, HandSwapOfTwoItemsThatMatchNothingStaysAndCostsNoMove) {
    Run("pref set Hand int 1");
    WriteLevel(1, LevelText(0, 5, 5, 0, 5, 30, 60, 90, "", kClosedGrid));
    // The first pair is swapped with the boost, the second without. Neither makes a line, so only
    // the boost decides which one stays.
    auto d = Dumps(kStart + kBoard + "boost Hand\nswap 0 1 1 1\nsettle\ndump\nswap 0 2 1 2\nsettle\ndump\n");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(Member(d[0], "limit"), "5");
    EXPECT_EQ(Member(d[0], "moveID"), "0");
    EXPECT_EQ(Member(d[0], "Hand"), "0") << "the unit is spent by the swap";
    ASSERT_NE(At(0, 1), nullptr);
    EXPECT_EQ(At(0, 1)->color(), 1) << "the pair stays swapped";
    EXPECT_EQ(At(1, 1)->color(), 0);
    // Without the boost the same kind of swap is refused and moved back.
    EXPECT_EQ(At(0, 2)->color(), 1);
    EXPECT_EQ(At(1, 2)->color(), 0);
    // A refused swap costs no move either.
    EXPECT_EQ(Member(d[1], "limit"), "5");
}

TEST_F(WholeLevel, TimeBonusAddsFiveSecondsWhilePlayingAndNothingInThePreWinSequence) {
    WriteLevel(1, LevelText(0, 5, 5, 1, 60, 30, 60, 90, "", kClosedGrid));
    Run(kStart + kBoard);
    // Hangs the bonus marker under the item as a child object and returns the item, so that the
    // caller can destroy it.
    auto bonus = [&](int col, int row) {
        Item* it = At(col, row);
        Object& marker =
            engine->Instantiate(*engine->resources().LoadTemplate("Prefabs/5sec"), &it->gameObject());
        marker.name = "5sec";
        return it;
    };
    // Limit counts seconds here. It is read straight after the destruction, with no frame run
    // between, so the clock cannot change the sum 3 + 5 = 8.
    lm().Limit = 3;
    bonus(0, 1)->DestroyItem(true, "", false);
    EXPECT_EQ(lm().Limit, 8);
    Run("settle");
    Item* late = bonus(1, 2);
    lm().gameStatus(GameState::PreWinAnimations);
    // Taken after the state change, so that only the destruction lies between the two readings.
    int before = lm().Limit;
    late->DestroyItem(true, "", false);
    EXPECT_EQ(lm().Limit, before);
}

} // namespace
} // namespace mb

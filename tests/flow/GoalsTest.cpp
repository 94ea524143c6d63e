// Goals and limits: the goal display, counting destroyed pieces and their flight, ingredients at
// the bottom, the win/loss test, the level clock and the item selections.
#include "FlowFixture.h"

#include "platform/Render.h"

#include <set>

namespace mb {
namespace {

using test::LevelText;

// Every test here drives the real scene: Play loads a level text, PutBoard or Put sets known
// pieces, then the test calls one LevelManager method directly instead of making a swap, so no
// cascade adds counts of its own.
class Goals : public test::FlowTest {};

// ---------------------------------------------------------------- goal display

struct PanelCase {
    const char* name;
    std::string level;
    bool ingr, blocks, score;
    bool icon1, icon2;
    // Local x of each icon, checked even for a hidden one: two shared slots sit at -105.2 and
    // 33.5, and an icon left alone moves to 0.
    float x1, x2;
    // Goal counters after loading, with equal kinds already added together. They are 0 on blocks
    // and score levels.
    int count0, count1;
    const char* sprite1; // picture of icon 1 when shown
};

TEST_F(Goals, GoalPanelsShowTheGoalWithMergedSlotsAndACentredLoneIcon) {
    // One 20 cell and one 50 cell, the 50 being the double block. This case checks which panel
    // shows; the count itself is checked in the blocks test below.
    const std::string blocks = "20 10 10 10\n10 50 10 10\n10 10 10 10\n10 10 10 10\n";
    PanelCase cases[] = {
        {"collect, same colour twice: one slot of 15",
         LevelText(1, 4, 4, 0, 20, 100, 200, 300, "COLLECT COUNT 10/5\nCOLLECT ITEMS 3/3\n"), true, false,
         false, true, false, 0, 33.5f, 15, 0, "item2"},
        {"collect, two colours",
         LevelText(1, 4, 4, 0, 20, 100, 200, 300, "COLLECT COUNT 10/5\nCOLLECT ITEMS 1/4\n"), true, false,
         false, true, true, -105.2f, 33.5f, 10, 5, "item0"},
        {"collect, second slot only",
         LevelText(1, 4, 4, 0, 20, 100, 200, 300, "COLLECT COUNT 0/7\nCOLLECT ITEMS 0/5\n"), true, false,
         false, false, true, -105.2f, 0, 0, 7, nullptr},
        {"ingredients, one kind twice",
         LevelText(2, 4, 4, 0, 20, 100, 200, 300, "COLLECT COUNT 2/3\nCOLLECT ITEMS 1/1\n"), true, false,
         false, true, false, 0, 33.5f, 5, 0, "icon_ingredient1"},
        {"blocks (a double block counts 2)", LevelText(3, 4, 4, 0, 20, 100, 200, 300, "", blocks), false,
         true, false, true, true, -105.2f, 33.5f, 0, 0, nullptr},
        {"score", LevelText(0, 4, 4, 0, 20, 100, 200, 300), false, false, true, true, true, -105.2f, 33.5f, 0,
         0, nullptr},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case. The started flag must go back to false with it, or Play would
        // take its second-level path through the map instead of PlayLevel.
        Make(1);
        started = false;
        Play(c.level);
        LevelManager& l = lm();
        EXPECT_EQ(l.ingrObject->activeSelf(), c.ingr);
        EXPECT_EQ(l.blocksObject->activeSelf(), c.blocks);
        EXPECT_EQ(l.scoreTargetObject->activeSelf(), c.score);
        Object* icon1 = l.ingrObject->Find("Ingr1");
        Object* icon2 = l.ingrObject->Find("Ingr2");
        EXPECT_EQ(icon1->activeSelf(), c.icon1);
        EXPECT_EQ(icon2->activeSelf(), c.icon2);
        EXPECT_FLOAT_EQ(icon1->localPosition.x, c.x1);
        EXPECT_FLOAT_EQ(icon2->localPosition.x, c.x2);
        EXPECT_EQ(l.ingrCountTarget[0], c.count0);
        EXPECT_EQ(l.ingrCountTarget[1], c.count1);
        if (c.sprite1) {
            EXPECT_EQ(icon1->GetComponent<Image>()->sprite.name, c.sprite1);
        }
    }
    // The loop leaves its last case loaded, so the order of the cases matters here: the score
    // level must stay last.
    EXPECT_EQ(lm().TargetBlocks(), 0) << "the score level has no blocks";
}

// The target starts at 1 for the 20 cell plus 2 for the 50 cell, which is 3. Two breaks of the
// double block bring it to 2 and then 1, and the untouched 20 cell is what remains.
TEST_F(Goals, BlocksLevelCountsDoubleBlocksTwiceAndEachBreakOnce) {
    Play(LevelText(3, 3, 3, 0, 20, 100, 200, 300, "", "20 50 10\n10 10 10\n10 10 10\n"));
    EXPECT_EQ(lm().TargetBlocks(), 3);
    Square* dbl = lm().GetSquare(1, 0);
    dbl->DestroyBlock();
    EXPECT_EQ(lm().TargetBlocks(), 2);
    EXPECT_EQ(dbl->type, SquareTypes::BLOCK);
    dbl->DestroyBlock();
    EXPECT_EQ(lm().TargetBlocks(), 1);
    EXPECT_EQ(dbl->type, SquareTypes::EMPTY);
    // The number is read from the label only after a frame has run, as the break itself is checked
    // on the counter alone.
    Run("frames 1");
    EXPECT_EQ(Label("TopBar/blocksObject/TargetBlocks"), "1");
}

// ---------------------------------------------------------------- counting and flights

class Collect : public test::FlowTest {
protected:
    // Each Collect test starts with three pieces of colour 2 to get, 20 moves and a first star at
    // 100 points. The item code in the level text is one higher than the colour on the board, so 3
    // stands for colour 2.
    void SetUp() override {
        FlowTest::SetUp();
        // Slot 0 collects colour 2 (Item3), slot 1 ingredient 1 on an ingredient level below.
        Play(LevelText(1, 5, 5, 0, 20, 100, 200, 300, "COLLECT COUNT 3/0\nCOLLECT ITEMS 3/0\n"));
    }
    // Copies in flight are root objects known only by name. One whose removal has been requested
    // no longer counts, even while it is still listed among the roots.
    std::vector<Object*> Flying() {
        std::vector<Object*> out;
        for (Object* r : engine->roots())
            if ((r->name == "IngredientFly" || r->name == "BlockFly") && !r->destroyRequested())
                out.push_back(r);
        return out;
    }
};

TEST_F(Collect, PlainItemOfTheGoalColourCountsAtTakeOffAndFliesToItsIcon) {
    Item& piece = Put(1, 1, "2");
    // Read before the collection call, so that the copy's first position can be compared with
    // where the piece stood.
    Vector3 start = piece.gameObject().position();
    lm().CheckCollectedTarget(&piece.gameObject());
    EXPECT_EQ(lm().ingrCountTarget[0], 2) << "the goal counts at take-off";
    EXPECT_TRUE(lm().ingredientFly);
    auto fly = Flying();
    ASSERT_EQ(fly.size(), 1u);
    auto* sr = fly[0]->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sr->sprite.name, "item2");
    EXPECT_EQ(sr->sortingOrder, 1);
    EXPECT_FLOAT_EQ(fly[0]->localScale.x, 0.5f);
    EXPECT_NEAR(fly[0]->position().x, start.x, 1e-4);
    // The loop below needs a reference that turns empty when the copy is destroyed; the raw
    // pointer in the list would not tell.
    Ref<Object> copy = fly[0];
    Vector3 icon = lm().UiToWorld(*lm().ingrObject->Find("Ingr1"));
    double t0 = engine->time().time;
    Vector3 last;
    // Runs one frame at a time and notes the position before each, so that last holds the final
    // place seen before the copy went. The 2 second cap ends the loop if the copy never lands.
    while (copy && engine->time().time - t0 < 2) {
        last = copy->position();
        Run("frames 1");
    }
    double flight = engine->time().time - t0;
    EXPECT_FALSE(copy) << "the copy lands and is removed";
    // The flight may take from 0.83 to 1.25 seconds; the extra 0.05 on both sides allows for
    // measuring in whole frames.
    EXPECT_GE(flight, 0.83 - 0.05);
    EXPECT_LE(flight, 1.25 + 0.05);
    EXPECT_NEAR(last.x, icon.x, 0.05);
    EXPECT_NEAR(last.y, icon.y, 0.05);
    EXPECT_FALSE(lm().ingredientFly);
}

// The first row holds three special pieces of the goal colour, a bomb and a plain piece of another
// colour, so each call there must leave the counter at 3.
TEST_F(Collect, OnlyPlainItemsOfTheGoalColourCountAndNoCounterGoesBelowZero) {
    PutBoard({"2H 2V 2P B 1", "I1 0 1 0 1", "2 2 3 2 2", "0 1 0 1 0", "1 0 1 0 1"});
    for (int c = 0; c < 5; ++c)
        lm().CheckCollectedTarget(&At(c, 0)->gameObject());
    lm().CheckCollectedTarget(&At(0, 1)->gameObject());
    EXPECT_EQ(lm().ingrCountTarget[0], 3) << "specials, other colours and ingredients do not count";
    EXPECT_TRUE(Flying().empty());
    // Row 2 has four pieces of colour 2 for a counter of 3. Columns 0, 1 and 3 take it to 0,
    // column 2 is another colour, and column 4 finds nothing left to count. No frame runs in
    // between, so all three copies are still in the air.
    for (int c = 0; c < 5; ++c)
        lm().CheckCollectedTarget(&At(c, 2)->gameObject());
    EXPECT_EQ(lm().ingrCountTarget[0], 0);
    EXPECT_EQ(Flying().size(), 3u) << "a piece counts only while its slot still needs pieces";
    // Neither a null object nor a square on a level without a blocks goal may start a flight or
    // fail.
    lm().CheckCollectedTarget(nullptr);
    lm().CheckCollectedTarget(&lm().GetSquare(0, 0)->gameObject()); // no blocks goal: ignored
    EXPECT_EQ(Flying().size(), 3u);
}

TEST_F(Collect, ReachingTheGoalWinsWhenTheLastFlightLandsWithTheFirstStar) {
    PutBoard({"2 2 3 2 2", "0 1 0 1 0", "1 0 1 0 1", "0 1 0 1 0", "1 0 1 0 1"});
    // Set to exactly the first star before collecting, so the goal is the only condition still
    // open.
    LevelManager::Score = 100;
    for (int c = 0; c < 5; ++c)
        lm().CheckCollectedTarget(&At(c, 0)->gameObject());
    // The counter is already 0 here, but the copies are still flying. The level must wait for
    // them, and the state line below then gives the last one time to land.
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    Run("state PreWinAnimations 2");
}

// I2 belongs to slot 1 and takes it from 2 to 1 while slot 0 keeps its 1; I1 then takes slot 0 to
// 0.
TEST_F(Goals, IngredientCountsForItsSlotAndShowsItsOwnPicture) {
    Play(LevelText(2, 5, 5, 0, 20, 100, 200, 300, "COLLECT COUNT 1/2\nCOLLECT ITEMS 1/2\n"));
    PutBoard({"0 1 0 1 0", "1 0 1 0 1", "0 1 0 1 0", "1 0 1 0 1", "0 1 I1 I2 0"});
    lm().CheckCollectedTarget(&At(3, 4)->gameObject());
    EXPECT_EQ(lm().ingrCountTarget[0], 1);
    EXPECT_EQ(lm().ingrCountTarget[1], 1);
    lm().CheckCollectedTarget(&At(2, 4)->gameObject());
    EXPECT_EQ(lm().ingrCountTarget[0], 0);
    // Two copies are in flight by now. The loop has no break and so keeps the later one in root
    // order, which has to be the copy of I1 for the picture check to hold.
    Object* copy = nullptr;
    for (Object* r : engine->roots())
        if (r->name == "IngredientFly") copy = r;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite, At(2, 4)->sprRenderer->sprite);
}

TEST_F(Goals, BrokenBlockFliesToTheBlocksPanelWithItsOwnPicture) {
    Play(LevelText(3, 3, 3, 0, 20, 100, 200, 300, "", "20 10 10\n10 10 10\n10 10 10\n"));
    // Fetched before the break, since the flying copy is compared with the picture of the layer
    // that was broken.
    Object* layer = lm().GetSquare(0, 0)->block[0].get();
    lm().GetSquare(0, 0)->DestroyBlock();
    Object* copy = nullptr;
    for (Object* r : engine->roots())
        if (r->name == "BlockFly") copy = r;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite, layer->GetComponent<SpriteRenderer>()->sprite);
    EXPECT_EQ(lm().TargetBlocks(), 0);
    EXPECT_EQ(lm().ingrCountTarget[0], 0) << "no goal counter goes below zero";
}

// ---------------------------------------------------------------- ingredients at the bottom

TEST_F(Goals, BottomRowIsTheLowestCellOfEachColumnAndOnlyIngredientsThereAreQueued) {
    // A 00 cell is a hole. Going up from the last row, column 1 skips one hole and ends at row 2,
    // and column 3 skips two and ends at row 1.
    Play(LevelText(2, 4, 4, 0, 20, 100, 200, 300, "COLLECT COUNT 3/0\nCOLLECT ITEMS 1/0\n",
                   "10 10 00 10\n10 10 10 10\n10 10 10 00\n10 00 10 00\n"));
    auto bottom = lm().GetBottomRow();
    ASSERT_EQ(bottom.size(), 4u);
    EXPECT_EQ(bottom[0], lm().GetSquare(0, 3));
    EXPECT_EQ(bottom[1], lm().GetSquare(1, 2));
    EXPECT_EQ(bottom[2], lm().GetSquare(2, 3));
    EXPECT_EQ(bottom[3], lm().GetSquare(3, 1));
    PutBoard({"0 1 . 2", "3 4 I1 I1", "2 1 0 .", "I1 . 2 ."}); // (2, 1) is not its column's lowest
    lm().CheckIngredient();
    // The queue follows the columns from left to right: (0, 3) first, then (3, 1). GetIngredients
    // looks at the whole board instead and so finds the third piece at (2, 1) too.
    ASSERT_EQ(lm().destroyAnyway.size(), 2u);
    EXPECT_EQ(lm().destroyAnyway[0].get(), At(0, 3));
    EXPECT_EQ(lm().destroyAnyway[1].get(), At(3, 1));
    EXPECT_EQ(lm().GetIngredients(0).size(), 3u);
    EXPECT_TRUE(lm().GetIngredients(1).empty());
}

// ---------------------------------------------------------------- the win/loss test

struct EndCase {
    const char* name;
    int mode;
    int limit, score;
    int left; // pieces or blocks still to get
    GameState expect;
};

// A score goal is decided only when the moves run out, so 9000 points with 3 moves left play on.
// The other goals can win early, but need both nothing left to get and the first star: 990 points
// with moves left play on, and without moves they fail.
TEST_F(Goals, WinLoseTestByGoalLimitAndFirstStar) {
    const int star1 = 1000;
    EndCase cases[] = {
        {"score goal, out of moves at star1", 0, 0, star1, 0, GameState::PreWinAnimations},
        {"score goal, out of moves one point short", 0, 0, star1 - 1, 0, GameState::PreFailed},
        {"score goal, moves left far above star3", 0, 3, 9000, 0, GameState::Playing},
        {"collect met below star1, moves left", 1, 3, star1 - 10, 0, GameState::Playing},
        {"collect met at star1, moves left", 1, 3, star1, 0, GameState::PreWinAnimations},
        {"collect met below star1, out of moves", 1, 0, star1 - 10, 0, GameState::PreFailed},
        {"collect short of one piece, out of moves, far above star3", 1, 0, 9000, 1, GameState::PreFailed},
        {"blocks broken at star1", 3, 2, star1, 0, GameState::PreWinAnimations},
        {"blocks left, out of moves", 3, -1, star1, 2, GameState::PreFailed},
        {"ingredients down, out of moves", 2, 0, star1, 0, GameState::PreWinAnimations},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(1);
        started = false;
        std::string extra = c.mode == 1   ? "COLLECT COUNT 4/0\nCOLLECT ITEMS 1/0\n"
                            : c.mode == 2 ? "COLLECT COUNT 4/0\nCOLLECT ITEMS 1/0\n"
                                          : "";
        std::string grid = c.mode == 3 ? "20 20 10\n10 10 10\n10 10 10\n" : "";
        Play(LevelText(c.mode, 3, 3, 0, 10, star1, 2000, 3000, extra, grid));
        LevelManager& l = lm();
        // The loaded level is only a frame: limit, score and goals are overwritten so that
        // CheckWinLose sees just the values of the case.
        l.Limit = c.limit;
        LevelManager::Score = c.score;
        l.ingrCountTarget[0] = c.mode == 1 || c.mode == 2 ? c.left : 0;
        l.TargetBlocks(c.mode == 3 ? c.left : 0);
        l.CheckWinLose();
        EXPECT_EQ(l.gameStatus(), c.expect);
        // Catches a limit that went below zero: the case starting at -1 must end at 0.
        if (c.limit <= 0) {
            EXPECT_EQ(l.Limit, 0);
        }
    }
}

// ---------------------------------------------------------------- the level clock

TEST_F(Goals, ClockCountsOnlyWhilePlayingAndStopsInPause) {
    // Limit kind 1 is time, in seconds. 10 less 3 gives 7, the pause takes nothing, and 2 more
    // seconds give 5.
    Play(LevelText(0, 4, 4, 1, 10, 100, 200, 300));
    EXPECT_EQ(lm().Limit, 10);
    Seconds(3);
    EXPECT_EQ(lm().Limit, 7);
    lm().gameStatus(GameState::Pause);
    Seconds(5);
    EXPECT_EQ(lm().Limit, 7);
    lm().gameStatus(GameState::Playing);
    // Slightly over 2 seconds, so that the second tick does not fall right on the edge of the
    // wait.
    Seconds(2.01);
    EXPECT_EQ(lm().Limit, 5);
}

TEST_F(Goals, ClockRunningOutBelowTheFirstStarOffersTheContinue) {
    Play(LevelText(0, 4, 4, 1, 3, 100, 200, 300));
    Run("state PreFailed 4");
    EXPECT_EQ(lm().Limit, 0);
    // Waits on after zero: a clock still ticking in PreFailed would show as -1 or -2.
    Seconds(2);
    EXPECT_EQ(lm().Limit, 0) << "no counting outside Playing";
}

// A clock surviving from the first level would tick along with the new one and take about 6 off in
// 3 seconds instead of 3.
TEST_F(Goals, OnlyOneClockRunsWhenATimedLevelFollowsAnother) {
    Play(LevelText(0, 4, 4, 1, 50, 100, 200, 300));
    Seconds(0.5);
    Play(LevelText(0, 4, 4, 1, 50, 100, 200, 300), 2);
    // Read rather than assumed to be 50, as the clock may have ticked while the level was opening.
    int before = lm().Limit;
    Seconds(3);
    EXPECT_EQ(before - lm().Limit, 3);
}

// ---------------------------------------------------------------- item selections

TEST_F(Goals, RandomItemsAreDistinctPlainItemsAndAsManyAsThereAre) {
    Play(LevelText(0, 4, 2, 0, 10, 100, 200, 300));
    PutBoard({"0 1 2H B", "I1 3 0 1"});
    // The board has five plain pieces. This one keeps its plain current type but now has a package
    // pending, which leaves four to choose from.
    At(3, 1)->NextType(ItemsTypes::PACKAGE);
    auto five = lm().GetRandomItems(5);
    std::set<Item*> distinct(five.begin(), five.end());
    EXPECT_EQ(five.size(), 4u) << "only 4 plain items without a pending kind";
    EXPECT_EQ(distinct.size(), five.size());
    for (Item* it : five) {
        EXPECT_EQ(it->currentType, ItemsTypes::NONE);
        EXPECT_EQ(it->NextType(), ItemsTypes::NONE);
    }
    EXPECT_EQ(lm().GetRandomItems(2).size(), 2u);
    EXPECT_TRUE(lm().GetRandomItems(0).empty());
    // Chosen by current type: the striped piece, the bomb and the ingredient. The piece with the
    // pending package is still plain and stays out.
    auto extra = lm().GetAllExtaItems();
    ASSERT_EQ(extra.size(), 3u);
    std::set<ItemsTypes> kinds;
    for (Item* it : extra)
        kinds.insert(it->currentType);
    EXPECT_EQ(kinds, (std::set<ItemsTypes>{ItemsTypes::HORIZONTAL_STRIPPED, ItemsTypes::BOMB,
                                           ItemsTypes::INGREDIENT}));
}

} // namespace
} // namespace mb

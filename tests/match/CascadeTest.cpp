// The cascade after a move: packages for crossings, random specials for lines the player did not
// make, falling through holes, diagonal slides, the refill, ingredients, the re-colouring of new
// items, praise for long chains and the end of the cascade.
#include "match/MatchFixture.h"

#include "platform/Render.h"

#include <set>

namespace mb {
namespace {

class Cascade : public test::MatchFixture {
protected:
    // A 5 x 4 board: new items just made in the top row, over the resting rows given.
    void NewItemsOver(const std::string& restingRows) {
        Level("MODE 0\nSIZE 5/4\nLIMIT 0/30\nCOLOR LIMIT 5\nSTARS 100000/200000/300000\n" + Row(5, "10") +
                  Row(5, "10") + Row(5, "10") + Row(5, "10"),
              5, 4);
        Place(". . . . .\n" + restingRows);
        for (int c = 0; c < 5; ++c)
            Sq(c, 0)->GenItem(true);
        Run("frames 1"); // their start-ups
    }
};

TEST_F(Cascade, CrossingsMadeByTheSwapLeaveAPackageForTheItemOfTheCornerColour) {
    struct Case {
        const char* name;
        const char* board;
        int c1, r1, c2, r2;
        bool partnerGetsIt;
    };
    const Case cases[] = {
        {"L, dragged into the corner", "~ ~ ~ ~ ~\n~ 0 ~ ~ ~\n~ 0 ~ ~ ~\n~ 1 0 0 ~\n~ 0 ~ ~ ~\n", 1, 4, 1, 3,
         false},
        {"T, dragged into the joint", "~ ~ ~ ~ ~\n~ 0 ~ ~ ~\n~ 0 ~ ~ ~\n0 1 0 ~ ~\n~ 0 ~ ~ ~\n", 1, 4, 1, 3,
         false},
        {"L, the partner goes into the corner", "~ ~ ~ ~ ~\n~ 0 ~ ~ ~\n~ 0 ~ ~ ~\n~ 1 0 0 ~\n~ 0 ~ ~ ~\n", 1,
         3, 1, 4, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Make(1);
        Closed(5, 5);
        Place(k.board);
        Item* dragged = At(k.c1, k.r1);
        Item* partner = At(k.c2, k.r2);
        Sounds();
        Swap(k.c1, k.r1, k.c2, k.r2);
        // The crossing is found at the start of the first pass, before anything is destroyed.
        ASSERT_TRUE(RunUntil([&] {
            return dragged->NextType() != ItemsTypes::NONE || partner->NextType() != ItemsTypes::NONE;
        }));
        EXPECT_EQ((k.partnerGetsIt ? partner : dragged)->NextType(), ItemsTypes::PACKAGE);
        EXPECT_EQ((k.partnerGetsIt ? dragged : partner)->NextType(), ItemsTypes::NONE);
        EXPECT_TRUE(Has(Sounds(), "appearPackage"));
        Settle();
        // The kind change was still pending when the line went: the package stays in the corner.
        Item* corner = At(1, 3);
        ASSERT_NE(corner, nullptr) << Board();
        EXPECT_EQ(corner->currentType, ItemsTypes::PACKAGE) << Board();
        EXPECT_EQ(corner->color(), 0);
        EXPECT_EQ(OfKind(ItemsTypes::NONE, 0).size(), 0u) << Board();
    }
}

// The swap destroys row 2; a fallen item then completes an L whose corner is at (2,2).
const char* kFallingL = "~ ~ ~ ~ ~\n~ ~ 2 ~ ~\n0 1 0 2 2\n~ 0 2 ~ ~\n~ 1 2 ~ ~\n~ 1 ~ ~ ~\n";

TEST_F(Cascade, LFormedByFallingItemsWhileTheSwapPartnerLivesMakesTheCrossingAPackage) {
    Closed(5, 6);
    // As kFallingL, but the partner makes no line and stays on the board.
    Place("~ ~ ~ ~ ~\n~ ~ 2 ~ ~\n0 1 0 2 2\n~ 0 2 ~ ~\n~ ~ 2 ~ ~\n~ ~ ~ ~ ~\n");
    Ref<Item> partner = At(1, 2);
    auto tracked = Track();
    Swap(1, 3, 1, 2);
    Settle();
    EXPECT_TRUE(partner) << "the partner made no line";
    auto packages = OfKind(ItemsTypes::PACKAGE, 2);
    ASSERT_EQ(packages.size(), 1u) << Board();
    EXPECT_EQ(Gone(tracked), ". . . . .\n. . x . .\nx . x x x\n. x x . .\n. . x . .\n. . . . .\n");
}

TEST_F(Cascade, LFormedAfterTheSwapPartnerIsGoneEarnsNoSpecialAtAll) {
    Closed(5, 6);
    Place(kFallingL);
    Ref<Item> partner = At(1, 2);
    auto tracked = Track();
    Swap(1, 3, 1, 2);
    Settle();
    EXPECT_FALSE(partner) << "the partner's own line took it";
    for (ItemsTypes kind : {ItemsTypes::PACKAGE, ItemsTypes::VERTICAL_STRIPPED,
                            ItemsTypes::HORIZONTAL_STRIPPED, ItemsTypes::BOMB})
        EXPECT_TRUE(OfKind(kind).empty()) << ToString(kind) << "\n" << Board();
    EXPECT_EQ(OfKind(ItemsTypes::NONE, 2).size(), 0u) << "the L was destroyed\n" << Board();
    EXPECT_EQ(Gone(tracked), ". . . . .\n. . x . .\nx x x x x\n. x x . .\n. x x . .\n. x . . .\n");
}

TEST_F(Cascade, LinesMadeByFallingItemsEarnARandomSpecialOncePerPass) {
    struct Case {
        const char* name;
        const char* board;
        int c1, r1, c2, r2;
        std::size_t striped, bombs; // specials on the board once it is still
    };
    const Case cases[] = {
        // Column 4 closes up into a run of four.
        {"four", "~ ~ ~ ~ 3\n~ ~ ~ ~ 3\n~ ~ 0 1 0\n~ ~ ~ 0 3\n~ ~ ~ ~ 3\n", 3, 3, 3, 2, 1, 0},
        // Row 4 closes up into a run of five.
        {"five", "~ ~ ~ ~ ~\n~ ~ 3 ~ ~\n~ ~ 1 0 ~\n~ ~ 0 ~ ~\n3 3 0 3 3\n", 3, 2, 2, 2, 0, 1},
        // The swap's five earns the dragged item a colour bomb; in the next pass two runs of four
        // close up, and only the first of them gets a special.
        {"two runs in one pass", "3 ~ ~ ~ 3\n3 ~ ~ ~ 3\n0 0 1 0 0\n3 ~ 0 ~ 3\n3 ~ ~ ~ 3\n", 2, 3, 2, 2, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Make(1);
        Closed(5, 5);
        Place(k.board);
        Swap(k.c1, k.r1, k.c2, k.r2);
        Settle();
        EXPECT_EQ(OfKind(ItemsTypes::VERTICAL_STRIPPED, 3).size() +
                      OfKind(ItemsTypes::HORIZONTAL_STRIPPED, 3).size(),
                  k.striped)
            << Board();
        EXPECT_EQ(OfKind(ItemsTypes::BOMB).size(), k.bombs) << Board();
        EXPECT_EQ(OfKind(ItemsTypes::NONE, 3).size(), 0u) << Board();
    }
}

TEST_F(Cascade, ItemsFallThroughAHoleToTheNextUsableCell) {
    ClosedGrid(5, "10 10 10 10 10\n10 10 10 10 10\n10 10 00 10 10\n10 10 10 10 10\n10 10 10 10 10\n");
    Place("~ ~ ~ ~ ~\n~ ~ 4 ~ ~\n~ ~ . ~ ~\n0 1 0 ~ ~\n~ 0 ~ ~ ~\n");
    Item* above = At(2, 1);
    Swap(1, 4, 1, 3);
    Settle();
    EXPECT_EQ(At(2, 3), above) << Board();
    EXPECT_EQ(At(2, 2), nullptr);
    EXPECT_EQ(Sq(2, 2)->type, SquareTypes::NONE);
}

TEST_F(Cascade, CellUnderASolidBlockIsFilledByADiagonalSlide) {
    ClosedGrid(5, "10 10 10 10 10\n10 10 14 10 10\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n");
    Place("~ ~ ~ ~ ~\n~ 5 . ~ ~\n~ ~ 4 ~ ~\n0 1 0 ~ ~\n~ 0 ~ ~ ~\n");
    Item* underSolid = At(2, 2);
    Swap(1, 4, 1, 3);
    Settle();
    EXPECT_EQ(Sq(2, 1)->type, SquareTypes::SOLIDBLOCK) << "the line did not touch the solid block";
    EXPECT_EQ(At(2, 3), underSolid) << "the item under the solid block fell into the line's gap";
    Item* filler = At(2, 2);
    ASSERT_NE(filler, nullptr) << "nothing falls into the cell under the solid block, but a slide fills it\n"
                               << Board();
    EXPECT_NE(filler, underSolid);
}

TEST_F(Cascade, RefillStopsUnderSolidBlocksButALevelStartFillsThere) {
    // An open board: column 2 has a solid block at the top.
    Level("MODE 0\nSIZE 4/4\nLIMIT 0/30\nCOLOR LIMIT 6\nSTARS 100000/200000/300000\n"
          "10 10 14 10\n10 10 10 10\n10 10 10 10\n10 10 10 10\n",
          4, 4);
    EXPECT_NE(At(2, 3), nullptr) << "a new board is filled under solid blocks too";
    Place(". . . .\n. . . .\n. . . .\n. . . .\n");
    lm().GenerateNewItems(true);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(At(2, r), nullptr) << "row " << r;
        EXPECT_NE(At(1, r), nullptr) << "row " << r;
    }
    EXPECT_NEAR(At(1, 3)->gameObject().position().y, Sq(1, 3)->ItemPosition().y + 3, 1e-4)
        << "they drop from 3 above";
    EXPECT_TRUE(At(1, 3)->justCreatedItem);
}

TEST_F(Cascade, ColumnUnderASolidBlockIsFilledBySlidesWhileTheOthersAreRefilled) {
    Level("MODE 0\nSIZE 4/4\nLIMIT 0/30\nCOLOR LIMIT 6\nSTARS 100000/200000/300000\n"
          "10 14 10 10\n10 10 10 10\n10 10 10 10\n10 10 10 10\n",
          4, 4);
    // The line is made in the bottom row, away from the solid block, which therefore stays.
    Place("1 . 2 3\n2 4 3 1\n3 0 1 2\n0 4 0 3\n");
    std::set<const Item*> seen;
    for (Item* it : engine->All<Item>())
        seen.insert(it);
    std::vector<int> createdIn; // the column of every item made after the placement
    Run("swap 1 2 1 3");
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Item* it : engine->All<Item>())
                if (seen.insert(it).second) createdIn.push_back(it->square->col);
            return !lm().DragBlocked();
        },
        30));
    ASSERT_EQ(Sq(1, 0)->type, SquareTypes::SOLIDBLOCK);
    EXPECT_FALSE(createdIn.empty()) << "the columns beside it were refilled";
    EXPECT_EQ(std::count(createdIn.begin(), createdIn.end(), 1), 0)
        << "never a new item under the solid block";
    EXPECT_NE(At(1, 1), nullptr) << "the cell under the solid block was filled by a slide";
}

TEST_F(Cascade, SlidesInAnEarlierRoundOfTheSettleStillGetTheirGapsFilled) {
    // The cell under the solid block is empty; the line is made far from it. Its gap is filled by
    // a slide from row 1, whose own gap takes the slide from above the solid block, and that
    // top cell only a later pass can refill.
    Level("MODE 0\nSIZE 6/6\nLIMIT 0/30\nCOLOR LIMIT 6\nSTARS 100000/200000/300000\n"
          "10 10 10 10 10 10\n10 10 14 10 10 10\n10 10 10 10 10 10\n10 10 10 10 10 10\n"
          "10 10 10 10 10 10\n10 10 10 10 10 10\n",
          6, 6);
    // Colour (c + 2r) mod 5 makes no line; three 5s make the one move.
    Place("0 1 2 3 4 0\n2 3 . 0 1 2\n4 0 . 2 3 4\n1 2 3 4 0 1\n3 4 0 1 2 5\n0 1 2 5 5 3\n");
    Swap(5, 4, 5, 5);
    Settle();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if (Sq(c, r)->CanGoInto()) {
                EXPECT_NE(At(c, r), nullptr) << "a gap at " << c << "," << r << " once the move is over\n"
                                             << Board();
            }
    EXPECT_TRUE(lm().GetMatches(FindSeparating::NONE, 3).empty());
}

TEST_F(Cascade, IngredientsSpawnOnlyWhereAndAsMuchAsNeededAndLeaveAtTheBottom) {
    // Two of ingredient 1 are wanted; with one move left every new item that may be one is one.
    Level("MODE 2\nSIZE 4/5\nLIMIT 0/1\nCOLOR LIMIT 4\nSTARS 100000/200000/300000\nCOLLECT COUNT 2\n"
          "COLLECT ITEMS 1\n" +
              Row(4, "10") + Row(4, "10") + Row(4, "10") + Row(4, "10") + Row(4, "10"),
          4, 5);
    Place(". . . .\n. . . .\n. . . .\n. . . .\n. . . .\n");
    lm().GenerateNewItems(true);
    Run("frames 1");
    std::size_t ingredients = 0;
    for (Item* it : OfKind(ItemsTypes::INGREDIENT)) {
        ++ingredients;
        EXPECT_EQ(it->color(), kIngredientColorBase + 1);
        EXPECT_LT(it->square->row, lm().maxRows - 1) << "never made in the bottom row";
    }
    EXPECT_EQ(ingredients, 2u) << "no more than are still needed";
    EXPECT_EQ(lm().GetIngredients(0).size(), 2u);

    // An ingredient that reaches the lowest cell of its column is taken off on the next pass.
    Make(1);
    Level("MODE 2\nSIZE 4/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100000/200000/300000\nCOLLECT COUNT 2\n"
          "COLLECT ITEMS 1\n16 16 16 16\n" +
              Row(4, "10") + Row(4, "10") + Row(4, "10"),
          4, 4);
    Place(". . . .\n2 3 2 3\n~ 1 3 2\n1 0 1 2\n");
    Ref<Item> ingredient = At(0, 2);
    Swap(1, 2, 1, 3);
    ASSERT_TRUE(RunUntil([&] { return At(0, 3) == ingredient.get(); })) << Board();
    Settle();
    EXPECT_FALSE(ingredient);
}

TEST_F(Cascade, NewItemsLinedUpAmongThemselvesAreRecolouredButNotTheOnesCompletingALine) {
    // Column 4 holds two resting items of colour 1.
    NewItemsOver("0 2 3 4 2\n3 4 0 2 1\n4 0 2 3 1\n");
    for (int c = 0; c < 3; ++c)
        At(c, 0)->SetColor(4);
    At(4, 0)->SetColor(1);
    lm().StartRoutine(lm().RegenMatches(true));
    Run("frames 3");
    EXPECT_FALSE(At(0, 0)->color() == 4 && At(1, 0)->color() == 4 && At(2, 0)->color() == 4)
        << "three new items side by side never arrive lined up";
    EXPECT_EQ(At(4, 0)->color(), 1) << "a new item completing a line with resting ones is left alone";
    EXPECT_FALSE(lm().onlyFalling);
}

TEST_F(Cascade, ACascadeLookingWhileARefillIsRecolouredStillSeesRestingLines) {
    // A resting line of 3s in the bottom row that another cascade, running meanwhile, has still
    // to clear.
    NewItemsOver("0 2 4 0 2\n4 0 2 4 1\n3 3 3 0 1\n");
    lm().StartRoutine(lm().RegenMatches(true));
    for (int frame = 0; frame < 4; ++frame) {
        EXPECT_FALSE(lm().onlyFalling) << "frame " << frame << ": the re-colouring's mode is its own";
        EXPECT_EQ(lm().GetMatches(FindSeparating::NONE, 3).size(), 1u) << "frame " << frame << "\n"
                                                                       << Board();
        Run("frames 1");
    }
}

TEST_F(Cascade, ThreePassesEarnAPraiseWordOneDoesNot) {
    struct Case {
        const char* board;
        int c1, r1, c2, r2;
        bool praised;
    };
    for (Case k :
         {Case{"~ ~ ~ ~ ~ ~\n2 ~ ~ ~ ~ ~\n1 0 4 ~ ~ ~\n0 ~ 5 4 4 ~\n0 2 2 ~ ~ ~\n", 1, 2, 0, 2, true},
          Case{"~ ~ ~ ~ ~ ~\n~ ~ ~ ~ ~ ~\n1 0 4 ~ ~ ~\n0 ~ 5 ~ ~ ~\n0 ~ 2 ~ ~ ~\n", 1, 2, 0, 2, false}}) {
        SCOPED_TRACE(k.praised);
        Make(1);
        Closed(6, 5);
        Place(k.board);
        auto tracked = Track();
        Swap(k.c1, k.r1, k.c2, k.r2);
        Settle();
        int shown = 0;
        for (Object* w : lm().gratzWords)
            shown += w->activeSelf();
        EXPECT_EQ(shown, k.praised ? 1 : 0);
        Run("wait 1.6");
        for (Object* w : lm().gratzWords)
            EXPECT_FALSE(w->activeSelf()) << "praise words hide themselves";
        // Three waves: the swap's column, the row it closes up, and the row that closes up after.
        if (k.praised) {
            EXPECT_EQ(Gone(tracked), ". . . . . .\nx . . . . .\n. x x . . .\nx . . x x .\nx x x . . .\n");
        }
    }
}

TEST_F(Cascade, EndOfTheCascadeFreesInputAndRunsTheEndOfLevelCheckOnce) {
    Closed(5, 5, "LIMIT 0/1");
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 ~ ~\n");
    Swap(2, 3, 2, 4);
    ASSERT_TRUE(RunUntil([&] { return !lm().DragBlocked(); }));
    EXPECT_EQ(lm().latstMatchColor, -1);
    EXPECT_EQ(lm().Limit, 0);
    EXPECT_EQ(lm().gameStatus(), GameState::PreFailed)
        << "the last move used, the score short of the first star";
}

} // namespace
} // namespace mb

// The swap: the drag gesture, acceptance and refusal, the specials a swap earns, and every row of
// the combination table of two items.
#include "match/MatchFixture.h"

#include "flow/BoostIcon.h"

namespace mb {
namespace {

// Plays swaps on small boards and checks what they cost, what they destroy and what they leave
// behind. Many tests make the whole gesture through the driver's lines; others set the drag flag
// and call SwitchDirection with an offset, which lets them look at the state before a frame has
// passed. The kind an item is about to become can be read only between the swap and the end of the
// cascade, so tests of earned specials stop when the move is counted and settle afterwards.
class Swaps : public test::MatchFixture {};

// One swap and its full result, with cells given as column and row of the playable area. An
// accepted swap need not destroy anything: a striped item dragged onto an ingredient is taken, yet
// its grid holds only dots.
struct Combination {
    const char* name;
    const char* board; // 5 × 5
    int c1, r1, c2, r2;
    bool accepted;
    // Marks stand where an item was before the swap. In "plain + plain, a line" the 0 dragged from
    // (2, 3) to (2, 4) is marked in row 3, while (2, 4) keeps a dot because the 1 that started
    // there lives.
    const char* gone; // which of the placed items are destroyed once the board is still
};

// Each row of the combination table, dragged item first; `~` is inert filler.
const Combination kTable[] = {
    {"plain + plain, no line", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ 0 1 ~ ~\n", 1, 4, 2, 4, false,
     ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
    {"plain + plain, a line", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 ~ ~\n", 2, 3, 2, 4, true,
     ". . . . .\n. . . . .\n. . . . .\n. . x . .\nx x . . .\n"},
    {"striped + plain, no line", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ 0H 1 ~ ~\n", 1, 4, 2, 4,
     false, ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
    {"package + plain, no line", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ 0P 1 ~ ~\n", 1, 4, 2, 4,
     false, ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
    {"striped in the line fires its row", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0H 0 1 ~ 2\n", 2, 3, 2,
     4, true, ". . . . .\n. . . . .\n. . . . .\n. . x . .\nx x . . x\n"},
    {"striped + striped", "~ ~ ~ ~ 5\n~ ~ ~ ~ ~\n~ 2 ~ ~ ~\n~ ~ 3 ~ ~\n~ 0V 1H 4 ~\n", 1, 4, 2, 4, true,
     ". . . . .\n. . . . .\n. x . . .\n. . x . .\n. x x x .\n"},
    {"striped + package", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ 2 3 ~ ~\n~ 0H 1P 4 ~\n", 1, 4, 2, 4, true,
     ". . . . .\n. . . . .\n. . . . .\nx x x . .\nx x x x .\n"},
    {"package + package", "0 1 2 3 4\n1 ~ ~ ~ 0\n2 ~ 0P ~ 1\n3 ~ 1P ~ 2\n4 0 1 2 3\n", 2, 3, 2, 2, true,
     ". . . . .\nx . . . x\nx . x . x\nx . x . x\nx x x x x\n"},
    {"colour bomb + plain", "0 ~ ~ ~ 0\n~ ~ 1 ~ ~\n~ 0 ~ 2 ~\n~ ~ ~ ~ ~\n~ B 0 1 ~\n", 1, 4, 2, 4, true,
     "x . . . x\n. . . . .\n. x . . .\n. . . . .\n. x x . .\n"},
    {"plain + colour bomb", "0 ~ ~ ~ 0\n~ ~ 1 ~ ~\n~ 0 ~ 2 ~\n~ ~ ~ ~ ~\n~ B 0 1 ~\n", 2, 4, 1, 4, true,
     "x . . . x\n. . . . .\n. x . . .\n. . . . .\n. x x . .\n"},
    {"colour bomb + striped", "0 ~ ~ ~ 0\n~ ~ 1 ~ ~\n~ 0 ~ 2 ~\n~ ~ ~ ~ ~\n~ B 0H 1 ~\n", 1, 4, 2, 4, true,
     ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. x . . .\n"},
    {"colour bomb + package", "0 ~ ~ ~ 0\n~ ~ 1 ~ ~\n~ 0 ~ 2 ~\n~ ~ ~ ~ ~\n~ B 0P 1 ~\n", 1, 4, 2, 4, true,
     ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. x . . .\n"},
    {"colour bomb + colour bomb", "0 ~ 1 ~ 2\n~ 3 ~ 4 ~\n5 ~ 0V ~ 1P\n~ ~ ~ ~ ~\n~ B B ~ ~\n", 1, 4, 2, 4,
     true, "x x x x x\nx x x x x\nx x x x x\nx x x x x\nx x x x x\n"},
    {"colour bomb + ingredient", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ B ~ ~ ~\n", 1, 4, 2, 4, false,
     ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
    {"package + ingredient", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ 0P ~ ~ ~\n", 1, 4, 2, 4, false,
     ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
    {"striped + ingredient", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ 0H ~ ~ ~\n", 1, 4, 2, 4, true,
     ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
    {"ingredient + plain, no line", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 1 ~ ~\n", 1, 4, 2, 4,
     false, ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
    {"ingredient + plain, the plain item's line", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n1 1 ~ 1 ~\n",
     2, 4, 3, 4, true, ". . . . .\n. . . . .\n. . . . .\n. . . . .\nx x . x .\n"},
    {"ingredient + ingredient", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n", 1, 4, 2, 4, false,
     ". . . . .\n. . . . .\n. . . . .\n. . . . .\n. . . . .\n"},
};

TEST_F(Swaps, EveryRowOfTheCombinationTable) {
    for (const Combination& k : kTable) {
        SCOPED_TRACE(k.name);
        Make(1);
        Closed(5, 5);
        Place(k.board);
        auto tracked = Track();
        Item* dragged = At(k.c1, k.r1);
        Item* partner = At(k.c2, k.r2);
        // Drops the sounds made so far, so that a wrongMatch found below comes from this swap.
        Sounds();
        Swap(k.c1, k.r1, k.c2, k.r2);
        Settle();
        EXPECT_EQ(lm().moveID, k.accepted ? 1 : 0);
        EXPECT_EQ(lm().Limit, k.accepted ? 29 : 30);
        EXPECT_EQ(Has(Sounds(), "wrongMatch"), !k.accepted);
        EXPECT_EQ(Gone(tracked), k.gone);
        // Only a refused swap is sure to leave both items alive; after an accepted one these plain
        // pointers may be stale.
        if (!k.accepted) {
            EXPECT_EQ(At(k.c1, k.r1), dragged) << "a refused swap puts both items back";
            EXPECT_EQ(At(k.c2, k.r2), partner);
            EXPECT_LT(Vector3::Distance(dragged->gameObject().position(), Sq(k.c1, k.r1)->ItemPosition()),
                      1e-4f);
        }
        EXPECT_EQ(lm().gameStatus(), GameState::Playing);
        EXPECT_FALSE(lm().DragBlocked());
    }
}

TEST_F(Swaps, ColourBombTurnsTheColourOfAStripedOrPackagePartnerIntoThatKind) {
    struct Case {
        const char* partner;
        // A striped partner allows either orientation for each converted item; a package allows
        // one kind, so both fields hold the same value.
        ItemsTypes a, b; // the kinds the converted items may take
    };
    for (Case k : {Case{"0H", ItemsTypes::VERTICAL_STRIPPED, ItemsTypes::HORIZONTAL_STRIPPED},
                   Case{"0P", ItemsTypes::PACKAGE, ItemsTypes::PACKAGE}}) {
        SCOPED_TRACE(k.partner);
        Make(3);
        Closed(5, 5);
        // Colour 0 stands at (0, 0), (4, 0), (1, 2) and in the partner at (2, 4), which makes the
        // four counted below. The 1s at (2, 1) and (3, 4) are the two that must stay plain.
        Place(std::string("0 ~ ~ ~ 0\n~ ~ 1 ~ ~\n~ 0 ~ 2 ~\n~ ~ ~ ~ ~\n~ B ") + k.partner + " 1 ~\n");
        Swap(1, 4, 2, 4);
        Settle();
        int converted = 0;
        for (Item* it : engine->All<Item>()) {
            if (it->color() != 0) continue;
            EXPECT_TRUE(it->currentType == k.a || it->currentType == k.b) << ToString(it->currentType);
            ++converted;
        }
        EXPECT_EQ(converted, 4) << "every item of the partner's colour stays on the board, converted";
        EXPECT_TRUE(OfKind(ItemsTypes::BOMB).empty());
        EXPECT_EQ(OfKind(ItemsTypes::NONE, 1).size(), 2u) << "other colours are left alone";
    }
}

TEST_F(Swaps, RandomOrientationOfAColourBombStripedSweepUsesBothKinds) {
    Closed(6, 5);
    // The bomb goes off in the top row, so nothing falls and the checkerboard never lines up.
    Place("B 0H ~ 0 ~ 0\n0 ~ 0 ~ 0 ~\n~ 0 ~ 0 ~ 0\n0 ~ 0 ~ 0 ~\n~ 0 ~ 0 ~ 0\n");
    Swap(0, 0, 1, 0);
    Settle();
    // Colour 0 has fifteen items, three in each of the five rows, the partner included. Both
    // orientations should turn up among so many, and the sum shows that none was missed or
    // destroyed.
    EXPECT_FALSE(OfKind(ItemsTypes::VERTICAL_STRIPPED, 0).empty());
    EXPECT_FALSE(OfKind(ItemsTypes::HORIZONTAL_STRIPPED, 0).empty());
    EXPECT_EQ(OfKind(ItemsTypes::VERTICAL_STRIPPED, 0).size() +
                  OfKind(ItemsTypes::HORIZONTAL_STRIPPED, 0).size(),
              15u);
}

TEST_F(Swaps, TwoColourBombsSweepOutwardsAColumnEachWayEveryThreeTenthsThenTheCascade) {
    Closed(9, 3);
    Place("0 1 2 3 4 5 0 1 2\n~ ~ ~ ~ ~ ~ ~ ~ ~\n~ ~ B B ~ ~ ~ ~ ~\n");
    // Dragging the bomb at column 3 onto the one at column 2 starts the sweep from column 2.
    std::vector<Ref<Item>> top;
    for (int c = 0; c < 9; ++c)
        top.emplace_back(At(c, 0));
    std::vector<double> goneAt(9, -1);
    // The driver takes board rows, and the closed row on top shifts playable row 2 to board row 3.
    // Press and move are separate lines so that the sweep can be watched before the release.
    Run("press 3 3");
    Run("move 2 3");
    ASSERT_TRUE(RunUntil([&] {
        // The first frame with the flag set is kept and the item is not looked at again, since its
        // reference may be empty by a later frame.
        for (std::size_t c = 0; c < 9; ++c)
            if (goneAt[c] < 0 && top[c]->destroying) goneAt[c] = engine->time().time;
        return goneAt[8] >= 0;
    }));
    Run("release 2 3");
    const double t0 = goneAt[2];
    // Column 2 and column 1 go together at 0, one for each direction. To the right, column c
    // follows at 0.3 × (c - 2), so column 8 goes at 1.8; to the left only column 0 remains, at
    // 0.3.
    const double expected[9] = {0.3, 0, 0, 0.3, 0.6, 0.9, 1.2, 1.5, 1.8};
    for (int c = 0; c < 9; ++c)
        EXPECT_NEAR(goneAt[static_cast<std::size_t>(c)] - t0, expected[c], 1.5 / 60) << "column " << c;
    Settle();
    EXPECT_EQ(engine->CountAll<Item>(), 0u) << "the sweep takes ingredients and bombs too";
}

TEST_F(Swaps, DragGestureDistanceAndDirection) {
    Closed(5, 5);
    // The top row keeps a move on the board, so no reshuffle comes while the test drags.
    Place("5 5 ~ 5 ~\n~ ~ 1 ~ ~\n~ 2 0 3 ~\n~ ~ 4 ~ ~\n~ ~ ~ ~ ~\n");
    Item* centre = At(2, 2);
    // The offset is the press point minus the pointer: 0.1 world units is not yet a drag.
    centre->SwitchDirection({0.1f, 0, 0});
    EXPECT_EQ(centre->switchDirection, Vector3{});
    EXPECT_FALSE(lm().DragBlocked());
    struct Case {
        Vector3 delta;
        int c, r; // the partner's cell
    };
    // The pointer went the opposite way to the offset: -0.11 across means right, to column 3.
    // World y grows upwards while rows grow downwards, so +0.11 means one row down. In the last
    // case 0.2 upwards outweighs 0.03 sideways and picks the cell above.
    for (Case k : {Case{{-0.11f, 0.02f, 0}, 3, 2}, Case{{0.11f, 0, 0}, 1, 2}, Case{{0, 0.11f, 0}, 2, 3},
                   Case{{0.03f, -0.2f, 0}, 2, 1}}) {
        Item* partner = At(k.c, k.r);
        centre = At(2, 2);
        // No press is made here, so the flag of a held item is set by hand.
        centre->dragThis = true;
        centre->SwitchDirection(k.delta);
        EXPECT_TRUE(lm().DragBlocked()) << k.c << "," << k.r;
        Run("frames 30");
        // No line: the two went there and back, and the drag is over.
        EXPECT_EQ(At(k.c, k.r), partner);
        EXPECT_EQ(At(2, 2), centre);
        EXPECT_FALSE(centre->dragThis);
        EXPECT_FALSE(lm().DragBlocked());
    }
}

TEST_F(Swaps, DraggingOffTheBoardOrTowardsAnEmptyCellDropsTheDragSilently) {
    Closed(5, 5);
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n. ~ ~ ~ ~\n0 ~ ~ ~ ~\n");
    Sounds();
    for (Vector3 towards : {Vector3{0.3f, 0, 0}, Vector3{0, -0.3f, 0}}) {
        Item* corner = At(0, 4); // left is off the board, above is an empty cell
        corner->dragThis = true;
        corner->SwitchDirection(towards);
        // Checked before a frame runs: the call itself has to drop the drag and leave the input
        // free.
        EXPECT_FALSE(corner->dragThis);
        EXPECT_EQ(corner->switchDirection, Vector3{});
        EXPECT_FALSE(lm().DragBlocked());
    }
    Run("frames 20");
    EXPECT_FALSE(Has(Sounds(), "wrongMatch"));
}

// A 5 × 5 level whose middle cell (2 2) is wired.
std::string WiredMiddleLevel() {
    // The solid rows are part of the level text itself, so the tests load it with Level and use
    // board rows throughout: the wire is at (2, 2) for At, for Place and for the driver alike.
    return "MODE 0\nSIZE 5/5\nLIMIT 0/30\nCOLOR LIMIT 6\nSTARS 100000/200000/300000\n" +
           std::string("16 16 16 16 16\n10 10 10 10 10\n10 10 13 10 10\n10 10 10 10 10\n16 16 16 16 16\n");
}

TEST_F(Swaps, WiredPartnerTakesOnlySpecials) {
    Level(WiredMiddleLevel(), 5, 5);
    Place(". . . . .\n"
          ". . . . .\n"
          ". 0 1 0H .\n"
          ". . 0 . .\n"
          ". . . . .\n");
    Item* plain = At(1, 2);
    plain->dragThis = true;
    plain->SwitchDirection({-0.3f, 0, 0});
    EXPECT_FALSE(lm().DragBlocked()) << "two plain items do not swap into a wired cell";
    EXPECT_NE(plain->switchDirection, Vector3{}) << "the drag keeps its direction until released";
    EXPECT_TRUE(plain->dragThis);
    // Unlike a drag off the board, this one stays held, so it has to be let go before the next
    // item is dragged.
    plain->ResetDrag();
    Item* special = At(3, 2);
    special->dragThis = true;
    special->SwitchDirection({0.3f, 0, 0});
    EXPECT_TRUE(lm().DragBlocked()) << "a special item may be swapped into the wired cell";
    Settle();
}

TEST_F(Swaps, ReleaseOverTheWireLetsTheDraggedItemGo) {
    // A drag from a plain item onto a wired plain partner makes no swap, and the finger comes up
    // over the wired cell, not over the dragged item: the item must still be let go, or the board
    // never counts as still again.
    Level(WiredMiddleLevel(), 5, 5);
    Place(". . . . .\n"
          ". . . . .\n"
          ". 0 1 2 .\n"
          ". . 3 . .\n"
          ". . . . .\n");
    // The driver line makes the whole gesture, release included, which the direct calls of the
    // test above leave out.
    Run("swap 1 2 2 2");
    EXPECT_FALSE(At(1, 2)->dragThis);
    EXPECT_EQ(At(1, 2)->switchDirection, Vector3{});
    EXPECT_EQ(TryRun("settle 2"), std::nullopt);
    EXPECT_EQ(lm().moveID, 0);
}

TEST_F(Swaps, RefusedSwapGoesThereAndBackInTwoTenthsEach) {
    Closed(5, 5);
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ 0 1 ~ ~\n");
    Item* a = At(1, 4);
    const Vector3 home = a->gameObject().position();
    // The dragged item arrives at its partner's square with a depth offset of -0.3. The target has
    // to include it, or the distance would stay far above the tolerance.
    const Vector3 there = Sq(2, 4)->gameObject().position() + Vector3{0, 0, -0.3f};
    a->dragThis = true;
    a->SwitchDirection({-0.3f, 0, 0});
    const double t0 = engine->time().time;
    ASSERT_TRUE(RunUntil([&] { return Vector3::Distance(a->gameObject().position(), there) < 1e-4f; }));
    EXPECT_NEAR(engine->time().time - t0, 0.2, 0.04);
    ASSERT_TRUE(RunUntil([&] { return !lm().DragBlocked(); }));
    // Still counted from the start, so the way back takes the second 0.2.
    EXPECT_NEAR(engine->time().time - t0, 0.4, 0.06);
    EXPECT_LT(Vector3::Distance(a->gameObject().position(), home), 1e-4f);
    EXPECT_EQ(lm().Limit, 30);
}

TEST_F(Swaps, StripedOrientationFollowsTheSwapNotTheRun) {
    struct Case {
        const char* name;
        const char* board;
        int c1, r1, c2, r2;
        ItemsTypes kind;
    };
    // In the first case the 0 at (1, 2) goes right into column 2 and fills rows 0 to 3, which
    // earns a horizontal stripe although the run is a column. In the last the player drags the 1
    // upwards, and the 0 that comes down in exchange completes the row.
    const Case cases[] = {
        // A sideways swap that completes a column of four.
        {"sideways, column run", "~ ~ 0 ~ ~\n~ ~ 0 ~ ~\n~ 0 1 ~ ~\n~ ~ 0 ~ ~\n~ ~ ~ ~ ~\n", 1, 2, 2, 2,
         ItemsTypes::HORIZONTAL_STRIPPED},
        // An up-down swap that completes a row of four.
        {"up-down, row run", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 0 ~\n~ ~ ~ ~ ~\n", 2, 2, 2, 3,
         ItemsTypes::VERTICAL_STRIPPED},
        // The partner's run of four: the partner carries the special.
        {"partner's run", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 0 ~\n~ ~ ~ ~ ~\n", 2, 3, 2, 2,
         ItemsTypes::VERTICAL_STRIPPED},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Make(1);
        Closed(5, 5);
        Place(k.board);
        Item* dragged = At(k.c1, k.r1);
        Item* partner = At(k.c2, k.r2);
        const bool partnersRun = std::string(k.name) == "partner's run";
        Swap(k.c1, k.r1, k.c2, k.r2);
        // Stops as soon as the move is counted, while both items still exist and the kind they are
        // about to become can be read.
        ASSERT_TRUE(RunUntil([&] { return lm().moveID == 1; }));
        EXPECT_EQ((partnersRun ? partner : dragged)->NextType(), k.kind);
        EXPECT_EQ(lm().lastDraggedItem.get(), partnersRun ? partner : dragged);
        Settle();
        auto left = OfKind(k.kind, 0);
        ASSERT_EQ(left.size(), 1u) << Board();
        EXPECT_EQ(OfKind(ItemsTypes::NONE, 0).size(), 0u);
    }
}

TEST_F(Swaps, ColourBombRuleForTheDraggedItemAndForThePartner) {
    struct Case {
        const char* name;
        const char* board;
        int c1, r1, c2, r2;
        bool partnerEarns;
        ItemsTypes partnerKind; // of the special the partner leaves (NONE: none)
        ItemsTypes draggedKind;
    };
    // In the third case the 0 going down makes five in row 3 and the 1 going up makes four in row
    // 2. The five earns no bomb there: the dragged item's pending kind is NONE.
    const Case cases[] = {
        {"dragged makes five", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 0 0\n~ ~ ~ ~ ~\n", 2, 2, 2, 3, false,
         ItemsTypes::NONE, ItemsTypes::BOMB},
        {"partner makes five", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 0 0\n~ ~ ~ ~ ~\n", 2, 3, 2, 2, true,
         ItemsTypes::BOMB, ItemsTypes::NONE},
        // Five by the dragged item, four by the partner: only the partner earns (a striped item).
        {"five and four", "~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n1 1 0 1 ~\n0 0 1 0 0\n~ ~ ~ ~ ~\n", 2, 2, 2, 3, true,
         ItemsTypes::VERTICAL_STRIPPED, ItemsTypes::NONE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Make(1);
        Closed(5, 5);
        Place(k.board);
        Item* dragged = At(k.c1, k.r1);
        Item* partner = At(k.c2, k.r2);
        Swap(k.c1, k.r1, k.c2, k.r2);
        ASSERT_TRUE(RunUntil([&] { return lm().moveID == 1; }));
        EXPECT_EQ(lm().lastDraggedItem.get(), k.partnerEarns ? partner : dragged);
        EXPECT_EQ(dragged->NextType(), k.draggedKind);
        EXPECT_EQ(partner->NextType(), k.partnerKind);
        Settle();
        const ItemsTypes left = k.partnerEarns ? k.partnerKind : k.draggedKind;
        EXPECT_EQ(OfKind(left).size(), 1u) << Board();
        if (left == ItemsTypes::BOMB) {
            EXPECT_EQ(OfKind(left).front()->color(), kBombColor);
        }
    }
}

TEST_F(Swaps, HandBoostTakesAnySwapWithoutAMoveAndIsUsedUp) {
    Closed(5, 5);
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 1 ~ ~\n");
    // The boost hangs on an object made for this test, and setting activatedBoost by hand takes
    // the place of choosing it in the game.
    Object& button = engine->CreateObject("HandBoost");
    auto& hand = button.AddComponent<BoostIcon>();
    hand.type = BoostType::Hand;
    lm().activatedBoost = &hand;
    Item* ingredient = At(1, 4);
    Item* plain = At(2, 4);
    // The combination table has this pair refused, as an ingredient and a lone plain item make no
    // line, so it is the boost that lets it through.
    Swap(1, 4, 2, 4);
    Settle();
    EXPECT_EQ(At(2, 4), ingredient) << "they stay swapped";
    EXPECT_EQ(At(1, 4), plain);
    EXPECT_EQ(lm().Limit, 30);
    EXPECT_EQ(lm().moveID, 0);
    EXPECT_FALSE(lm().activatedBoost);
}

TEST_F(Swaps, TimedLevelCountsTheMoveButNotTheLimit) {
    Closed(5, 5, "LIMIT 1/60");
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 ~ ~\n");
    // Read from the running level instead of assumed to be 60, so the test does not depend on how
    // the countdown starts.
    const int limit = lm().Limit;
    Swap(2, 3, 2, 4);
    // Checked as soon as the move is counted, which leaves the countdown little time to change the
    // limit by itself.
    ASSERT_TRUE(RunUntil([&] { return lm().moveID == 1; }));
    EXPECT_EQ(lm().Limit, limit);
}

TEST_F(Swaps, ItemFadingOutOfAReshuffleCannotBeSwapped) {
    Closed(5, 5);
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n0 0 1 ~ ~\n");
    Item* fading = At(2, 3);
    fading->dragThis = true;
    fading->SmoothDestroy();
    // Puts the press point half a unit above the pointer, an offset that would otherwise drag the
    // item down onto the 1 and complete the row of 0s.
    fading->mousePos = fading->GetMousePosition() + Vector3{0, 0.5f, 0};
    Run("frames 2");
    EXPECT_FALSE(lm().DragBlocked());
    EXPECT_FALSE(fading->dragThis);
    EXPECT_EQ(At(2, 4)->color(), 1);
}

} // namespace
} // namespace mb

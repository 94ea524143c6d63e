// Destruction of single items and the special effects they fire, called directly on a placed
// board: what is destroyed, what is passed over, what is left behind, and what is scored.
#include "match/MatchFixture.h"

#include "platform/Render.h"

namespace mb {
namespace {

// The tests place a hand-drawn board, destroy or select items directly, then run frames and
// compare what remains. Coordinates are column first: At(0, 2) is the first token of the third
// text row. The tokens are a colour digit, optionally with H, V or P for a special, B for a colour
// bomb and ~ for an ingredient.
class Destruction : public test::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        Closed(5, 5);
    }
};

TEST_F(Destruction, ChainsOfStripedItemsFireWithinTheSameCall) {
    // The horizontal item at (0, 2) reaches 4V at (3, 2), which then takes column 3. Seven items
    // go: three from the row and four more from the column. Of the 25 cells that leaves the bomb
    // and 17 ingredients, the counts checked at the end.
    Place("~ ~ ~ 1 ~\n~ ~ ~ 2 ~\n0H 3 B 4V ~\n~ ~ ~ 5 ~\n~ ~ ~ 0 ~\n");
    auto tracked = Track();
    At(0, 2)->DestroyItem(true);
    // No frame has run: the row fired, and the vertical striped item in it fired its column.
    for (auto& [cell, item] : tracked) {
        // Column 3 holds only coloured items, so it is expected to go whole. In row 2 the colour
        // test leaves out the bomb and the ingredient, whose colours are not among 0 to 5.
        const bool fired = cell.first == 3 || (cell.second == 2 && item->color() < 6);
        EXPECT_EQ(item->destroying, fired) << cell.first << "," << cell.second;
    }
    EXPECT_FALSE(At(2, 2) == nullptr) << "the colour bomb in the row is passed over";
    Settle();
    EXPECT_EQ(Gone(tracked), ". . . x .\n. . . x .\nx x . x .\n. . . x .\n. . . x .\n");
    EXPECT_EQ(OfKind(ItemsTypes::BOMB).size(), 1u);
    EXPECT_EQ(OfKind(ItemsTypes::INGREDIENT).size(), 17u) << "ingredients are passed over too";
}

TEST_F(Destruction, PackageAtTheEdgeDestroysItsClampedBlockOnceEach) {
    // The package stands in column 0, so columns -1 to 1 clamp to 0, 0 and 1. Over three rows that
    // names six different items, three of them twice.
    Place("~ ~ ~ ~ ~\n1 2 ~ ~ ~\n0P 3 ~ ~ ~\n4 5 ~ ~ ~\n~ ~ ~ ~ ~\n");
    const int before = LevelManager::Score;
    auto around = lm().GetItemsAround(*Sq(0, 2));
    EXPECT_EQ(around[0], around[1]) << "the clamped block reads the edge column twice";
    At(0, 2)->DestroyItem(true);
    Settle();
    EXPECT_EQ(LevelManager::Score - before, 6 * lm().scoreForItem) << "the package and its five neighbours";
    // The five neighbours were the only plain items, so a count of zero shows both that they went
    // and that no plain item was refilled.
    EXPECT_EQ(OfKind(ItemsTypes::NONE).size(), 0u);
}

TEST_F(Destruction, DestroyingTwiceScoresOnce) {
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 0 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
    const int before = LevelManager::Score;
    Item* it = At(2, 2);
    it->DestroyItem(true);
    // No frame runs between the two calls, so the raw pointer is still valid and the second call
    // meets an item already being destroyed.
    it->DestroyItem(true);
    Settle();
    EXPECT_EQ(LevelManager::Score - before, lm().scoreForItem);
}

TEST_F(Destruction, ColourBombsInALineOnlyDisappear) {
    // One plain item of each colour 0 to 5 surrounds the bombs. If a bomb fired on a colour
    // instead of just disappearing, that item would show as an extra x.
    Place("~ ~ ~ ~ ~\n~ 0 1 2 ~\nB B B ~ ~\n~ 3 4 5 ~\n~ ~ ~ ~ ~\n");
    auto tracked = Track();
    lm().DragBlocked(true);
    lm().FindMatches();
    Settle();
    EXPECT_EQ(Gone(tracked), ". . . . .\n. . . . .\nx x x . .\n. . . . .\n. . . . .\n");
}

TEST_F(Destruction, EarnedSpecialIsLeftInTheSquareInTheItemsColour) {
    struct Case {
        ItemsTypes next;
        std::int32_t colour; // of what is left
    };
    // The striped kinds and the package keep colour 3 of the destroyed item, while a bomb takes
    // kBombColor whatever it came from.
    for (Case k : {Case{ItemsTypes::HORIZONTAL_STRIPPED, 3}, Case{ItemsTypes::VERTICAL_STRIPPED, 3},
                   Case{ItemsTypes::PACKAGE, 3}, Case{ItemsTypes::BOMB, kBombColor}}) {
        SCOPED_TRACE(ToString(k.next));
        Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 3 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
        Ref<Item> it = At(2, 2);
        // The pending kind has to be set before DestroyItem, since it decides that a special is
        // left instead of an empty square.
        it->NextType(k.next);
        it->DestroyItem(true);
        // Both halves matter: the old item must be gone and its successor must already be in the
        // square, so that At does not return the old item or null.
        ASSERT_TRUE(RunUntil([&] { return !it && At(2, 2); }));
        Item* left = At(2, 2);
        EXPECT_EQ(left->color(), k.colour) << "from the start of its kind change";
        // The colour is checked at once, but the kind and the appear animation need some frames to
        // complete.
        Run("frames 20");
        EXPECT_EQ(left->currentType, k.next);
        EXPECT_FALSE(left->falling);
        EXPECT_LT(Vector3::Distance(left->gameObject().position(), Sq(2, 2)->gameObject().position()), 1e-4f)
            << "a special left behind shows in its square at once";
        EXPECT_TRUE(left->appeared) << "its appear animation ran";
    }
}

TEST_F(Destruction, PlainItemFinishesAlsoWhenNoExplosionIsFree) {
    Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 3 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
    // Requested explosions are not given back here, so twenty requests empty the pool and the
    // destruction below has to finish without one.
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(lm().GetExplFromPool(), nullptr);
    EXPECT_EQ(lm().GetExplFromPool(), nullptr) << "a 21st request gets nothing";
    Ref<Item> it = At(2, 2);
    it->DestroyItem(true);
    const double t0 = engine->time().time;
    ASSERT_TRUE(RunUntil([&] { return !it; }, 2));
    EXPECT_LT(engine->time().time - t0, 0.5) << "its own destroy animation reports the end";
}

TEST_F(Destruction, TimeBonusAddsFiveSecondsOnlyWhilePlaying) {
    for (GameState state : {GameState::Playing, GameState::PreWinAnimations}) {
        SCOPED_TRACE(ToString(state));
        // Each state gets a fresh setup, because the first pass changes the limit and the second
        // changes the game status.
        Make(1);
        Closed(5, 5, "LIMIT 1/30");
        Place("~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n~ ~ 3 ~ ~\n~ ~ ~ ~ ~\n~ ~ ~ ~ ~\n");
        Item* it = At(2, 2);
        Object& marker =
            engine->Instantiate(*engine->resources().LoadTemplate("Prefabs/5sec"), &it->gameObject());
        marker.name = "5sec";
        Ref<Object> bonus = &marker;
        // The limit and the marker's position are read before the destruction, so the checks
        // compare against the untouched values.
        const int limit = lm().Limit;
        const Vector3 at = marker.position();
        if (state != GameState::Playing) lm().gameStatus(state);
        it->DestroyItem(true);
        EXPECT_EQ(lm().Limit, limit + (state == GameState::Playing ? 5 : 0));
        // From here on both states expect the same: the marker detaches, flies and disappears.
        // Only the added time depends on the state.
        ASSERT_TRUE(bonus);
        EXPECT_NE(bonus->parent(), &it->gameObject()) << "the marker leaves its item";
        EXPECT_LT(Vector3::Distance(bonus->position(), at), 1e-4f) << "keeping its place";
        EXPECT_TRUE(bonus->GetComponent<LegacyAnimation>()->IsPlaying("5secfly"));
        Run("frames 61");
        EXPECT_FALSE(bonus);
    }
}

TEST_F(Destruction, QuietRemovalAndRemovingEveryItemButIngredients) {
    Place("~ ~ ~ ~ ~\n~ 0H ~ ~ ~\n~ ~ 3 ~ ~\n~ ~ ~ B ~\n~ ~ ~ ~ ~\n");
    lm().DragBlocked(true); // no move is left: keep the hint finder from reshuffling meanwhile
    const int before = LevelManager::Score;
    Ref<Item> quiet = At(2, 2);
    quiet->SmoothDestroy();
    // The square is released at once although the object lives on until its fade ends, and the
    // item is never flagged as destroying.
    EXPECT_EQ(At(2, 2), nullptr);
    EXPECT_FALSE(quiet->destroying);
    Run("frames 55");
    EXPECT_TRUE(quiet) << "it fades for a second";
    Run("frames 10");
    EXPECT_FALSE(quiet);
    // This has to remove the striped item without firing it, as the score must not change. With 25
    // cells and three other items placed, 22 ingredients remain.
    lm().DestroyItems(true);
    Run("frames 65");
    EXPECT_EQ(LevelManager::Score, before) << "no score for quiet removals";
    EXPECT_EQ(engine->CountAll<Item>(), OfKind(ItemsTypes::INGREDIENT).size());
    EXPECT_EQ(OfKind(ItemsTypes::INGREDIENT).size(), 22u);
}

TEST_F(Destruction, SelectionsForThePreWinSequenceAndBoosts) {
    Place("~ ~ ~ ~ ~\n~ 0H 1 ~ ~\n~ 2 3 4 ~\n~ ~ 5 B ~\n~ ~ ~ 0P ~\n");
    // Five plain items are on the board, colours 1 to 5. Giving the one at (2, 1) a pending kind
    // leaves four candidates, so a request for ten returns four.
    At(2, 1)->NextType(ItemsTypes::PACKAGE); // a pending special is not a candidate
    auto picked = lm().GetRandomItems(10);
    EXPECT_EQ(picked.size(), 4u) << "all the plain items without a pending kind, and no more";
    for (Item* it : picked) {
        EXPECT_EQ(it->currentType, ItemsTypes::NONE);
        EXPECT_EQ(it->NextType(), ItemsTypes::NONE);
        EXPECT_EQ(std::count(picked.begin(), picked.end(), it), 1);
    }
    EXPECT_EQ(lm().GetRandomItems(2).size(), 2u);
    EXPECT_TRUE(lm().GetRandomItems(0).empty());
    // Every item that is not plain: striped, package, bomb and the ingredients.
    EXPECT_EQ(lm().GetAllExtaItems().size(), 3u + OfKind(ItemsTypes::INGREDIENT).size());
}

} // namespace
} // namespace mb

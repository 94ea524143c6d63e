// Boosts: stock and units, arming and disarming, locking of the other buttons, the armed tools
// on the board, the pre-play boosts on a new board, and the buttons' own display.
#include "FlowFixture.h"

#include "platform/Render.h"
#include "profile/BoostShop.h"

namespace mb {
namespace {

using test::LevelText;

// Drives the boost buttons and the armed tools through script commands on small boards, then
// checks stock, limit, armed boost, items and button display. A test usually stocks units first,
// loads a level with Play, arms a boost and then taps the board. Stock lives in the stored
// preferences under the boost's name, while the armed boost and the pre-play requests live in the
// level manager. Arming a tool leaves its stock alone; the unit goes when the tool is used on a
// valid item.
class Boosts : public test::FlowTest {
protected:
    void Stock(BoostType t, int n) {
        Run("pref set " + std::string(ToString(t)) + " int " + std::to_string(n));
    }
    int StockOf(BoostType t) { return Stored(std::string(ToString(t))); }
    bool Locked(BoostType t) { return BoostButton(t)->IsLocked(); }
    // Finds a running effect among the root objects by its prefab name plus "(Clone)". One already
    // asked to be destroyed is passed over, so a finished effect does not count as present.
    Object* Effect(const char* name) {
        for (Object* r : engine->roots())
            if (r->name == std::string(name) + "(Clone)" && !r->destroyRequested()) return r;
        return nullptr;
    }
};

TEST_F(Boosts, ExtraMovesAddFiveAtOnceSpendOneAndLeaveTheButtonsFree) {
    Stock(BoostType::ExtraMoves, 2);
    Play(LevelText(0, 4, 4, 0, 3, 100, 200, 300));
    Run("boost ExtraMoves");
    // The level starts with 3 moves, and 3 + 5 = 8.
    EXPECT_EQ(lm().Limit, 8);
    EXPECT_EQ(StockOf(BoostType::ExtraMoves), 1);
    for (BoostType t : {BoostType::Bomb, BoostType::Random_color, BoostType::Hand})
        EXPECT_FALSE(Locked(t)) << ToString(t);
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::None);
    // The count on the button is read after a frame, unlike the stock itself, which is checked
    // straight after the command.
    Run("frames 1");
    EXPECT_EQ(BoostButton(BoostType::ExtraMoves)->boostCount->text, "1");
}

TEST_F(Boosts, ExtraTimeOnATimedLevelAddsThirtySeconds) {
    Stock(BoostType::ExtraTime, 1);
    Play(LevelText(0, 4, 4, 1, 60, 100, 200, 300));
    EXPECT_FALSE(BoostButton(BoostType::ExtraMoves)->gameObject().activeSelf());
    // A fixed starting value keeps the sum exact whatever the clock has done since the level
    // began: 10 + 30 = 40.
    lm().Limit = 10;
    Run("boost ExtraTime");
    EXPECT_EQ(lm().Limit, 40);
    EXPECT_EQ(StockOf(BoostType::ExtraTime), 0);
}

TEST_F(Boosts, ArmingLocksTheOthersAndASecondTapDisarmsForFree) {
    Stock(BoostType::Bomb, 1);
    Play(LevelText(0, 4, 4, 0, 10, 100, 200, 300));
    Run("boost Bomb");
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::Bomb);
    EXPECT_FALSE(Locked(BoostType::Bomb));
    EXPECT_TRUE(Locked(BoostType::Hand));
    EXPECT_TRUE(Locked(BoostType::ExtraMoves));
    EXPECT_FALSE(BoostButton(BoostType::Hand)->gameObject().Find("Indicator")->activeSelf());
    Run("boost Hand"); // locked: nothing
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::Bomb);
    Run("boost Bomb");
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::None);
    // The unit is still there because arming did not take it, so disarming has nothing to give
    // back.
    EXPECT_EQ(StockOf(BoostType::Bomb), 1);
    EXPECT_FALSE(Locked(BoostType::Hand));
}

TEST_F(Boosts, EmptyStockOpensTheShopAndBlockedInputArmsNothing) {
    Stock(BoostType::Hand, 1);
    Play(LevelText(0, 4, 4, 0, 10, 100, 200, 300));
    // Only Hand was stocked above, so this tap goes to the shop instead of arming the tool.
    Run("boost Bomb");
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::None);
    Object* shop = lm().FindPopup("BoostShop");
    ASSERT_TRUE(shop && shop->activeSelf());
    EXPECT_EQ(shop->GetComponent<BoostShop>()->shownBoost(), BoostType::Bomb);
    Run("ui BoostShop CloseMenu");
    // Hand has a unit in stock, so the block on input is the one thing that can stop it here; the
    // same command arms it once the block is lifted.
    lm().DragBlocked(true);
    Run("boost Hand");
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::None);
    lm().DragBlocked(false);
    Run("boost Hand");
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::Hand);
    EXPECT_EQ(StockOf(BoostType::Hand), 1) << "an armed tool costs nothing yet";
}

TEST_F(Boosts, ButtonsDoNothingOutsidePlayAndTheMap) {
    Stock(BoostType::ExtraMoves, 3);
    Play(LevelText(0, 4, 4, 0, 10, 100, 200, 300));
    lm().gameStatus(GameState::PreFailed);
    // Calls the button directly, so its own check of the game state is what gets tested.
    BoostButton(BoostType::ExtraMoves)->ActivateBoost();
    EXPECT_EQ(lm().Limit, 10);
    EXPECT_EQ(StockOf(BoostType::ExtraMoves), 3);
}

// Boards closed above and below by indestructible cells: nothing refills, nothing leaves.
const std::string kClosed3 = "16 16 16\n10 10 10\n10 10 10\n10 10 10\n16 16 16\n";
const std::string kClosed5 =
    "16 16 16 16 16\n10 10 10 10 10\n10 10 10 10 10\n10 10 10 10 10\n16 16 16 16 16\n";

// Rows count from the top and tap takes column, then row, so "tap 1 2" hits B and "tap 2 3" hits
// I1. Both refusals leave the tool armed, which lets the later press on column 0, row 1 use it
// without arming again.
TEST_F(Boosts, BombOnAPlainItemDestroysItAndSpendsTheUnitOnAColourBombItDragsInstead) {
    Stock(BoostType::Bomb, 2);
    Play(LevelText(0, 3, 5, 0, 10, 100, 200, 300, "", kClosed3));
    PutBoard({". . .", "0 1 2", "1 B 0", "2 0 I1", ". . ."});
    // These references turn empty when their item is destroyed, so they tell the fate of the
    // original items and not just what the cells hold later.
    Ref<Item> target = At(0, 1), neighbour = At(1, 1);
    Run("boost Bomb");
    Run("tap 1 2");
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::Bomb) << "a colour bomb is not a target";
    EXPECT_FALSE(Effect("bomb"));
    Run("tap 2 3");
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::Bomb) << "nor is an ingredient";
    // Discards the sounds heard so far, so that the counts below cover the bomb alone.
    Sounds();
    // A press without its release stops the sequence halfway: the unit is spent and the tool
    // disarmed, but the effect is still running and input is blocked.
    Run("press 0 1");
    Ref<Object> effect = Effect("bomb");
    ASSERT_TRUE(effect);
    EXPECT_TRUE(lm().DragBlocked());
    EXPECT_EQ(effect->GetComponent<SpriteRenderer>()->sortingOrder, 4);
    EXPECT_EQ(effect->GetComponent<BoostAnimation>()->square.get(), lm().GetSquare(0, 1));
    EXPECT_EQ(StockOf(BoostType::Bomb), 1);
    EXPECT_EQ(lm().ActivatedBoost()->type, BoostType::None);
    EXPECT_EQ(Count(Sounds(), "boostBomb"), 1);
    Run("release 0 1\nsettle 5");
    EXPECT_FALSE(effect);
    EXPECT_FALSE(target) << "the tapped item, and only it, is gone";
    // The closed top row lets no new item in, so the emptied cell stays empty.
    EXPECT_EQ(At(0, 1), nullptr);
    EXPECT_TRUE(neighbour);
    EXPECT_EQ(LevelManager::Score, 0) << "without its score";
    EXPECT_FALSE(lm().DragBlocked());
    EXPECT_EQ(Count(Sounds(), "explosion"), 1);
}

TEST_F(Boosts, ColourChangeRecoloursThePlainItemsAroundTheTappedOne) {
    Stock(BoostType::Random_color, 1);
    Play(LevelText(0, 5, 5, 0, 10, 100, 200, 300, "", kClosed5));
    PutBoard({". . . . .", "I1 0 1 0 I1", "I1 B 2H 1 I1", "I1 1 0 1 I1", ". . . . ."});
    Ref<Item> bomb = At(1, 2), striped = At(2, 2);
    // Holds the six ingredients in columns 0 and 4, which lie just outside the block around column
    // 2, row 2.
    std::vector<Ref<Item>> outside;
    for (int r = 1; r <= 3; ++r)
        for (int c : {0, 4})
            outside.emplace_back(At(c, r));
    // The refused tap on the colour bomb must keep the tool armed, since the next tap uses it
    // without another boost command.
    Run("boost Random_color\ntap 1 2");
    EXPECT_FALSE(Effect("random_color_item")) << "a colour bomb cannot be recoloured";
    Sounds();
    Run("tap 2 2\nsettle 5");
    EXPECT_EQ(Count(Sounds(), "boostColorReplace"), 1);
    EXPECT_EQ(StockOf(BoostType::Random_color), 0);
    ASSERT_TRUE(bomb);
    EXPECT_EQ(bomb->color(), kBombColor);
    ASSERT_TRUE(striped);
    EXPECT_EQ(striped->currentType, ItemsTypes::HORIZONTAL_STRIPPED);
    EXPECT_EQ(striped->color(), 2) << "a striped item keeps its colour";
    for (auto& o : outside)
        EXPECT_TRUE(o && o->color() == kIngredientColorBase + 1) << "outside the 3 x 3 block";
    // The new colours are not fixed, so the plain items are checked for range alone: from 0 up to
    // but not including colorLimit. The kind test leaves out the striped item and the colour bomb,
    // which are checked above.
    for (int c : {1, 2, 3})
        for (int r : {1, 2, 3})
            if (Item* it = At(c, r); it && it->currentType == ItemsTypes::NONE) {
                EXPECT_GE(it->color(), 0);
                EXPECT_LT(it->color(), lm().colorLimit) << c << "," << r;
            }
    EXPECT_FALSE(lm().DragBlocked());
}

TEST_F(Boosts, PrePlayStripesWithStockOneMakeFiveStripedItemsAndEmptyTheStock) {
    Stock(BoostType::Stripes, 1);
    Play(LevelText(0, 5, 5, 0, 10, 100, 200, 300));
    FillPlain();
    lm().BoostStriped = 5;
    lm().SetPreBoosts();
    Seconds(1); // each kind change completes with its appear animation
    // A striped item may come out in either direction, so the two kinds are added together.
    EXPECT_EQ(CountKind(ItemsTypes::VERTICAL_STRIPPED) + CountKind(ItemsTypes::HORIZONTAL_STRIPPED), 5);
    EXPECT_EQ(StockOf(BoostType::Stripes), 0);
    EXPECT_EQ(lm().BoostStriped, 0);
}

TEST_F(Boosts, PrePlayPackagesThenColourBombNeverPickTheSameItem) {
    Stock(BoostType::Packages, 1);
    Stock(BoostType::Colorful_bomb, 1);
    Play(LevelText(0, 3, 2, 0, 10, 100, 200, 300));
    // Six plain items for five packages and one colour bomb: if both boosts picked the same item,
    // one of the counts below would fall short.
    PutBoard({"0 1 2", "3 0 1"});
    lm().BoostPackage = 5;
    lm().BoostColorfullBomb = 1;
    lm().SetPreBoosts();
    Seconds(1);
    EXPECT_EQ(CountKind(ItemsTypes::PACKAGE), 5);
    EXPECT_EQ(CountKind(ItemsTypes::BOMB), 1);
    EXPECT_EQ(StockOf(BoostType::Packages), 0);
    EXPECT_EQ(StockOf(BoostType::Colorful_bomb), 0);

    // Fewer plain items than asked: as many as there are, and the unit is still spent.
    Stock(BoostType::Stripes, 3);
    // The six items are all special by now, so there is no plain item left to stripe, yet the
    // stock still goes from 3 to 2.
    lm().BoostStriped = 5;
    lm().SetPreBoosts();
    EXPECT_EQ(StockOf(BoostType::Stripes), 2);
}

TEST_F(Boosts, PrePlayPickIsMarkedOnceUntilTheButtonsAreReset) {
    Stock(BoostType::Stripes, 0);
    Play(LevelText(0, 3, 3, 0, 10, 100, 200, 300));
    // A pre-play button as "MenuPlay" carries it, built from the in-play one's layout.
    BoostIcon& stripes = *BoostButton(BoostType::Hand);
    stripes.type = BoostType::Stripes;
    // The button's display follows its new type and stock on the next frame, so a frame is run
    // after each change.
    Run("frames 1");
    EXPECT_TRUE(stripes.gameObject().Find("Indicator/Plus")->activeSelf()) << "an empty stock offers to buy";
    Stock(BoostType::Stripes, 2);
    Run("frames 1");
    EXPECT_FALSE(stripes.gameObject().Find("Indicator/Plus")->activeSelf());
    EXPECT_EQ(stripes.boostCount->text, "2");
    stripes.ActivateBoost();
    EXPECT_EQ(lm().BoostStriped, 5);
    EXPECT_TRUE(stripes.check);
    EXPECT_TRUE(stripes.gameObject().Find("Indicator/Image/Check")->activeSelf());
    EXPECT_FALSE(stripes.gameObject().Find("Indicator/Image/Count")->activeSelf());
    // Clearing the request shows whether the second activation acts: it would set 5 again, but the
    // pick mark stops it.
    lm().BoostStriped = 0;
    stripes.ActivateBoost(); // already picked
    EXPECT_EQ(lm().BoostStriped, 0);
    // Shown again on the map, the button drops its pick mark.
    lm().gameStatus(GameState::Map);
    lm().Level->SetActive(true);
    EXPECT_FALSE(stripes.gameObject().Find("Indicator/Image/Check")->activeSelf());
    // Clears the pick itself as well as its mark, and brings the count back in place of the tick.
    stripes.InitBoost();
    EXPECT_FALSE(stripes.check);
    EXPECT_FALSE(stripes.gameObject().Find("Indicator/Image/Check")->activeSelf());
    EXPECT_TRUE(stripes.gameObject().Find("Indicator/Image/Count")->activeSelf());
}

TEST_F(Boosts, DumpOfAScriptShowsTheStockAndTheMovesMoving) {
    Stock(BoostType::ExtraMoves, 1);
    Play(LevelText(0, 4, 4, 0, 4, 100, 200, 300));
    Run("boost ExtraMoves\nframes 1");
    std::string d = Dump();
    // The lower-case "limit" is the game's number and "Limit" below is the label's text; both must
    // read 4 + 5 = 9, and the label needs the frame run above to catch up.
    EXPECT_NE(d.find("\"limit\":9"), std::string::npos);
    EXPECT_NE(d.find("\"Limit\":\"9\""), std::string::npos);
    EXPECT_NE(d.find("\"ExtraMoves\":0"), std::string::npos);
    // TryRun returns a value when the command fails, so both of these must be refused.
    EXPECT_TRUE(TryRun("boost Nothing").has_value());
    EXPECT_TRUE(TryRun("boost ExtraTime").has_value()) << "its button is hidden on a moves level";
}

} // namespace
} // namespace mb

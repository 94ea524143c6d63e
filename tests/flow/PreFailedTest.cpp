// The continue offer: its marks and price, the banner that waits for the player, buying more
// moves or seconds with enough and with too few gems, and giving up.
#include "FlowFixture.h"

#include "flow/PreFailed.h"
#include "platform/Animation.h"

namespace mb {
namespace {

using test::LevelText;

// The tests here bring a level to a limit of zero and call CheckWinLose, which raises the offer.
// They differ in whether the banner is then run to its stop, since a purchase counts only from
// there.
class Continue : public test::FlowTest {
protected:
    // A collect level whose moves have run out; the banner has reached the decision point.
    void OutOfMoves(int limitKind = 0, int gems = 20) {
        // The balance is set twice, here in the preferences and after Play in the running
        // InitScript, so that the stored and the live value start out equal.
        Run("pref set Gems int " + std::to_string(gems));
        Play(LevelText(1, 4, 4, limitKind, 10, 100, 200, 300, "COLLECT COUNT 4/0\nCOLLECT ITEMS 1/0\n"));
        InitScript::Gems = gems;
        // With four ingredients still to collect and no score, a limit of zero means a lost level,
        // so the check leads to the offer and not to a win.
        lm().Limit = 0;
        lm().CheckWinLose();
        ASSERT_EQ(lm().gameStatus(), GameState::PreFailed);
        Seconds(0.8);
        ASSERT_TRUE(offer()->IsWaitingForPlayer());
    }
    Object* popup() { return lm().FindPopup("PreFailed"); }
    PreFailed* offer() { return popup()->GetComponent<PreFailed>(); }
    // A path that finds nothing counts as not shown, and so does an object whose parent is hidden.
    bool Shown(const char* path) {
        Object* o = popup()->Find(path);
        return o && o->activeInHierarchy();
    }
    Button* Buy() { return popup()->Find("Buy")->GetComponent<Button>(); }
};

TEST_F(Continue, OfferShowsThePriceTheLimitPictureAndOneMarkOfEachPair) {
    // 150 is above the first star at 100, so the second pair would show its check mark if this
    // score outlived the start of the level.
    LevelManager::Score = 150;
    OutOfMoves();
    EXPECT_TRUE(popup()->activeSelf());
    EXPECT_EQ(popup()->Find("Buy/Price")->GetComponent<Text>()->text, std::to_string(lm().FailedCost));
    EXPECT_EQ(popup()->Find("Buy")->GetComponent<Image>()->sprite, offer()->buySprites[0]);
    EXPECT_EQ(popup()->Find("Buy/Offer")->GetComponent<Text>()->text, "+5 moves");
    // Prepare resets the score; the marks read the score at the moment the offer shows.
    EXPECT_FALSE(Shown("Banner/Targets/TargetCheck1"));
    // Pair 1 stands for the collect goal and pair 2 for the first star.
    EXPECT_TRUE(Shown("Banner/Targets/TargetUnCheck1"));
    EXPECT_FALSE(Shown("Banner/Targets/TargetCheck2"));
    EXPECT_TRUE(Shown("Banner/Targets/TargetUnCheck2"));
    EXPECT_FALSE(Shown("Video"));
    Seconds(3);
    EXPECT_TRUE(offer()->IsWaitingForPlayer()) << "the banner waits as long as the player does";
    EXPECT_EQ(lm().gameStatus(), GameState::PreFailed);
}

TEST_F(Continue, GoalMetBelowTheFirstStarChecksTheGoalOnlyAndATimedLevelShowsTheTimePicture) {
    Play(LevelText(1, 4, 4, 1, 10, 100, 200, 300, "COLLECT COUNT 1/0\nCOLLECT ITEMS 1/0\n"));
    // Emptying the count meets the goal without playing. A score of 50 stays below the first star
    // at 100, so the level is still not won and the offer comes up.
    lm().ingrCountTarget[0] = 0;
    lm().PopupScore(50, {}, 0);
    lm().Limit = 0;
    lm().CheckWinLose();
    ASSERT_EQ(lm().gameStatus(), GameState::PreFailed);
    EXPECT_EQ(popup()->Find("Buy/Offer")->GetComponent<Text>()->text, "+30 seconds");
    EXPECT_TRUE(Shown("Banner/Targets/TargetCheck1"));
    EXPECT_FALSE(Shown("Banner/Targets/TargetUnCheck1"));
    EXPECT_FALSE(Shown("Banner/Targets/TargetCheck2"));
    EXPECT_TRUE(Shown("Banner/Targets/TargetUnCheck2"));
    EXPECT_EQ(popup()->Find("Buy")->GetComponent<Image>()->sprite, offer()->buySprites[1]);
}

TEST_F(Continue, EnoughGemsBuyFiveMoreMovesAndPlayGoesOn) {
    OutOfMoves(0, 20);
    Run("ui PreFailed BuyFailed");
    EXPECT_EQ(InitScript::Gems, 20 - lm().FailedCost);
    EXPECT_EQ(Stored("Gems"), 20 - lm().FailedCost);
    EXPECT_EQ(lm().Limit, 5);
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    // The button goes dead with the purchase, so one offer cannot be paid for twice.
    EXPECT_FALSE(Buy()->interactable);
    // The banner runs on to its end and the popup closes without ending the level.
    Seconds(1);
    EXPECT_FALSE(popup()->activeSelf());
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
}

TEST_F(Continue, TooFewGemsOpenTheGemShopAndSpendNothing) {
    OutOfMoves(0, 11);
    // A cost of 12 against 11 gems leaves the player one short. The offer already shows its
    // earlier price, so the label is changed to match.
    lm().FailedCost = 12;
    popup()->Find("Buy/Price")->GetComponent<Text>()->text = "12";
    Run("ui PreFailed BuyFailed");
    EXPECT_EQ(InitScript::Gems, 11);
    EXPECT_EQ(lm().Limit, 0);
    EXPECT_EQ(lm().gameStatus(), GameState::PreFailed);
    EXPECT_TRUE(offer()->IsWaitingForPlayer());
    EXPECT_TRUE(Buy()->interactable);
    Object* shop = lm().FindPopup("GemsShop");
    EXPECT_TRUE(shop && shop->activeSelf());
}

TEST_F(Continue, TimedLevelBuysThirtySecondsAndTheClockGoesOn) {
    OutOfMoves(1, 20);
    Run("ui PreFailed BuyFailed");
    EXPECT_EQ(lm().Limit, 30);
    // The extra hundredth puts the reading just past the third tick: 30 − 3 = 27.
    Seconds(3.01);
    EXPECT_EQ(lm().Limit, 27);
}

TEST_F(Continue, GivingUpLetsTheBannerEndAndTheLevelIsLost) {
    OutOfMoves();
    Run("ui PreFailed GiveUp");
    // Giving up does not end the level at once; the state changes only after the banner has run
    // out.
    EXPECT_EQ(lm().gameStatus(), GameState::PreFailed);
    Run("state GameOver 2");
    EXPECT_FALSE(popup()->activeSelf());
    EXPECT_EQ(InitScript::Gems, 20);
}

TEST_F(Continue, TheOfferIsTakenOnceAndIsBuyableAgainNextTime) {
    OutOfMoves(0, 40);
    Run("ui PreFailed BuyFailed");
    offer()->GoOnFailed(); // a late second grant (the video reward) gives nothing more
    EXPECT_EQ(lm().Limit, 5);
    Seconds(1);
    lm().Limit = 0;
    lm().CheckWinLose();
    ASSERT_EQ(lm().gameStatus(), GameState::PreFailed);
    // The first purchase switched the button off, so showing the offer again has to switch it back
    // on.
    EXPECT_TRUE(Buy()->interactable);
    Seconds(0.8);
    Run("ui PreFailed BuyFailed");
    EXPECT_EQ(InitScript::Gems, 40 - 2 * lm().FailedCost);
    EXPECT_EQ(lm().Limit, 5);
}

TEST_F(Continue, BuyingBeforeTheBannerStopsDoesNothing) {
    // OutOfMoves is not used here because it runs the banner to the point where buying is allowed.
    Play(LevelText(1, 4, 4, 0, 10, 100, 200, 300, "COLLECT COUNT 4/0\nCOLLECT ITEMS 1/0\n"));
    InitScript::Gems = 20;
    lm().Limit = 0;
    lm().CheckWinLose();
    // Called directly with the button, so the method itself has to refuse, with no tap involved.
    offer()->BuyFailed(*popup()->Find("Buy"));
    EXPECT_EQ(InitScript::Gems, 20);
    EXPECT_EQ(lm().gameStatus(), GameState::PreFailed);
}

} // namespace
} // namespace mb

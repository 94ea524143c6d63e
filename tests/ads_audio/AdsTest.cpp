// Ads and rating: the interstitial at level ends with its load and close cycle, the banner, the
// identifiers per platform, the single manager, and the rating prompt's interval.
#include "profile/ProfileFixture.h"

#include "ads_audio/AdmobAdsManager.h"
#include "platform/Ads.h"
#include "platform/EngineFixture.h"
#include "platform/UI.h"

namespace mb {
namespace {

using test::ProfileFixture;

// Checks ads, the rating prompt and video rewards by driving a headless game through state changes
// and reading back counters, log lines, stored settings and popup visibility. Most tests share the
// Ads fixture, which plays a level and ends it with a chosen state; the identifier and singleton
// tests build bare engines with managers of their own. Time moves only when a test runs frames or
// waits, so a check placed directly after a call sees what that call did by itself. Loading an ad
// takes such time, which is why waits stand between many of the steps.
constexpr const char* kLevel = "SIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n";

class Ads : public ProfileFixture {
protected:
    AdmobAdsManager& ads() { return *AdmobAdsManager::Instance(*engine); }
    int shown() { return engine->ads().interstitialsShown(); }
    // The same game with a house card that stays up until the test closes it, as a player's
    // tap would.
    HeadlessBackend& HoldHouseCard() {
        // The hold is set before the level starts, so the first interstitial shown already stays
        // up.
        Make(1);
        headlessBackend().holdHouseAd = true;
        return headlessBackend();
    }
    void EndLevel(GameState how) { lm().gameStatus(how); }
};

// A win shows its ad late, within 3 seconds, while a game over shows one during the state change
// itself, if it is loaded. That is why the second half reads the count straight after EndLevel: 1
// while the fresh ad loads, then 2 once the wait has let it finish.
TEST_F(Ads, AWinShowsTheLoadedInterstitialAndTheNextEndWaitsForAFreshLoad) {
    WriteLevel(1, kLevel);
    PlayLevel(1);
    Run("wait 1");
    ASSERT_TRUE(ads().interstitial()->IsLoaded());
    EndLevel(GameState::Win);
    EXPECT_EQ(shown(), 0) << "the win popup's stars play out first";
    ASSERT_TRUE(engine->RunUntil([&] { return shown() == 1; }, 3));
    // The card closed at once (headless); the fresh interstitial is still loading.
    EndLevel(GameState::GameOver);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(engine->log().Contains("Interstitial not loaded"));
    Run("wait 0.6");
    EndLevel(GameState::GameOver);
    EXPECT_EQ(shown(), 2);
}

// Here the card stays open, which separates showing an ad from closing it. The ad must be replaced
// on closing, not on showing.
TEST_F(Ads, TheNextInterstitialIsRequestedOnlyWhenTheShownOneCloses) {
    WriteLevel(1, kLevel);
    HeadlessBackend& card = HoldHouseCard();
    PlayLevel(1);
    Run("wait 1");
    EndLevel(GameState::Win);
    Run("wait 3");
    EXPECT_EQ(shown(), 1);
    ASSERT_TRUE(card.heldHouseAd);
    // Far longer than the 0.6 that suffices for a load below. Had the next ad been requested when
    // the first was shown, it would be ready by now and the count would reach 2.
    Run("wait 2");
    EndLevel(GameState::GameOver);
    EXPECT_EQ(shown(), 1) << "no new ad while the card is up";
    // Kept for its address alone: it is compared after the close and not dereferenced.
    const InterstitialAd* first = ads().interstitial();
    card.CloseHouseAd();
    EXPECT_NE(ads().interstitial(), first) << "a fresh interstitial replaces the closed one";
    EndLevel(GameState::GameOver);
    EXPECT_EQ(shown(), 1) << "the fresh one is still loading";
    Run("wait 0.6");
    EndLevel(GameState::GameOver);
    EXPECT_EQ(shown(), 2);
}

TEST_F(Ads, OtherStatesShowNoAdAndTheRulesAreDataOnly) {
    WriteLevel(1, kLevel);
    PlayLevel(1);
    // The first rule names Playing and the second Map, and the loop below enters both states, yet
    // the count stays 0: filling in this list does not by itself show an ad.
    profile().adsEvents = {{GameState::Playing, AdType::AdmobInterstitial, 1},
                           {GameState::Map, AdType::ChartboostInterstitial, 2}};
    // Gives the interstitial time to load, so that a count of 0 cannot be put down to an ad that
    // was not ready.
    Run("wait 1");
    for (GameState s : {GameState::Pause, GameState::Playing, GameState::PreFailed, GameState::Map})
        lm().gameStatus(s);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(profile().GetRewardedVideoAdsReady());
}

TEST_F(Ads, RequestingTheBannerTwiceOnlyWritesThatItIsRequested) {
    Run("frames 1");
    ASSERT_TRUE(ads().bannerRequested()) << "requested when the manager starts";
    const BannerView* banner = ads().banner();
    // Empties the log's unread part, so the comparison below covers just the lines written by
    // RequestBanner. The unchanged pointer then shows that no second banner was made.
    engine->log().TakeNew();
    ads().RequestBanner();
    EXPECT_EQ(engine->log().TakeNew(), std::vector<std::string>{"banner is requested"});
    EXPECT_EQ(ads().banner(), banner);
}

// Walks one banner through its life: hiding it before the load just logs, loading leaves it
// hidden, and show and hide then switch it. After DestroyBanner the view can still be read through
// banner(), but ShowBanner no longer makes it visible.
TEST_F(Ads, TheBannerIsHiddenOnceLoadedUntilShownAndAShowBeforeTheLoadIsKept) {
    Run("frames 1");
    engine->log().TakeNew();
    ads().HideBanner();
    EXPECT_EQ(engine->log().TakeNew(), std::vector<std::string>{"banner not loaded"});
    Run("wait 0.6");
    ASSERT_TRUE(ads().bannerLoaded());
    EXPECT_FALSE(ads().banner()->visible());
    ads().ShowBanner();
    EXPECT_TRUE(ads().banner()->visible());
    ads().HideBanner();
    EXPECT_FALSE(ads().banner()->visible());
    ads().DestroyBanner();
    ads().ShowBanner();
    EXPECT_FALSE(ads().banner()->visible());
}

// The early ShowBanner logs that nothing is loaded, yet the wish is remembered and applied when
// the load ends, with no second call. The last check ties the manager's banner to the one the
// engine reports as visible.
TEST_F(Ads, ABannerAskedForBeforeItLoadedAppearsWhenItLoads) {
    Run("frames 1");
    ads().ShowBanner();
    EXPECT_TRUE(engine->log().Contains("banner not loaded"));
    Run("wait 0.6");
    EXPECT_TRUE(ads().banner()->visible());
    EXPECT_EQ(engine->ads().visibleBanner().get(), ads().banner());
}

// Identifiers by platform and test mode, on a manager of its own.
TEST(AdsIdentifiers, TestModeUsesTheTestUnitsOnEveryPlatform) {
    struct Case {
        RuntimePlatform platform;
        bool test;
        const char *appId, *banner, *interstitial;
        bool unsupported;
    };
    // In test mode the platform makes no difference, so the first three rows expect the same
    // units. Outside it each phone platform takes its own set, and Other is the one row that
    // expects the log line.
    for (Case c : {Case{RuntimePlatform::Android, true, "", "test-banner", "test-inter", false},
                   {RuntimePlatform::IPhonePlayer, true, "", "test-banner", "test-inter", false},
                   {RuntimePlatform::Other, true, "", "test-banner", "test-inter", false},
                   {RuntimePlatform::Android, false, "and-app", "and-banner", "and-inter", false},
                   {RuntimePlatform::IPhonePlayer, false, "ios-app", "ios-banner", "ios-inter", false},
                   {RuntimePlatform::Other, false, "", "", "", true}}) {
        auto engine = test::MakeEngine();
        auto& m = engine->CreateObject("AdmobAdsManager").AddComponent<AdmobAdsManager>();
        // Fill in the fields before the first frame, because the manager picks its identifiers
        // when it starts.
        m.platform = c.platform;
        m.IsTest = c.test;
        m.TestBanner = "test-banner";
        m.TestInsterstitial = "test-inter";
        m.Android_AppId = "and-app";
        m.Android_Banner = "and-banner";
        m.Android_Interstitial = "and-inter";
        m.iOS_AppId = "ios-app";
        m.iOS_Banner = "ios-banner";
        m.iOS_Interstitial = "ios-inter";
        engine->RunFrame();
        // All rows run the same checks, so the trace tells which one failed, by platform number
        // and mode.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.platform)) + (c.test ? " test" : ""));
        EXPECT_EQ(engine->ads().appId(), c.appId);
        EXPECT_EQ(m.currentBannerId(), c.banner);
        EXPECT_EQ(m.currentInterstitialId(), c.interstitial);
        EXPECT_EQ(m.banner()->unitId, c.banner);
        EXPECT_EQ(m.interstitial()->unitId, c.interstitial);
        EXPECT_EQ(engine->log().Contains("Platform not support"), c.unsupported);
    }
}

// With no manager present, Instance returns null and logs it. Of two managers the one created
// first survives the frame. A manager that starts here writes the platform line, so finding it
// once proves that the duplicate went away before starting.
TEST(AdsSingleton, ADuplicateDestroysItselfAndTouchesNoAds) {
    auto engine = test::MakeEngine();
    EXPECT_EQ(AdmobAdsManager::Instance(*engine), nullptr);
    EXPECT_TRUE(engine->log().Contains("AdmobAdsManager cannot be found"));
    auto& first = engine->CreateObject("Ads1").AddComponent<AdmobAdsManager>();
    engine->CreateObject("Ads2").AddComponent<AdmobAdsManager>();
    engine->RunFrame();
    EXPECT_EQ(engine->CountAll<AdmobAdsManager>(), 1u);
    EXPECT_EQ(AdmobAdsManager::Instance(*engine), &first);
    const auto& log = engine->log().All();
    EXPECT_EQ(std::count(log.begin(), log.end(), "Platform not support"), 1) << "only the instance starts";
    // Once the instance is gone, a new one is found.
    engine->Destroy(&first.gameObject());
    engine->RunFrame();
    auto& next = engine->CreateObject("Ads3").AddComponent<AdmobAdsManager>();
    EXPECT_EQ(AdmobAdsManager::Instance(*engine), &next);
}

// The rating prompt on returning to the map: the levels started in this run, the interval, and
// whether the player has rated already.
struct RateCase {
    // Also becomes the test's suffix, so keep it unique and made of letters and digits.
    const char* name;
    int every;
    int rated;
    std::vector<int> shownAfter; // levels started when the prompt shows, among the first 7
};

class RatePrompt : public ProfileFixture, public ::testing::WithParamInterface<RateCase> {};

// Each round starts a level and returns to the map, which is where the prompt may appear. With an
// interval of 3, rounds 1 and 2 stay quiet, 3 shows it, and 6 shows it again; the seventh is
// quiet, giving {3, 6}.
TEST_P(RatePrompt, ShowsOnTheMapAtItsInterval) {
    const RateCase& c = GetParam();
    WriteLevel(1, kLevel);
    Run("pref set OpenLevel int 1\npref set Rated int " + std::to_string(c.rated) + "\nframes 1");
    profile().ShowRateEvery = c.every;
    Object* rate = engine->FindRoot("CanvasGlobal")->Find("Rate");
    ASSERT_NE(rate, nullptr);
    std::vector<int> shownAfter;
    for (int started = 1; started <= 7; ++started) {
        lm().gameStatus(GameState::PrepareGame);
        EXPECT_FALSE(rate->activeSelf());
        lm().gameStatus(GameState::Map);
        if (rate->activeSelf()) shownAfter.push_back(started);
        // Puts the prompt away by hand. Left open after round 3, it would fail the hidden check at
        // the start of round 4.
        rate->SetActive(false);
    }
    EXPECT_EQ(shownAfter, c.shownAfter);
}

// An interval of 0 turns the prompt off, and a stored rating silences it even at an interval that
// would otherwise show it twice.
INSTANTIATE_TEST_SUITE_P(Cases, RatePrompt,
                         ::testing::Values(RateCase{"Never", 0, 0, {}}, RateCase{"EveryThird", 3, 0, {3, 6}},
                                           RateCase{"AlreadyRated", 3, 1, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Ads, FollowingTheRatingLinkOpensTheStorePageAndEndsThePrompt) {
    WriteLevel(1, kLevel);
    Run("pref set OpenLevel int 1\nframes 1");
    // With an interval of 1 every return to the map would prompt, so the silence at the end of the
    // test can come only from the stored rating.
    profile().ShowRateEvery = 1;
    lm().gameStatus(GameState::PrepareGame);
    lm().gameStatus(GameState::Map);
    Object* rate = engine->FindRoot("CanvasGlobal")->Find("Rate");
    ASSERT_TRUE(rate->activeSelf());
    Run("frames 30");
    // Calls the handler that BuildRatePopup installed, which opens the link first and then closes
    // the popup.
    rate->Find("Image/RateButton")->GetComponent<Button>()->onClick();
    EXPECT_EQ(engine->app().openedUrls(), std::vector<std::string>{profile().RateURL});
    EXPECT_EQ(Disk().GetInt("Rated"), 1);
    EXPECT_FALSE(rate->activeSelf());
    lm().gameStatus(GameState::PrepareGame);
    lm().gameStatus(GameState::Map);
    EXPECT_FALSE(rate->activeSelf());
}

// The reward step of a watched rewarded video, by the reward the popup chose.
TEST_F(Ads, ARewardForLivesRefillsThemShowsTheHeartAndClosesTheLifeShop) {
    Run("pref set Lauched int 1\npref set Lifes int 2\npref set Gems int 10\nframes 1");
    Object& global = *engine->FindRoot("CanvasGlobal");
    global.Find("LiveShop")->SetActive(true);
    // Choose the reward before calling CheckRewardedAds, which reads it to decide what to give.
    // The call stands in for a video watched to its end.
    profile().currentReward = RewardedAdsType::GetLifes;
    profile().CheckRewardedAds();
    EXPECT_EQ(Disk().GetInt("Lifes"), 5);
    EXPECT_FALSE(global.Find("LiveShop")->activeSelf());
    ASSERT_TRUE(global.Find("Reward")->activeSelf());
    // The popup's pictures are numbered the other way round from RewardedAdsType: the gem is 0 and
    // the heart 1, while GetLifes is 0 and GetGems is 1. The enumeration's number therefore cannot
    // serve as the picture's index.
    EXPECT_EQ(global.Find("Reward/Image/Icon")->GetComponent<Image>()->sprite, Sprite{"icon_life"});
    EXPECT_EQ(InitScript::Gems, 10);
}

TEST_F(Ads, ARewardForGemsAddsTheRewardedGemsAndClosesTheGemShop) {
    Run("pref set Lauched int 1\npref set Lifes int 2\npref set Gems int 10\nframes 1");
    Object& global = *engine->FindRoot("CanvasGlobal");
    global.Find("GemsShop")->SetActive(true);
    profile().currentReward = RewardedAdsType::GetGems;
    profile().CheckRewardedAds();
    // Ten gems plus the reward of 5; the lives stay at 2, as the gems did in the lives case.
    EXPECT_EQ(Disk().GetInt("Gems"), 15);
    EXPECT_FALSE(global.Find("GemsShop")->activeSelf());
    ASSERT_TRUE(global.Find("Reward")->activeSelf());
    EXPECT_EQ(global.Find("Reward/Image/Icon")->GetComponent<Image>()->sprite, Sprite{"icon_gem"});
    EXPECT_EQ(InitScript::lifes(), 2);
}

TEST_F(Ads, ARewardToGoOnContinuesTheFailedLevel) {
    WriteLevel(1, kLevel);
    PlayLevel(1);
    // Starting from 0 makes the limit after the reward exactly ExtraFailedMoves, and the state
    // returns from PreFailed to Playing within the same call.
    lm().Limit = 0;
    lm().gameStatus(GameState::PreFailed);
    Run("frames 30");
    profile().currentReward = RewardedAdsType::GetGoOn;
    profile().CheckRewardedAds();
    EXPECT_EQ(lm().Limit, lm().ExtraFailedMoves);
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
}

} // namespace
} // namespace mb

// The profile on the real scene: first launch and later starts, the life, gem, boost and star
// operations with what reaches the disk, saving on the way out, and the level choice.
#include "profile/ProfileFixture.h"

#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"
#include "map/LevelsMap.h"
#include "platform/UI.h"
#include "profile/Offlineleadboard.h"

#include <functional>

namespace mb {
namespace {

using test::ProfileFixture;

// Drives the player's profile through a running game and compares three views of it: the
// class-wide values of InitScript, the engine's live settings, and a store freshly opened from the
// data folder. Most tests seed stored values with "pref set" script lines, let the scene wake on
// them, act on the profile or raise a map event, and then read the results back. The live settings
// can be ahead of the disk until something flushes them, so which of the two a check reads is part
// of what it proves. Since InitScript's values and the LevelSelected event are static, they
// outlive a single engine.
class Profile : public ProfileFixture {};

TEST_F(Profile, FirstLaunchWritesTheDefaultsOnceAndASecondStartReadsWhatWasStored) {
    StartScene();
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_EQ(InitScript::Gems, 20);
    // No frame has run yet, so the defaults must have reached the disk while the scene was waking.
    // The fallback of -1 matches none of them, so a key that was never written fails.
    SettingsStore disk = Disk();
    for (auto [key, value] :
         {std::pair{"Lauched", 1}, {"Lifes", 5}, {"Gems", 20}, {"Music", 1}, {"Sound", 1}})
        EXPECT_EQ(disk.GetInt(key, -1), value) << key;
    EXPECT_EQ(SoundBase::Instance->volume(), 1);
    EXPECT_EQ(MusicBase::Instance->source->volume, 1);

    // 20 - 13 leaves 7 gems and 5 - 2 leaves 3 lives. Both differ from the defaults, so a second
    // start that wrote the defaults again would show.
    profile().SpendGems(13);
    profile().SpendLife(2);
    engine->settings().SetInt("Music", 0);
    // Music was changed in the settings directly and not through the profile, so the test flushes
    // it itself.
    engine->settings().Flush();
    Restart();
    StartScene();
    EXPECT_EQ(InitScript::lifes(), 3);
    EXPECT_EQ(InitScript::Gems, 7);
    EXPECT_EQ(engine->settings().GetInt("Music", -1), 0) << "a second start writes no defaults";
    // Music was stored as 0 and Sound left at 1, so the two volumes also prove that each player
    // reads its own key.
    EXPECT_EQ(MusicBase::Instance->source->volume, 0);
    EXPECT_EQ(SoundBase::Instance->volume(), 1);
}

TEST_F(Profile, EveryPopupUnderCanvasGlobalStartsClosed) {
    StartScene();
    Object* global = engine->FindRoot("CanvasGlobal");
    ASSERT_NE(global, nullptr);
    // Without children the loop below would check nothing and still pass.
    ASSERT_GT(global->childCount(), 0u);
    for (Object* popup : global->children())
        EXPECT_FALSE(popup->activeSelf()) << popup->name;
}

TEST_F(Profile, StartUpLogsTheExitMomentThenInitialisesTheAds) {
    Run("pref set DateOfExit string 01/01/2030 11:00:00\nframes 1");
    const auto& log = engine->log().All();
    // Gives the index of the first equal line, or the log's size when there is none. A missing
    // exit moment therefore fails the first comparison, and a missing "initAdmob" fails the
    // second, because no index can be size + 1.
    auto at = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) - log.begin(); };
    EXPECT_LT(at("01/01/2030 11:00:00"), at("initAdmob"));
    EXPECT_EQ(at("initAdmob") + 1, at("admob inited -------------"));
}

// Each row starts from stored lives and gems, runs one operation, and names what must be in
// memory and on disk afterwards (every change of lives or gems is flushed at once).
struct EconomyCase {
    // Becomes the suffix of the test's name through the generator at the end of the suite, so it
    // must be unique and hold only letters, digits and underscores.
    const char* name;
    int lifes, gems;
    // Runs on the profile after the scene has woken, and may hold expectations of its own about
    // the states in between.
    std::function<void(InitScript&)> op;
    int lifesAfter, gemsAfter;
};

class Economy : public ProfileFixture, public ::testing::WithParamInterface<EconomyCase> {};

TEST_P(Economy, ChangesAreStoredAndFlushedAtOnce) {
    const EconomyCase& c = GetParam();
    // With Lauched already 1 the start counts as a later one, so the first-launch defaults of 5
    // and 20 don't replace the row's numbers.
    Run("pref set Lauched int 1\npref set Lifes int " + std::to_string(c.lifes) + "\npref set Gems int " +
        std::to_string(c.gems) + "\nframes 1");
    c.op(profile());
    EXPECT_EQ(InitScript::lifes(), c.lifesAfter);
    EXPECT_EQ(InitScript::Gems, c.gemsAfter);
    SettingsStore disk = Disk();
    // The fallback must be a number no row expects. Gems may go below zero, as in the row that
    // ends at 10 - 12 = -2, so a small negative number would be a poor choice.
    EXPECT_EQ(disk.GetInt("Lifes", -99), c.lifesAfter);
    EXPECT_EQ(disk.GetInt("Gems", -99), c.gemsAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Economy,
    ::testing::Values(
        EconomyCase{"AddLifeStopsAtTheCap", 4, 20, [](InitScript& p) { p.AddLife(3); }, 5, 20},
        EconomyCase{"AddLifeBelowTheCap", 1, 20, [](InitScript& p) { p.AddLife(2); }, 3, 20},
        EconomyCase{"SpendLifeToZeroRefillsAtOnce", 1, 20, [](InitScript& p) { p.SpendLife(1); }, 5, 20},
        EconomyCase{"SpendLifeWithNoLivesDoesNothing", 0, 20, [](InitScript& p) { p.SpendLife(1); }, 0, 20},
        EconomyCase{"SpendLife", 4, 20, [](InitScript& p) { p.SpendLife(1); }, 3, 20},
        EconomyCase{"GetLifeClampsAndStores", 9, 20, [](InitScript& p) { EXPECT_EQ(p.GetLife(), 5); }, 5, 20},
        EconomyCase{"RestoreLifes", 2, 20, [](InitScript& p) { p.RestoreLifes(); }, 5, 20},
        EconomyCase{"AddGems", 5, 20, [](InitScript& p) { p.AddGems(15); }, 5, 35},
        EconomyCase{"SpendGemsIsNotClamped", 5, 10, [](InitScript& p) { p.SpendGems(12); }, 5, -2},
        EconomyCase{"PurchaseSuccededCreditsThePendingGems", 5, 10,
                    [](InitScript& p) {
                        // 10 gems plus the 40 waiting give 50. The waiting count must drop to 0,
                        // or the same purchase could be credited again.
                        InitScript::waitedPurchaseGems = 40;
                        p.PurchaseSucceded();
                        EXPECT_EQ(InitScript::waitedPurchaseGems, 0);
                    },
                    5, 50},
        // A won level gives back the life its play cost: 4 -> 3 at the charge, 4 after the win; with
        // 1 life the charge refills to 5 and the win keeps 5.
        EconomyCase{"PlayThenWinFromFour", 4, 20,
                    [](InitScript& p) {
                        p.SpendLife(1);
                        // Looks at the middle state because an operation that neither charged nor
                        // gave back a life would also end at 4.
                        EXPECT_EQ(InitScript::lifes(), 3);
                        p.AddLife(1);
                    },
                    4, 20},
        EconomyCase{"PlayThenWinFromOne", 1, 20,
                    [](InitScript& p) {
                        p.SpendLife(1);
                        p.AddLife(1);
                    },
                    5, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Profile, SpendingGemsPlaysTheCashClip) {
    Run("frames 1");
    // Throws away what the start has played, so the list taken below holds only the sounds of the
    // spending.
    engine->TakeNewSounds();
    profile().SpendGems(1);
    auto sounds = engine->TakeNewSounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name, "cash");
}

TEST_F(Profile, BoostStockIsSetNotAddedAndSpendingHasNoFloor) {
    Run("pref set Bomb int 2\nframes 1");
    // The stock was 2 and 3 are bought: the result is 3, where adding would give 5.
    profile().BuyBoost(BoostType::Bomb, 30, 3);
    EXPECT_EQ(Disk().GetInt("Bomb", -99), 3);
    // Stripes has no stored value and counts as 0, so one spend stores -1.
    profile().SpendBoost(BoostType::Stripes);
    EXPECT_EQ(Disk().GetInt("Stripes", -99), -1);
    // None stands for no boost. Neither buying nor spending it may leave a key behind, which is
    // why the check asks for the key and not for a value.
    profile().BuyBoost(BoostType::None, 0, 4);
    profile().SpendBoost(BoostType::None);
    EXPECT_FALSE(engine->settings().HasKey("None"));
    // Every boost's key is its type's name.
    for (auto [type, key] : {std::pair{BoostType::ExtraMoves, "ExtraMoves"},
                             {BoostType::Packages, "Packages"},
                             {BoostType::ExtraTime, "ExtraTime"},
                             {BoostType::Colorful_bomb, "Colorful_bomb"},
                             {BoostType::Hand, "Hand"},
                             {BoostType::Random_color, "Random_color"}}) {
        profile().BuyBoost(type, 10, 2);
        EXPECT_EQ(Disk().GetInt(key, -99), 2) << key;
        EXPECT_EQ(profile().BoostStock(type), 2) << key;
    }
}

// Star keys pad the level to at least three digits, so 7 becomes 007 while 1234 keeps its four;
// score keys don't pad. Progress is looked up by these exact strings, so changing either form
// would hide what players have already stored.
TEST_F(Profile, KeyForms) {
    for (auto [level, key] : {std::pair{5, "Level.005.StarsCount"},
                              {7, "Level.007.StarsCount"},
                              {120, "Level.120.StarsCount"},
                              {1234, "Level.1234.StarsCount"}})
        EXPECT_EQ(InitScript::GetLevelKey(level), key);
    EXPECT_EQ(InitScript::ScoreKey(7), "Score7");
    EXPECT_EQ(InitScript::ScoreKey(120), "Score120");
}

TEST_F(Profile, StarsAreStoredAsGivenWithALogLineAndNoFlush) {
    Run("pref set Level.004.StarsCount int 3\nframes 1");
    profile().SaveLevelStarsCount(4, 1);
    EXPECT_EQ(engine->settings().GetInt("Level.004.StarsCount"), 1) << "no maximum is taken";
    EXPECT_TRUE(engine->log().Contains("Stars count 1 of level 4 saved."));
    // The live settings already hold 1 while the disk still holds 3, so a crash at this point
    // would lose the new stars.
    EXPECT_EQ(Disk().GetInt("Level.004.StarsCount"), 3) << "stars wait for the next flush";
    // Adding gems flushes the whole store, which carries the waiting star count to disk with it.
    profile().AddGems(1);
    EXPECT_EQ(Disk().GetInt("Level.004.StarsCount"), 1);
}

// Pause and quit store the countdown only when it is running; shutdown stores it always.
TEST_F(Profile, SavingOnTheWayOut) {
    // The stored countdown of 42 is a marker: it shows whether the pause below wrote over it.
    Run("pref set Lauched int 1\npref set Lifes int 3\npref set RestLifeTimer float 42\nframes 1");
    InitScript::lifes(2);
    InitScript::RestLifeTimer = 0;
    // The clock is set to a fixed moment so that the stored exit date can be compared as exact
    // text.
    Run("clock set 01/02/2030 08:30:00\npause");
    SettingsStore disk = Disk();
    EXPECT_EQ(disk.GetFloat("RestLifeTimer", -1), 42) << "a countdown of 0 leaves the stored one";
    EXPECT_EQ(disk.GetInt("Lifes"), 2);
    EXPECT_EQ(disk.GetString("DateOfExit"), "01/02/2030 08:30:00");

    Run("resume");
    InitScript::RestLifeTimer = 300;
    Run("clock set 01/02/2030 09:00:00");
    // The engine stays alive after this call, so the changes made further down can only reach the
    // disk through Shutdown.
    engine->NotifyQuit();
    disk = Disk();
    EXPECT_EQ(disk.GetFloat("RestLifeTimer", -1), 300);
    EXPECT_EQ(disk.GetString("DateOfExit"), "01/02/2030 09:00:00");

    // The quit has just stored 300. Unlike the pause, shutdown must replace a stored countdown
    // even with 0.
    InitScript::RestLifeTimer = 0;
    InitScript::lifes(1);
    engine->Shutdown();
    disk = Disk();
    EXPECT_EQ(disk.GetFloat("RestLifeTimer", -1), 0) << "shutdown stores the countdown always";
    EXPECT_EQ(disk.GetInt("Lifes"), 1);
    // The event is static and outlives the engine. A subscription left behind would call into the
    // profile of a finished game when the next one raises it.
    EXPECT_EQ(LevelsMap::LevelSelected.size(), 0u) << "the profile unsubscribed";
}

TEST_F(Profile, ResumingSavesNothing) {
    Run("frames 1\npause");
    std::string stored = Disk().GetString("DateOfExit");
    // The clock moves on first, so a save made on resuming would store a different moment and be
    // noticed.
    Run("clock +600\nresume");
    EXPECT_EQ(Disk().GetString("DateOfExit"), stored);
}

class LevelChoice : public ProfileFixture {
protected:
    // The popups the choice looks at, for a scene whose popups have not been authored yet.
    Object& PopupNamed(const std::string& name) {
        Object* global = engine->FindRoot("CanvasGlobal");
        if (Object* p = global->Find(name)) return *p;
        Object& p = engine->CreateObject(name, global);
        // Created hidden, because a showing popup with one of these names makes the profile ignore
        // the choice.
        p.SetActive(false);
        return p;
    }
    // Raises the map's event directly, so no marker has to exist or be tapped.
    void Choose(int level) { LevelsMap::LevelSelected.Raise(LevelReachedEventArgs(level)); }
};

TEST_F(LevelChoice, StoresTheLevelLoadsItAndOpensThePrePlayPopup) {
    WriteLevel(3, "SIZE 5/4\nLIMIT 0/17\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n");
    Run("frames 1");
    Object& menuPlay = PopupNamed("MenuPlay");
    Choose(3);
    EXPECT_EQ(Disk().GetInt("OpenLevel"), 3);
    EXPECT_EQ(InitScript::openLevel, 3);
    EXPECT_EQ(lm().currentLevel, 3);
    // 17 comes from the LIMIT line of the level file, which proves the level was really loaded and
    // not just its number recorded.
    EXPECT_EQ(lm().Limit, 17);
    EXPECT_TRUE(menuPlay.activeSelf());
    EXPECT_EQ(InitScript::lifes(), 5) << "choosing costs no life";
}

TEST_F(LevelChoice, IsIgnoredWhileAShopOrThePrePlayPopupIsShowing) {
    Run("pref set OpenLevel int 2\nframes 1");
    for (const char* name : {"LiveShop", "GemsShop", "MenuPlay"}) {
        Object& popup = PopupNamed(name);
        popup.SetActive(true);
        Choose(6);
        EXPECT_EQ(engine->settings().GetInt("OpenLevel"), 2) << name;
        EXPECT_NE(InitScript::openLevel, 6) << name;
        // Hidden again so that the next pass tests its own popup alone.
        popup.SetActive(false);
    }
}

TEST_F(LevelChoice, IsIgnoredWhenThePointerIsOverTheInterface) {
    Run("pref set OpenLevel int 2\nframes 1");
    Object& global = *engine->FindRoot("CanvasGlobal");
    Object& cover = scene::UiObject(*engine, global, "Cover", 0, 0, 720, 1280);
    cover.AddComponent<Image>();
    // The cover measures 720 by 1280 and the pointer goes to half of each, 360 and 640, so it
    // rests on the image.
    engine->input().PointerMove({360, 640});
    Run("frames 1");
    Choose(6);
    EXPECT_EQ(engine->settings().GetInt("OpenLevel"), 2);
}

TEST_F(Profile, DeveloperKeyUGivesOneStarToEveryMarkerButTheLast) {
    for (int i = 1; i <= 4; ++i)
        WriteLevel(i, "SIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n");
    Run("frames 1");
    // The checks below take marker 4 to be the last, which holds only if the four level files gave
    // exactly four markers.
    ASSERT_EQ(engine->Find("Levels")->childCount(), 4u) << "one marker per level";
    Run("key U");
    EXPECT_TRUE(engine->log().Contains("11"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(engine->settings().GetInt(InitScript::GetLevelKey(i)), 1) << i;
    EXPECT_FALSE(engine->settings().HasKey(InitScript::GetLevelKey(4)));
}

TEST_F(Profile, BestScoreLabelShowsTheChosenLevelsBestWhileShown) {
    Run("pref set OpenLevel int 7\npref set Score7 int 1234\nframes 1");
    Object& parent = engine->CreateObject("Holder");
    // The label is built under a hidden parent, so the first showing happens at a moment the test
    // chooses.
    parent.SetActive(false);
    Object& board = scene::BestScoreLabel(*engine, parent, 0, 0);
    Text* score = board.Find("Slot/Score")->GetComponent<Text>();
    parent.SetActive(true);
    EXPECT_EQ(score->text, "1234");
    EXPECT_EQ(board.GetComponent<Offlineleadboard>()->label, score);
    parent.SetActive(false);
    EXPECT_EQ(score->text, "");
    // Level 8 has no stored score. Seeing "0" instead of 1234 shows that the label reads the
    // chosen level again each time it is shown.
    engine->settings().SetInt("OpenLevel", 8);
    parent.SetActive(true);
    EXPECT_EQ(score->text, "0") << "a level never won";
}

// The whole game's table of stored keys and their kinds: after a session that writes every key
// the profile owns, each stored value has the kind of its row.
TEST_F(Profile, EveryStoredKeyHasTheKindOfItsRow) {
    // Seeded by hand so that the table's OpenLevelTest row has a value to check.
    Run("pref set OpenLevelTest int 0\nframes 1");
    LevelsMap::LevelSelected.Raise(LevelReachedEventArgs(3));
    profile().SaveLevelStarsCount(3, 2);
    // Covers the eight boosts by number. A ninth would need a higher bound here and a row in the
    // table.
    for (int b = 0; b < 8; ++b)
        profile().BuyBoost(static_cast<BoostType>(b), 0, 1);
    Object* rate = engine->FindRoot("CanvasGlobal")->Find("Rate");
    rate->SetActive(true);
    rate->Find("Image/RateButton")->GetComponent<Button>()->onClick();
    // Pausing skips a countdown of 0, so it must be running for this session to store it. The same
    // pause flushes the stars saved above.
    InitScript::RestLifeTimer = 12.5f;
    Run("pause");
    using Kind = SettingsStore::Kind;
    const std::pair<const char*, Kind> table[] = {{"Lauched", Kind::Int},
                                                  {"Lifes", Kind::Int},
                                                  {"Gems", Kind::Int},
                                                  {"Music", Kind::Int},
                                                  {"Sound", Kind::Int},
                                                  {"RestLifeTimer", Kind::Float},
                                                  {"DateOfExit", Kind::String},
                                                  {"OpenLevel", Kind::Int},
                                                  {"OpenLevelTest", Kind::Int},
                                                  {"Rated", Kind::Int},
                                                  {"ExtraMoves", Kind::Int},
                                                  {"Packages", Kind::Int},
                                                  {"Stripes", Kind::Int},
                                                  {"ExtraTime", Kind::Int},
                                                  {"Bomb", Kind::Int},
                                                  {"Colorful_bomb", Kind::Int},
                                                  {"Hand", Kind::Int},
                                                  {"Random_color", Kind::Int},
                                                  {"Level.003.StarsCount", Kind::Int}};
    SettingsStore disk = Disk();
    for (auto [key, kind] : table) {
        auto it = disk.Entries().find(key);
        // Stops the test here when a key is missing, since the next line would otherwise read
        // through the end iterator.
        ASSERT_NE(it, disk.Entries().end()) << key;
        EXPECT_EQ(it->second.kind, kind) << key;
    }
    // Every row has been found by now, so equal sizes leave no room for an extra key. Whoever adds
    // a stored key that this session writes must add its row.
    EXPECT_EQ(disk.Entries().size(), std::size(table)) << "no key outside the table";
}

} // namespace
} // namespace mb

// Popups on the real scene: what each shows, what its opening end does, how it closes, and where
// the game state goes.
#include "flow/MenusFixture.h"

#include "ads_audio/SoundBase.h"
#include "flow/PrePlay.h"
#include "flow/Tutorial.h"

namespace mb {
namespace {

using Menus = test::MenusFixture;

// Each stored count runs on a scene of its own, and star i must show exactly when i <= stored.
// With 2 stored, stars 1 and 2 are shown and star 3 is hidden; 0 and 3 cover both ends of the
// range.
TEST_F(Menus, PrePlayStarsShowTheStoredCountOfTheChosenLevel) {
    for (int stored : {0, 2, 3}) {
        Make(1);
        // The preference key pads the level number to three digits, so level 4 is stored under
        // 004. The line runs before the scene starts, as StartOnMap puts its argument ahead of the
        // first frames.
        StartOnMap("pref set Level.004.StarsCount int " + std::to_string(stored));
        ChooseLevel(4);
        ASSERT_TRUE(Showing("MenuPlay"));
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(ElementShown("MenuPlay", "Image/Star" + std::to_string(i)), i <= stored)
                << "star " << i << " with " << stored << " stored";
    }
}

// "Collect the pieces shown" shows them: the map's pre-play popup lists each kind of piece with
// its count, and the level as its file set it is left alone.
TEST_F(Menus, PrePlayOnTheMapShowsThePiecesTheGoalNames) {
    // Null in icon1 as well means that the level has no goal to show, as in the score row.
    struct Case {
        const char* name;
        const char* goal;
        const char* icon1;
        const char* count1;
        const char* icon2; // null: the second goal hidden
        const char* count2;
    };
    // This tail is shared by the rows; the MODE and COLLECT lines of a row go in front of it to
    // make the level text.
    const char* size = "SIZE 5/4\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 500/1000/1500\n";
    for (const Case& c : {
             // Colours count from 1 in the level file but from 0 in the sprite names, so COLLECT
             // ITEMS 1/4 shows item0 and item3. When both slots name one colour their counts add
             // up: 2/1 of colour 5 becomes a single item4 with 3. Ingredient sprites keep the
             // file's number.
             Case{"two colours", "MODE 1\nCOLLECT COUNT 12/7\nCOLLECT ITEMS 1/4\n", "item0", "12", "item3",
                  "7"},
             Case{"one colour in both slots", "MODE 1\nCOLLECT COUNT 2/1\nCOLLECT ITEMS 5/5\n", "item4", "3",
                  nullptr, nullptr},
             Case{"ingredients", "MODE 2\nCOLLECT COUNT 1/2\nCOLLECT ITEMS 1/2\n", "icon_ingredient1", "1",
                  "icon_ingredient2", "2"},
             Case{"a score level shows none", "MODE 0\n", nullptr, nullptr, nullptr, nullptr},
         }) {
        SCOPED_TRACE(c.name);
        Make(1);
        // Replaces the plain score level that SetUp wrote under number 2, and does so before the
        // map starts.
        WriteLevel(2, std::string(c.goal) + size);
        StartOnMap();
        ChooseLevel(2);
        ASSERT_TRUE(Showing("MenuPlay"));
        auto counts = lm().ingrCountTarget;
        const char* icons[] = {c.icon1, c.icon2};
        const char* numbers[] = {c.count1, c.count2};
        for (int k = 0; k < 2; ++k) {
            std::string goal = "Image/Goal" + std::to_string(k + 1);
            // A fatal check, since the lines below read the icon and count of a goal on the
            // strength of this answer.
            ASSERT_EQ(ElementShown("MenuPlay", goal), icons[k] != nullptr) << goal;
            // A hidden goal has nothing to compare, and its null strings must not reach the string
            // comparisons below.
            if (!icons[k]) continue;
            EXPECT_EQ(Element("MenuPlay", goal + "/Icon").GetComponent<Image>()->sprite.name, icons[k]);
            EXPECT_EQ(TextOf("MenuPlay", goal + "/Count"), numbers[k]);
        }
        // Both kinds side by side, one alone in the middle.
        if (c.icon1 && c.icon2) {
            EXPECT_LT(Element("MenuPlay", "Image/Goal1").localPosition.x,
                      Element("MenuPlay", "Image/Goal2").localPosition.x);
        } else if (c.icon1) {
            // A goal without a partner moves to x = 0, the centre of its parent, instead of
            // staying in the left place it has in a pair.
            EXPECT_EQ(Element("MenuPlay", "Image/Goal1").localPosition.x, 0);
        }
        EXPECT_EQ(lm().ingrCountTarget, counts) << "showing the goal changes nothing of it";
    }
}

// Samples the popup once per frame for three seconds of engine time, noting each change of the
// score label, the time at which each star first shows, and the clips played.
TEST_F(Menus, WinPopupLightsStarsHalfASecondApartAndCountsTheScore) {
    PlayLevel(1);
    LevelManager::Score = 1234;
    lm().stars = 3;
    // Throws away the clips played while the level started, so that the counts at the end cover
    // the win popup alone.
    Sounds();
    lm().gameStatus(GameState::Win);
    // No frame has run since the state changed: entering Win shows the popup at once, with its
    // three stars still hidden.
    ASSERT_TRUE(Showing("MenuComplete"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(ElementShown("MenuComplete", "Image/Star" + std::to_string(i)));

    std::vector<std::string> scores;
    // A value of -1 marks a star not yet seen lit. The loop fills each entry once, so it keeps the
    // first frame of the star and not the latest.
    double lit[3] = {-1, -1, -1};
    std::vector<std::string> sounds;
    double start = engine->time().time;
    while (engine->time().time < start + 3) {
        engine->RunFrame();
        for (auto& s : Sounds())
            sounds.push_back(s);
        std::string shown = TextOf("MenuComplete", "Image/Score");
        // Repeats of the same text are dropped, which leaves the sequence of changes however many
        // frames each number stays up.
        if (scores.empty() || scores.back() != shown) scores.push_back(shown);
        for (int i = 0; i < 3; ++i)
            if (lit[i] < 0 && ElementShown("MenuComplete", "Image/Star" + std::to_string(i + 1)))
                lit[i] = engine->time().time;
    }
    // The label starts at "0" as built; counting then goes 0, 500, 1000 and lands on the score.
    EXPECT_EQ(scores, (std::vector<std::string>{"0", "500", "1000", "1234"}));
    // Stops here if the first star never lit, because the gaps below would then be taken from the
    // -1 marker.
    ASSERT_GT(lit[0], 0);
    // The tolerance is 0.025 s. Lighting is noticed only at the end of a frame, so a measured gap
    // can differ a little from the exact half second.
    EXPECT_NEAR(lit[1] - lit[0], 0.5, 1.5 / 60);
    EXPECT_NEAR(lit[2] - lit[1], 0.5, 1.5 / 60);
    for (const char* s : {"star[0]", "star[1]", "star[2]"})
        EXPECT_EQ(Count(sounds, s), 1) << s;
}

// Both handlers must end in the same place: the Map state, the popup gone, the map's objects
// active and the level's inactive.
TEST_F(Menus, NextAndClosingTheWinPopupBothReturnToTheMap) {
    for (const char* handler : {"Next", "CloseMenu"}) {
        Make(1);
        PlayLevel(1);
        lm().gameStatus(GameState::Win);
        // Gives the popup time to finish opening before one of its handlers is called by name.
        engine->RunFrames(30);
        Run(std::string("ui MenuComplete ") + handler);
        EXPECT_EQ(lm().gameStatus(), GameState::Map) << handler;
        EXPECT_FALSE(Showing("MenuComplete")) << handler;
        EXPECT_TRUE(lm().LevelsMap->activeInHierarchy()) << handler;
        EXPECT_FALSE(lm().Level->activeInHierarchy()) << handler;
    }
}

TEST_F(Menus, BackKeyClosesOnlyThePopupsThatTakeIt) {
    struct Case {
        const char* popup;
        bool closes;
    };
    // The popups marked false wait for a choice of the player, so the key must leave them showing.
    // The check compares Showing with !closes: Settings has to be gone, MenuFailed has to be there
    // still.
    for (Case c : {Case{"GemsShop", true},
                   {"LiveShop", true},
                   {"BoostShop", true},
                   {"Settings", true},
                   {"BoostInfo", true},
                   {"Reward", true},
                   {"MenuPlay", true},
                   {"MenuComplete", false},
                   {"MenuFailed", false},
                   {"Tutorial", false}}) {
        Make(1);
        StartOnMap();
        Open(c.popup);
        Run("key Escape");
        EXPECT_EQ(Showing(c.popup), !c.closes) << c.popup;
        // The key belonged to the popup, whether it closes on it or waits for an answer: the
        // game goes on instead of quitting from the map.
        EXPECT_FALSE(engine->app().quitRequested()) << c.popup;
    }
}

// Counterpart of the test above: with no popup to take the key, the same press on the map asks the
// application to quit.
TEST_F(Menus, BackKeyOnTheBareMapStillQuits) {
    StartOnMap();
    Run("key Escape");
    EXPECT_TRUE(engine->app().quitRequested());
}

// The state when the pause menu finishes opening decides: a move or a reshuffle is held, and
// Resume gives back the state it held.
TEST_F(Menus, PauseTakesEffectInPlayWhenThePopupFinishesOpening) {
    // The first state holds when the popup is shown, the second is set while it is still opening.
    // Resume must give back the second: opened in RegenLevel and switched to Playing on the way,
    // the game returns to Playing.
    struct Case {
        GameState atOpen, beforeFinish;
    };
    for (Case c : {Case{GameState::Playing, GameState::Playing},
                   {GameState::Playing, GameState::RegenLevel},
                   {GameState::RegenLevel, GameState::Playing},
                   {GameState::RegenLevel, GameState::RegenLevel}}) {
        SCOPED_TRACE(std::string(ToString(c.atOpen)) + " then " + std::string(ToString(c.beforeFinish)));
        Make(1);
        PlayLevel(1);
        lm().gameStatus(c.atOpen);
        // Open would not do here, since it runs the whole opening animation and leaves no moment
        // to change the state in between.
        lm().ShowPopup("MenuPause");
        engine->RunFrames(5);
        // Five frames are not enough to finish the opening, so the game must not be paused yet;
        // otherwise the change of state below would come too late to test anything.
        ASSERT_NE(lm().gameStatus(), GameState::Pause);
        lm().gameStatus(c.beforeFinish);
        engine->RunFrames(30);
        EXPECT_EQ(lm().gameStatus(), GameState::Pause);
        // Pausing also stops scaled time, and Resume has to set the scale back to 1 along with the
        // state.
        EXPECT_EQ(engine->time().timeScale, 0);
        Run("ui MenuPause Play");
        EXPECT_EQ(lm().gameStatus(), c.beforeFinish);
        EXPECT_EQ(engine->time().timeScale, 1);
    }
}

TEST_F(Menus, PauseMenuResumesPlayOrLeavesTheLevel) {
    PlayLevel(1);
    // The frames matter as much as the key: Pause is entered when the popup has finished opening,
    // not when the key is pressed.
    Run("key Escape\nframes 30");
    ASSERT_TRUE(Showing("MenuPause"));
    ASSERT_EQ(lm().gameStatus(), GameState::Pause);
    // A tap runs two frames of its own, and it must work while the time scale is 0.
    Tap("MenuPause", "Image/Play");
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_FALSE(Showing("MenuPause"));

    // Leaving through the map button ends the level as lost; its popup then leads to the map.
    Run("key Escape\nframes 30");
    Tap("MenuPause", "Image/Map");
    EXPECT_EQ(engine->time().timeScale, 1);
    EXPECT_EQ(lm().gameStatus(), GameState::GameOver);
    EXPECT_FALSE(Showing("MenuPause"));
    ASSERT_TRUE(Showing("MenuFailed"));
    // MenuFailed was shown by the tap just made, without Open, so its opening needs this wait
    // before its button is tapped.
    engine->RunFrames(30);
    // In this popup the Play button leads back to the map; it does not start the level again.
    Tap("MenuFailed", "Image/Play");
    EXPECT_EQ(lm().gameStatus(), GameState::Map);
    EXPECT_FALSE(Showing("MenuFailed"));
}

// Follows each switch through a full round: off by a tap, reopened, shown in the pause menu, kept
// over a restart, then on again. The mark is the element shown while the switch is off.
TEST_F(Menus, SwitchesAreStoredAndShownTheNextTimeSettingsOpens) {
    struct Case {
        const char* sw;
        const char* mark;
        const char* key;
    };
    for (Case c :
         {Case{"Sound", "Image/Sound/SoundOff", "Sound"}, {"Music", "Image/Music/MusicOff", "Music"}}) {
        Make(1);
        StartOnMap();
        // The map's settings button opens the popup.
        Tap(*lm().LevelsMap->Find("MapButtons/Settings"));
        engine->RunFrames(30);
        ASSERT_TRUE(Showing("Settings"));
        // The switch starts on, so its mark is hidden before the first tap.
        EXPECT_FALSE(ElementShown("Settings", c.mark)) << c.sw;
        Tap("Settings", std::string("Image/") + c.sw);
        EXPECT_EQ(Setting(c.key), 0) << c.sw;
        EXPECT_TRUE(ElementShown("Settings", c.mark)) << c.sw;
        Tap("Settings", "Image/Close");
        EXPECT_FALSE(Showing("Settings"));

        Open("Settings");
        EXPECT_TRUE(ElementShown("Settings", c.mark)) << c.sw;
        // The pause menu reads the same stored switch.
        Open("MenuPause");
        EXPECT_TRUE(ElementShown("MenuPause", c.mark)) << c.sw;

        // And a restart keeps it.
        Make(1);
        StartOnMap();
        Open("Settings");
        EXPECT_TRUE(ElementShown("Settings", c.mark)) << c.sw;
        // A second tap turns the stored 0 back into 1, which leaves the switch on again at the end
        // of its round.
        Tap("Settings", std::string("Image/") + c.sw);
        // Setting answers 0 for a missing key, so a 1 here can come only from a stored value.
        EXPECT_EQ(Setting(c.key), 1) << c.sw;
        EXPECT_FALSE(ElementShown("Settings", c.mark)) << c.sw;
    }
}

// The switch must reach the sound bank itself, and not just the stored setting: volume 0 after the
// first tap, 1 after the second. The state dump has to report the muted volume too.
TEST_F(Menus, SoundSwitchSetsTheBankVolume) {
    StartOnMap();
    Open("Settings");
    Tap("Settings", "Image/Sound");
    EXPECT_EQ(SoundBase::Instance->volume(), 0);
    Run("dump");
    EXPECT_NE(driverOut.str().find("\"soundVolume\":0"), std::string::npos);
    Tap("Settings", "Image/Sound");
    EXPECT_EQ(SoundBase::Instance->volume(), 1);
}

// Walks the popups in playing order: MenuPlay, PrePlay, the level, MenuComplete and the map again.
// A life is spent when Play is tapped, before the level begins.
TEST_F(Menus, RoundTripFromTheMapThroughALevelBackToTheMap) {
    StartOnMap("pref set Level.001.StarsCount int 1");
    ASSERT_EQ(InitScript::lifes(), 5);
    // The player taps the marker of level 2 on the map.
    Run("select 2\nframes 30");
    ASSERT_TRUE(Showing("MenuPlay"));
    Tap("MenuPlay", "Image/Play");
    EXPECT_EQ(InitScript::lifes(), 4);
    EXPECT_FALSE(Showing("MenuPlay"));
    // PrePlay takes over from MenuPlay within the tap's own frames, and it goes away without a tap
    // by the time the game is in Playing.
    EXPECT_TRUE(Showing("PrePlay"));
    Run("state Playing 5");
    EXPECT_FALSE(Showing("PrePlay"));
    EXPECT_EQ(lm().currentLevel, 2);

    // The level is won (the level flow decides that); the win popup takes the player home.
    LevelManager::Score = 1200;
    lm().stars = 2;
    lm().gameStatus(GameState::Win);
    engine->RunFrames(90);
    ASSERT_TRUE(Showing("MenuComplete"));
    Tap("MenuComplete", "Image/Next");
    EXPECT_EQ(lm().gameStatus(), GameState::Map);
    EXPECT_FALSE(Showing("MenuComplete"));
    EXPECT_TRUE(lm().LevelsMap->activeInHierarchy());
    // An empty list proves that no popup of the whole trip was left open behind the map.
    EXPECT_EQ(Popups(), Names{});
    EXPECT_EQ(test::ReadDump(Dump())["music"]["track"].text, "0");
}

// Zero lives do not block Play: the count is refilled to 5 and the level then costs one, so 4
// remain. The live count and the stored one must agree.
TEST_F(Menus, PlayWithNoLivesRestoresFiveThenSpendsOne) {
    StartOnMap("pref set Lauched int 1\npref set Lifes int 0");
    ChooseLevel(1);
    Run("ui MenuPlay Play");
    EXPECT_EQ(InitScript::lifes(), 4);
    EXPECT_EQ(Setting("Lifes"), 4);
    EXPECT_EQ(lm().gameStatus(), GameState::PrepareGame);
}

// The goal mark and the pass mark are judged apart. The pass mark needs the first star's score,
// 500 in the fixture's level, whatever the target is; the goal mark depends on the target.
TEST_F(Menus, FailurePopupMarksTheGoalAndThePassMark) {
    struct Case {
        Target target;
        // These are what is still left to clear or collect, so zero means that the part is done.
        int score, blocks, counter0, counter1;
        bool goal, pass;
    };
    // The first two rows sit on either side of the 500 limit. With BLOCKS, 900 points and 2 blocks
    // left give a pass mark without the goal; 100 points and none left give the reverse. For
    // COLLECT, one piece left in the second counter is enough to miss the goal.
    for (Case c : {Case{Target::SCORE, 499, 0, 0, 0, false, false},
                   {Target::SCORE, 500, 0, 0, 0, true, true},
                   {Target::BLOCKS, 100, 0, 0, 0, true, false},
                   {Target::BLOCKS, 900, 2, 0, 0, false, true},
                   {Target::COLLECT, 0, 0, 0, 0, true, false},
                   {Target::COLLECT, 0, 0, 0, 1, false, false},
                   {Target::INGREDIENT, 700, 0, 3, 0, false, true}}) {
        Make(1);
        PlayLevel(1);
        // The goal is set by hand after the level has started, replacing the score goal of the
        // level file.
        lm().target = c.target;
        lm().TargetBlocks(c.blocks);
        lm().ingrCountTarget = {c.counter0, c.counter1};
        LevelManager::Score = c.score;
        Open("MenuFailed");
        std::string what = std::string(ToString(c.target)) + " score " + std::to_string(c.score);
        // Each line of the popup has a checked and an unchecked picture, and exactly one of the
        // two may show.
        EXPECT_EQ(ElementShown("MenuFailed", "Image/TargetCheck1"), c.goal) << what;
        EXPECT_EQ(ElementShown("MenuFailed", "Image/TargetUnCheck1"), !c.goal) << what;
        EXPECT_EQ(ElementShown("MenuFailed", "Image/TargetCheck2"), c.pass) << what;
        EXPECT_EQ(ElementShown("MenuFailed", "Image/TargetUnCheck2"), !c.pass) << what;
    }
}

// PrePlay picks its panel from the target alone, and for collect goals also arranges the icons.
// Its opening may change the counts: equal colours are merged into the first slot.
TEST_F(Menus, PrePlayPanelsFollowTheGoal) {
    struct Case {
        const char* name;
        Target target;
        std::array<int, 2> counts;
        std::array<CollectItems, 2> colours;
        int blocks;
        const char* panel;
        // Counts expected once the popup is shown. They differ from the input just in the merging
        // row, where 10 and 5 of Item2 become 15 and 0.
        std::array<int, 2> countsAfter;
        bool icon1, icon2;
        // Two icons stand at -73 and 73. An icon left alone moves to 0, while the hidden one keeps
        // its own side, which is why hidden icons have an expected x as well.
        float x1, x2;
    };
    const auto I2 = CollectItems::Item2, I4 = CollectItems::Item4, N = CollectItems::None;
    for (const Case& c : {
             Case{"two colours",
                  Target::COLLECT,
                  {10, 5},
                  {I2, I4},
                  0,
                  "Image/Ingr",
                  {10, 5},
                  true,
                  true,
                  -73.0f,
                  73.0f},
             Case{"same colour merges",
                  Target::COLLECT,
                  {10, 5},
                  {I2, I2},
                  0,
                  "Image/Ingr",
                  {15, 0},
                  true,
                  false,
                  0,
                  73.0f},
             Case{"second slot only",
                  Target::COLLECT,
                  {0, 7},
                  {N, I4},
                  0,
                  "Image/Ingr",
                  {0, 7},
                  false,
                  true,
                  -73.0f,
                  0},
             Case{"blocks",
                  Target::BLOCKS,
                  {0, 0},
                  {N, N},
                  6,
                  "Image/Blocks",
                  {0, 0},
                  true,
                  true,
                  -73.0f,
                  73.0f},
             Case{"score",
                  Target::SCORE,
                  {0, 0},
                  {N, N},
                  0,
                  "Image/ScoreTarget",
                  {0, 0},
                  true,
                  true,
                  -73.0f,
                  73.0f},
             // The panel tells what wins the level, whatever else the board holds.
             Case{"score with block layers on the board",
                  Target::SCORE,
                  {0, 0},
                  {N, N},
                  16,
                  "Image/ScoreTarget",
                  {0, 0},
                  true,
                  true,
                  -73.0f,
                  73.0f},
             Case{"collect with block layers on the board",
                  Target::COLLECT,
                  {5, 0},
                  {I4, N},
                  6,
                  "Image/Ingr",
                  {5, 0},
                  true,
                  false,
                  0,
                  73.0f},
         }) {
        Make(1);
        StartOnMap();
        // The goal is written straight into the manager while the map is up, so a row can combine
        // values without a level file, such as a score target with 16 block layers.
        lm().target = c.target;
        lm().ingrCountTarget = c.counts;
        lm().collectItems = c.colours;
        lm().TargetBlocks(c.blocks);
        lm().Level->SetActive(true);
        // No frames run before the checks: the panels, counts and icon places have to be settled
        // by the time ShowPopup returns.
        ASSERT_TRUE(lm().ShowPopup("PrePlay"));
        for (const char* panel : {"Image/Ingr", "Image/Blocks", "Image/ScoreTarget"})
            EXPECT_EQ(ElementShown("PrePlay", panel), std::string(panel) == c.panel)
                << c.name << ": " << panel;
        EXPECT_EQ(lm().ingrCountTarget, c.countsAfter) << c.name;
        Object& icon1 = Element("PrePlay", "Image/Ingr/Ingr1");
        Object& icon2 = Element("PrePlay", "Image/Ingr/Ingr2");
        EXPECT_EQ(icon1.activeSelf(), c.icon1) << c.name;
        EXPECT_EQ(icon2.activeSelf(), c.icon2) << c.name;
        EXPECT_FLOAT_EQ(icon1.localPosition.x, c.x1) << c.name;
        EXPECT_FLOAT_EQ(icon2.localPosition.x, c.x2) << c.name;
        // One slot of the plate under each goal shown, none empty; on the screen each icon
        // stands in its slot, and both on the plate.
        if (std::string(c.panel) == "Image/Ingr") {
            ScreenRect plate = UIBounds(Element("PrePlay", "Image/Ingr/Plate"));
            for (Object* icon : {&icon1, &icon2}) {
                // The fifth character of the icon's name is its number, so Ingr2 is paired with
                // Slot2.
                Object& slot = Element("PrePlay", "Image/Ingr/Slot" + icon->name.substr(4));
                EXPECT_EQ(slot.activeSelf(), icon->activeSelf()) << c.name << " " << icon->name;
                if (!icon->activeSelf()) continue;
                ScreenRect i = UIBounds(*icon), s = UIBounds(slot);
                // Compares centres on the screen, not local positions, so a shift in any parent
                // counts too; half a unit is allowed for rounding.
                EXPECT_NEAR(i.x + i.w / 2, s.x + s.w / 2, 0.5f) << c.name << " " << icon->name;
                EXPECT_GE(i.x, plate.x) << c.name << " " << icon->name;
                EXPECT_LE(i.x + i.w, plate.x + plate.w) << c.name << " " << icon->name;
            }
        }
    }
}

TEST_F(Menus, HelpPagesStayWithinThePictures) {
    PlayLevel(1);
    Run("key Escape\nframes 30");
    Tap("MenuPause", "Image/Info");
    ASSERT_TRUE(Showing("Tutorial"));
    EXPECT_FALSE(Showing("MenuPause"));
    // Closing the pause menu for the help does not resume play.
    EXPECT_EQ(lm().gameStatus(), GameState::WaitAfterClose);
    // The reference is kept for the rest of the test, so the checks below read the same component
    // while the pages turn.
    auto& t = *Popup("Tutorial").GetComponent<Tutorial>();
    // Back on the first page must stay there and not step below 0.
    Run("frames 30\nui Tutorial Back");
    EXPECT_EQ(t.i, 0);
    // Three steps forward from 0 stop at 2, because there are three pictures. Their names count
    // from 1, so index 2 shows help_page3.
    Run("ui Tutorial Next\nui Tutorial Next\nui Tutorial Next");
    EXPECT_EQ(t.i, 2);
    EXPECT_EQ(t.image->sprite.name, "help_page3");
    EXPECT_EQ(t.image->gameObject().GetComponent<Rect>()->size, (Vector2{600, 500}));
    Run("ui Tutorial Back");
    EXPECT_EQ(t.image->sprite.name, "help_page2");
    // Closing the help is what ends WaitAfterClose and returns the game to Playing.
    Tap("Tutorial", "Image/Play");
    EXPECT_EQ(lm().gameStatus(), GameState::Playing);
    EXPECT_FALSE(Showing("Tutorial"));
}

// The button ignores taps during RegenLevel. This concerns opening the menu only: a menu already
// on its way still pauses in that state.
TEST_F(Menus, PauseButtonWorksOnlyWhilePlaying) {
    PlayLevel(1);
    Object& pause = *lm().Level->Find("Canvas/Pause");
    lm().gameStatus(GameState::RegenLevel);
    Tap(pause);
    EXPECT_FALSE(Showing("MenuPause"));
    lm().gameStatus(GameState::Playing);
    Tap(pause);
    EXPECT_TRUE(Showing("MenuPause"));
}

TEST_F(Menus, OpeningAndClosingSoundsAndTheCardThatShrinksAway) {
    StartOnMap();
    // Empties the list of clips from the start of the scene, so the exact comparisons below see
    // the popup's own sounds.
    Sounds();
    lm().ShowPopup("Settings");
    // Checked before any frame runs, so the opening clip must be started by ShowPopup itself.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"swish[0]"}));
    engine->RunFrames(30);
    Run("ui Settings CloseMenu");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"click", "swish[1]"}));
    // The popup is gone at once; only its bare card shrinks away, then hides itself.
    EXPECT_FALSE(Showing("Settings"));
    // The card hangs under the global canvas and not under the popup, which lets it outlive the
    // popup it stands for.
    Object& card = *engine->FindRoot("CanvasGlobal")->Find("ClosingCard");
    EXPECT_TRUE(card.activeSelf());
    engine->RunFrames(15);
    EXPECT_FALSE(card.activeSelf());
}

TEST_F(Menus, VideoButtonsChooseTheRewardByPopupAndClose) {
    struct Case {
        const char* popup;
        RewardedAdsType reward;
    };
    for (Case c : {Case{"GemsShop", RewardedAdsType::GetGems}, {"LiveShop", RewardedAdsType::GetLifes}}) {
        Make(1);
        StartOnMap("pref set Lauched int 1\npref set Lifes int 2");
        // Starts from a reward that neither shop sets, so a handler that does nothing cannot pass
        // by a leftover value.
        InitScript::Instance->currentReward = RewardedAdsType::GetGoOn;
        Open(c.popup);
        // Videos are not offered: the button stays hidden while the shop shows.
        EXPECT_FALSE(ElementShown(c.popup, "Image/Video")) << c.popup;
        // Called by name, because Tap refuses an object that is hidden.
        Run(std::string("ui ") + c.popup + " ShowAds");
        EXPECT_EQ(InitScript::Instance->currentReward, c.reward) << c.popup;
        EXPECT_FALSE(Showing(c.popup)) << c.popup;
        // The button is hidden only while the shop is up. After closing, its own flag is on again,
        // though it cannot be seen since its popup is inactive.
        EXPECT_TRUE(Element(c.popup, "Image/Video").activeSelf()) << c.popup;
    }
}

TEST_F(Menus, ScreenButtonsOpenTheirPopupsAndSocialButtonsStayHidden) {
    StartOnMap();
    Object& buttons = *lm().LevelsMap->Find("MapButtons");
    EXPECT_FALSE(buttons.Find("FaceBook")->activeSelf());
    EXPECT_FALSE(buttons.Find("Share")->activeSelf());
    Open("MenuPlay");
    Tap("MenuPlay", "Image/Info");
    EXPECT_TRUE(Showing("BoostInfo"));
    // The info popup opens on top of MenuPlay without closing it, so the player can return to the
    // choice.
    EXPECT_TRUE(Showing("MenuPlay"));
    Run("ui BoostInfo CloseMenu\nui MenuPlay BuyGems");
    EXPECT_TRUE(Showing("GemsShop"));
}

TEST_F(Menus, RatingLinkOpensOnceAndIsRemembered) {
    StartOnMap();
    InitScript::Instance->RateURL = "https://example.invalid/moonbrook";
    Open("Reward");
    // Calls the handler on the component directly. Comparing the whole list of opened addresses
    // below also proves that one call opens exactly one.
    Popup("Reward").GetComponent<AnimationManager>()->GoRate();
    EXPECT_EQ(engine->app().openedUrls(), (std::vector<std::string>{"https://example.invalid/moonbrook"}));
    EXPECT_EQ(Setting("Rated"), 1);
}

// The driver gives two different refusals: a popup that is not showing is turned down before its
// handler matters, and a showing one is searched for the handler's name.
TEST_F(Menus, DriverRefusesHandlersOfHiddenPopups) {
    StartOnMap();
    auto err = TryRun("ui GemsShop Buy Pack3");
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("not showing"), std::string::npos) << *err;
    Open("GemsShop");
    err = TryRun("ui GemsShop Fly");
    // Asserted before the text is read, since an empty result holds no message to search.
    ASSERT_TRUE(err);
    EXPECT_NE(err->find("no handler"), std::string::npos) << *err;
}

} // namespace
} // namespace mb

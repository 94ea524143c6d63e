// Head-up counters: each label's text by its name, the moves/time counter's format and alert
// colours with their sounds, the captions and icons, and the labels member of the dump.
#include "FlowFixture.h"

#include "flow/Counter_.h"
#include "flow/HudIcons.h"
#include "platform/Render.h"
#include "profile/RewardIcon.h"

namespace mb {
namespace {

using test::LevelText;

// Checks what the head-up labels and icons show after the game state behind them changes. The
// tests load a level, write values such as Limit or ingrCountTarget straight into the level
// manager, run a frame or more, and then read the text, colour, scale or sprite. The frame matters
// because counters refresh as the game runs, not when a value is set. Sounds() hands over what was
// played since its last call, so each count covers just the stretch before it.
class Counters : public test::FlowTest {
protected:
    Text& Limit() { return *HudText("TopBar/Limit"); }
    bool Alerted() {
        return Limit().color == Counter_::kAlertText && Limit().outlineColor == Counter_::kAlertOutline;
    }
    // Tested on its own rather than as the opposite of Alerted: a label with just one of its two
    // colours switched fails both checks.
    bool Normal() {
        return Limit().color == Counter_::kNormalText && Limit().outlineColor == Counter_::kNormalOutline;
    }
};

TEST_F(Counters, TimeTextHasTwoDigitsForMinutesAndSeconds) {
    // 95 seconds are one minute and 35 seconds, giving "01:35"; 3599 is the last second before a
    // full hour.
    for (auto [secs, text] :
         {std::pair{95, "01:35"}, {5, "00:05"}, {0, "00:00"}, {600, "10:00"}, {3599, "59:59"}})
        EXPECT_EQ(Counter_::TimeText(secs), text);
}

TEST_F(Counters, TimedCounterIsSmallerAndTurnsRedAtThirtySecondsOnlyWhilePlaying) {
    Play(LevelText(0, 4, 4, 1, 200, 100, 200, 300));
    Seconds(30); // the warning waits for 30 s of game time since the label was shown
    lm().gameStatus(GameState::Pause);
    lm().Limit = 95;
    Run("frames 1");
    EXPECT_EQ(Limit().text, "01:35");
    EXPECT_FLOAT_EQ(Limit().gameObject().localScale.x, Counter_::kTimeScale);
    EXPECT_TRUE(Normal());
    // 30 is already within the warning range, so the paused state alone keeps the label normal
    // here.
    lm().Limit = 30;
    Sounds();
    Run("frames 1");
    EXPECT_TRUE(Normal()) << "paused: normal colours";
    lm().gameStatus(GameState::Playing);
    Run("frames 1");
    EXPECT_TRUE(Alerted());
    EXPECT_EQ(Count(Sounds(), "timeOut"), 1);
    auto redFor = [&](int seconds) { // the clock is held at 25 s meanwhile
        for (int i = 0; i < seconds; ++i) {
            // Put back before each second, so the clock stays in the warning range and never runs
            // out during the wait.
            lm().Limit = 25;
            Seconds(1);
        }
    };
    redFor(29);
    EXPECT_EQ(Count(Sounds(), "timeOut"), 0);
    // 29 + 2 = 31 seconds since the first warning, just past the 30-second repeat, so one more
    // sound is due.
    redFor(2);
    EXPECT_EQ(Count(Sounds(), "timeOut"), 1) << "the warning repeats every 30 s";
    lm().gameStatus(GameState::PreFailed);
    Run("frames 1");
    EXPECT_TRUE(Normal()) << "in the continue offer: normal colours";
}

TEST_F(Counters, MovesCounterAlertsOnceAtFiveAndAgainAfterTheContinue) {
    Play(LevelText(0, 4, 4, 0, 6, 100, 200, 300));
    Sounds();
    Run("frames 1");
    EXPECT_EQ(Limit().text, "6");
    EXPECT_FLOAT_EQ(Limit().gameObject().localScale.x, 1);
    EXPECT_TRUE(Normal());
    lm().Limit = 5;
    Run("frames 2");
    EXPECT_TRUE(Alerted());
    // Going from 5 to 4 stays within the alert, so the four frames together give a single sound.
    lm().Limit = 4;
    Run("frames 2");
    EXPECT_EQ(Count(Sounds(), "alert"), 1);
    lm().Limit = 10; // five moves bought
    Run("frames 1");
    EXPECT_TRUE(Normal());
    // The climb to 10 ended the alert, so falling back to 5 sounds it anew.
    lm().Limit = 5;
    Run("frames 1");
    EXPECT_EQ(Count(Sounds(), "alert"), 1);
}

TEST_F(Counters, EachLabelShowsItsValue) {
    // The best score is stored per level as "Score" plus the number, so Score7 belongs to the
    // level 7 started below.
    Run("pref set Score7 int 4321\npref set Gems int 33");
    Play(LevelText(1, 4, 4, 0, 12, 2500, 3000, 4000, "COLLECT COUNT 6/4\nCOLLECT ITEMS 1/2\n"), 7);
    InitScript::Gems = 33;
    InitScript::lifes(4);
    lm().PopupScore(120, {}, 0);
    Run("frames 1");
    struct Case {
        const char* path;
        std::string text;
    };
    for (const Case& c :
         {Case{"TopBar/Score", "120"}, Case{"TopBar/Limit", "12"},
          Case{"TopBar/ingrObject/Ingr1/TargetIngr1", "6"}, Case{"TopBar/ingrObject/Ingr2/TargetIngr2", "4"},
          Case{"Level", "7"}, Case{"BestScore", "Best score:4321"},
          Case{"TargetDescription1", "Collect the pieces shown"}})
        EXPECT_EQ(Label(c.path), c.text) << c.path;
    // Labels that live on other screens read the same values wherever they are placed.
    for (auto [name, text] : {std::pair{"Lifes", "4"},
                              {"Gems", "33"},
                              {"TargetScore", "2500"},
                              {"TargetBlocks", "0"},
                              {"Unknown", "as authored"}}) {
        // The counter chooses its value by the object's name; a name it does not know leaves the
        // authored text alone, as the last case shows.
        Object& o = engine->CreateObject(name, lm().Level->Find("Canvas"));
        o.AddComponent<Rect>();
        o.AddComponent<Text>().text = "as authored";
        o.AddComponent<Counter_>();
        Run("frames 2");
        EXPECT_EQ(o.GetComponent<Text>()->text, text) << name;
    }
}

// A goal slot that is done shows a tick in place of its 0; the count comes back if it rises.
TEST_F(Counters, AFinishedGoalShowsATickInsteadOfItsNumber) {
    Play(LevelText(1, 4, 4, 0, 12, 2500, 3000, 4000, "COLLECT COUNT 6/4\nCOLLECT ITEMS 1/2\n"));
    struct Case {
        std::array<std::int32_t, 2> counts;
        bool tick1, tick2;
    };
    // The cases run in order on one board. The last raises the first goal from 0 to 2, so its tick
    // must go away while the second goal keeps its own.
    for (Case c : {Case{{6, 4}, false, false}, Case{{0, 4}, true, false}, Case{{0, 0}, true, true},
                   Case{{2, 0}, false, true}}) {
        lm().ingrCountTarget = c.counts;
        Run("frames 1");
        for (auto [n, tick] : {std::pair{1, c.tick1}, {2, c.tick2}}) {
            std::string path =
                "TopBar/ingrObject/Ingr" + std::to_string(n) + "/TargetIngr" + std::to_string(n);
            Object* done = Hud(path + "/Done");
            ASSERT_NE(done, nullptr) << path;
            EXPECT_EQ(done->activeSelf(), tick) << path << " at " << c.counts[n - 1];
            // The number is hidden by making it transparent, not by clearing it, so the label's
            // text still reads 0 under the tick.
            EXPECT_EQ(Hud(path)->GetComponent<Text>()->color.a, tick ? 0.0f : 1.0f) << path;
            EXPECT_EQ(Label(path), std::to_string(c.counts[n - 1])) << path;
        }
    }
}

TEST_F(Counters, ScoreGoalTextNamesTheFirstStarAndANewLevelsBestIsZero) {
    Play(LevelText(0, 4, 4, 0, 12, 2500, 3000, 4000), 9);
    // With two %n in the text, both must be replaced by the first star's score, 2500.
    lm().targetDiscriptions[0] = "Get %n points (%n!)";
    Run("frames 1");
    EXPECT_EQ(Label("TargetDescription1"), "Get 2500 points (2500!)");
    EXPECT_EQ(Label("BestScore"), "Best score:0");
    EXPECT_EQ(Label("TopBar/scoreTargetObject/TargetScore"), "2500");
}

TEST_F(Counters, DumpLabelsAreExactlyTheVisibleCounters) {
    Play(LevelText(3, 3, 3, 0, 12, 100, 200, 300, "", "20 10 10\n10 10 10\n10 10 10\n"));
    Run("frames 1");
    std::string d = Dump();
    auto at = d.find("\"labels\":{");
    ASSERT_NE(at, std::string::npos);
    // Cuts from the member's name to its first closing brace. The comparison below is on the whole
    // text, so an extra label or a changed order fails too.
    std::string labels = d.substr(at, d.find('}', at) - at + 1);
    EXPECT_EQ(labels,
              "\"labels\":{\"TargetBlocks\":\"1\",\"Limit\":\"12\",\"Score\":\"0\","
              "\"TargetDescription1\":\"Break all the ice\",\"Level\":\"1\",\"BestScore\":\"Best score:0\","
              "\"Gems\":\"20\"}");
}

TEST_F(Counters, CaptionFollowsTheLimitKindOfTheLevelJustLoaded) {
    Play(LevelText(0, 4, 4, 1, 60, 100, 200, 300));
    // The pointer is used again after the second level loads, so the caption object has to survive
    // the change of level.
    auto* caption = Hud("TopBar/MovesCaption")->GetComponent<Image>();
    EXPECT_EQ(caption->sprite.name, "icon_time");
    Play(LevelText(0, 4, 4, 0, 20, 100, 200, 300), 2);
    EXPECT_EQ(caption->sprite.name, "icon_moves");
}

TEST_F(Counters, MapIconReadsTheGoalAndLimitFromItsMarkersLevelFile) {
    Play(LevelText(0, 3, 3, 0, 20, 100, 200, 300));
    struct Case {
        const char* marker;
        std::string file;
        const char* icon;
    };
    // The time limit wins over the goal: mode 3 would otherwise pick t_blocks, but limit kind 1
    // gives t_time.
    WriteLevel(7, "MODE 3\nLIMIT 1/60\n");
    WriteLevel(8, "MODE 2\nLIMIT 0/20\n");
    // With neither a goal nor a limit in the file, the icon falls back to the score picture.
    WriteLevel(9, "SIZE 3/3\n");
    // Mode 9 has no picture among the five sprites, so the authored one stays.
    WriteLevel(10, "MODE 9\nLIMIT 0/20\n");
    for (const Case& c : {Case{"Level7", "", "t_time"}, Case{"Level8", "", "t_ingr"},
                          Case{"Level9", "", "t_score"}, Case{"Level10", "", "as authored"}}) {
        Object& marker = engine->CreateObject(c.marker);
        Object& iconObj = engine->CreateObject("Icon", &marker);
        iconObj.AddComponent<SpriteRenderer>().sprite = {"as authored"};
        auto& icon = iconObj.AddComponent<MapTargetIcon>();
        icon.targetSprite = {Sprite{"t_score"}, Sprite{"t_collect"}, Sprite{"t_ingr"}, Sprite{"t_blocks"},
                             Sprite{"t_time"}};
        // Switching the object off and on starts the icon's delayed choice again, now that its
        // sprites are filled in.
        iconObj.SetActive(false);
        iconObj.SetActive(true);
        EXPECT_EQ(iconObj.GetComponent<SpriteRenderer>()->sprite.name, "as authored") << "not before 0.1 s";
        Seconds(0.15);
        EXPECT_EQ(iconObj.GetComponent<SpriteRenderer>()->sprite.name, c.icon) << c.marker;
    }
}

TEST_F(Counters, RewardIconShowsThePictureOfTheReward) {
    Play(LevelText(0, 3, 3, 0, 20, 100, 200, 300));
    Object& o = engine->CreateObject("Reward");
    auto& img = o.AddComponent<Image>();
    auto& reward = o.AddComponent<RewardIcon>();
    reward.icon = &img;
    reward.sprites = {Sprite{"icon_gem"}, Sprite{"icon_life"}};
    reward.SetIconSprite(1);
    EXPECT_EQ(img.sprite.name, "icon_life");
    // Index 5 is beyond the two sprites, so the picture set before it stays.
    reward.SetIconSprite(5);
    EXPECT_EQ(img.sprite.name, "icon_life");
}

} // namespace
} // namespace mb

// The life refill timer on the map's counter, with the wall clock moved by the test: catch-up
// after an absence, the countdown frame by frame, the label forms, and the moments of exit.
#include "profile/ProfileFixture.h"

#include "platform/UI.h"
#include "profile/LIFESAddCounter.h"
#include "profile/StoredProfile.h"

#include <gmock/gmock.h>

#include <cmath>

namespace mb {
namespace {

using test::ProfileFixture;

// Headless runs start the wall clock at 01/01/2030 12:00:00; the period is 960 s, the cap 5.
constexpr const char* kNow = "01/01/2030 12:00:00";
constexpr float kFrame = 1.0f / 60;

class LifeTimer : public ProfileFixture {
protected:
    // A returning player: `lifes` lives, a countdown of `rest` s, last seen at `exit`.
    void Profile(int lifes, float rest, const std::string& exit) {
        Run("pref set Lauched int 1\npref set Lifes int " + std::to_string(lifes) +
            "\npref set RestLifeTimer float " + std::to_string(rest) +
            (exit.empty() ? "\npref del DateOfExit" : "\npref set DateOfExit string " + exit));
    }
    std::string Label() {
        auto counters = engine->All<LIFESAddCounter>();
        for (LIFESAddCounter* c : counters)
            if (c->gameObject().activeInHierarchy()) return c->gameObject().GetComponent<Text>()->text;
        ADD_FAILURE() << "no life counter is showing";
        return "";
    }
};

TEST_F(LifeTimer, AnAbsenceShorterThanAllMissingLivesGrantsOneLifeAndRestartsThePeriod) {
    Profile(3, 100, kNow);
    Run("clock +1000\nframes 1");
    EXPECT_EQ(InitScript::lifes(), 4);
    EXPECT_EQ(Disk().GetInt("Lifes"), 4) << "the life is stored at once";
    EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, 960 - kFrame) << "the time beyond one life is lost";
    EXPECT_EQ(Label(), "15:59");
}

TEST_F(LifeTimer, AnAbsenceLongerThanAllMissingLivesRefillsThemAll) {
    Profile(3, 100, kNow);
    Run("clock +2000\nframes 1");
    EXPECT_EQ(InitScript::lifes(), 5);
    EXPECT_EQ(Disk().GetInt("Lifes"), 5);
    EXPECT_EQ(InitScript::RestLifeTimer, 0);
    EXPECT_EQ(Label(), "   Full");
}

TEST_F(LifeTimer, WithFullLivesNothingRunsNothingIsStoredAndTheExitMomentStays) {
    Profile(5, 300, "01/01/2030 11:00:00");
    Run("frames 30");
    EXPECT_EQ(Label(), "   Full");
    EXPECT_EQ(InitScript::RestLifeTimer, 300);
    EXPECT_EQ(InitScript::DateOfExit, "01/01/2030 11:00:00");
    EXPECT_EQ(Disk().GetInt("Lifes"), 5);
}

TEST_F(LifeTimer, ALifeArrivesWhenTheCountdownFallsToOneSecond) {
    Profile(3, 1.2f, kNow);
    StartScene();
    engine->RunFrame(0.3);
    EXPECT_EQ(InitScript::lifes(), 4) << "1.2 - 0.3 = 0.9 is 1 s or less";
    EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, 960);
}

TEST_F(LifeTimer, AnEmptyExitMomentOnlyStartsTheCountdown) {
    Profile(2, 0, "");
    Run("frames 1");
    EXPECT_EQ(InitScript::lifes(), 2);
    EXPECT_EQ(InitScript::DateOfExit, kNow);
    EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, 960 - kFrame);
    EXPECT_EQ(Label(), "15:59");
    Run("frames 60");
    EXPECT_EQ(Label(), "15:58");
}

TEST_F(LifeTimer, AnUnreadableExitMomentCountsAsNowAndIsLogged) {
    Profile(2, 500, "2030-01-01T11:00:00");
    Run("frames 1");
    EXPECT_TRUE(
        engine->log().Contains("DateOfExit \"2030-01-01T11:00:00\" cannot be read; counting from now"));
    EXPECT_EQ(InitScript::lifes(), 2);
    EXPECT_EQ(InitScript::DateOfExit, kNow);
    EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, 500 - kFrame);
}

TEST_F(LifeTimer, AnExitMomentInTheFutureGrowsTheCountdownOnce) {
    Profile(2, 100, "01/01/2030 12:00:50");
    Run("frames 1");
    EXPECT_EQ(InitScript::lifes(), 2);
    EXPECT_FLOAT_EQ(InitScript::RestLifeTimer, 150 - kFrame);
}

TEST_F(LifeTimer, ThePeriodWithHoursShowsThreeFields) {
    Profile(3, 0, "");
    StartScene();
    profile().TotalTimeForRestLifeHours = 1;
    profile().TotalTimeForRestLifeMin = 0;
    profile().TotalTimeForRestLifeSec = 0;
    engine->RunFrame(0.0);
    EXPECT_EQ(Label(), "01:00:00");
    engine->RunFrame(1.0);
    EXPECT_EQ(Label(), "00:59:59");
}

TEST(LifeTimerText, Forms) {
    struct Case {
        float rest;
        bool hours;
        const char* text;
    };
    for (Case c : {Case{959.98f, false, "15:59"},
                   {960, false, "16:00"},
                   {59.99f, false, "00:59"},
                   {0.5f, false, "00:00"},
                   {7200, false, "120:00"}, // minutes are not wrapped
                   {3600, true, "01:00:00"},
                   {3725.5f, true, "01:02:05"},
                   {36000, true, "10:00:00"}})
        EXPECT_EQ(LIFESAddCounter::TimeText(c.rest, c.hours), c.text) << c.rest;
}

TEST_F(LifeTimer, TheBackgroundIsCaughtUpOnReturn) {
    Profile(3, 900, "");
    Run("frames 1\npause");
    EXPECT_EQ(InitScript::DateOfExit, kNow);
    EXPECT_EQ(Disk().GetString("DateOfExit"), kNow);
    Run("clock +500\nresume\nframes 1");
    EXPECT_EQ(InitScript::lifes(), 3);
    EXPECT_NEAR(InitScript::RestLifeTimer, 900 - 500 - 2 * kFrame, 1e-3);
}

TEST_F(LifeTimer, ARestartContinuesTheRefillFromTheStoredMomentOfExit) {
    Profile(3, 0, "");
    Run("frames 60");
    float atQuit = InitScript::RestLifeTimer;
    Run("quit");
    Restart();
    // Closed for 10 minutes: less than the 941 s left, so no life, and the countdown runs on.
    Run("clock +601\nframes 1");
    EXPECT_EQ(InitScript::lifes(), 3);
    EXPECT_NEAR(InitScript::RestLifeTimer, atQuit - 600 - kFrame, 1.01);
}

TEST_F(LifeTimer, TimeSpentInALevelIsCaughtUpWhenTheMapShowsAgain) {
    WriteLevel(1, "SIZE 5/5\nLIMIT 0/20\nCOLOR LIMIT 4\nSTARS 100/200/300\n");
    Profile(3, 700, "");
    PlayLevel(1);
    for (LIFESAddCounter* c : engine->All<LIFESAddCounter>())
        EXPECT_FALSE(c->gameObject().activeInHierarchy()) << "no countdown runs in a level";
    EXPECT_EQ(InitScript::RestLifeTimer, 700);
    Run("clock +400");
    lm().gameStatus(GameState::Map);
    Run("frames 1");
    EXPECT_EQ(InitScript::lifes(), 3);
    // The level took a few seconds to open, plus the 400 s the clock jumped.
    EXPECT_LT(InitScript::RestLifeTimer, 700 - 400);
    EXPECT_GT(InitScript::RestLifeTimer, 700 - 410);
}

// The map's counter and the life shop's show at once: the countdown runs at the speed of real
// time, and a counter that takes over does not count the absence again.
TEST_F(LifeTimer, TwoCountersShowingCountTheTimeOnce) {
    Profile(1, 900, "01/01/2030 11:00:00");
    Run("frames 1");
    ASSERT_EQ(InitScript::lifes(), 2) << "the hour away gave one life";
    Object& shop = engine->CreateObject("Shop");
    scene::LifeCounterLabel(*engine, shop, 0, 0, 200, 60, 30);
    float before = InitScript::RestLifeTimer;
    Run("frames 60");
    EXPECT_NEAR(InitScript::RestLifeTimer, before - 1, 1e-3);
    EXPECT_EQ(Label(), LIFESAddCounter::TimeText(InitScript::RestLifeTimer, false));
    // The map hides while the shop's counter stays: it takes over without a second catch-up.
    engine->Find("LevelsMap")->SetActive(false);
    Run("frames 60");
    EXPECT_EQ(InitScript::lifes(), 2);
    EXPECT_NEAR(InitScript::RestLifeTimer, before - 2, 0.05);
}

// Stored values as a damaged store or a far-off clock leave them: each is brought into its range
// at start-up with one log line, and lives still come back one period later.
struct StoredValue {
    const char* name;
    const char* prefs;     // over a returning player with 3 lives and a countdown of 100 s
    const char* logLine;   // the start-up line that names the value and what is used
    int lifesAfterAPeriod; // after the counter has run one full period and a frame
};

void PrintTo(const StoredValue& c, std::ostream* os) {
    *os << c.name;
}

const StoredValue kStoredValues[] = {
    {"CountdownNaN", "pref set RestLifeTimer float nan",
     "Stored RestLifeTimer nan is outside 0 to 960; 0 is used", 4},
    {"CountdownInfinite", "pref set RestLifeTimer float inf",
     "Stored RestLifeTimer inf is outside 0 to 960; 960 is used", 4},
    {"CountdownHuge", "pref set RestLifeTimer float 3e38",
     "Stored RestLifeTimer 3e+38 is outside 0 to 960; 960 is used", 4},
    {"CountdownNegative", "pref set RestLifeTimer float -5",
     "Stored RestLifeTimer -5 is outside 0 to 960; 0 is used", 4},
    {"ExitAtTheEndOfTime", "pref set DateOfExit string 12/31/9999 23:59:59",
     "Stored DateOfExit 12/31/9999 23:59:59 is later than now by more than a refill period; 01/01/2030 "
     "12:00:00 "
     "is used",
     4},
    {"LivesAtTheLeastInteger", "pref set Lifes int -2147483648",
     "Stored Lifes -2147483648 is outside 0 to 5; 0 is used", 1},
    {"LivesAboveTheCap", "pref set Lifes int 2147483647",
     "Stored Lifes 2147483647 is outside 0 to 5; 5 is used", 5},
};

class StoredValues : public LifeTimer, public testing::WithParamInterface<StoredValue> {};

TEST_P(StoredValues, AreBroughtIntoRangeAndLivesStillComeBack) {
    const StoredValue& c = GetParam();
    Profile(3, 100, kNow);
    Run(std::string(c.prefs) + "\nframes 1");
    EXPECT_TRUE(engine->log().Contains(c.logLine)) << Dump();
    const std::string label = Label();
    // A countdown made of numbers: "mm:ss", or "   Full".
    if (label != LIFESAddCounter::kFullText) {
        EXPECT_THAT(label, testing::MatchesRegex("[0-9][0-9]:[0-9][0-9]"));
    }
    Run("frames " + std::to_string(960 * 60 + 2));
    EXPECT_EQ(InitScript::lifes(), c.lifesAfterAPeriod);
    EXPECT_TRUE(std::isfinite(InitScript::RestLifeTimer));
    EXPECT_LE(InitScript::RestLifeTimer, 960);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredValues, testing::ValuesIn(kStoredValues),
                         [](const testing::TestParamInfo<StoredValue>& info) {
                             return std::string(info.param.name);
                         });

TEST(StoredProfileRanges, GemsMusicAndSoundAreClampedAndInRangeValuesLeftAlone) {
    StoredProfile p{500, "01/01/2030 12:10:00", 2, -5, 7, -1};
    const auto lines = BringIntoRange(p, {5, 960, DateTime{2030, 1, 1, 12, 0, 0}});
    EXPECT_EQ(p.Gems, 0);
    EXPECT_EQ(p.Music, 1);
    EXPECT_EQ(p.Sound, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Stored Gems -5 is outside 0 to 999999999; 0 is used");
    // Ten minutes ahead is within a period: the clock moved back, as the life timer allows for.
    EXPECT_EQ(p.DateOfExit, "01/01/2030 12:10:00");
    EXPECT_EQ(p.RestLifeTimer, 500);
    EXPECT_EQ(p.Lifes, 2);
    StoredProfile rich{0, "", 5, 2147483647, 1, 1};
    EXPECT_EQ(BringIntoRange(rich, {5, 960, DateTime{}}).size(), 1u);
    EXPECT_EQ(rich.Gems, kMostGems);
}

} // namespace
} // namespace mb

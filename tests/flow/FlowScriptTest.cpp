// The end of a level through the scripted driver only, as a bot or a bug report would drive it:
// the developer key L leaves one second on a timed level's clock, and the dumps show the rest.
#include "FlowFixture.h"

namespace mb {
namespace {

using test::LevelText;

class FlowScript : public test::FlowTest {
protected:
    static const std::string kStart;
};

const std::string FlowScript::kStart =
    "pref set OpenLevel int 1\npref set OpenLevelTest int 1\nstate Playing\n";

TEST_F(FlowScript, ScoreLevelAtTheFirstStarWhenTheClockRunsOutIsWon) {
    // A first star of 1, met by one line before the clock is run down.
    WriteLevel(1, LevelText(0, 4, 4, 1, 40, 1, 100, 200));
    auto d = Dumps(kStart + "dump\nboard\n0 1 2 3\n2 3 4 0\n4 0 1 2\n1 1 3 4\nend\nswap 2 2 2 3\nsettle\n"
                            "key L\nstate PreWinAnimations 3\ndump\nstate Win 120\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(Member(d[0], "limit"), "40");
    EXPECT_EQ(Member(d[0], "Limit"), "00:40");
    EXPECT_EQ(Member(d[1], "limit"), "0");
    EXPECT_EQ(Member(d[2], "state"), "Win");
    // The striped items of the pre-win sequence score as they fire; the result is stored.
    EXPECT_GT(std::stoi(Member(d[2], "score")), 0);
    EXPECT_EQ(Member(d[2], "Level.001.StarsCount"), Member(d[2], "stars"));
    EXPECT_EQ(Member(d[2], "Score1"), Member(d[2], "score"));
}

TEST_F(FlowScript, OnePointShortOfTheFirstStarOffersTheContinueAndGivingUpLoses) {
    WriteLevel(1, LevelText(0, 4, 4, 1, 40, 1, 100, 200));
    auto d = Dumps(kStart +
                   "key L\nstate PreFailed 3\nwait 0.8\ndump\nui PreFailed GiveUp\nstate GameOver 3\ndump\n");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(test::ReadDump(d[0])["popups"].Strings(), Names{"PreFailed"});
    EXPECT_EQ(Member(d[1], "state"), "GameOver");
    EXPECT_EQ(Member(d[1], "gems"), "20");
}

TEST_F(FlowScript, ContinueWithEnoughGemsBuysThirtySecondsAndWithTooFewChangesNothing) {
    WriteLevel(1, LevelText(0, 4, 4, 1, 40, 1, 100, 200));
    auto d = Dumps("pref set Gems int 13\npref set Lauched int 1\n" + kStart +
                   "key L\nstate PreFailed 3\nwait 0.8\nui PreFailed BuyFailed\ndump\nwait 2\ndump\n"
                   "key L\nstate PreFailed 3\nwait 0.8\nui PreFailed BuyFailed\ndump\n");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(Member(d[0], "state"), "Playing");
    EXPECT_EQ(Member(d[0], "limit"), "30");
    EXPECT_EQ(Member(d[0], "gems"), "1");
    EXPECT_EQ(Member(d[1], "limit"), "28") << "the clock goes on";
    EXPECT_EQ(Member(d[2], "state"), "PreFailed");
    EXPECT_EQ(Member(d[2], "gems"), "1");
    EXPECT_EQ(Member(d[2], "limit"), "0");
}

TEST_F(FlowScript, BoostsByScriptMoveTheCountersInTheDump) {
    WriteLevel(1, LevelText(0, 4, 4, 1, 40, 1, 100, 200));
    auto d =
        Dumps("pref set ExtraTime int 2\n" + kStart + "boost ExtraTime\nframes 1\ndump\nboost Bomb\ndump\n");
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(Member(d[0], "limit"), "70");
    EXPECT_EQ(Member(d[0], "Limit"), "01:10");
    EXPECT_EQ(Member(d[0], "ExtraTime"), "1");
    EXPECT_NE(d[1].find("click"), std::string::npos) << "an empty stock offers the shop";
}

} // namespace
} // namespace mb

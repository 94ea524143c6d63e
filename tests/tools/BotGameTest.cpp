// The bot on the real game, headless: it plays levels of each goal to their end through the
// driver, replays a seed exactly, gives up at the continue offer unless told to buy, and the
// playtest's workers report what it did.
#include "Bot.h"
#include "Playtest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace mb::bot {
namespace {

namespace fs = std::filesystem;

std::string Level(const std::string& head, int cols, int rows, const std::string& token = "10") {
    std::string text = head;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c)
            text += (c ? " " : "") + token;
        text += "\n";
    }
    return text;
}

class BotGame : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(MOONBROOK_BINARY_DIR) / "test-scratch" /
               (std::string("bot_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void Write(int level, const std::string& text) {
        std::ofstream(dir_ / std::to_string(level), std::ios::binary) << text;
    }
    GameResult Play(int level, BotOptions options = {}) {
        options.thinkSeconds = 0.5;
        return PlayOneGame(dir_, level, options);
    }
    fs::path dir_;
};

// A score level is played to the end of its moves; the continue offer is turned down.
TEST_F(BotGame, PlaysEveryMoveOfAScoreLevelAndGivesUpAtTheOffer) {
    Write(1, Level("MODE 0\nSIZE 7/7\nLIMIT 0/6\nCOLOR LIMIT 5\nSTARS 100/200/300\n", 7, 7));
    Write(2, Level("MODE 0\nSIZE 7/7\nLIMIT 0/4\nCOLOR LIMIT 5\nSTARS 900000/950000/990000\n", 7, 7));
    const GameResult won = Play(1);
    ASSERT_EQ(won.outcome, Outcome::Won) << won.error;
    EXPECT_EQ(won.moves, 6);
    EXPECT_GE(won.stars, 1);
    EXPECT_GE(won.score, won.goalScore);
    EXPECT_GE(won.goalScore, 100);

    const GameResult lost = Play(2);
    ASSERT_EQ(lost.outcome, Outcome::Lost) << lost.error;
    EXPECT_EQ(lost.moves, 4) << "no extra moves bought";
    EXPECT_EQ(lost.stars, 0);
    EXPECT_GT(lost.score, 0);
}

TEST_F(BotGame, BuysContinuesOnlyWhenToldTo) {
    Write(1, Level("MODE 0\nSIZE 7/7\nLIMIT 0/3\nCOLOR LIMIT 5\nSTARS 900000/950000/990000\n", 7, 7));
    BotOptions buy;
    buy.continues = 1;
    const GameResult r = Play(1, buy);
    ASSERT_EQ(r.outcome, Outcome::Lost) << r.error;
    EXPECT_EQ(r.moves, 3 + 5) << "one continue of five moves, then the offer is turned down";
}

TEST_F(BotGame, MeetsEachKindOfGoal) {
    Write(1, Level("MODE 3\nSIZE 7/7\nLIMIT 0/40\nCOLOR LIMIT 4\nSTARS 100/200/300\n", 7, 7, "20"));
    Write(2, Level("MODE 1\nSIZE 7/7\nLIMIT 0/40\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 10/10\n"
                   "COLLECT ITEMS 1/2\n",
                   7, 7));
    Write(3, Level("MODE 2\nSIZE 7/7\nLIMIT 0/40\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 1/1\n"
                   "COLLECT ITEMS 1/2\n",
                   7, 7));
    Write(4, Level("MODE 1\nSIZE 7/7\nLIMIT 1/120\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 10\n"
                   "COLLECT ITEMS 3\n",
                   7, 7));
    for (int level = 1; level <= 4; ++level) {
        const GameResult r = Play(level);
        EXPECT_EQ(r.outcome, Outcome::Won) << "level " << level << ": " << r.error;
        EXPECT_GT(r.left, 0) << "level " << level << " was won before its limit ran out";
        EXPECT_LT(r.moves, 40) << "level " << level;
    }
}

TEST_F(BotGame, OneSeedReplaysOneGame) {
    Write(1, Level("MODE 3\nSIZE 8/8\nLIMIT 0/25\nCOLOR LIMIT 5\nSTARS 100/200/300\n", 8, 8, "50"));
    BotOptions seven;
    seven.seed = 7;
    const GameResult a = Play(1, seven);
    const GameResult b = Play(1, seven);
    ASSERT_NE(a.outcome, Outcome::Error) << a.error;
    EXPECT_EQ(a, b);
    seven.seed = 8;
    EXPECT_NE(Play(1, seven), a) << "another seed, another game";
}

TEST_F(BotGame, ALevelThatCannotBeBuiltIsAnError) {
    Write(1, "MODE 0\n10 10\nSIZE 2/1\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 100/200/300\n10 10\n");
    const GameResult r = Play(1);
    EXPECT_EQ(r.outcome, Outcome::Error);
    EXPECT_NE(r.error.find("could not be built"), std::string::npos) << r.error;
    EXPECT_EQ(Play(2).outcome, Outcome::Error) << "a level that does not exist";
}

// The workers are the playtest program itself; one that outlives its time is stopped.
TEST_F(BotGame, WorkersPlayAndSlowOnesAreStopped) {
    Write(1, Level("MODE 0\nSIZE 7/7\nLIMIT 0/5\nCOLOR LIMIT 5\nSTARS 100/200/300\n", 7, 7));
    Write(2, Level("MODE 0\nSIZE 7/7\nLIMIT 1/100000\nCOLOR LIMIT 5\nSTARS 100/200/300\n", 7, 7));
    const std::vector<GameResult> r =
        playtest::RunWorkers(MOONBROOK_PLAYTEST_EXE, dir_, {{1, 3}, {2, 3}}, 2, 0.5, 2.0);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].outcome, Outcome::Won) << r[0].error;
    EXPECT_EQ(r[0].moves, 5);
    EXPECT_EQ(r[0].seed, 3u);
    EXPECT_EQ(r[1].outcome, Outcome::Error);
    // Whichever comes first stops the endless game: the worker's 2 s of real time (a slow build),
    // or the bot's own cap on game time (an optimised build plays 1200 game seconds within 2 s).
    const bool stopped = r[1].error.find("stopped after 2 s") != std::string::npos ||
                         r[1].error.find("did not end within 1200 s of game time") != std::string::npos;
    EXPECT_TRUE(stopped) << r[1].error;
}

} // namespace
} // namespace mb::bot

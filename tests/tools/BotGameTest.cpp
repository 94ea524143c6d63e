// The bot on the real game, headless: it plays levels of each goal to their end through the
// driver, replays a seed exactly, gives up at the continue offer unless told to buy, and the
// playtest's workers report what it did.
#include "Bot.h"
#include "Playtest.h"
#include "app/Driver.h"
#include "app/MakeGame.h"
#include "board/Lesson.h"
#include "flow/LevelManager.h"
#include "match/Fall.h"
#include "match/Runs.h"
#include "platform/Engine.h"
#include "profile/GameRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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

// The game on the headless backend with the test's level folder and a data folder of its own,
// driven as a script would.
struct Session {
    Session(const fs::path& levels, const fs::path& data, std::uint64_t seed)
        : game(Make(levels, data, seed)), engine(*game), driver(
                                                             engine, [this] { StartGame(engine); }, log) {
        driver.seed = seed;
    }
    ~Session() {
        engine.NotifyQuit();
        engine.Shutdown();
    }
    static std::unique_ptr<Engine> Make(const fs::path& levels, const fs::path& data, std::uint64_t seed) {
        fs::create_directories(data);
        return MakeGame(HeadlessGame(seed, data, levels));
    }
    std::unique_ptr<Engine> game;
    Engine& engine;
    std::ostringstream log;
    Driver driver;
};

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
        playtest::RunWorkers(MOONBROOK_PLAYTEST_EXE, dir_, {{1, 3}, {2, 3, Strength::Goal, 0.5}}, 2, 2.0);
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].outcome, Outcome::Won) << r[0].error;
    EXPECT_EQ(r[0].moves, 5);
    EXPECT_EQ(r[0].seed, 3u);
    EXPECT_EQ(r[1].outcome, Outcome::Error);
    // Whichever comes first stops the endless game: the worker's 2 s of real time (a slow build),
    // or the bot's own cap on game time (an optimised build plays 600 game seconds within 2 s).
    const bool stopped = r[1].error.find("stopped after 2 s") != std::string::npos ||
                         r[1].error.find("did not end within 600 s of game time") != std::string::npos;
    EXPECT_TRUE(stopped) << r[1].error;
}

// Every strength plays a level to its end through the game; the stronger ones meet the goal.
TEST_F(BotGame, EveryStrengthPlaysToTheEnd) {
    Write(1, Level("MODE 3\nSIZE 7/7\nLIMIT 0/30\nCOLOR LIMIT 4\nSTARS 100/200/300\n", 7, 7, "20"));
    for (Strength strength : kStrengths) {
        BotOptions options;
        options.strength = strength;
        const GameResult r = Play(1, options);
        ASSERT_NE(r.outcome, Outcome::Error) << ToString(strength) << ": " << r.error;
        EXPECT_EQ(r.strength, strength);
        if (strength != Strength::Random) {
            EXPECT_EQ(r.outcome, Outcome::Won) << ToString(strength);
        }
    }
}

// The bot's swap rule against the game: on many random boards (plain items, specials and colour
// bombs, over blocks and wires), every swap the bot takes the game takes, and every one it turns
// down the game turns down.
TEST_F(BotGame, BotAcceptsTheSwapsTheGameAccepts) {
    Write(1, "MODE 0\nSIZE 7/6\nLIMIT 0/900\nCOLOR LIMIT 5\nSTARS 100/200/300\n"
             "10 10 13 10 10 20 10\n10 20 10 10 23 10 10\n10 10 10 50 10 10 13\n"
             "13 10 10 10 10 10 10\n10 10 20 10 13 10 10\n10 10 10 10 10 20 10\n");
    Random random(11);
    auto token = [&] {
        const int roll = random.Range(0, 100);
        const std::string colour = std::to_string(random.Range(0, 5));
        if (roll < 4) return std::string("B");
        if (roll < 10) return colour + "H";
        if (roll < 16) return colour + "V";
        if (roll < 21) return colour + "P";
        return colour;
    };
    int checked = 0, accepted = 0;
    // Moves break the wires and blocks, so every few boards the level starts afresh.
    for (std::uint64_t game = 1; game <= 8; ++game) {
        Session session(dir_, dir_ / ("data" + std::to_string(game)), game);
        Driver& driver = session.driver;
        for (const char* line :
             {"pref set OpenLevel int 1", "pref set OpenLevelTest int 1", "state Playing 60", "settle"})
            ASSERT_FALSE(driver.Execute(line)) << line;
        for (int round = 0; round < 5; ++round) {
            // A random board with no line on it yet: the game matches lines only after a move.
            std::vector<std::string> rows;
            board::Board placed = ReadBoard(*LevelManager::THIS);
            for (int r = 0; r < placed.rows(); ++r) {
                std::string row;
                for (int c = 0; c < placed.cols(); ++c) {
                    std::string t = ".";
                    board::Cell& cell = placed.at(c, r);
                    cell.hasPiece = false;
                    cell.piece = {};
                    if (match::Receives(cell))
                        for (int tries = 0; tries < 50; ++tries) {
                            t = token();
                            const ItemToken item = *ParseItemToken(t);
                            cell.hasPiece = true;
                            cell.piece.color = item.color;
                            cell.piece.kind = item.kind;
                            if (match::RunAt(placed, {c, r}, FindSeparating::NONE, 3).empty()) break;
                        }
                    row += (c ? " " : "") + t;
                }
                rows.push_back(row);
            }
            std::vector<Move> tries;
            const std::vector<Move> yes = AcceptedMoves(placed);
            for (std::size_t i = 0; i < yes.size() && i < 2; ++i)
                tries.push_back(yes[static_cast<std::size_t>(random.Range(0, static_cast<int>(yes.size())))]);
            for (int i = 0; i < 2; ++i) {
                const int c = random.Range(0, 6), r = random.Range(0, 5);
                tries.push_back({c, r, c + (i == 0), r + (i == 1)});
            }
            for (const Move& m : tries) {
                ASSERT_FALSE(driver.Execute("board"));
                for (const std::string& row : rows)
                    ASSERT_FALSE(driver.Execute(row));
                ASSERT_FALSE(driver.Execute("end"));
                // The obstacles as the last swap left them, the items as placed.
                const board::Board now = ReadBoard(*LevelManager::THIS);
                const int before = LevelManager::THIS->moveID;
                ASSERT_FALSE(driver.Execute("swap " + std::to_string(m.col) + " " + std::to_string(m.row) +
                                            " " + std::to_string(m.toCol) + " " + std::to_string(m.toRow)));
                ASSERT_FALSE(driver.Execute("settle 60"));
                const bool taken = LevelManager::THIS->moveID != before;
                EXPECT_EQ(Accepts(now, m), taken) << "game " << game << ", swap " << m.col << "," << m.row
                                                  << " -> " << m.toCol << "," << m.toRow << " on\n"
                                                  << testing::PrintToString(rows);
                ++checked;
                accepted += taken ? 1 : 0;
            }
        }
    }
    EXPECT_GT(accepted, 60) << "enough swaps the game takes";
    EXPECT_GT(checked - accepted, 40) << "enough swaps the game turns down";
}

// With the stored switch on, the game appends a line per move and one per result to the record
// in the data folder; with it off (the default) it records nothing.
TEST_F(BotGame, RecordsThePlayersOwnGamesOnlyWhenAsked) {
    Write(1, Level("MODE 0\nSIZE 7/7\nLIMIT 0/4\nCOLOR LIMIT 5\nSTARS 100/200/300\n", 7, 7));
    Write(2, Level("MODE 0\nSIZE 7/7\nLIMIT 0/3\nCOLOR LIMIT 5\nSTARS 900000/950000/990000\n", 7, 7));
    const fs::path data = dir_ / "data";
    auto play = [&](int level, bool record) {
        Session session(dir_, data, 4);
        const std::string line = record ? std::string("pref set ") + kRecordGamesKey + " int 1"
                                        : std::string("pref del ") + kRecordGamesKey;
        EXPECT_FALSE(session.driver.Execute(line)) << line;
        return Bot(session.engine, session.driver, {}).Play(level);
    };
    const GameResult off = play(1, false);
    ASSERT_EQ(off.outcome, Outcome::Won) << off.error;
    EXPECT_FALSE(fs::exists(data / kGameRecordFile)) << "nothing recorded unless asked";

    const GameResult won = play(1, true);
    const GameResult lost = play(2, true);
    ASSERT_EQ(won.outcome, Outcome::Won) << won.error;
    ASSERT_EQ(lost.outcome, Outcome::Lost) << lost.error;
    std::ifstream in(data / kGameRecordFile, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u + 1 + 3 + 1) << testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "move,1,1,1,3,0") << "game 1, level 1, move 1, 3 moves left, no points yet";
    EXPECT_EQ(lines[3].rfind("move,1,1,4,0,", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4],
              "result,1,1,won," + std::to_string(won.stars) + "," + std::to_string(won.score) + ",4");
    EXPECT_EQ(lines[5], "move,2,2,1,2,0");
    EXPECT_EQ(lines[8], "result,2,2,lost,0," + std::to_string(lost.score) + ",3");
}

} // namespace
} // namespace mb::bot

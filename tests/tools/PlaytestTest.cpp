// The playtest's worker runner, its summary per level and its report files.
#include "Playtest.h"
#include "Report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb::playtest {
namespace {

namespace fs = std::filesystem;

class Scratch : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(MOONBROOK_BINARY_DIR) / "test-scratch" /
               (std::string("playtest_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

bot::GameResult Game(int level, bot::Outcome outcome, int stars = 0, int score = 0, int left = 0,
                     int moves = 0) {
    bot::GameResult g;
    g.level = level;
    g.outcome = outcome;
    g.stars = stars;
    g.score = score;
    g.left = left;
    g.moves = moves;
    return g;
}

TEST(PlaytestSummary, CountsEachLevelsGames) {
    LevelInfo one{1, Target::SCORE, LIMIT::MOVES, 20, 5, 100, 200, 300};
    LevelInfo two{2, Target::COLLECT, LIMIT::TIME, 60, 5, 100, 200, 300};
    LevelInfo unplayed{3, Target::BLOCKS, LIMIT::MOVES, 20, 5, 100, 200, 300};
    const std::vector<bot::GameResult> games = {Game(1, bot::Outcome::Won, 3, 900, 4, 16),
                                                Game(2, bot::Outcome::Lost, 0, 300, 0, 20),
                                                Game(1, bot::Outcome::Won, 1, 500, 2, 18),
                                                Game(1, bot::Outcome::Lost, 0, 100, 0, 20),
                                                Game(1, bot::Outcome::Error),
                                                Game(2, bot::Outcome::Won, 2, 700, 10, 25)};
    const std::vector<LevelRow> rows = Summarise({one, two, unplayed}, games, {{1, 1}, {2, 3}});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].runs, 4);
    EXPECT_EQ(rows[0].wins, 2);
    EXPECT_EQ(rows[0].errors, 1);
    EXPECT_DOUBLE_EQ(rows[0].passRate, 0.5) << "a game that could not be played is no win";
    EXPECT_DOUBLE_EQ(rows[0].meanStars, 1.0) << "stars over every game";
    EXPECT_DOUBLE_EQ(rows[0].meanLeft, 3.0) << "moves left over the won games";
    EXPECT_DOUBLE_EQ(rows[0].meanScore, 500.0) << "score over the games that ended";
    EXPECT_EQ(rows[0].tier, 1);
    EXPECT_DOUBLE_EQ(rows[1].passRate, 0.5);
    EXPECT_DOUBLE_EQ(rows[1].meanLeft, 10.0);
    EXPECT_EQ(rows[2].runs, 0);
    EXPECT_DOUBLE_EQ(rows[2].passRate, 0.0);
    EXPECT_FALSE(rows[2].tier);

    std::ostringstream csv;
    WriteCsv(csv, rows);
    EXPECT_NE(csv.str().find("\n1,score,20 moves,5,100,200,300,1,4,2,1,0.50,1.00,3.0,moves,500,18.0\n"),
              std::string::npos)
        << csv.str();
    EXPECT_NE(csv.str().find("\n2,collect,60 s,5,100,200,300,3,2,1,0,0.50,1.00,10.0,seconds,500,22.5\n"),
              std::string::npos)
        << csv.str();

    const std::string svg = Svg(rows, 4);
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("<title>level 1: score, 20 moves, won 2 of 4"), std::string::npos);
    EXPECT_NE(svg.find("<title>level 3: blocks"), std::string::npos);
    EXPECT_NE(svg.find(">×</text>"), std::string::npos) << "levels with unplayable games are marked";
}

TEST_F(Scratch, PlanFiles) {
    std::string error;
    const std::optional<std::map<int, int>> good =
        ReadPlan(Write("good", "level,tier\n1,1\n2,5\r\n\n"), error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(*good, (std::map<int, int>{{1, 1}, {2, 5}}));
    for (const char* bad : {"", "1,1\n", "level,tier\n1,6\n", "level,tier\n0,1\n", "level,tier\n1,1\n1,2\n",
                            "level,tier\n1;1\n", "level,tier\n1,1,1\n"}) {
        error.clear();
        EXPECT_FALSE(ReadPlan(Write("bad", bad), error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(ReadPlan(dir_ / "missing", error));
}

TEST(PlaytestOptions, RejectsBadOptions) {
    const std::vector<std::vector<std::string>> bad = {{"--runs", "0"},
                                                       {"--runs"},
                                                       {"--jobs", "0"},
                                                       {"--jobs", "x"},
                                                       {"--from", "0"},
                                                       {"--to", "-1"},
                                                       {"--from", "5", "--to", "4"},
                                                       {"--think", "-2"},
                                                       {"--timeout", "0"},
                                                       {"--fast"},
                                                       {"extra"}};
    for (const auto& args : bad) {
        PlaytestOptions o;
        std::string error;
        EXPECT_FALSE(ParsePlaytestArgs(args, o, error)) << testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
    PlaytestOptions o;
    std::string error;
    ASSERT_TRUE(ParsePlaytestArgs({"--runs", "3", "--jobs", "4", "--from", "2", "--to", "9", "--seed", "7"},
                                  o, error));
    EXPECT_EQ(o.runs, 3);
    EXPECT_EQ(o.jobs, 4);
    EXPECT_EQ(o.first, 2);
    EXPECT_EQ(o.last, 9);
    EXPECT_EQ(o.seed, 7u);
}

TEST_F(Scratch, LevelFolderSkipsFilesThatAreNoLevelsAndReportsBrokenOnes) {
    Write("1", "MODE 1\nSIZE 2/1\nLIMIT 1/45\nCOLOR LIMIT 4\nSTARS 100/200/300\n10 10\n");
    Write("2", "MODE 0\nSIZE x/1\n");
    Write("README", "not a level");
    Write("03", "MODE 0\n");
    std::vector<std::string> problems;
    const std::vector<LevelInfo> levels = ReadLevels(dir_, problems);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_EQ(levels[0].target, Target::COLLECT);
    EXPECT_EQ(levels[0].limitType, LIMIT::TIME);
    EXPECT_EQ(levels[0].limit, 45);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("2:2:"), std::string::npos) << problems[0];
}

// A worker that never answers or answers nothing is an error, never a quiet loss or win.
TEST_F(Scratch, WorkersThatGiveNoResultAreErrors) {
    const std::vector<Job> jobs = {{1, 1}, {2, 2}};
    for (const char* worker : {"/no/such/worker", "/bin/true"}) {
        const std::vector<bot::GameResult> r = RunWorkers(worker, dir_, jobs, 2, 0, 30);
        ASSERT_EQ(r.size(), 2u);
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].outcome, bot::Outcome::Error) << worker;
            EXPECT_EQ(r[i].level, jobs[i].level);
            EXPECT_EQ(r[i].seed, jobs[i].seed);
            EXPECT_FALSE(r[i].error.empty());
        }
    }
}

// The real worker reports a level it cannot play as an error line that names the reason.
TEST_F(Scratch, RealWorkerReportsALevelItCannotPlay) {
    Write("1", "MODE 0\n10 10\nSIZE 2/1\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 100/200/300\n10 10\n");
    const std::vector<bot::GameResult> r = RunWorkers(MOONBROOK_PLAYTEST_EXE, dir_, {{1, 5}}, 1, 0, 60);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].outcome, bot::Outcome::Error);
    EXPECT_EQ(r[0].seed, 5u);
    EXPECT_NE(r[0].error.find("could not be built"), std::string::npos) << r[0].error;
}

// The designed tiers are written twice: in the designers' guide and in the playtest's plan.
TEST(PlaytestPlan, MatchesTheDesignersGuide) {
    const fs::path docs = fs::path(MOONBROOK_TEST_DATA) / ".." / "docs";
    std::string error;
    const std::optional<std::map<int, int>> plan = ReadPlan(docs / "playtest" / "plan.csv", error);
    ASSERT_TRUE(plan) << error;
    std::ifstream guide(docs / "levels.md");
    std::map<int, int> table;
    for (std::string line; std::getline(guide, line);) {
        int level = 0, tier = 0;
        if (std::sscanf(line.c_str(), "| %d | %d |", &level, &tier) == 2) table[level] = tier;
    }
    EXPECT_EQ(*plan, table);
    std::vector<std::string> problems;
    const std::vector<LevelInfo> shipped = ReadLevels(docs / ".." / "assets" / "Levels", problems);
    EXPECT_EQ(plan->size(), shipped.size()) << "every shipped level has a tier";
}

} // namespace
} // namespace mb::playtest

// The playtest's worker runner, its summary per level and its report files.
#include "Playtest.h"
#include "Report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// The spawned processes get this environment. POSIX leaves it to the program to declare the
// variable.
extern char** environ;

namespace mb::playtest {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own, named after the test with a prefix that keeps it
// apart from the folders of other fixtures.
class Scratch : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(MOONBROOK_BINARY_DIR) / "test-scratch" /
               (std::string("playtest_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the returned path can go
        // straight into a reader. Writing to a name again replaces the old text.
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

// Builds a finished game without playing it. The defaults describe the goal bot on a level with a
// move limit, where no thinking time applies and think stays 0.
bot::GameResult Game(int level, bot::Outcome outcome, int stars = 0, int score = 0, int left = 0,
                     int moves = 0, bot::Strength strength = bot::Strength::Goal, double think = 0) {
    bot::GameResult g;
    g.level = level;
    g.strength = strength;
    g.think = think;
    g.outcome = outcome;
    g.stars = stars;
    g.score = score;
    g.left = left;
    g.moves = moves;
    return g;
}

TEST(PlaytestSummary, CountsEachLevelStrengthAndPace) {
    using bot::Outcome;
    using bot::Strength;
    LevelInfo one{1, Target::SCORE, LIMIT::MOVES, 20, 5, 100, 200, 300};
    LevelInfo two{2, Target::COLLECT, LIMIT::TIME, 60, 5, 100, 200, 300};
    LevelInfo unplayed{3, Target::BLOCKS, LIMIT::MOVES, 20, 5, 100, 200, 300};
    // Eight games in mixed order: four of the goal bot and one of the random bot on level 1, and
    // three of the goal bot on level 2, at two paces. Level 3 has none and must leave no trace in
    // the results.
    std::vector<bot::GameResult> games = {Game(2, Outcome::Won, 2, 700, 10, 25, Strength::Goal, 4),
                                          Game(1, Outcome::Won, 3, 900, 4, 16),
                                          Game(2, Outcome::Lost, 0, 300, 0, 20, Strength::Goal, 2.5),
                                          Game(1, Outcome::Won, 1, 500, 2, 18),
                                          Game(1, Outcome::Lost, 0, 100, 0, 20),
                                          Game(1, Outcome::Lost, 0, 40, 0, 20, Strength::Random),
                                          Game(1, Outcome::Error),
                                          Game(2, Outcome::Won, 2, 700, 10, 25, Strength::Goal, 2.5)};
    // The games are put in order before they are summarised, and the checks below address the rows
    // by position: level, then strength, then pace.
    SortGames(games);
    const std::vector<LevelRow> rows = Summarise({one, two, unplayed}, games, {{1, 1}, {2, 3}});
    ASSERT_EQ(rows.size(), 4u) << "a row for each level, strength and pace played";
    EXPECT_EQ(rows[0].strength, Strength::Random) << "weakest first";
    EXPECT_EQ(rows[0].runs, 1);
    // The four goal games on level 1 are two wins, a loss and an error, and each mean has its own
    // divisor. Stars are (3 + 1) / 4 = 1, moves left are (4 + 2) / 2 = 3, and the score is (900 +
    // 500 + 100) / 3 = 500.
    const LevelRow& goal = rows[1];
    EXPECT_EQ(goal.strength, Strength::Goal);
    EXPECT_EQ(goal.runs, 4);
    EXPECT_EQ(goal.wins, 2);
    EXPECT_EQ(goal.errors, 1);
    EXPECT_EQ(goal.threeStars, 1);
    EXPECT_DOUBLE_EQ(goal.passRate, 0.5) << "a game that could not be played is no win";
    EXPECT_DOUBLE_EQ(goal.meanStars, 1.0) << "stars over every game";
    EXPECT_DOUBLE_EQ(goal.meanLeft, 3.0) << "moves left over the won games";
    EXPECT_DOUBLE_EQ(goal.meanScore, 500.0) << "score over the games that ended";
    EXPECT_EQ(goal.tier, 1);
    EXPECT_DOUBLE_EQ(rows[2].think, 2.5);
    EXPECT_DOUBLE_EQ(rows[2].passRate, 0.5);
    EXPECT_DOUBLE_EQ(rows[3].think, 4);
    EXPECT_DOUBLE_EQ(rows[3].meanLeft, 10.0);

    std::ostringstream csv;
    WriteCsv(csv, rows, {"abc123", "2030-01-01"});
    // The newline in front ties the text to the start of a line. In the first row the field after
    // "goal" is blank, since a move level has no pace, 0.25 is one three-star game in four, and
    // 18.0 is the mean of 16, 18 and 20 moves, without the error. In the second, 22.5 is the mean
    // of 25 and 20.
    for (const char* row :
         {"\n1,score,20 moves,5,100,200,300,1,goal,,4,2,1,0.50,0.15,0.85,1.00,0.25,3.0,moves,500,"
          "18.0,abc123,2030-01-01\n",
          "\n2,collect,60 s,5,100,200,300,3,goal,2.5,2,1,0,0.50,0.09,0.91,1.00,0.00,10.0,seconds,"
          "500,22.5,abc123,2030-01-01\n"})
        EXPECT_NE(csv.str().find(row), std::string::npos) << row << " in\n" << csv.str();

    const std::string svg = Svg(rows, 4, {"abc123", "2030-01-01"});
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the tag.
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("<title>level 1, goal: won 2 of 4 (0.15 to 0.85)"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<title>level 2, goal at 4 s: won 1 of 1"), std::string::npos)
        << "other paces are ticks";
    EXPECT_NE(svg.find("<polygon"), std::string::npos) << "the bands are drawn";
    EXPECT_NE(svg.find(">×<title>level 1, goal: 1 games could not be played"), std::string::npos);
    EXPECT_EQ(svg.find("level 3"), std::string::npos);
}

// The interval against values worked out by hand from the formula.
TEST(PlaytestSummary, WilsonInterval) {
    struct Case {
        int wins, runs;
        double low, high;
    };
    // With no runs nothing is known, so the interval is the whole range and nothing is divided by
    // zero. The cases of 0 and 10 wins in 10 mirror each other: 1 - 0.2775 = 0.7225.
    for (const Case& c :
         {Case{0, 0, 0, 1}, Case{0, 10, 0, 0.2775}, Case{10, 10, 0.7225, 1}, Case{50, 100, 0.4038, 0.5962},
          Case{1, 20, 0.0089, 0.2361}, Case{95, 100, 0.8882, 0.9785}}) {
        const Interval i = Wilson(c.wins, c.runs);
        // The expected values are rounded to four decimals, so the tolerance is a little wider
        // than that rounding.
        EXPECT_NEAR(i.low, c.low, 5e-4) << c.wins << " of " << c.runs;
        EXPECT_NEAR(i.high, c.high, 5e-4) << c.wins << " of " << c.runs;
    }
}

// Only an interval wholly outside the band counts, and only for the strength and pace the tiers
// are meant for.
TEST(PlaytestSummary, OutOfBandNeedsTheWholeInterval) {
    LevelInfo info{7, Target::SCORE, LIMIT::MOVES, 20, 5, 100, 200, 300};
    // Fills in the rate and its interval by hand, because these rows do not come from Summarise.
    auto row = [&](int wins, bot::Strength strength) {
        LevelRow r;
        r.info = info;
        r.strength = strength;
        r.tier = 3; // 0.50 to 0.85
        r.runs = 100;
        r.wins = wins;
        r.passRate = wins / 100.0;
        r.pass = Wilson(wins, 100);
        return r;
    };
    // With 42 wins the interval is about 0.33 to 0.52 and still reaches into the band from 0.50,
    // so the row is not reported. With 38 it ends at 0.48 and is. With 95 it starts at 0.89, above
    // 0.85. The random bot's 10 wins lie far below the band but belong to a strength that is not
    // judged.
    const std::vector<std::string> out =
        OutOfBand({row(42, bot::Strength::Goal), row(38, bot::Strength::Goal), row(95, bot::Strength::Goal),
                   row(10, bot::Strength::Random)});
    ASSERT_EQ(out.size(), 2u) << testing::PrintToString(out);
    EXPECT_EQ(out[0], "level 7, goal: passed 0.38 [0.29, 0.48], harder than tier 3's band 0.50 to 0.85");
    EXPECT_NE(out[1].find("easier"), std::string::npos);
}

TEST_F(Scratch, PlanFiles) {
    // A plan is a header line followed by one level and tier per line. The good file also has a
    // carriage return and a blank line at its end, and both are accepted.
    std::string error;
    const std::optional<std::map<int, int>> good =
        ReadPlan(Write("good", "level,tier\n1,1\n2,5\r\n\n"), error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(*good, (std::map<int, int>{{1, 1}, {2, 5}}));
    // Among the refused plans are one without its header, a tier of 6, a level 0, a level given
    // twice, a wrong separator and a third field.
    for (const char* bad : {"", "1,1\n", "level,tier\n1,6\n", "level,tier\n0,1\n", "level,tier\n1,1\n1,2\n",
                            "level,tier\n1;1\n", "level,tier\n1,1,1\n"}) {
        // Cleared for each case, since a message left over from the one before would satisfy the
        // check below.
        error.clear();
        EXPECT_FALSE(ReadPlan(Write("bad", bad), error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(ReadPlan(dir_ / "missing", error));
}

TEST(PlaytestOptions, RejectsBadOptions) {
    // Each row must fail for one reason. In "--from 5 --to 4" both numbers are good and only their
    // order is wrong. A comma in the commit is refused because the commit is written as a field of
    // the CSV report, where it would shift the fields after it.
    const std::vector<std::vector<std::string>> bad = {{"--runs", "0"},
                                                       {"--runs"},
                                                       {"--jobs", "0"},
                                                       {"--jobs", "x"},
                                                       {"--from", "0"},
                                                       {"--to", "-1"},
                                                       {"--from", "5", "--to", "4"},
                                                       {"--think", "-2"},
                                                       {"--think", "1,2"},
                                                       {"--thinks", "1.5,0"},
                                                       {"--thinks", "2,2"},
                                                       {"--thinks", ""},
                                                       {"--strengths", "goal,expert"},
                                                       {"--strengths", "goal,goal"},
                                                       {"--shard", "0/4"},
                                                       {"--shard", "5/4"},
                                                       {"--shard", "1/0"},
                                                       {"--shard", "1"},
                                                       {"--commit", "a,b"},
                                                       {"--date", ""},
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
    // The defaults are read from an object that has not been parsed into yet, so these checks have
    // to stay above the call below.
    EXPECT_EQ(o.runs, 100) << "a hundred games by default";
    EXPECT_EQ(o.strengths.size(), 4u) << "every strength by default";
    EXPECT_EQ(o.thinks, (std::vector<double>{1.5, 2.5, 4}));
    // Strengths and paces are given in descending order here and must come back ascending,
    // whatever the order on the command line.
    ASSERT_TRUE(ParsePlaytestArgs({"--runs", "3", "--jobs", "4", "--from", "2", "--to", "9", "--seed", "7",
                                   "--strengths", "lookahead,random", "--thinks", "4,1.5", "--shard", "3/8"},
                                  o, error));
    EXPECT_EQ(o.runs, 3);
    EXPECT_EQ(o.jobs, 4);
    EXPECT_EQ(o.first, 2);
    EXPECT_EQ(o.last, 9);
    EXPECT_EQ(o.seed, 7u);
    EXPECT_EQ(o.strengths, (std::vector<bot::Strength>{bot::Strength::Random, bot::Strength::Lookahead}));
    EXPECT_EQ(o.thinks, (std::vector<double>{1.5, 4}));
    EXPECT_EQ(o.shard, 3);
    EXPECT_EQ(o.shards, 8);
}

TEST_F(Scratch, LevelFolderSkipsFilesThatAreNoLevelsAndReportsBrokenOnes) {
    Write("1",
          "MODE 1\nSIZE 3/2\nLIMIT 1/45\nCOLOR LIMIT 4\nSTARS 100/200/300\nCOLLECT COUNT 5\nCOLLECT ITEMS 1\n"
          "10 10 10\n10 10 10\n");
    // The size on the second line cannot be read, so the problem below starts with "2:2", the file
    // and the line.
    Write("2", "MODE 0\nSIZE x/1\n");
    // One the game would refuse to start is an error too, never a game.
    Write("4", "MODE 0\nSIZE 3/2\nLIMIT 0/20\nCOLOR LIMIT 1\nSTARS 100/200/300\n10 10 10\n10 10 10\n");
    Write("README", "not a level");
    Write("03", "MODE 0\n");
    std::vector<std::string> problems;
    const std::vector<LevelInfo> levels = ReadLevels(dir_, problems);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_EQ(levels[0].target, Target::COLLECT);
    EXPECT_EQ(levels[0].limitType, LIMIT::TIME);
    EXPECT_EQ(levels[0].limit, 45);
    // README and 03 are not level names and are passed over without a problem, although neither
    // holds a playable level.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("2:2: the game stops reading here"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("4:4: colour count 1"), std::string::npos) << problems[1];
}

// A worker that never answers or answers nothing is an error, never a quiet loss or win.
TEST_F(Scratch, WorkersThatGiveNoResultAreErrors) {
    // A job is a level, a seed, a strength and a thinking time. The two jobs differ in all four,
    // so a result filed under the wrong job would show.
    const std::vector<Job> jobs = {{1, 1, bot::Strength::Random, 0}, {2, 2, bot::Strength::Lookahead, 4}};
    // The first worker cannot be started at all. The second starts and ends with success but
    // prints nothing, so a good exit status alone must not pass for a result.
    for (const char* worker : {"/no/such/worker", "/bin/true"}) {
        const std::vector<bot::GameResult> r = RunWorkers(worker, dir_, jobs, 2, 30);
        ASSERT_EQ(r.size(), 2u);
        // The results stand in the order of the jobs. With no answer to copy from, the level,
        // seed, strength and pace have to be taken from the job itself, so that an error can still
        // be traced to its game.
        for (std::size_t i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].outcome, bot::Outcome::Error) << worker;
            EXPECT_EQ(r[i].level, jobs[i].level);
            EXPECT_EQ(r[i].seed, jobs[i].seed);
            EXPECT_EQ(r[i].strength, jobs[i].strength);
            EXPECT_EQ(r[i].think, jobs[i].think);
            EXPECT_FALSE(r[i].error.empty());
        }
    }
}

// The real worker reports a level it cannot play as an error line that names the reason.
TEST_F(Scratch, RealWorkerReportsALevelItCannotPlay) {
    // A row of cells stands before the SIZE line, so the text gives cells before it gives the
    // board they belong to.
    Write("1", "MODE 0\n10 10\nSIZE 2/1\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 100/200/300\n10 10\n");
    // The job names just its level and seed and leaves the rest at the defaults. The seed is
    // checked below to show that the error line belongs to this job.
    const std::vector<bot::GameResult> r = RunWorkers(MOONBROOK_PLAYTEST_EXE, dir_, {{1, 5}}, 1, 60);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].outcome, bot::Outcome::Error);
    EXPECT_EQ(r[0].seed, 5u);
    EXPECT_NE(r[0].error.find("could not be built"), std::string::npos) << r[0].error;
}

// A file that is not there reads as an empty string and not as a failure. Callers that compare two
// files therefore have to check first that one of them has text.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts each command line as a process of its own, all at once, and waits for every one.
std::vector<int> RunAll(const std::vector<std::vector<std::string>>& commands) {
    std::vector<pid_t> pids;
    for (const std::vector<std::string>& argv : commands) {
        std::vector<char*> args;
        // The pointers borrow the strings of the caller's list, which outlives the spawn call. The
        // cast is needed because posix_spawn takes pointers to non-const characters.
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        // The argument list has to end with a null pointer, which is how its length is known.
        args.push_back(nullptr);
        pid_t pid = -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // The program is given as a path and is not searched for in PATH. The call returns an
        // error number directly, 0 for success, and does not set errno.
        EXPECT_EQ(posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        pids.push_back(pid);
    }
    std::vector<int> codes;
    // Waiting starts after the last process was spawned, which is what lets them run side by side.
    // The codes come back in the order of the commands, whichever process ends first.
    for (pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A process ended by a signal has no exit code and is given -1, which differs from both
        // the success and the refusal that the tests expect.
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

// Four shards played by four processes at once and merged give the files of one run, byte for
// byte; a merge with a shard missing, given twice or cut short is refused.
TEST_F(Scratch, FourShardsMergeIntoTheReportOfOneRun) {
    const fs::path levels = dir_ / "levels";
    fs::create_directories(levels);
    // Five rows of six cells match the SIZE 6/5 of both levels.
    std::string board;
    for (int r = 0; r < 5; ++r)
        board += "10 10 10 10 10 10\n";
    std::ofstream(levels / "1", std::ios::binary)
        << "MODE 0\nSIZE 6/5\nLIMIT 0/4\nCOLOR LIMIT 4\nSTARS 200/400/600\n"
        << board;
    std::ofstream(levels / "2", std::ios::binary)
        << "MODE 0\nSIZE 6/5\nLIMIT 1/8\nCOLOR LIMIT 4\nSTARS 200/400/600\n"
        << board;
    // The commit and the date are passed in, since they are written into the report and would
    // otherwise be free to differ between runs that are compared byte for byte.
    auto command = [&](const std::string& out, const std::string& shard) {
        return std::vector<std::string>{MOONBROOK_PLAYTEST_EXE,
                                        "--levels",
                                        levels.string(),
                                        "--runs",
                                        "3",
                                        "--jobs",
                                        "1",
                                        "--strengths",
                                        "random,goal",
                                        "--thinks",
                                        "1.5,4",
                                        "--commit",
                                        "test",
                                        "--date",
                                        "2030-01-01",
                                        "--shard",
                                        shard,
                                        "--out",
                                        (dir_ / out).string()};
    };
    // The undivided run is shard 1 of 1 and starts together with the four shards, so five
    // processes play at once.
    std::vector<std::vector<std::string>> commands = {command("one", "1/1")};
    for (int k = 1; k <= 4; ++k)
        commands.push_back(command("shard" + std::to_string(k), std::to_string(k) + "/4"));
    for (int code : RunAll(commands))
        ASSERT_EQ(code, 0);
    // The list gives the shard folders in the order they are passed on the command line, and the
    // result is the exit status of the merge.
    auto merge = [&](const std::string& out, const std::vector<int>& shards) {
        std::vector<std::string> argv = {MOONBROOK_PLAYTEST_EXE, "merge", "--levels",
                                         levels.string(),        "--out", (dir_ / out).string()};
        for (int k : shards)
            argv.push_back((dir_ / ("shard" + std::to_string(k))).string());
        return RunAll({argv}).front();
    };
    // The shards are named out of order on purpose, since the merged files must not depend on that
    // order.
    ASSERT_EQ(merge("merged", {3, 1, 4, 2}), 0);
    for (const char* file : {"report.csv", "report.svg", "games.csv", "run.txt"}) {
        const std::string one = ReadAll(dir_ / "one" / file);
        // Two missing files would both read as empty and compare equal, so the first one has to
        // have text.
        EXPECT_FALSE(one.empty()) << file;
        EXPECT_EQ(ReadAll(dir_ / "merged" / file), one) << file;
    }
    // 3 games for each strength on the move level, and for each strength and pace on the timed one.
    const std::string all = ReadAll(dir_ / "one" / "games.csv");
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), 1 + 6 + 12);
    EXPECT_EQ(ReadAll(dir_ / "shard1" / "report.csv"), "") << "a shard writes no report of its own";

    EXPECT_EQ(merge("missing", {1, 2, 4}), 1);
    EXPECT_EQ(merge("twice", {1, 2, 3, 4, 2}), 1);
    const std::string games = ReadAll(dir_ / "shard2" / "games.csv");
    // The search starts at the character before the final newline and finds the one that ends the
    // line above, so the last line is dropped whole and the file still ends cleanly. This damages
    // the shard in place and so has to come after the merges that need it intact.
    std::ofstream(dir_ / "shard2" / "games.csv", std::ios::binary)
        << games.substr(0, games.rfind('\n', games.size() - 2) + 1); // the last game cut off
    EXPECT_EQ(merge("short", {1, 2, 3, 4}), 1);
}

// A report made from the current levels verifies; a level changed since, or a game that now plays
// differently, is found.
TEST_F(Scratch, VerifyFindsAReportTheGameNoLongerGives) {
    const fs::path levels = dir_ / "levels";
    fs::create_directories(levels);
    std::string board;
    for (int r = 0; r < 5; ++r)
        board += "10 10 10 10 10 10\n";
    // Everything but the STARS line is shared, so the changes made to level 8 below touch its star
    // marks and nothing else.
    const std::string head = "MODE 0\nSIZE 6/5\nLIMIT 0/4\nCOLOR LIMIT 4\n";
    std::ofstream(levels / "7", std::ios::binary) << head << "STARS 200/400/600\n" << board;
    std::ofstream(levels / "8", std::ios::binary) << head << "STARS 200/400/600\n" << board;
    ASSERT_EQ(RunAll({{MOONBROOK_PLAYTEST_EXE, "--levels", levels.string(), "--runs", "3", "--jobs", "2",
                       "--strengths", "random,goal", "--commit", "test", "--date", "2030-01-01", "--out",
                       (dir_ / "report").string()}})
                  .front(),
              0);
    const std::string sample = ReadAll(dir_ / "report" / "sample.csv");
    // The sample replays level 7 alone, so the change to level 8 below cannot be found by playing
    // the sample again.
    EXPECT_EQ(std::count(sample.begin(), sample.end(), '\n'), 1 + 2 * 2)
        << "level 7, two seeds, two strengths\n"
        << sample;
    const std::vector<std::string> verify = {MOONBROOK_PLAYTEST_EXE, "verify", "--levels", levels.string(),
                                             (dir_ / "report").string()};
    // The untouched report has to verify first, or the refusals below would prove nothing.
    EXPECT_EQ(RunAll({verify}).front(), 0);

    std::ofstream(levels / "8", std::ios::binary) << head << "STARS 250/400/600\n" << board;
    EXPECT_EQ(RunAll({verify}).front(), 1) << "level 8's pass mark moved";
    // Level 8 gets its old text back before level 9 is added, so the next refusal can come only
    // from the new level.
    std::ofstream(levels / "8", std::ios::binary) << head << "STARS 200/400/600\n" << board;
    std::ofstream(levels / "9", std::ios::binary) << head << "STARS 200/400/600\n" << board;
    EXPECT_EQ(RunAll({verify}).front(), 1) << "level 9 is not in the report";
    fs::remove(levels / "9");
    // With level 9 gone the report verifies again. This shows that the refusal at the end comes
    // from the altered sample and not from something left behind.
    ASSERT_EQ(RunAll({verify}).front(), 0);

    std::string changed = sample;
    // Looks for a won game first and takes a lost one if there is none, so the test does not
    // depend on how the bots fare on this board.
    const std::size_t won =
        changed.find(",won,") != std::string::npos ? changed.find(",won,") : changed.find(",lost,");
    ASSERT_NE(won, std::string::npos);
    const std::size_t score = changed.find(',', won + 5) + 1;
    changed.insert(score, "1"); // another score
    std::ofstream(dir_ / "report" / "sample.csv", std::ios::binary) << changed;
    EXPECT_EQ(RunAll({verify}).front(), 1) << "a sample game that plays differently now";
}

// The designed tiers are written twice: in the designers' guide and in the playtest's plan.
TEST(PlaytestPlan, MatchesTheDesignersGuide) {
    const fs::path docs = fs::path(MOONBROOK_TEST_DATA) / ".." / "docs";
    std::string error;
    const std::optional<std::map<int, int>> plan = ReadPlan(docs / "playtest" / "plan.csv", error);
    ASSERT_TRUE(plan) << error;
    std::ifstream guide(docs / "levels.md");
    // Filled from the guide's table and compared as a whole, so a level that stands in one place
    // alone fails just as a differing tier does.
    std::map<int, int> table;
    for (std::string line; std::getline(guide, line);) {
        int level = 0, tier = 0;
        // Both numbers are read only from a line that starts like "| 12 | 3 |". Prose, the table's
        // heading and its rule give fewer than two and are passed over.
        if (std::sscanf(line.c_str(), "| %d | %d |", &level, &tier) == 2) table[level] = tier;
    }
    EXPECT_EQ(*plan, table);
    std::vector<std::string> problems;
    // The plan is also held against the levels themselves, because the guide and the plan could
    // agree with each other and both lack a new level.
    const std::vector<LevelInfo> shipped = ReadLevels(docs / ".." / "assets" / "Levels", problems);
    EXPECT_EQ(plan->size(), shipped.size()) << "every shipped level has a tier";
}

} // namespace
} // namespace mb::playtest

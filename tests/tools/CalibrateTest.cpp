// Calibration against players' games made with a known answer: the players' pass rate on each
// level follows a chosen logistic curve of one strength's pass rate, and the fit must find it.
#include "Calibrate.h"
#include "platform/Random.h"
#include "profile/GameRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb::playtest {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder named after itself, so two tests of this fixture do not touch each
// other's files. The folder is emptied at the start and not at the end, so the files of the last
// run stay for a look after a failure.
class Calibration : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(MOONBROOK_BINARY_DIR) / "test-scratch" /
               (std::string("calibrate_") + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    fs::path dir_;
};

// The goal bot's wins of 100 on levels 1 to 10 (11 has no recorded games); the random bot's are
// shuffled, so that they explain the players poorly.
constexpr int kGoalWins[] = {97, 90, 80, 70, 60, 50, 40, 30, 20, 10, 65};
constexpr int kRandomWins[] = {20, 5, 60, 10, 35, 3, 50, 25, 8, 40, 30};
constexpr double kA = -0.5, kB = 0.8; // the players' curve on the goal bot's logit

// The half win added to the count and the one added to the 100 runs keep p strictly between 0 and
// 1, so the logarithm is finite even for 0 or 100 wins. For 50 wins p is 50.5 / 101 = 0.5, its
// logit is 0, and the players pass 1 / (1 + e^0.5) = 0.38 of their games. For 97 wins the logit is
// 3.33 and the players pass 0.90.
double TruePass(int goalWins) {
    const double p = (goalWins + 0.5) / 101.0;
    return 1 / (1 + std::exp(-(kA + kB * std::log(p / (1 - p)))));
}

fs::path WriteReport(const fs::path& dir) {
    std::vector<LevelRow> rows;
    // Two rows for each of 11 levels make 22. The goal bot's row for level 11 is pushed last, and
    // the timed copy below is taken from it.
    for (int level = 1; level <= 11; ++level)
        for (bot::Strength s : {bot::Strength::Random, bot::Strength::Goal}) {
            LevelRow r;
            r.info = {level, Target::SCORE, LIMIT::MOVES, 20, 5, 100, 200, 300};
            r.strength = s;
            r.runs = 100;
            r.wins = (s == bot::Strength::Goal ? kGoalWins : kRandomWins)[level - 1];
            rows.push_back(r);
        }
    // A timed level's other paces are not the ones the fit reads.
    LevelRow quick = rows.back();
    // The copy is a second goal row for level 11, at 1.5 s and with no wins. Were it read, the
    // test below would count 23 rates instead of 22.
    quick.info.limitType = LIMIT::TIME;
    quick.think = 1.5;
    quick.wins = 0;
    rows.push_back(quick);
    std::ofstream out(dir / "report.csv", std::ios::binary);
    WriteCsv(out, rows, {"test", "2030-01-01"});
    return dir / "report.csv";
}

// The players' games in the recorder's line format (profile/GameRecord.h; the bot tests check
// that the game writes it): 300 attempts on each of levels 1 to 10 with the known pass rate.
fs::path RecordPlayers(const fs::path& data, std::uint64_t seed) {
    fs::create_directories(data);
    std::ofstream out(data / kGameRecordFile, std::ios::binary);
    // A fixed seed gives the same wins on every run, so the tolerances of the test meet the same
    // sample each time.
    Random random(seed);
    int number = 0;
    for (int level = 1; level <= 10; ++level)
        for (int game = 0; game < 300; ++game) {
            const bool won = random.Value() < TruePass(kGoalWins[level - 1]);
            // The number runs on across the levels, from 1 to 3000, so no two attempts share one.
            // The move line and the result line of an attempt carry the same number and level.
            ++number;
            out << "move," << number << ',' << level << ",1,19,0\n"
                << "result," << number << ',' << level << (won ? ",won,1,1000,20\n" : ",lost,0,400,20\n");
        }
    return data / kGameRecordFile;
}

TEST_F(Calibration, FindsTheKnownCurveAndPredictsEveryLevel) {
    const fs::path report = WriteReport(dir_);
    const fs::path games = RecordPlayers(dir_ / "player", 3);
    std::string error;
    const std::optional<std::vector<BotRate>> rates = ReadReportRates(report, error);
    ASSERT_TRUE(rates) << error;
    EXPECT_EQ(rates->size(), 22u) << "the 1.5 s row is left out";
    int skipped = 0;
    // The map is keyed by level. Level 11 has no lines in the file, so it has no entry, and 10
    // levels are expected where the report has 11.
    const std::map<int, Attempts> players = ReadRecordedGames({games}, skipped, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(skipped, 0);
    ASSERT_EQ(players.size(), 10u);
    EXPECT_EQ(players.at(4).games, 300);

    const Fit goal = FitStrength(bot::Strength::Goal, *rates, players);
    const Fit random = FitStrength(bot::Strength::Random, *rates, players);
    ASSERT_TRUE(goal.ok) << goal.why;
    ASSERT_TRUE(random.ok) << random.why;
    EXPECT_EQ(goal.levels, 10);
    // The 3000 wins are random draws, so the fitted values come near the chosen ones without being
    // equal to them.
    EXPECT_NEAR(goal.a, kA, 0.15);
    EXPECT_NEAR(goal.b, kB, 0.1);
    EXPECT_LT(goal.deviance, 25) << "about one per level for the true curve";
    EXPECT_GT(random.deviance, 10 * goal.deviance) << "the shuffled strength explains the players poorly";

    std::ostringstream out, err;
    // The whole command is run on the same files as the two fits above. It has to pick the goal
    // bot out of the two strengths by itself and say so on the error stream, which leaves the
    // output stream to the CSV.
    ASSERT_EQ(RunCalibrate(
                  {"--report", report.string(), "--out", (dir_ / "calibration.csv").string(), games.string()},
                  out, err),
              0)
        << err.str();
    EXPECT_NE(err.str().find("predicting with goal"), std::string::npos) << err.str();
    std::istringstream csv(out.str());
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "level,strength,bot_pass,player_games,player_won,player_pass,predicted,predicted_low,"
                    "predicted_high");
    int rows = 0, covered = 0;
    while (std::getline(csv, line)) {
        int level = 0, games = 0, won = 0;
        char strength[16] = {};
        double bot = 0, predicted = 0, low = 0, high = 0;
        // The scan reads the five leading fields and stops before player_pass, which this test
        // does not need. The width 15 leaves room for the terminating null in the 16 characters of
        // strength.
        if (std::sscanf(line.c_str(), "%d,%15[a-z],%lf,%d,%d,", &level, strength, &bot, &games, &won) != 5) {
            ADD_FAILURE() << line;
            continue;
        }
        // Finds the third comma from the end: the innermost search gives the last comma, and each
        // search around it starts one character further left. In a line ending in
        // ",0.64,0.61,0.67" the result points at the comma before 0.64, which is why the scan
        // format starts with a comma.
        const std::size_t tail = line.rfind(',', line.rfind(',', line.rfind(',') - 1) - 1);
        ASSERT_EQ(std::sscanf(line.c_str() + tail, ",%lf,%lf,%lf", &predicted, &low, &high), 3) << line;
        ++rows;
        EXPECT_STREQ(strength, "goal");
        EXPECT_LE(low, predicted);
        EXPECT_LE(predicted, high);
        EXPECT_LT(high - low, 0.15) << "3000 games pin the curve down: " << line;
        const double truth = TruePass(kGoalWins[level - 1]);
        // The true rate counts as covered when it lies in the predicted interval widened by 0.005
        // on both sides.
        covered += low - 0.005 <= truth && truth <= high + 0.005 ? 1 : 0;
        if (level == 11) {
            EXPECT_EQ(games, 0) << "a level without recorded games is predicted too";
        }
    }
    EXPECT_EQ(rows, 11);
    // One of the 11 levels may fall outside its interval, since an interval drawn from random
    // games can miss the truth by chance.
    EXPECT_GE(covered, 10) << out.str();
    std::ifstream written(dir_ / "calibration.csv", std::ios::binary);
    std::ostringstream file;
    file << written.rdbuf();
    EXPECT_EQ(file.str(), out.str());
}

TEST_F(Calibration, RefusesWhatItCannotFit) {
    const fs::path report = WriteReport(dir_);
    // The temporary streams close at the end of the statement, so the file is complete before it
    // is read. It holds two sound results, on levels 1 and 2, then a result without its last
    // fields and one with the outcome "tied".
    std::ofstream(dir_ / "few", std::ios::binary) << "move,1,1,1,19,0\nresult,1,1,won,1,900,20\n"
                                                  << "result,2,2,lost,0,300,20\nresult,3,2,won\n"
                                                  << "result,4,3,tied,0,1,1\n";
    std::string error;
    int skipped = 0;
    const std::map<int, Attempts> few = ReadRecordedGames({dir_ / "few"}, skipped, error);
    EXPECT_EQ(skipped, 2) << "a line cut short, an unknown outcome";
    EXPECT_EQ(few.size(), 2u);
    // One game on each of two levels is too little for a curve, so the fit has to decline and give
    // its reason.
    const Fit fit = FitStrength(bot::Strength::Goal, *ReadReportRates(report, error), few);
    EXPECT_FALSE(fit.ok);
    EXPECT_FALSE(fit.why.empty());

    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Status 2 is for a command line that is wrong in itself: nothing given, an option without its
    // value, an unknown option. Status 1 is for a well-formed one whose files are missing or hold
    // too few games to fit.
    for (const Case& c : {Case{{}, 2}, Case{{"--report"}, 2}, Case{{"--fast", "x"}, 2},
                          Case{{"--report", report.string(), (dir_ / "missing").string()}, 1},
                          Case{{"--report", (dir_ / "missing").string(), (dir_ / "few").string()}, 1},
                          Case{{"--report", report.string(), (dir_ / "few").string()}, 1}}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunCalibrate(c.args, out, err), c.status) << testing::PrintToString(c.args);
        EXPECT_FALSE(err.str().empty());
    }
}

} // namespace
} // namespace mb::playtest

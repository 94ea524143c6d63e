/*
 * Runs the level checker inside the test process through RunLevelsTool and compares its status and
 * its two output streams with what a user should get. A test writes its level files into the
 * fixture's folder, then calls Run, which empties both streams first, so the checks after it see
 * that call alone. Status 0 means no problems, 1 means problems were found, and 2 means the
 * command line could not be carried out. Problems go to the first stream as path, line and
 * message, while the usage after a bad command line and the closing count go to the second.
 */
#include "LevelsTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mb {
namespace {

namespace fs = std::filesystem;

const char* const kCleanLevel =
    "MODE 0\nSIZE 3/2\nLIMIT 0/10\nCOLOR LIMIT 4\nSTARS 100/200/300\n10 10 10\n10 10 10\n";
// Differs from the clean level in the colour count alone. That stands on the fourth line of the
// text, which is the 4 in the messages expected below.
const char* const kBrokenLevel =
    "MODE 0\nSIZE 3/2\nLIMIT 0/10\nCOLOR LIMIT 9\nSTARS 100/200/300\n10 10 10\n10 10 10\n";

// A scratch folder per test in the build tree, made empty for each run.
class LevelsTool : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(MOONBROOK_BINARY_DIR) / "test-scratch" /
               testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    int Run(std::vector<std::string> args) {
        out_.str("");
        err_.str("");
        return RunLevelsTool(args, out_, err_);
    }
    std::string Dir(const std::string& name = "") const { return (dir_ / name).string(); }

    fs::path dir_;
    std::ostringstream out_, err_;
};

TEST_F(LevelsTool, BadCommandLinesPrintUsageAndExit2) {
    // A path that does not exist counts as a bad command line, with status 2, and not as a problem
    // found in a level.
    const std::vector<std::vector<std::string>> bad = {
        {}, {"check"}, {"verify", Dir()}, {"check", Dir(), Dir()}, {"check", Dir("missing")}};
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << testing::PrintToString(args);
        EXPECT_NE(err_.str().find("usage: moonbrook-levels check FILE|DIR"), std::string::npos);
        EXPECT_EQ(out_.str(), "");
    }
    // Help that was asked for is a success, and its text goes to the output stream instead of the
    // error stream.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("usage:"), std::string::npos);
}

TEST_F(LevelsTool, CleanFolderExits0AndSkipsFilesThatAreNoLevels) {
    for (const char* n : {"1", "2", "3"})
        Write(n, kCleanLevel);
    // These files hold the broken level, so reading even one of them would add a problem and
    // change the count of 3.
    for (const char* n : {"04", "0", "README", "5.txt", "-6"})
        Write(n, kBrokenLevel);
    EXPECT_EQ(Run({"check", Dir()}), 0) << out_.str();
    EXPECT_EQ(out_.str(), "");
    EXPECT_NE(err_.str().find("3 files checked, 0 problems"), std::string::npos) << err_.str();
}

TEST_F(LevelsTool, ReportsEachProblemAsFileLineInNumericOrder) {
    // Levels 2 and 10 are the broken ones because sorting the names as text would put "10" before
    // "2".
    for (int n = 1; n <= 10; ++n)
        Write(std::to_string(n), n == 2 || n == 10 ? kBrokenLevel : kCleanLevel);
    EXPECT_EQ(Run({"check", Dir()}), 1);
    EXPECT_EQ(out_.str(),
              Dir("2") +
                  ":4: colour count 9 outside 3..6 (fewer colours line up by themselves without end)\n" +
                  Dir("10") +
                  ":4: colour count 9 outside 3..6 (fewer colours line up by themselves without end)\n");
}

TEST_F(LevelsTool, ReportsGapsInTheNumbering) {
    for (const char* n : {"1", "2", "5", "7"})
        Write(n, kCleanLevel);
    fs::create_directory(dir_ / "6"); // a folder is no level file
    EXPECT_EQ(Run({"check", Dir()}), 1);
    // Neighbouring missing numbers make one message, filed under the first of them, and a single
    // one is worded on its own. The line is 0 because there is no text to point into.
    EXPECT_EQ(out_.str(), Dir("3") + ":0: missing: levels 3 to 4 are not in the folder\n" + Dir("6") +
                              ":0: missing: level 6 is not in the folder\n");
}

TEST_F(LevelsTool, ChecksOneFile) {
    // A file named on the command line is checked whatever it is called. The rule that a level's
    // name is a number holds for folders.
    Write("draft", kBrokenLevel);
    EXPECT_EQ(Run({"check", Dir("draft")}), 1);
    EXPECT_EQ(out_.str(),
              Dir("draft") +
                  ":4: colour count 9 outside 3..6 (fewer colours line up by themselves without end)\n");
    Write("good", kCleanLevel);
    EXPECT_EQ(Run({"check", Dir("good")}), 0);
}

TEST_F(LevelsTool, EmptyFolderIsAProblem) {
    EXPECT_EQ(Run({"check", Dir()}), 1);
    EXPECT_NE(out_.str().find(":0: no level files"), std::string::npos) << out_.str();
}

} // namespace
} // namespace mb

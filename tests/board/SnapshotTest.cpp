// The board snapshot file: its one-line format, reading it back, and the files that must change
// nothing (missing, malformed, not fitting the board) with one log line.
#include "board/LevelDebugger.h"
#include "platform/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace mb {
namespace {

class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("moonbrook_snapshot_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine->app().dataFolder = folder;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string FileText() {
        std::ifstream in(folder / "levelstate.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& text) {
        std::ofstream(folder / "levelstate.txt", std::ios::binary) << text;
    }
    std::unique_ptr<Engine> engine = test::MakeEngine();
    std::filesystem::path folder;
};

TEST_F(Snapshot, TwoRowsOfThreeAreOneLineWithABlankAfterEveryValue) {
    // Top row: colours 0, 1, 2; bottom row: 3, a hole (saved as 0), 5.
    LevelDebugger::Snapshot items{0, 1, 2, 3, 0, 5};
    ASSERT_TRUE(LevelDebugger::SaveMap(*engine, items, 3, 2));
    EXPECT_EQ(FileText(), "0 1 2 3 0 5 ");
    auto back = LevelDebugger::LoadMap(*engine, 3, 2);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, items);
}

TEST_F(Snapshot, ValuesLandAtTokenPlusLineTimesColumns) {
    WriteFile("1 -1 555\n\n1001 4\n");
    auto back = LevelDebugger::LoadMap(*engine, 9, 9);
    ASSERT_TRUE(back);
    LevelDebugger::Snapshot expected{};
    expected[0] = 1;
    expected[1] = -1;
    expected[2] = 555;
    expected[9] = 1001;
    expected[10] = 4;
    EXPECT_EQ(*back, expected);
}

std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST_F(Snapshot, AMissingFileGivesNothingAndIsLoggedOnce) {
    EXPECT_FALSE(LevelDebugger::LoadMap(*engine, 9, 9));
    ASSERT_EQ(engine->log().All().size(), 1u);
    EXPECT_NE(engine->log().All().back().find("there is no"), std::string::npos);
    std::filesystem::create_directory(folder / "levelstate.txt"); // not a file either
    EXPECT_FALSE(LevelDebugger::LoadMap(*engine, 9, 9));
    EXPECT_NE(engine->log().All().back().find("there is no"), std::string::npos);
}

// Every refusal is one printable log line and gives nothing; no token is echoed before it.
TEST_F(Snapshot, AFileThatDoesNotFitTheBoardIsRefusedWithOneLine) {
    struct Case {
        std::string text;
        int cols, rows;
        std::string why;
    };
    const Case cases[] = {
        {"1 2 x 4 ", 9, 9, "(\"x\" is not an integer)"},
        {"1 2.5 ", 9, 9, "(\"2.5\" is not an integer)"},
        {"99999999999 ", 9, 9, "(\"99999999999\" is not an integer)"},
        {"+3 ", 9, 9, "(\"+3\" is not an integer)"},
        {"1\r\n2\r\n", 9, 9, "(\"1\\x0d\" is not an integer)"},
        // Bytes that would break the line or the terminal are shown as \xNN, a long token in part.
        {std::string("7 \x1b[2J\0 ", 8), 9, 9, "(\"\\x1b[2J\\x00\" is not an integer)"},
        {Repeat("z", 5000), 9, 9, "(\"zzzzzzzzzzzzzzzzzzzzzzzz\"... is not an integer)"},
        {Repeat("1 ", 100), 10, 10, "(more than 99 values)"},
        // More values than the board has cells used to land on no cell and pass unnoticed.
        {Repeat("1 ", 82), 9, 9, "(a value beyond the 81 cells of a 9 x 9 board)"},
        {"1 2 3\n4 5 6\n7\n", 3, 2, "(a value beyond the 6 cells of a 3 x 2 board)"},
        {Repeat("1 ", 50) + "\n" + Repeat("1\n", 200), 9, 11,
         "(a value beyond the 99 cells of a 9 x 11 board)"},
        // A shape with no cells used to wrap the index round onto cell 0.
        {"5\n6 ", -1, 9, "(a board of -1 x 9 has no cells)"},
        {"5 ", 9, 0, "(a board of 9 x 0 has no cells)"},
        // An empty file used to load as a board of zeros and paint every item the first colour.
        {"", 9, 9, "(no values)"},
        {"  \n\n \n", 9, 9, "(no values)"},
    };
    for (const Case& c : cases) {
        WriteFile(c.text);
        const std::size_t before = engine->log().All().size();
        EXPECT_FALSE(LevelDebugger::LoadMap(*engine, c.cols, c.rows)) << c.why;
        ASSERT_EQ(engine->log().All().size(), before + 1) << c.why;
        const std::string& line = engine->log().All().back();
        EXPECT_EQ(line, "Board snapshot not loaded: " + (folder / "levelstate.txt").string() +
                            " is malformed " + c.why);
    }
}

TEST_F(Snapshot, ValuesThatFitAreReadAndEachTokenLogged) {
    struct Case {
        std::string text;
        int cols, rows;
        std::int32_t all;                                        // in every cell but...
        std::vector<std::pair<std::size_t, std::int32_t>> cells; // ...these
    };
    const Case cases[] = {
        {"0 1 2 3 0 5 ", 3, 2, 0, {{1, 1}, {2, 2}, {3, 3}, {5, 5}}},
        // A short file leaves the rest 0; a long line runs on into the next rows.
        {"4 4\n", 9, 9, 0, {{0, 4}, {1, 4}}},
        {"1 2 3 4 5\n6", 3, 2, 0, {{0, 1}, {1, 2}, {2, 3}, {3, 6}, {4, 5}}},
        {Repeat("1 ", 99), 9, 11, 1, {}},
        {"-2147483648 2147483647 ", 1, 2, 0, {{0, INT32_MIN}, {1, INT32_MAX}}},
        // A board larger than the snapshot takes the snapshot's 99 values.
        {Repeat("2 ", 99), 10, 10, 2, {}},
    };
    for (const Case& c : cases) {
        WriteFile(c.text);
        const std::size_t before = engine->log().All().size();
        auto back = LevelDebugger::LoadMap(*engine, c.cols, c.rows);
        ASSERT_TRUE(back) << c.text;
        LevelDebugger::Snapshot expected;
        expected.fill(c.all);
        for (auto [index, value] : c.cells)
            expected[index] = value;
        EXPECT_EQ(*back, expected) << c.text;
        std::istringstream tokens(c.text);
        std::vector<std::string> lines(engine->log().All().begin() + static_cast<std::ptrdiff_t>(before),
                                       engine->log().All().end());
        std::vector<std::string> words{std::istream_iterator<std::string>(tokens), {}};
        EXPECT_EQ(lines, words) << c.text;
    }
}

TEST_F(Snapshot, ASaveThatCannotBeWrittenKeepsThePreviousSnapshot) {
    LevelDebugger::Snapshot items{3, 1, 4, 1, 5, 9};
    ASSERT_TRUE(LevelDebugger::SaveMap(*engine, items, 3, 2));
    std::filesystem::create_directory(folder / "levelstate.txt.new"); // the save cannot be made
    items[0] = 2;
    EXPECT_FALSE(LevelDebugger::SaveMap(*engine, items, 3, 2));
    EXPECT_NE(engine->log().All().back().find("cannot write"), std::string::npos);
    EXPECT_EQ(FileText(), "3 1 4 1 5 9 ");
}

TEST_F(Snapshot, ABoardLargerThanTheSnapshotIsNotSaved) {
    LevelDebugger::Snapshot items{};
    EXPECT_FALSE(LevelDebugger::SaveMap(*engine, items, 10, 10));
    EXPECT_FALSE(std::filesystem::exists(folder / "levelstate.txt"));
    EXPECT_TRUE(LevelDebugger::SaveMap(*engine, items, 9, 11));
}

} // namespace
} // namespace mb

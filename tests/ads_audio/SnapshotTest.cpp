// The board snapshot file: its one-line format, reading it back, and the files that must change
// nothing (missing, malformed, too long).
#include "ads_audio/LevelDebugger.h"
#include "platform/EngineFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace mb {
namespace {

// Saves and loads boards through LevelDebugger against a real levelstate.txt in a temporary folder
// that SetUp gives to the engine and TearDown deletes. FileText and WriteFile reach the same file
// directly, so the format is checked apart from the code that reads and writes it. Failed loads
// are told apart by the last line of the engine's log.
class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name and process id together keep tests running in parallel out of each other's
        // folder.
        folder = std::filesystem::temp_directory_path() /
                 ("moonbrook_snapshot_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        engine->app().dataFolder = folder;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload does not throw, so a failed cleanup cannot fail the test.
        std::filesystem::remove_all(folder, ec);
    }
    std::string FileText() {
        std::ifstream in(folder / "levelstate.txt", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void WriteFile(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a load follows.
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

TEST_F(Snapshot, AMissingOrMalformedFileGivesNothingAndIsLogged) {
    EXPECT_FALSE(LevelDebugger::LoadMap(*engine, 9, 9));
    EXPECT_NE(engine->log().All().back().find("there is no"), std::string::npos);
    // One value more than the 99 cells of the 9 by 11 board that the last test saves successfully.
    std::string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += "1 ";
    for (const std::string& text : {std::string("1 2 x 4 "), std::string("1 2.5 "),
                                    std::string("99999999999 "), std::string("1\r\n2\r\n"), hundred}) {
        WriteFile(text);
        EXPECT_FALSE(LevelDebugger::LoadMap(*engine, 9, 9)) << text;
        EXPECT_NE(engine->log().All().back().find("is malformed"), std::string::npos) << text;
    }
}

TEST_F(Snapshot, ABoardLargerThanTheSnapshotIsNotSaved) {
    LevelDebugger::Snapshot items{};
    EXPECT_FALSE(LevelDebugger::SaveMap(*engine, items, 10, 10));
    // Must be checked before the next save, which is accepted and creates the file.
    EXPECT_FALSE(std::filesystem::exists(folder / "levelstate.txt"));
    EXPECT_TRUE(LevelDebugger::SaveMap(*engine, items, 9, 11));
}

} // namespace
} // namespace mb

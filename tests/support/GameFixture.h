// A fixture that runs the real game scene on the headless backend with a fresh data folder and a
// fixed seed. Levels can come from a temporary folder written by the test.
#pragma once

#include "app/Driver.h"
#include "app/MakeGame.h"
#include "board/Lesson.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/DumpJson.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mb::test {

class GameFixture : public ::testing::Test {
protected:
    std::filesystem::path root;
    std::filesystem::path dataDir;
    std::filesystem::path levelsDir;
    std::unique_ptr<Engine> engine;
    std::ostringstream driverOut;
    std::unique_ptr<Driver> driver;

    void SetUp() override { Make(1); }
    void TearDown() override {
        driver.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // A fresh engine with the scene registered but not yet started.
    void Make(std::uint64_t seed) {
        driver.reset();
        engine.reset();
        if (root.empty()) {
            auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = info ? std::string(info->test_suite_name()) + "_" + info->name() : "fixture";
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            root = std::filesystem::temp_directory_path() /
                   ("moonbrook_test_" + name + "_" + std::to_string(::getpid()));
            std::filesystem::remove_all(root);
            dataDir = root / "data";
            levelsDir = root / "levels";
            std::filesystem::create_directories(levelsDir);
        }
        Make(HeadlessGame(seed, dataDir, levelsDir));
    }
    // The game `config` makes (its assets the source tree's), with a driver.
    void Make(GameConfig config) {
        driver.reset();
        engine.reset();
        config.assets = MOONBROOK_SOURCE_ASSETS;
        const std::uint64_t seed = config.seed;
        engine = MakeGame(std::move(config));
        driver = std::make_unique<Driver>(
            *engine, [this] { StartGame(*engine); }, driverOut);
        driver->seed = seed;
    }

    // The backend of every game made here, for its test hooks (screen, sound device, house card).
    HeadlessBackend& headlessBackend() { return dynamic_cast<HeadlessBackend&>(engine->backend()); }

    void WriteLevel(int number, const std::string& text) {
        std::ofstream(levelsDir / std::to_string(number), std::ios::binary) << text;
    }
    // Uses the shipped level files instead of the test's own folder.
    void UseShippedLevels() {
        engine->resources().SetOverride("Levels", std::filesystem::path(MOONBROOK_SOURCE_ASSETS) / "Levels");
    }

    // Runs driver lines; fails the test on the first error.
    void Run(const std::string& script) {
        auto fail = driver->Run(ParseScript(script));
        ASSERT_FALSE(fail) << "line " << fail->line << ": " << fail->reason;
    }
    std::optional<std::string> TryRun(const std::string& script) {
        auto fail = driver->Run(ParseScript(script));
        if (fail) return fail->reason;
        return std::nullopt;
    }
    // Marks every first-time lesson as already shown, for tests that play the shipped levels on
    // their own random boards. Before the scene starts.
    void SkipLessons() {
        for (std::string_view kind : LessonKinds())
            Run("pref set " + LessonKey(kind) + " int 1");
    }
    // Opens level `number` straight away and runs until it is being played.
    void PlayLevel(int number) {
        Run("pref set OpenLevel int " + std::to_string(number) +
            "\npref set OpenLevelTest int 1\nstate Playing\n");
    }
    LevelManager& lm() { return *LevelManager::THIS; }
    std::string Dump() { return driver->Dump(); }
    // The popups open now, as the dump lists them.
    std::vector<std::string> Popups() { return driver->OpenPopups(); }
    using Names = std::vector<std::string>;

    // A fresh game for one script of a script folder: seed 1, an empty data folder, the levels of
    // folder/levels. Returns the script's text.
    std::string StartScript(const std::filesystem::path& script, const std::filesystem::path& folder) {
        Make(1);
        std::filesystem::remove_all(dataDir);
        engine->settings().Open(dataDir);
        engine->resources().SetOverride("Levels", folder / "levels");
        driverOut.str("");
        std::ifstream in(script);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Plays a script line by line; each "# expect: TEXT" / "# expect-not: TEXT" line is checked
    // against the latest dump printed before it.
    void PlayCheckingLatestDump(const std::string& text) {
        std::istringstream lines(text);
        std::string chunk;
        for (std::string line; std::getline(lines, line);) {
            bool checked = false;
            for (auto [prefix, want] : {std::pair{"# expect: ", true}, {"# expect-not: ", false}}) {
                std::string p = prefix;
                if (line.rfind(p, 0) != 0) continue;
                checked = true;
                Run(chunk);
                chunk.clear();
                std::string dump = LatestDump();
                ASSERT_FALSE(dump.empty()) << "an expectation before any dump: " << line;
                EXPECT_EQ(dump.find(line.substr(p.size())) != std::string::npos, want) << line << "\n"
                                                                                       << dump;
            }
            if (!checked) chunk += line + "\n";
        }
        Run(chunk);
    }
    std::string LatestDump() {
        std::istringstream lines(driverOut.str());
        std::string last;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) last = line;
        return last;
    }
};

} // namespace mb::test

// Two copies of the real game started on one data folder, again and again, with kills at random
// moments: no value a copy reported as stored is ever lost, the profile is never reset, and a copy
// that finds the folder in use says so in one line and exits with status 1.
//   MOONBROOK_TWO_COPIES_ROUNDS=300 tests_app --gtest_filter='TwoCopies*'   is the longer run.
#include "platform/Random.h"
#include "platform/Settings.h"
#include "support/Subprocess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>

namespace mb {
namespace {

namespace fs = std::filesystem;

struct Copy : test::Child {
    bool killed = false;
};

Copy Start(const std::vector<std::string>& argv) {
    Copy c;
    static_cast<test::Child&>(c) = test::Spawn(argv);
    return c;
}

// The values of "Counter" in the dumps a copy printed: each follows a `pref set` that succeeded,
// so each one was reported stored.
std::vector<long> ReportedCounters(const std::string& out) {
    std::vector<long> values;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("\"Counter\":");
        if (at != std::string::npos) values.push_back(std::atol(line.c_str() + at + 10));
    }
    return values;
}

std::string ScriptOf(long base, int flushes) {
    std::string s;
    for (int i = 1; i <= flushes; ++i)
        s += "pref set Counter int " + std::to_string(base + i) + "\ndump\n";
    return s + "quit\n";
}

int Rounds() {
    const char* v = std::getenv("MOONBROOK_TWO_COPIES_ROUNDS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 30;
}

TEST(TwoCopies, OnOneDataFolderNeverLoseAStoredValueNorResetTheProfile) {
    const test::TempFolder tmp("mb-two-copies");
    const fs::path root = tmp.path(), data = root / "data";
    const auto run = [&](const std::string& name, const std::string& script) {
        std::ofstream(root / name) << script;
        return Start({MOONBROOK_GAME_EXE, "--headless", "--seed", "1", "--data", data.string(), "--script",
                      (root / name).string()});
    };

    // A player with progress of their own.
    Copy first =
        run("setup.txt", "pref set Lauched int 1\npref set Gems int 777\n"
                         "pref set Level.001.StarsCount int 3\npref set Counter int 0\nframes 2\nquit\n");
    ASSERT_GT(first.pid, 0);
    test::Collect(first);
    ASSERT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 0) << first.stderrText;

    Random random(20261225);
    long known = 0;
    int refused = 0, killedCopies = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Copy copies[2];
        copies[0] = run("a.txt", ScriptOf((2L * round + 1) * 1000, 40));
        std::this_thread::sleep_for(std::chrono::milliseconds(random.Range(0, 120)));
        copies[1] = run("b.txt", ScriptOf((2L * round + 2) * 1000, 40));
        ASSERT_GT(copies[0].pid, 0);
        ASSERT_GT(copies[1].pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(random.Range(0, 150)));
        const int which = random.Range(0, 3); // the first, the second, or both
        for (int i = 0; i < 2; ++i)
            if (which == 2 || which == i) {
                ::kill(copies[i].pid, SIGKILL);
                copies[i].killed = true;
            }
        for (Copy& c : copies) {
            test::Collect(c);
            if (WIFSIGNALED(c.status)) {
                ++killedCopies;
            } else {
                ASSERT_TRUE(WIFEXITED(c.status)) << c.stderrText;
                if (WEXITSTATUS(c.status) == 1) {
                    // The folder was in use: one line, and nothing done.
                    ++refused;
                    EXPECT_EQ(c.stderrText.find("moonbrook: another copy of the game"), 0u) << c.stderrText;
                    EXPECT_EQ(std::count(c.stderrText.begin(), c.stderrText.end(), '\n'), 1) << c.stderrText;
                    EXPECT_TRUE(c.stdoutText.empty());
                } else {
                    EXPECT_EQ(WEXITSTATUS(c.status), 0) << c.stderrText;
                }
            }
            for (long v : ReportedCounters(c.stdoutText))
                known = std::max(known, v);
        }

        std::ifstream in(data / "settings.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::map<std::string, SettingsStore::Value> store;
        std::string why;
        ASSERT_TRUE(SettingsStore::ParseText(text.str(), store, why)) << why;
        ASSERT_GE(store["Counter"].i, known) << "a value reported stored was lost";
        ASSERT_EQ(store["Gems"].i, 777) << "the profile was reset";
        ASSERT_EQ(store["Lauched"].i, 1);
        ASSERT_EQ(store["Level.001.StarsCount"].i, 3);
        int leftovers = 0;
        for (const auto& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            ASSERT_EQ(name.find("broken"), std::string::npos) << name;
            leftovers += name.starts_with("settings.txt.new") ? 1 : 0;
        }
        // Only the folder's owner writes, and the next owner clears what a kill left.
        ASSERT_LE(leftovers, 1);
    }
    EXPECT_GT(known, 0);
    EXPECT_GT(refused, 0) << "no round had both copies running at once";
    std::printf("%d rounds, %d copies killed, %d refused the folder in use, last value stored %ld\n", rounds,
                killedCopies, refused, known);
}

} // namespace
} // namespace mb

// Two copies of the real game started on one data folder, again and again, with kills at random
// moments: no value a copy reported as stored is ever lost, the profile is never reset, and a copy
// that finds the folder in use says so in one line and exits with status 1.
//   MOONBROOK_TWO_COPIES_ROUNDS=300 tests_app --gtest_filter='TwoCopies*'   is the longer run.
#include "platform/Random.h"
#include "platform/Settings.h"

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

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mb {
namespace {

namespace fs = std::filesystem;

struct Copy {
    pid_t pid = -1;
    int out = -1, err = -1;
    std::string stdoutText, stderrText;
    int status = 0;
    bool killed = false;
};

Copy Start(const std::vector<std::string>& argv) {
    Copy c;
    int o[2], e[2];
    if (::pipe2(o, O_CLOEXEC) != 0 || ::pipe2(e, O_CLOEXEC) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, o[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, e[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    if (::posix_spawn(&c.pid, argv[0].c_str(), &actions, nullptr, args.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(o[1]);
    ::close(e[1]);
    c.out = o[0];
    c.err = e[0];
    return c;
}

// Reads everything the copy writes until it has ended.
void Finish(Copy& c) {
    pollfd fds[2] = {{c.out, POLLIN, 0}, {c.err, POLLIN, 0}};
    std::string* into[2] = {&c.stdoutText, &c.stderrText};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, 60000) <= 0) break; // a copy that hangs fails the checks below
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    while (::waitpid(c.pid, &c.status, 0) < 0 && errno == EINTR) {
    }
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
    std::string pattern = (fs::temp_directory_path() / "mb-two-copies-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    struct RemoveAtEnd {
        fs::path path;
        ~RemoveAtEnd() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{pattern};
    const fs::path root = pattern, data = root / "data";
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
    Finish(first);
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
            Finish(c);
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

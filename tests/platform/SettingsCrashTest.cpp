// Durability of the stored settings: a writer killed at random moments, again and again, must
// always leave a store that reads and holds at least every value it had reported as flushed.
#include "platform/Random.h"
#include "platform/Settings.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mb {
namespace {

namespace fs = std::filesystem;

// About the size of the game's table: profile keys, boosts and a dozen levels' stars and scores.
std::vector<std::string> TableKeys() {
    std::vector<std::string> keys = {"Lauched",    "Lifes",         "Gems",          "Music",
                                     "Sound",      "OpenLevel",     "OpenLevelTest", "Rated",
                                     "ExtraMoves", "Packages",      "Stripes",       "ExtraTime",
                                     "Bomb",       "Colorful_bomb", "Hand",          "Random_color"};
    for (int level = 1; level <= 12; ++level) {
        char stars[32];
        std::snprintf(stars, sizeof stars, "Level.%03d.StarsCount", level);
        keys.emplace_back(stars);
        keys.push_back("Score" + std::to_string(level));
    }
    return keys;
}

// The child: flush the whole table with a rising counter and report each completed flush.
[[noreturn]] void WriterLoop(const fs::path& folder, int reportFd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // never outlive the test
    SettingsStore store;
    if (!store.Open(folder)) ::_exit(3);
    const auto keys = TableKeys();
    std::int32_t counter = store.GetInt("Lifes");
    for (int round = 0; round < 100000; ++round) {
        ++counter;
        for (const auto& key : keys)
            store.SetInt(key, counter);
        store.SetFloat("RestLifeTimer", static_cast<float>(counter));
        store.SetString("DateOfExit", std::to_string(counter));
        if (!store.Flush()) ::_exit(2);
        if (::write(reportFd, &counter, sizeof counter) != static_cast<ssize_t>(sizeof counter)) ::_exit(4);
    }
    ::_exit(0);
}

// Blocks until the writer reports a flush on `fd` or `limit` passes. A loaded machine can leave a
// fresh child unscheduled for a long time, so only a sign from the child ends this wait early.
bool AwaitReport(int fd, std::int32_t& value, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    pollfd watch{fd, POLLIN, 0};
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        // Readable with nothing in it means the writer is gone without reporting.
        return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
    }
}

TEST(SettingsCrash, KillingTheWriterAtAnyMomentNeverLosesAFlushedStore) {
    const test::TempFolder tmp("mb-settings-crash");
    const fs::path folder = tmp.path() / "data";
    const auto keys = TableKeys();
    Random random(20240611);
    // Only a guard against a runaway run: on an idle machine the kills take about a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);

    int kills = 0, killedMidWrite = 0, killedBeforeReport = 0;
    std::int32_t lastReported = 0, lastStored = 0;
    while (kills < 250 && std::chrono::steady_clock::now() < deadline) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            WriterLoop(folder, fds[1]);
        }
        ::close(fds[1]);
        if (kills > 0 && lastReported == 0) {
            // Nothing is known to be on disk yet (the first writer is killed blind, which covers a
            // kill before anything was ever stored): this one finishes a flush before its kill.
            std::int32_t first = 0;
            if (!AwaitReport(fds[0], first, std::chrono::seconds(60))) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ::close(fds[0]);
                FAIL() << "the writer reported no flush within 60 s";
            }
            lastReported = first;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random.Range(300, 4000)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << WEXITSTATUS(status);
        ++kills;

        std::int32_t value = 0;
        while (::read(fds[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value))
            lastReported = std::max(lastReported, value);
        ::close(fds[0]);
        std::error_code none; // the first writer may be killed before it made the folder
        for (const auto& entry : fs::directory_iterator(folder, none))
            if (entry.path().filename().string().starts_with("settings.txt.new-")) {
                ++killedMidWrite;
                fs::remove(entry.path()); // as the next owner of the folder would
            }

        SettingsStore store;
        ASSERT_TRUE(store.Open(folder)) << "after kill " << kills;
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(entry.path().filename().string().find("broken"), std::string::npos) << entry.path();
        if (lastReported == 0 && store.Entries().empty()) continue; // killed before its first flush
        // A flush is reported right after it lands, and each writer goes on from what it found, so the
        // store holds the last value known to be on disk or the one flush after it.
        const std::int32_t known = std::max(lastReported, lastStored);
        const std::int32_t stored = store.GetInt("Lifes", -1);
        ASSERT_GE(stored, known) << "after kill " << kills;
        ASSERT_LE(stored, known + 1) << "after kill " << kills;
        killedBeforeReport += stored > known ? 1 : 0;
        lastStored = stored;
        ASSERT_EQ(store.Entries().size(), keys.size() + 2);
        for (const auto& key : keys)
            ASSERT_EQ(store.GetInt(key, -1), stored) << key; // one whole flush
        ASSERT_EQ(store.GetFloat("RestLifeTimer"), static_cast<float>(stored));
        ASSERT_EQ(store.GetString("DateOfExit"), std::to_string(stored));
    }
    EXPECT_GE(kills, 200);
    EXPECT_GT(lastReported, 0);
    RecordProperty("kills", kills);
    RecordProperty("flushes", lastReported);
    RecordProperty("killedMidWrite", killedMidWrite);
    RecordProperty("killedBeforeReport", killedBeforeReport);
    std::printf(
        "%d kills, %d flushes, %d with a new file left behind, %d between the rename and the report\n", kills,
        lastReported, killedMidWrite, killedBeforeReport);
}

} // namespace
} // namespace mb

// moonbrook-playtest: plays every level N times with different seeds, one game per worker
// process, and writes the report.
//
// The game keeps class-wide state (the level controller, the profile), so one process per game is
// the clean cut: the tool starts itself again in worker mode (`--worker` followed by the bot's own
// options, see BotCommandLine.h) with an argument vector, never through a shell, and reads the one
// result line the worker prints.
#pragma once

#include "Bot.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace mb::playtest {

struct PlaytestOptions {
    std::filesystem::path levels;           // default: the shipped levels
    int runs = 20;                          // games per level
    int jobs = 2;                           // worker processes at a time
    std::filesystem::path out = "playtest"; // report.csv, report.svg and games.csv go here
    std::uint64_t seed = 1;                 // run r of every level uses seed + r
    int first = 1, last = 0;                // levels to play; last 0: to the end
    double thinkSeconds = 2.5;              // the bot's pace on timed levels
    double timeoutSeconds = 300;            // wall time after which a worker is stopped
    std::filesystem::path plan;             // optional "level,tier" file of the designed difficulty
};

// False with `error` set for an unknown option or a bad value.
bool ParsePlaytestArgs(const std::vector<std::string>& args, PlaytestOptions& options, std::string& error);

struct Job {
    int level = 0;
    std::uint64_t seed = 0;
};

// Runs each job in a worker process (`worker` with `--worker` and the job's options), at most
// `jobs` at a time, and returns the results in job order. A worker that fails, prints no result
// line or outlives `timeoutSeconds` gives a result with outcome Error and the reason.
std::vector<bot::GameResult> RunWorkers(const std::filesystem::path& worker,
                                        const std::filesystem::path& levels, const std::vector<Job>& jobs,
                                        int parallel, double thinkSeconds, double timeoutSeconds,
                                        const std::function<void(const bot::GameResult&)>& done = {});

// The whole playtest; `self` is this program. Returns the exit status: 0 when every game ended
// (won or lost), 1 when a game could not be played or a report not written, 2 for bad options.
int RunPlaytest(const std::filesystem::path& self, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err);
// Worker mode: plays one game and prints its result line. Returns the exit status.
int RunWorker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mb::playtest

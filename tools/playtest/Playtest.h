// moonbrook-playtest: plays every level N times with different seeds and each bot strength, one
// game per worker process, and writes the report. `--shard K/N` plays the K-th of N deterministic
// slices of the same games; `moonbrook-playtest merge` joins the slices into the report one run
// would have written.
//
// The game keeps class-wide state (the level controller, the profile), so one process per game is
// the clean cut: the tool starts itself again in worker mode (`--worker` followed by the bot's own
// options, see BotCommandLine.h) with an argument vector, never through a shell, and reads the one
// result line the worker prints.
#pragma once

#include "Bot.h"
#include "Report.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace mb::playtest {

struct PlaytestOptions {
    std::filesystem::path levels;           // default: the shipped levels
    int runs = 100;                         // games per level, strength and pace
    int jobs = 2;                           // worker processes at a time
    std::filesystem::path out = "playtest"; // report.csv, report.svg and games.csv go here
    std::uint64_t seed = 1;                 // run r of every level uses seed + r
    int first = 1, last = 0;                // levels to play; last 0: to the end
    std::vector<bot::Strength> strengths{std::begin(bot::kStrengths), std::end(bot::kStrengths)};
    std::vector<double> thinks{1.5, 2.5, 4}; // the paces swept on timed levels
    double timeoutSeconds = 300;             // wall time after which a worker is stopped
    std::filesystem::path plan;              // optional "level,tier" file of the designed difficulty
    int shard = 1, shards = 1;               // this run plays the games i with i % shards == shard - 1
    std::string commit;                      // what the report says it was made on; default: git's
    std::string date;                        // default: today (UTC)
};

// False with `error` set for an unknown option or a bad value.
bool ParsePlaytestArgs(const std::vector<std::string>& args, PlaytestOptions& options, std::string& error);

struct Job {
    int level = 0;
    std::uint64_t seed = 0;
    bot::Strength strength = bot::Strength::Goal;
    double think = 0; // timed levels only
};

// Every game a run plays, in report order (level, strength, pace, seed), before the shard's cut.
std::vector<Job> PlanJobs(const std::vector<LevelInfo>& levels, const PlaytestOptions& options);

// Runs each job in a worker process (`worker` with `--worker` and the job's options), at most
// `jobs` at a time, and returns the results in job order. A worker that fails, prints no result
// line or outlives `timeoutSeconds` gives a result with outcome Error and the reason.
std::vector<bot::GameResult> RunWorkers(const std::filesystem::path& worker,
                                        const std::filesystem::path& levels, const std::vector<Job>& jobs,
                                        int parallel, double timeoutSeconds,
                                        const std::function<void(const bot::GameResult&)>& done = {});

// The whole playtest; `self` is this program. Returns the exit status: 0 when every game ended
// (won or lost), 1 when a game could not be played or a report not written, 2 for bad options.
int RunPlaytest(const std::filesystem::path& self, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err);
// `merge --out DIR [--levels DIR] [--plan FILE] SHARD_DIR...`: the report of the shards' games.
// Refuses (status 1) shards of different runs, a shard missing or given twice, or one cut short.
int RunMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// The fixed sample of a run that `verify` plays again: the levels whose number ends in 7, with the
// run's two lowest seeds, every strength and pace. A run writes it as sample.csv next to the report.
inline constexpr int kSampleLevelDigit = 7;
inline constexpr std::size_t kSampleSeeds = 2;
std::vector<bot::GameResult> SampleOf(const std::vector<bot::GameResult>& games);
// `verify [--levels DIR] [--jobs J] REPORT_DIR`: the report's level columns match the level files,
// every level is in it, and the sample's games play out as recorded. Status 1 when anything differs.
int RunVerify(const std::filesystem::path& self, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err);
// Worker mode: plays one game and prints its result line. Returns the exit status.
int RunWorker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace mb::playtest

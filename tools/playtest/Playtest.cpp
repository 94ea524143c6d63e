/*
 * Plays many bot games in worker processes and turns their results into report files. RunPlaytest
 * lists the games with PlanJobs, takes its shard of them and hands them to RunWorkers, which
 * starts the program again with --worker once per game; the child's RunWorker prints one CSV line,
 * and ResultOf reads it back from the pipe. WriteGames and, for an unsharded run, WriteReport
 * store the results. RunMerge joins the folders of a sharded run and writes the same files, and
 * RunVerify replays a report's sample and compares it. Bad arguments return 2, other failures 1.
 */
#include "Playtest.h"

#include "BotCommandLine.h"
#include "Report.h"
#include "platform/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <poll.h>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

// POSIX leaves this declaration to the program. Both spawns below pass it on, so a child gets the
// parent's environment.
extern char** environ;

namespace mb::playtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kUsage =
    "usage: moonbrook-playtest [--levels DIR] [--runs N] [--jobs J] [--out DIR] [--seed S] [--from N] [--to "
    "N]\n"
    "           [--strengths LIST] [--thinks LIST] [--timeout SECONDS] [--plan FILE] [--shard K/N]\n"
    "           [--commit TEXT] [--date TEXT]\n"
    "       moonbrook-playtest merge --out DIR [--levels DIR] [--plan FILE] SHARD_DIR...\n"
    "       moonbrook-playtest calibrate [--report FILE] [--out FILE] GAMES...\n"
    "       moonbrook-playtest verify [--levels DIR] [--jobs J] REPORT_DIR";
constexpr const char* kMergeUsage =
    "usage: moonbrook-playtest merge --out DIR [--levels DIR] [--plan FILE] SHARD_DIR...";
// What a worker may print before it is cut off: a result line and a few log lines.
constexpr std::size_t kMaxWorkerOutput = 64 * 1024;

// Numbers through the tools' one checked reader: whole text, plain decimal, in range.
template <class T> bool Whole(const std::string& s, T& out) {
    const std::optional<T> v = ParseWhole<T>(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (v) out = *v;
    return v.has_value();
}

bool Seconds(const std::string& s, double& out) {
    const std::optional<double> v = ParseReal(s, 0, 1e9);
    if (v) out = *v;
    return v.has_value();
}

std::string LastLine(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

// Keeps the job's level, seed, strength and pace, so a game that failed still counts under its own
// key in RunPlaytest's tallies.
bot::GameResult Failed(const Job& job, std::string why) {
    bot::GameResult r;
    r.level = job.level;
    r.seed = job.seed;
    r.strength = job.strength;
    r.think = job.think;
    r.outcome = bot::Outcome::Error;
    r.error = std::move(why);
    return r;
}

// The worker's result: the last line of its output that reads as one for its own level and seed.
bot::GameResult ResultOf(const Job& job, const std::string& output, int status) {
    std::istringstream in(output);
    std::optional<bot::GameResult> found;
    for (std::string line; std::getline(in, line);)
        if (std::optional<bot::GameResult> r = bot::FromCsv(line);
            r && r->level == job.level && r->seed == job.seed && r->strength == job.strength)
            found = r;
    // A matching line wins over the exit status: a worker whose game ended in Error exits with 1,
    // yet its own line says more than the status does.
    if (found) {
        found->think = job.think; // an unplayable game does not know its limit
        return *found;
    }
    std::string why = WIFSIGNALED(status)
                          ? "worker killed by signal " + std::to_string(WTERMSIG(status))
                          : "worker exited with status " + std::to_string(WEXITSTATUS(status));
    const std::string last = LastLine(output);
    return Failed(job, why + " and no result" + (last.empty() ? std::string() : ": " + last));
}

// A started worker: a process to be reaped and the read end of its pipe. There is no destructor,
// so it can be moved between vectors without closing anything, and `finish` in RunWorkers has to
// release both. `job` is the index into the jobs and the results.
struct Running {
    pid_t pid = -1;
    int fd = -1;
    std::size_t job = 0;
    Clock::time_point start;
    std::string output;
};

// Starts the worker with its standard output and error on a pipe; no shell is involved.
bool Spawn(const fs::path& worker, const std::vector<std::string>& argv, Running& r, std::string& error) {
    int p[2];
    // Close-on-exec keeps a worker from inheriting the pipes of the others; a stray write end
    // would hold back the end of file that tells RunWorkers a worker is done. The copies made by
    // adddup2 do not have the flag, so standard output and error stay open.
    if (::pipe2(p, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, p[1], STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, worker.c_str(), &actions, nullptr, args.data(), environ);
    // The parent's write end is closed right after this, whether the worker started or not: while
    // it is open, reading the pipe would never reach its end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[1]);
    if (rc != 0) {
        ::close(p[0]);
        // posix_spawn returns its error number and does not have to set errno.
        error = "cannot start " + worker.string() + ": " + std::strerror(rc);
        return false;
    }
    r.pid = pid;
    r.fd = p[0];
    r.start = Clock::now();
    return true;
}

// Waits until the child ends and collects it, so that no zombie is left. A wait cut short by a
// signal is repeated; the untouched status of 0 would otherwise read as a normal exit with status
// 0.
int Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

namespace {

// Keeps empty parts, so "a,,b" gives three and "" gives one; the callers see them instead of a
// silently shortened list.
std::vector<std::string> SplitList(const std::string& v) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = v.find(',', start);
        // At the last part `comma` is npos, and the count stays far past the end, which substr
        // cuts to the rest.
        out.push_back(v.substr(start, comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// Refuses unknown and repeated names; a repeat would play the same games twice. Sorting makes
// PlanJobs's order, and with it the split into shards, independent of how the list was typed. On
// false `out` may be half filled.
bool Strengths(const std::string& v, std::vector<bot::Strength>& out) {
    out.clear();
    for (const std::string& name : SplitList(v)) {
        const std::optional<bot::Strength> s = bot::StrengthFromName(name);
        if (!s || std::find(out.begin(), out.end(), *s) != out.end()) return false;
        out.push_back(*s);
    }
    std::sort(out.begin(), out.end());
    return true;
}

bool Paces(const std::string& v, std::vector<double>& out) {
    out.clear();
    for (const std::string& p : SplitList(v)) {
        double t = 0;
        // Above 0 (a move without thinking is no player), at most an hour.
        if (!Seconds(p, t) || t <= 0 || t > 3600 || std::find(out.begin(), out.end(), t) != out.end())
            return false;
        out.push_back(t);
    }
    std::sort(out.begin(), out.end());
    return true;
}

// "3/8" gives k = 3 and n = 8. Shards count from 1, so 0/8 and 9/8 are refused. `k` and `n` may
// have changed even when it returns false.
bool Shard(const std::string& v, int& k, int& n) {
    const std::size_t slash = v.find('/');
    return slash != std::string::npos && Whole(v.substr(0, slash), k) && Whole(v.substr(slash + 1), n) &&
           n >= 1 && n <= 100000 && k >= 1 && k <= n;
}

// Free text that goes into a CSV field and a file of its own: one line, no commas.
bool Label(const std::string& v) {
    return !v.empty() && v.size() <= 64 && v.find_first_of(",\r\n\"") == std::string::npos;
}

} // namespace

// On false, `o` may already hold some of the new values, so it should not be used. Ranges are
// checked option by option; only --from against --to has to wait for the end, since they come in
// either order.
bool ParsePlaytestArgs(const std::vector<std::string>& args, PlaytestOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool known = a == "--levels" || a == "--runs" || a == "--jobs" || a == "--out" ||
                           a == "--seed" || a == "--from" || a == "--to" || a == "--think" ||
                           a == "--thinks" || a == "--strengths" || a == "--timeout" || a == "--plan" ||
                           a == "--shard" || a == "--commit" || a == "--date";
        if (!known) {
            error = "unknown option '" + a + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        bool ok = true;
        if (a == "--levels") {
            o.levels = v;
        } else if (a == "--runs") {
            ok = Whole(v, o.runs) && o.runs >= 1 && o.runs <= 1000000;
        } else if (a == "--jobs") {
            ok = Whole(v, o.jobs) && o.jobs >= 1 && o.jobs <= 256;
        } else if (a == "--out") {
            o.out = v;
        } else if (a == "--seed") {
            ok = Whole(v, o.seed);
        } else if (a == "--from") {
            ok = Whole(v, o.first) && o.first >= 1;
        } else if (a == "--to") {
            ok = Whole(v, o.last) && o.last >= 1;
        } else if (a == "--think" || a == "--thinks") {
            ok = Paces(v, o.thinks) && (a == "--thinks" || o.thinks.size() == 1);
        } else if (a == "--strengths") {
            ok = Strengths(v, o.strengths);
        } else if (a == "--timeout") {
            ok = Seconds(v, o.timeoutSeconds) && o.timeoutSeconds > 0;
        } else if (a == "--plan") {
            o.plan = v;
        } else if (a == "--shard") {
            ok = Shard(v, o.shard, o.shards);
        } else if (a == "--commit") {
            ok = Label(v);
            o.commit = v;
        } else if (a == "--date") {
            ok = Label(v);
            o.date = v;
        }
        if (!ok) {
            error = "bad value '" + v + "' for " + a;
            return false;
        }
    }
    if (o.last != 0 && o.last < o.first) {
        error = "--to must not be below --from";
        return false;
    }
    return true;
}

// The order is level, strength, pace, run, and it has to be the same in every shard, because
// RunPlaytest splits the list by index. Only timed levels repeat for each pace; the rest get the
// single pace 0. With 3 runs, 2 strengths and 2 paces a timed level makes 12 jobs and another
// level 6, and from seed 10 each group plays seeds 10, 11 and 12.
std::vector<Job> PlanJobs(const std::vector<LevelInfo>& levels, const PlaytestOptions& o) {
    std::vector<Job> jobs;
    for (const LevelInfo& l : levels)
        for (bot::Strength strength : o.strengths)
            for (double think : l.limitType == LIMIT::TIME ? o.thinks : std::vector<double>{0})
                for (int r = 0; r < o.runs; ++r)
                    jobs.push_back({l.level, o.seed + static_cast<std::uint64_t>(r), strength, think});
    return jobs;
}

// One thread does everything: each turn fills the free places, waits for output, then reads from,
// ends or keeps each worker. results[i] belongs to jobs[i], whatever order the games end in, while
// `done` is called in the order of ending. `parallel` must be at least 1, or nothing would start
// and the loop would not end.
std::vector<bot::GameResult> RunWorkers(const fs::path& worker, const fs::path& levels,
                                        const std::vector<Job>& jobs, int parallel, double timeoutSeconds,
                                        const std::function<void(const bot::GameResult&)>& done) {
    std::vector<bot::GameResult> results(jobs.size());
    std::vector<Running> running;
    std::size_t next = 0;
    // Ends one worker and files its result. A stopped one is killed before Reap, which would
    // otherwise wait for it to end by itself; its pid cannot have been reused, as it has not been
    // reaped yet.
    auto finish = [&](Running& r, std::optional<std::string> stopped) {
        ::close(r.fd);
        if (stopped) ::kill(r.pid, SIGKILL);
        const int status = Reap(r.pid);
        results[r.job] = stopped ? Failed(jobs[r.job], *stopped) : ResultOf(jobs[r.job], r.output, status);
        if (done) done(results[r.job]);
    };
    while (next < jobs.size() || !running.empty()) {
        while (running.size() < static_cast<std::size_t>(parallel) && next < jobs.size()) {
            const Job& job = jobs[next];
            std::vector<std::string> argv = {worker.string(), "--worker",
                                             "--levels",      levels.string(),
                                             "--level",       std::to_string(job.level),
                                             "--seed",        std::to_string(job.seed),
                                             "--strength",    std::string(bot::ToString(job.strength))};
            if (job.think > 0) argv.insert(argv.end(), {"--think", bot::ThinkText(job.think)});
            Running r;
            // Taken before the start is tried, so a job that cannot be started is recorded as
            // failed once and not tried again.
            r.job = next++;
            std::string error;
            if (!Spawn(worker, argv, r, error)) {
                results[r.job] = Failed(job, error);
                if (done) done(results[r.job]);
                continue;
            }
            running.push_back(std::move(r));
        }
        // Rebuilt on each turn in the order of `running`, so that fds[i] belongs to running[i]
        // below.
        std::vector<pollfd> fds;
        for (const Running& r : running)
            fds.push_back({r.fd, POLLIN, 0});
        // Waking after 100 ms even without output lets the time limit catch silent workers. A
        // signal falls through with revents still 0; any other failure ends all the running
        // workers, and the loop goes on with the jobs that are left.
        if (::poll(fds.data(), fds.size(), 100) < 0 && errno != EINTR) {
            for (Running& r : running)
                finish(r, std::string("cannot wait for the worker: ") + std::strerror(errno));
            running.clear();
            continue;
        }
        std::vector<Running> still;
        for (std::size_t i = 0; i < running.size(); ++i) {
            Running& r = running[i];
            bool ended = false;
            // A hang-up is read too, because output may still be waiting in the pipe; only an
            // empty read means the end. One read per turn, after poll reported the pipe, does not
            // block.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                const ssize_t n = ::read(r.fd, buf, sizeof buf);
                if (n > 0) {
                    r.output.append(buf, static_cast<std::size_t>(n));
                    // Keeps the newest 64 KiB: at 65,000 bytes, a read of 4,096 makes 69,096 and
                    // the oldest 3,560 go. The result is looked for from the last lines, so the
                    // tail is the part to keep.
                    if (r.output.size() > kMaxWorkerOutput)
                        r.output.erase(0, r.output.size() - kMaxWorkerOutput);
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    ended = true;
                }
            }
            const double age = std::chrono::duration<double>(Clock::now() - r.start).count();
            // The end is tested before the age, so a worker that finished just over the limit
            // still gets its result.
            if (ended) {
                finish(r, std::nullopt);
            } else if (age > timeoutSeconds) {
                finish(r, "worker stopped after " + std::to_string(static_cast<int>(timeoutSeconds)) + " s");
            } else {
                still.push_back(std::move(r));
            }
        }
        running = std::move(still);
    }
    return results;
}

// The child's side of RunWorkers: prints one CSV line, also for a game that ended in Error, and
// flushes it. A refused argument prints no such line and returns 2, which ResultOf then reports
// with the last line of output.
int RunWorker(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bot::BotRequest request;
    std::string error;
    if (!bot::ParseBotArgs(args, request, error)) {
        err << "moonbrook-playtest --worker: " << error << '\n';
        return 2;
    }
    const bot::GameResult r = bot::PlayOneGame(request.levels, request.level, request.options);
    out << bot::ToCsv(r) << '\n';
    out.flush();
    return r.outcome == bot::Outcome::Error ? 1 : 0;
}

namespace {

// What the current checkout is, as git names it; "unknown" outside one. Fixed arguments, no shell.
std::string GitCommit() {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) return "unknown";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, p[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char git[] = "git", rev[] = "rev-parse", shortHash[] = "--short=10", head[] = "HEAD";
    char* argv[] = {git, rev, shortHash, head, nullptr};
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, "git", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[1]);
    std::string text;
    if (rc == 0) {
        char buf[256];
        // Reads to the end before reaping, so git cannot be stuck on a full pipe while this waits
        // for it.
        for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            text.append(buf, static_cast<std::size_t>(n));
        }
    }
    ::close(p[0]);
    const int status = rc == 0 ? Reap(pid) : -1;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Label also refuses an empty answer, so what is returned can go into the CSV and run.txt as
    // it is.
    if (rc != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !Label(text)) return "unknown";
    return text;
}

// The date in UTC, so that shards run in different time zones agree. RunMerge refuses shards whose
// dates differ, so shards that may start on either side of midnight need the same --date.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

// A run's own record, next to its games.csv: which slice it is and of what.
struct RunRecord {
    // Counted from 1; 1/1 is an unsharded or merged run.
    int shard = 1, shards = 1;
    std::size_t games = 0;
    // Games per level, strength and pace in the whole run, not in this shard.
    int runs = 0;
    Provenance made;
};

// One "name value" line per field; ReadRecord expects exactly these five, so the two change
// together.
std::string RecordText(const RunRecord& r) {
    return "shard " + std::to_string(r.shard) + "/" + std::to_string(r.shards) + "\ngames " +
           std::to_string(r.games) + "\nruns " + std::to_string(r.runs) + "\ncommit " + r.made.commit +
           "\ndate " + r.made.date + "\n";
}

std::optional<RunRecord> ReadRecord(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    RunRecord r;
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Split at the first blank only, so a commit text may hold blanks itself.
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos) fields[line.substr(0, blank)] = line.substr(blank + 1);
    }
    // The count comes first because fields[...] adds a name that is missing. Five entries that all
    // read under these names leave no room for an unknown one.
    const bool ok = fields.size() == 5 && Shard(fields["shard"], r.shard, r.shards) &&
                    Whole(fields["games"], r.games) && Whole(fields["runs"], r.runs) && r.runs >= 1 &&
                    Label(fields["commit"]) && Label(fields["date"]);
    if (!ok) {
        error = file.string() + ": not a playtest run record";
        return std::nullopt;
    }
    r.made = {fields["commit"], fields["date"]};
    return r;
}

// Writes the report files of a whole run; false with `error` set when one cannot be written.
bool WriteReport(const fs::path& out, const std::vector<LevelInfo>& levels,
                 const std::vector<bot::GameResult>& games, const std::map<int, int>& plan,
                 const RunRecord& record, std::ostream& log, std::string& error) {
    const std::vector<LevelRow> rows = Summarise(levels, games, plan);
    std::ofstream csv(out / "report.csv", std::ios::binary);
    WriteCsv(csv, rows, record.made);
    std::ofstream svg(out / "report.svg", std::ios::binary);
    svg << Svg(rows, record.runs, record.made);
    // Closed before the test, so that errors from the last flush count as well.
    csv.close();
    svg.close();
    if (!csv || !svg) {
        error = "cannot write the report in " + out.string();
        return false;
    }
    const std::vector<bot::GameResult> sample = SampleOf(games);
    std::ofstream kept(out / "sample.csv", std::ios::binary);
    kept << bot::CsvHeader() << '\n';
    for (const bot::GameResult& g : sample)
        kept << bot::ToCsv(g) << '\n';
    kept.close();
    if (!kept) {
        error = "cannot write the sample in " + out.string();
        return false;
    }
    for (const std::string& line : OutOfBand(rows))
        log << "moonbrook-playtest: " << line << '\n';
    return true;
}

// Writes the pair RunMerge needs from each shard: the games, and the record whose count tells
// whether they are complete.
bool WriteGames(const fs::path& out, const std::vector<bot::GameResult>& games, const RunRecord& record,
                std::string& error) {
    std::ofstream all(out / "games.csv", std::ios::binary);
    all << bot::CsvHeader() << '\n';
    for (const bot::GameResult& g : games)
        all << bot::ToCsv(g) << '\n';
    std::ofstream run(out / "run.txt", std::ios::binary);
    run << RecordText(record);
    all.close();
    run.close();
    if (!all || !run) {
        error = "cannot write the games in " + out.string();
        return false;
    }
    return true;
}

// No plan file is an empty plan; nullopt is kept for one that could not be read.
std::optional<std::map<int, int>> LoadPlan(const fs::path& file, std::string& error) {
    if (file.empty()) return std::map<int, int>{};
    return ReadPlan(file, error);
}

} // namespace

int RunPlaytest(const fs::path& self, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
    PlaytestOptions o;
    std::string error;
    if (!ParsePlaytestArgs(args, o, error)) {
        err << "moonbrook-playtest: " << error << '\n' << kUsage << '\n';
        return 2;
    }
    if (o.levels.empty()) o.levels = bot::DefaultLevelFolder();
    if (o.commit.empty()) o.commit = GitCommit();
    if (o.date.empty()) o.date = Today();
    std::vector<std::string> problems;
    std::vector<LevelInfo> levels = ReadLevels(o.levels, problems);
    for (const std::string& p : problems)
        err << "moonbrook-playtest: " << p << '\n';
    // Counted before the filter below, so a faulty level file outside --from and --to also makes
    // the run return 1.
    const int refused = static_cast<int>(problems.size());
    std::erase_if(levels,
                  [&](const LevelInfo& l) { return l.level < o.first || (o.last && l.level > o.last); });
    if (levels.empty()) {
        err << "moonbrook-playtest: no levels to play in " << o.levels.string() << '\n';
        return 1;
    }
    const std::optional<std::map<int, int>> plan = LoadPlan(o.plan, error);
    if (!plan) {
        err << "moonbrook-playtest: " << error << '\n';
        return 2;
    }
    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (ec) {
        err << "moonbrook-playtest: cannot make " << o.out.string() << ": " << ec.message() << '\n';
        return 1;
    }

    std::vector<Job> jobs;
    // Keyed by level, strength and pace. `pending` counts a group's open games down and reaches 0
    // when its summary line is due. The pace works as an exact key because both ResultOf and
    // Failed copy it from the job.
    std::map<std::tuple<int, int, double>, int> pending, wins;
    const std::vector<Job> all = PlanJobs(levels, o);
    // Takes every shards-th game, starting at index shard - 1: shard 2/3 plays games 1, 4, 7 and
    // so on. The shards do not overlap and together cover the list, and neighbouring runs of one
    // level are spread over them.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i % static_cast<std::size_t>(o.shards) == static_cast<std::size_t>(o.shard - 1)) {
            jobs.push_back(all[i]);
            ++pending[{all[i].level, static_cast<int>(all[i].strength), all[i].think}];
        }
    const Clock::time_point start = Clock::now();
    std::vector<bot::GameResult> games =
        RunWorkers(self, o.levels, jobs, o.jobs, o.timeoutSeconds, [&](const bot::GameResult& g) {
            const auto key = std::make_tuple(g.level, static_cast<int>(g.strength), g.think);
            if (g.outcome == bot::Outcome::Won) ++wins[key];
            if (g.outcome == bot::Outcome::Error)
                err << "moonbrook-playtest: level " << g.level << " " << bot::ToString(g.strength) << " seed "
                    << g.seed << ": " << g.error << '\n';
            if (--pending[key] == 0)
                err << "level " << g.level << ", " << bot::ToString(g.strength)
                    << (g.think > 0 ? " at " + bot::ThinkText(g.think) + " s" : std::string()) << ": won "
                    << wins[key] << '\n';
        });
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    SortGames(games);

    const RunRecord record{o.shard, o.shards, games.size(), o.runs, {o.commit, o.date}};
    // The games are written first; a single shard stops there, because a report needs every
    // shard's games and is left to RunMerge.
    if (!WriteGames(o.out, games, record, error) ||
        (o.shards == 1 && !WriteReport(o.out, levels, games, *plan, record, err, error))) {
        err << "moonbrook-playtest: " << error << '\n';
        return 1;
    }
    int errors = 0;
    for (const bot::GameResult& g : games)
        errors += g.outcome == bot::Outcome::Error ? 1 : 0;
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "moonbrook-playtest: shard %d/%d, %zu games in %.0f s with %d jobs, %d could not be played",
                  o.shard, o.shards, games.size(), elapsed, o.jobs, errors);
    err << summary << '\n';
    out << "wrote " << (o.out / (o.shards == 1 ? "report.csv" : "games.csv")).string() << '\n';
    if (refused > 0)
        err << "moonbrook-playtest: " << refused << " problem" << (refused == 1 ? "" : "s")
            << " in the level files: those levels were not played\n";
    return errors == 0 && refused == 0 ? 0 : 1;
}

// Takes the lowest kSampleSeeds distinct seeds, or all when there are fewer, and from their games
// those on levels with the chosen last digit, at every strength and pace. The order follows
// `games`.
std::vector<bot::GameResult> SampleOf(const std::vector<bot::GameResult>& games) {
    std::set<std::uint64_t> seeds;
    for (const bot::GameResult& g : games)
        seeds.insert(g.seed);
    std::set<std::uint64_t> first;
    for (auto it = seeds.begin(); it != seeds.end() && first.size() < kSampleSeeds; ++it)
        first.insert(*it);
    std::vector<bot::GameResult> out;
    for (const bot::GameResult& g : games)
        if (g.level % 10 == kSampleLevelDigit && first.count(g.seed)) out.push_back(g);
    return out;
}

int RunVerify(const fs::path& self, const std::vector<std::string>& args, std::ostream& out,
              std::ostream& err) {
    constexpr const char* kVerifyUsage =
        "usage: moonbrook-playtest verify [--levels DIR] [--jobs J] REPORT_DIR";
    fs::path levelsDir, reportDir;
    int jobs = 2;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--levels" || a == "--jobs") {
            if (i + 1 >= args.size() ||
                (a == "--jobs" && (!Whole(args[i + 1], jobs) || jobs < 1 || jobs > 256))) {
                err << "moonbrook-playtest verify: " << a << " needs a "
                    << (a == "--jobs" ? "count from 1 to 256" : "folder") << '\n'
                    << kVerifyUsage << '\n';
                return 2;
            }
            if (a == "--levels") levelsDir = args[i + 1];
            ++i;
        } else if (a.rfind("--", 0) == 0 || !reportDir.empty()) {
            err << "moonbrook-playtest verify: unexpected '" << a << "'\n" << kVerifyUsage << '\n';
            return 2;
        } else {
            reportDir = a;
        }
    }
    if (reportDir.empty()) {
        err << "moonbrook-playtest verify: no report folder given\n" << kVerifyUsage << '\n';
        return 2;
    }
    if (levelsDir.empty()) levelsDir = bot::DefaultLevelFolder();
    std::vector<std::string> problems;
    const std::vector<LevelInfo> levels = ReadLevels(levelsDir, problems);
    for (const std::string& p : problems)
        err << "moonbrook-playtest verify: " << p << '\n';
    int faults = static_cast<int>(problems.size());
    // Counts a difference and lets the check go on, so one run lists them all; only a report or
    // sample file that cannot be read ends it early.
    auto fault = [&](const std::string& what) {
        err << "moonbrook-playtest verify: " << what << '\n';
        ++faults;
    };

    // The report's level columns say what the level files say now, for every level.
    std::map<int, std::string> described;
    // Each level is put through the report's own writer with the results left at their defaults;
    // the header line and everything past the level columns are cut off. Comparing text this way
    // needs no reader for those columns and follows the writer's formatting.
    for (const LevelInfo& l : levels) {
        LevelRow row;
        row.info = l;
        std::ostringstream line;
        WriteCsv(line, {row});
        std::string text = line.str();
        text = text.substr(text.find('\n') + 1);
        described[l.level] = text.substr(0, LevelColumnsEnd(text));
    }
    std::ifstream report(reportDir / "report.csv", std::ios::binary);
    std::string line;
    if (!report || !std::getline(report, line)) {
        err << "moonbrook-playtest verify: cannot read " << (reportDir / "report.csv").string() << '\n';
        return 1;
    }
    std::set<int> reported;
    for (int number = 2; std::getline(report, line); ++number) {
        int level = 0;
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos || !Whole(line.substr(0, comma), level)) {
            fault("report.csv:" + std::to_string(number) + ": not a report row");
            continue;
        }
        reported.insert(level);
        // The row must begin with the level's text and go on with a comma: without that, columns
        // ending in 12 would also match a row that has 120 there.
        const auto d = described.find(level);
        if (d == described.end())
            fault("report.csv:" + std::to_string(number) + ": level " + std::to_string(level) +
                  " has no level file");
        else if (line.compare(0, d->second.size(), d->second) != 0 || line.size() <= d->second.size() ||
                 line[d->second.size()] != ',')
            fault("report.csv:" + std::to_string(number) + ": level " + std::to_string(level) +
                  " was changed since the report: its file now says " + d->second);
    }
    for (const LevelInfo& l : levels)
        if (!reported.count(l.level)) fault("level " + std::to_string(l.level) + " is not in the report");

    // The sample's games play the same again.
    std::ifstream sampleFile(reportDir / "sample.csv", std::ios::binary);
    if (!sampleFile || !std::getline(sampleFile, line) || line != bot::CsvHeader()) {
        err << "moonbrook-playtest verify: cannot read " << (reportDir / "sample.csv").string() << '\n';
        return 1;
    }
    std::vector<bot::GameResult> sample;
    // Filled together with `sample`, so again[i] is the replay of sample[i]; lines that do not
    // read enter neither.
    std::vector<Job> replay;
    while (std::getline(sampleFile, line)) {
        const std::optional<bot::GameResult> g = bot::FromCsv(line);
        if (!g) {
            fault("sample.csv: not a game: " + line);
            continue;
        }
        sample.push_back(*g);
        replay.push_back({g->level, g->seed, g->strength, g->think});
    }
    const std::vector<bot::GameResult> again = RunWorkers(self, levelsDir, replay, jobs, 300);
    for (std::size_t i = 0; i < sample.size(); ++i)
        if (!(again[i] == sample[i]))
            fault("the game changed: report " + bot::ToCsv(sample[i]) + ", now " + bot::ToCsv(again[i]));
    out << "moonbrook-playtest verify: " << reported.size() << " levels, " << sample.size()
        << " sample games, " << faults << " differences\n";
    return faults == 0 ? 0 : 1;
}

int RunMerge(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    fs::path outDir, levelsDir, planFile;
    std::vector<fs::path> shardDirs;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--out" || a == "--levels" || a == "--plan") {
            if (i + 1 >= args.size()) {
                err << "moonbrook-playtest merge: " << a << " needs a value\n" << kMergeUsage << '\n';
                return 2;
            }
            (a == "--out" ? outDir : a == "--levels" ? levelsDir : planFile) = args[++i];
        } else if (a.rfind("--", 0) == 0) {
            err << "moonbrook-playtest merge: unknown option '" << a << "'\n" << kMergeUsage << '\n';
            return 2;
        } else {
            shardDirs.push_back(a);
        }
    }
    if (outDir.empty() || shardDirs.empty()) {
        err << "moonbrook-playtest merge: --out and at least one shard folder are needed\n"
            << kMergeUsage << '\n';
        return 2;
    }
    if (levelsDir.empty()) levelsDir = bot::DefaultLevelFolder();
    std::string error;
    const std::optional<std::map<int, int>> plan = LoadPlan(planFile, error);
    if (!plan) {
        err << "moonbrook-playtest merge: " << error << '\n';
        return 2;
    }
    auto refuse = [&](const std::string& why) {
        err << "moonbrook-playtest merge: " << why << '\n';
        return 1;
    };
    std::vector<bot::GameResult> games;
    std::optional<RunRecord> first;
    std::vector<char> seen;
    for (const fs::path& dir : shardDirs) {
        const std::optional<RunRecord> r = ReadRecord(dir / "run.txt", error);
        if (!r) return refuse(error);
        if (!first) {
            first = r;
            seen.assign(static_cast<std::size_t>(r->shards), 0);
        }
        // Has to come before `seen` is indexed: the equal shard count, with ReadRecord's check
        // that the shard lies within it, keeps the index in range.
        if (r->shards != first->shards || r->runs != first->runs || r->made.commit != first->made.commit ||
            r->made.date != first->made.date)
            return refuse(dir.string() + " is a shard of another run than " + shardDirs.front().string());
        if (seen[static_cast<std::size_t>(r->shard - 1)]++)
            return refuse("shard " + std::to_string(r->shard) + "/" + std::to_string(r->shards) +
                          " is given twice");
        std::ifstream in(dir / "games.csv", std::ios::binary);
        std::string line;
        if (!in || !std::getline(in, line) || line != bot::CsvHeader())
            return refuse("cannot read the games of " + dir.string());
        std::size_t count = 0;
        while (std::getline(in, line)) {
            const std::optional<bot::GameResult> g = bot::FromCsv(line);
            if (!g) return refuse((dir / "games.csv").string() + ": not a game: " + line);
            games.push_back(*g);
            ++count;
        }
        // Catches a games.csv that was cut short at a line end, or one with extra rows.
        if (count != r->games)
            return refuse(dir.string() + " holds " + std::to_string(count) + " of its " +
                          std::to_string(r->games) + " games");
    }
    // Repeated shards were refused above, so what is left to find is a shard that was not given.
    // Index 0 is shard 1.
    for (std::size_t k = 0; k < seen.size(); ++k)
        if (!seen[k])
            return refuse("shard " + std::to_string(k + 1) + "/" + std::to_string(seen.size()) +
                          " is missing");
    // The games arrive shard by shard, each holding every n-th one, so they need sorting into one
    // order.
    SortGames(games);

    std::vector<std::string> problems;
    std::vector<LevelInfo> levels = ReadLevels(levelsDir, problems);
    for (const std::string& p : problems)
        err << "moonbrook-playtest merge: " << p << '\n';
    // A run limited with --from and --to has no games on the other levels, so they are left out of
    // the report as they were in the run.
    std::erase_if(levels, [&](const LevelInfo& l) {
        return std::none_of(games.begin(), games.end(),
                            [&](const bot::GameResult& g) { return g.level == l.level; });
    });
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // Runs, commit and date are the same in all shards by now; the shard becomes 1/1 because the
    // folder holds the whole run.
    RunRecord whole = *first;
    whole.shard = whole.shards = 1;
    whole.games = games.size();
    if (!WriteGames(outDir, games, whole, error) ||
        !WriteReport(outDir, levels, games, *plan, whole, err, error))
        return refuse(error);
    out << "wrote " << (outDir / "report.csv").string() << '\n';
    return 0;
}

} // namespace mb::playtest

#include "Playtest.h"

#include "BotCommandLine.h"
#include "Report.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <ostream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace mb::playtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kUsage =
    "usage: moonbrook-playtest [--levels DIR] [--runs N] [--jobs J] [--out DIR] "
    "[--seed S] [--from N] [--to N] [--think SECONDS] [--timeout SECONDS] [--plan FILE]";
// What a worker may print before it is cut off: a result line and a few log lines.
constexpr std::size_t kMaxWorkerOutput = 64 * 1024;

template <class T> bool Whole(const std::string& s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool Seconds(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && *end == '\0' && std::isfinite(out) && out >= 0;
}

std::string LastLine(const std::string& text) {
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last;
}

bot::GameResult Failed(const Job& job, std::string why) {
    bot::GameResult r;
    r.level = job.level;
    r.seed = job.seed;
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
            r && r->level == job.level && r->seed == job.seed)
            found = r;
    if (found) return *found;
    std::string why = WIFSIGNALED(status)
                          ? "worker killed by signal " + std::to_string(WTERMSIG(status))
                          : "worker exited with status " + std::to_string(WEXITSTATUS(status));
    const std::string last = LastLine(output);
    return Failed(job, why + " and no result" + (last.empty() ? std::string() : ": " + last));
}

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
    posix_spawn_file_actions_destroy(&actions);
    ::close(p[1]);
    if (rc != 0) {
        ::close(p[0]);
        error = "cannot start " + worker.string() + ": " + std::strerror(rc);
        return false;
    }
    r.pid = pid;
    r.fd = p[0];
    r.start = Clock::now();
    return true;
}

int Reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

bool ParsePlaytestArgs(const std::vector<std::string>& args, PlaytestOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool known = a == "--levels" || a == "--runs" || a == "--jobs" || a == "--out" ||
                           a == "--seed" || a == "--from" || a == "--to" || a == "--think" ||
                           a == "--timeout" || a == "--plan";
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
            ok = Whole(v, o.runs) && o.runs >= 1;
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
        } else if (a == "--think") {
            ok = Seconds(v, o.thinkSeconds);
        } else if (a == "--timeout") {
            ok = Seconds(v, o.timeoutSeconds) && o.timeoutSeconds > 0;
        } else if (a == "--plan") {
            o.plan = v;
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

std::vector<bot::GameResult> RunWorkers(const fs::path& worker, const fs::path& levels,
                                        const std::vector<Job>& jobs, int parallel, double thinkSeconds,
                                        double timeoutSeconds,
                                        const std::function<void(const bot::GameResult&)>& done) {
    std::vector<bot::GameResult> results(jobs.size());
    std::vector<Running> running;
    std::size_t next = 0;
    char think[32];
    std::snprintf(think, sizeof think, "%g", thinkSeconds);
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
            const std::vector<std::string> argv = {worker.string(), "--worker",
                                                   "--levels",      levels.string(),
                                                   "--level",       std::to_string(job.level),
                                                   "--seed",        std::to_string(job.seed),
                                                   "--think",       think};
            Running r;
            r.job = next++;
            std::string error;
            if (!Spawn(worker, argv, r, error)) {
                results[r.job] = Failed(job, error);
                if (done) done(results[r.job]);
                continue;
            }
            running.push_back(std::move(r));
        }
        std::vector<pollfd> fds;
        for (const Running& r : running)
            fds.push_back({r.fd, POLLIN, 0});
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
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buf[4096];
                const ssize_t n = ::read(r.fd, buf, sizeof buf);
                if (n > 0) {
                    r.output.append(buf, static_cast<std::size_t>(n));
                    if (r.output.size() > kMaxWorkerOutput)
                        r.output.erase(0, r.output.size() - kMaxWorkerOutput);
                } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                    ended = true;
                }
            }
            const double age = std::chrono::duration<double>(Clock::now() - r.start).count();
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

int RunPlaytest(const fs::path& self, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
    PlaytestOptions o;
    std::string error;
    if (!ParsePlaytestArgs(args, o, error)) {
        err << "moonbrook-playtest: " << error << '\n' << kUsage << '\n';
        return 2;
    }
    if (o.levels.empty()) o.levels = bot::DefaultLevelFolder();
    std::vector<std::string> problems;
    std::vector<LevelInfo> levels = ReadLevels(o.levels, problems);
    for (const std::string& p : problems)
        err << "moonbrook-playtest: " << p << '\n';
    std::erase_if(levels,
                  [&](const LevelInfo& l) { return l.level < o.first || (o.last && l.level > o.last); });
    if (levels.empty()) {
        err << "moonbrook-playtest: no levels to play in " << o.levels.string() << '\n';
        return 1;
    }
    std::map<int, int> plan;
    if (!o.plan.empty()) {
        std::optional<std::map<int, int>> p = ReadPlan(o.plan, error);
        if (!p) {
            err << "moonbrook-playtest: " << error << '\n';
            return 2;
        }
        plan = *p;
    }
    std::error_code ec;
    fs::create_directories(o.out, ec);
    if (ec) {
        err << "moonbrook-playtest: cannot make " << o.out.string() << ": " << ec.message() << '\n';
        return 1;
    }

    std::vector<Job> jobs;
    std::map<int, int> pending;
    for (const LevelInfo& l : levels)
        for (int r = 0; r < o.runs; ++r) {
            jobs.push_back({l.level, o.seed + static_cast<std::uint64_t>(r)});
            ++pending[l.level];
        }
    std::map<int, int> wins;
    const Clock::time_point start = Clock::now();
    const std::vector<bot::GameResult> games = RunWorkers(
        self, o.levels, jobs, o.jobs, o.thinkSeconds, o.timeoutSeconds, [&](const bot::GameResult& g) {
            if (g.outcome == bot::Outcome::Won) ++wins[g.level];
            if (g.outcome == bot::Outcome::Error)
                err << "moonbrook-playtest: level " << g.level << " seed " << g.seed << ": " << g.error
                    << '\n';
            if (--pending[g.level] == 0)
                err << "level " << g.level << ": won " << wins[g.level] << " of " << o.runs << '\n';
        });
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

    const std::vector<LevelRow> rows = Summarise(levels, games, plan);
    std::ofstream csv(o.out / "report.csv", std::ios::binary);
    WriteCsv(csv, rows);
    std::ofstream svg(o.out / "report.svg", std::ios::binary);
    svg << Svg(rows, o.runs);
    std::ofstream all(o.out / "games.csv", std::ios::binary);
    all << bot::CsvHeader() << '\n';
    for (const bot::GameResult& g : games)
        all << bot::ToCsv(g) << '\n';
    csv.close();
    svg.close();
    all.close();
    if (!csv || !svg || !all) {
        err << "moonbrook-playtest: cannot write the report in " << o.out.string() << '\n';
        return 1;
    }

    int errors = 0;
    for (const LevelRow& r : rows)
        errors += r.errors;
    WriteCsv(out, rows);
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "moonbrook-playtest: %zu games in %.0f s with %d jobs, %d could not be played",
                  games.size(), elapsed, o.jobs, errors);
    err << summary << '\n';
    return errors == 0 ? 0 : 1;
}

} // namespace mb::playtest

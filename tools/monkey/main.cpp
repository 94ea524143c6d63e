// moonbrook-monkey [--seeds N] [--first S] [--seconds T] [--levels DIR] [--window]: plays N seeds for
// T seconds of game time each, headless or in the game's window; prints one line per seed and, for
// a failing seed, its replay script.
#include "Monkey.h"

#include "platform/NumberText.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: moonbrook-monkey [--seeds N] [--first S] [--seconds T] [--levels DIR] [--window]";

[[noreturn]] void Refuse(const std::string& why) {
    std::fprintf(stderr, "moonbrook-monkey: %s\n%s\n", why.c_str(), kUsage);
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    int seeds = 20;
    std::uint64_t first = 1;
    double seconds = 3600;
    std::string levels;
    bool window = false;
    constexpr int kMostSeeds = 100000;
    constexpr double kMostSeconds = 1e7; // about four months of game time per seed
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) Refuse(a + " needs a value");
            return argv[++i];
        };
        if (a == "--seeds") {
            const std::string v = next();
            auto n = mb::ParseWhole<int>(v, 1, kMostSeeds);
            if (!n) Refuse("--seeds needs " + mb::RangeText(1LL, kMostSeeds) + ", not '" + v + "'");
            seeds = *n;
        } else if (a == "--first") {
            const std::string v = next();
            auto n = mb::ParseWhole<std::uint64_t>(v, 0, std::numeric_limits<std::uint64_t>::max());
            if (!n) Refuse("--first needs a seed, a whole number of 0 or more, not '" + v + "'");
            first = *n;
        } else if (a == "--seconds") {
            const std::string v = next();
            auto n = mb::ParseReal(v, 0, kMostSeconds);
            if (!n || *n <= 0)
                Refuse("--seconds needs " + mb::RangeText(0.0, kMostSeconds) + " above 0, not '" + v + "'");
            seconds = *n;
        } else if (a == "--levels") {
            levels = next();
        } else if (a == "--window") {
            window = true;
        } else if (a == "--help" || a == "-h") {
            std::printf("%s\n", kUsage);
            return 0;
        } else {
            Refuse("unknown option '" + a + "'");
        }
    }
    int failed = 0;
    for (int k = 0; k < seeds; ++k) {
        mb::MonkeyOptions o;
        o.seed = first + static_cast<std::uint64_t>(k);
        o.gameSeconds = seconds;
        o.levels = levels;
        o.window = window;
        mb::MonkeyResult r = mb::RunMonkey(o);
        std::printf("seed %llu: %s, %.0f s of game time, %ld actions, %ld settles, %d levels started, %ld "
                    "moves, %d won, %d lost; time by state:",
                    static_cast<unsigned long long>(o.seed), r.ok ? "ok" : "FAILED", r.gameSeconds, r.actions,
                    r.settles, r.levelsStarted, r.moves, r.wins, r.losses);
        for (const auto& [state, s] : r.stateSeconds)
            std::printf(" %s %.0f", state.c_str(), s);
        std::printf("\n");
        if (!r.ok) {
            ++failed;
            // A fresh data folder, as the monkey had: stored progress would change the game.
            // (A windowed run's frames follow the clock, so its replay is close, not exact.)
            std::printf("  %s\n  replay with: moonbrook %s--seed %llu --data \"$(mktemp -d)\"%s%s "
                        "--script - <<'EOF'\n",
                        r.failure.c_str(), window ? "" : "--headless ",
                        static_cast<unsigned long long>(o.seed), levels.empty() ? "" : " --levels ",
                        levels.c_str());
            // Every line as the monkey played it, refusals included; the last one plain when it is
            // the wait that failed, so the replay ends on the same failure.
            for (std::size_t i = 0; i < r.script.size(); ++i) {
                bool last = i + 1 == r.script.size();
                bool plain = last && r.script[i].rfind("settle", 0) == 0;
                std::printf("%s%s\n", plain ? "" : "try ", r.script[i].c_str());
            }
            std::printf("dump\n");
            std::printf("EOF\n");
        }
        std::fflush(stdout);
    }
    std::printf("%d passed, %d failed\n", seeds - failed, failed);
    return failed ? 1 : 0;
}

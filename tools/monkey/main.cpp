// moonbrook-monkey [--seeds N] [--first S] [--seconds T] [--levels DIR] [--window]: plays N seeds for
// T seconds of game time each, headless or in the game's window; prints one line per seed and, for
// a failing seed, its replay script.
#include "Monkey.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    int seeds = 20;
    std::uint64_t first = 1;
    double seconds = 3600;
    std::string levels;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "moonbrook-monkey: %s needs a value\n", argv[i]);
                std::exit(2);
            }
            return argv[++i];
        };
        if (!std::strcmp(argv[i], "--seeds"))
            seeds = std::atoi(next());
        else if (!std::strcmp(argv[i], "--first"))
            first = std::strtoull(next(), nullptr, 10);
        else if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(next());
        else if (!std::strcmp(argv[i], "--levels"))
            levels = next();
        else if (!std::strcmp(argv[i], "--window"))
            window = true;
        else {
            std::fprintf(stderr,
                         "usage: moonbrook-monkey [--seeds N] [--first S] [--seconds T] [--levels DIR] "
                         "[--window]\n");
            return 2;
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

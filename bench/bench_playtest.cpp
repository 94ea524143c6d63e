// The cost of one game of the bot, start-up to Win or GameOver, on shipped levels of each kind:
// the playtest plays 20 games of every level and must finish within 10 minutes on 2 cores,
// so a game may take 1.2 s of one core on average.
#include "Bot.h"
#include "BotCommandLine.h"

#include <benchmark/benchmark.h>

namespace mb::bot {
namespace {

void BM_BotGame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::uint64_t seed = 1;
    int ended = 0;
    for (auto _ : state) {
        BotOptions options;
        options.seed = seed++;
        const GameResult r = PlayOneGame(DefaultLevelFolder(), level, options);
        ended += r.outcome == Outcome::Error ? 0 : 1;
        benchmark::DoNotOptimize(r.score);
    }
    state.counters["games_ended"] = ended;
}

// A first level, a timed score level, a timed blocks level, an ingredients level and the finale.
BENCHMARK(BM_BotGame)->Arg(1)->Arg(5)->Arg(40)->Arg(41)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mb::bot

BENCHMARK_MAIN();

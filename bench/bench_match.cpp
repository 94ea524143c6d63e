// The match engine's costs on the real scene, headless: one hint search over a 9 × 9 board that
// holds no move (the dearest such board, and the cheapest), one scan of the first of them for
// lines (a board without pairs costs the scan more than one of pairs: each cell starts a flood), the
// frames of a double colour-bomb sweep, and continuous play (swap, cascade, refill, swap …) as game
// time simulated per second of CPU and as the time of its frames.
#include "app/Driver.h"
#include "app/MakeGame.h"
#include "flow/AI.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace mb {
namespace {

struct Game {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    std::ostringstream out;
    std::unique_ptr<Driver> driver;

    Game() {
        dir =
            std::filesystem::temp_directory_path() / ("moonbrook_bench_match_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "levels");
        std::string level = "MODE 0\nSIZE 9/9\nLIMIT 0/30\nCOLOR LIMIT 6\nSTARS 1000000/2000000/3000000\n";
        for (int r = 0; r < 9; ++r)
            level += "10 10 10 10 10 10 10 10 10\n";
        std::ofstream(dir / "levels" / "1") << level;
        GameConfig config = HeadlessGame(1, dir / "data", dir / "levels");
        config.assets = MOONBROOK_SOURCE_ASSETS;
        engine = MakeGame(std::move(config));
        engine->settings().SetInt("OpenLevel", 1);
        engine->settings().SetInt("OpenLevelTest", 1);
        driver = std::make_unique<Driver>(
            *engine, [this] { StartGame(*engine); }, out);
        Run("state Playing\nsettle");
    }
    ~Game() {
        driver.reset();
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Run(const std::string& script) {
        if (auto fail = driver->Run(ParseScript(script)))
            throw std::runtime_error("line " + std::to_string(fail->line) + ": " + fail->reason);
    }
    LevelManager& lm() { return *LevelManager::THIS; }

    void PlaceBoard(const std::function<int(int, int)>& colour) {
        std::string board = "board\n";
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c)
                board += std::string(c ? " " : "") + std::to_string(colour(c, r));
            board += "\n";
        }
        Run(board + "end");
        // Keep the hint finder from reshuffling the board while it is measured.
        lm().DragBlocked(true);
    }
    // Colour (c + 2r) mod 6: the four neighbours of any cell have four different colours, so no
    // swap makes a line and there is no line either. The hint search gives up on every cell at
    // once (no colour is next to it twice): the cheapest board without a move.
    void PlaceBoardWithoutNearPairs() {
        PlaceBoard([](int c, int r) { return (c + 2 * r) % 6; });
    }
    // The 2 × 2 tile 0 1 / 2 3: every cell has one colour on its left and right and another above
    // and below, yet no swap makes a line. Two colours with two neighbours each is the most a
    // cell can have without a move, so the search tries every pattern twice on every cell: the
    // dearest board without a move.
    void PlaceBoardWithNearPairs() {
        PlaceBoard([](int c, int r) { return c % 2 + 2 * (r % 2); });
    }
};

// One hint search that ends without a move (the level then reshuffles).
void HintSearch(benchmark::State& state, void (Game::*place)()) {
    Game g;
    (g.*place)();
    AI& ai = *AI::THIS;
    if (ai.FindMove()) state.SkipWithError("the board has a move");
    for (auto _ : state)
        benchmark::DoNotOptimize(ai.FindMove());
}
// Over the dearest board there is, and over the cheapest for comparison.
void BM_HintSearchWithoutMove(benchmark::State& state) {
    HintSearch(state, &Game::PlaceBoardWithNearPairs);
}
BENCHMARK(BM_HintSearchWithoutMove)->Unit(benchmark::kMicrosecond);
void BM_HintSearchWithoutNearPairs(benchmark::State& state) {
    HintSearch(state, &Game::PlaceBoardWithoutNearPairs);
}
BENCHMARK(BM_HintSearchWithoutNearPairs)->Unit(benchmark::kMicrosecond);

void BM_GetMatchesScan(benchmark::State& state) {
    Game g;
    g.PlaceBoardWithNearPairs();
    LevelManager& lm = g.lm();
    if (!lm.GetMatches(FindSeparating::NONE, 3).empty()) state.SkipWithError("the board has a line");
    for (auto _ : state)
        benchmark::DoNotOptimize(lm.GetMatches(FindSeparating::NONE, 3).size());
}
BENCHMARK(BM_GetMatchesScan)->Unit(benchmark::kMicrosecond);

// The time of every frame from a swap until the board is still again, over many swaps: the
// median, the 99th percentile and the longest, in microseconds. Each benchmark iteration is one
// swap and its cascade (the drag's own frames, which only move the pointer, are left out).
struct FrameTimes {
    std::vector<double> us;
    void Counters(benchmark::State& state) {
        if (us.empty()) return;
        std::sort(us.begin(), us.end());
        auto at = [&](double q) {
            return us[static_cast<std::size_t>(q * static_cast<double>(us.size() - 1))];
        };
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = us.back();
        state.counters["frames_per_swap"] =
            static_cast<double>(us.size()) /
            static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    }
};

// Runs frames until the board is still, timing each; returns the time of them all in seconds.
double TimeFramesUntilStill(Game& g, FrameTimes& times, benchmark::State& state) {
    double total = 0;
    for (int frames = 0; !BoardIsStill(*g.engine); ++frames) {
        if (frames > 3600) {
            state.SkipWithError("the board did not settle");
            break;
        }
        const auto t0 = std::chrono::steady_clock::now();
        g.engine->RunFrame();
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        times.us.push_back(us);
        total += us;
    }
    return total * 1e-6;
}

// Two colour bombs side by side on a full board of five colours without a line, swapped
// together: every item goes with its effect, then the board falls and refills.
void BM_FrameDuringSweep(benchmark::State& state) {
    Game g;
    FrameTimes times;
    const std::string board = "board\n"
                              "0 1 2 3 4 0 1 2 3\n2 3 4 0 1 2 3 4 0\n4 0 1 2 3 4 0 1 2\n"
                              "1 2 3 4 0 1 2 3 4\n3 4 0 B B 3 4 0 1\n0 1 2 3 4 0 1 2 3\n"
                              "2 3 4 0 1 2 3 4 0\n4 0 1 2 3 4 0 1 2\n1 2 3 4 0 1 2 3 4\nend";
    for (auto _ : state) {
        state.PauseTiming();
        g.lm().Limit = 30;
        g.Run(board + "\nswap 3 4 4 4");
        state.ResumeTiming();
        state.SetIterationTime(TimeFramesUntilStill(g, times, state));
    }
    times.Counters(state);
}
BENCHMARK(BM_FrameDuringSweep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// A bot that makes a random legal swap whenever the board is still, as a player would; the
// frames from each swap until the board is still are timed one by one as well.
void BM_ContinuousPlay(benchmark::State& state) {
    Game g;
    FrameTimes times;
    Random pick(7);
    double gameSeconds = 0, cpuSeconds = 0;
    long swaps = 0;
    for (auto _ : state) {
        LevelManager& lm = g.lm();
        lm.Limit = 30;
        std::vector<std::array<int, 4>> moves;
        for (int r = 0; r < lm.maxRows; ++r)
            for (int c = 0; c < lm.maxCols; ++c)
                for (auto [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}}) {
                    Square* a = lm.GetSquare(c, r);
                    Square* b = lm.GetSquare(c + dc, r + dr);
                    if (!a || !b || !a->item || !b->item) continue;
                    std::swap(a->item, b->item);
                    const bool line = a->FindMatchesAround(FindSeparating::NONE, 3).size() >= 3 ||
                                      b->FindMatchesAround(FindSeparating::NONE, 3).size() >= 3;
                    std::swap(a->item, b->item);
                    if (line) moves.push_back({c, r, c + dc, r + dr});
                }
        const double t0 = g.engine->time().time;
        const std::clock_t c0 = std::clock();
        if (moves.empty()) {
            g.Run("wait 1.2\nsettle 60");
        } else {
            auto m = moves[static_cast<std::size_t>(pick.Range(0, static_cast<int>(moves.size())))];
            g.Run("swap " + std::to_string(m[0]) + " " + std::to_string(m[1]) + " " + std::to_string(m[2]) +
                  " " + std::to_string(m[3]));
            TimeFramesUntilStill(g, times, state);
            ++swaps;
        }
        cpuSeconds += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        gameSeconds += g.engine->time().time - t0;
    }
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["game_s_per_swap"] = swaps ? gameSeconds / static_cast<double>(swaps) : 0;
    times.Counters(state);
}
BENCHMARK(BM_ContinuousPlay)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
} // namespace mb

BENCHMARK_MAIN();

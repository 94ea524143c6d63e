// The match engine's costs on the real scene, headless: one hint search over a 9 × 9 board of six
// colours that holds no move, one scan of the board for lines, and continuous play (swap, cascade,
// refill, swap …) as game time simulated per second of CPU.
#include "app/Driver.h"
#include "board/AI.h"
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/headless/HeadlessBackend.h"
#include "scene/GameScene.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <fstream>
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
        engine = std::make_unique<Engine>(std::make_unique<HeadlessBackend>(),
                                          std::make_unique<ManualClock>(DateTime{2030, 1, 1, 12, 0, 0}), 1);
        engine->resources().SetAssetFolder(MOONBROOK_SOURCE_ASSETS);
        engine->resources().SetOverride("Levels", dir / "levels");
        engine->settings().Open(dir / "data");
        engine->settings().SetInt("OpenLevel", 1);
        engine->settings().SetInt("OpenLevelTest", 1);
        RegisterGameScene(*engine);
        driver = std::make_unique<Driver>(
            *engine, [this] { engine->LoadSceneNow("game"); }, out);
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

    // Colour (c + 2r) mod 6: the four neighbours of any cell have four different colours, so no
    // swap makes a line and there is no line either.
    void PlaceBoardWithoutMoves() {
        std::string board = "board\n";
        for (int r = 0; r < 9; ++r) {
            for (int c = 0; c < 9; ++c)
                board += std::string(c ? " " : "") + std::to_string((c + 2 * r) % 6);
            board += "\n";
        }
        Run(board + "end");
        // Keep the hint finder from reshuffling the board while it is measured.
        lm().DragBlocked(true);
    }
};

void BM_HintSearchWithoutMove(benchmark::State& state) {
    Game g;
    g.PlaceBoardWithoutMoves();
    AI& ai = *AI::THIS;
    if (ai.FindMove()) state.SkipWithError("the board has a move");
    for (auto _ : state)
        benchmark::DoNotOptimize(ai.FindMove());
}
BENCHMARK(BM_HintSearchWithoutMove)->Unit(benchmark::kMicrosecond);

void BM_GetMatchesScan(benchmark::State& state) {
    Game g;
    g.PlaceBoardWithoutMoves();
    LevelManager& lm = g.lm();
    for (auto _ : state)
        benchmark::DoNotOptimize(lm.GetMatches(FindSeparating::NONE, 3).size());
}
BENCHMARK(BM_GetMatchesScan)->Unit(benchmark::kMicrosecond);

// A bot that makes a random legal swap whenever the board is still, as a player would.
void BM_ContinuousPlay(benchmark::State& state) {
    Game g;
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
                  " " + std::to_string(m[3]) + "\nsettle 60");
            ++swaps;
        }
        cpuSeconds += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        gameSeconds += g.engine->time().time - t0;
    }
    state.counters["game_s_per_cpu_s"] = cpuSeconds > 0 ? gameSeconds / cpuSeconds : 0;
    state.counters["game_s_per_swap"] = swaps ? gameSeconds / static_cast<double>(swaps) : 0;
}
BENCHMARK(BM_ContinuousPlay)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
} // namespace mb

BENCHMARK_MAIN();

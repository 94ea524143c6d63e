// The cost of one headless frame of the level screen with a full 9 × 9 board at rest (every cell
// with obstacles and their children), and of loading and building a 9 × 9 level. The frames of
// swaps and sweeps are measured in bench_match.
#include "app/MakeGame.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace mb {
namespace {

// Every cell carries block layers and an obstacle on top: the heaviest board there is.
std::string HeavyLevel() {
    std::string text = "MODE 3\nSIZE 9/9\nLIMIT 0/30\nCOLOR LIMIT 6\nSTARS 1000/2000/3000\n";
    const char* tokens[] = {"53", "23", "54", "24", "56", "57", "13", "50", "20"};
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c)
            text += std::string(c ? " " : "") + tokens[(r + c) % 9];
        text += "\n";
    }
    return text;
}

struct Game {
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
    Game() {
        dir = std::filesystem::temp_directory_path() / ("moonbrook_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "levels");
        std::ofstream(dir / "levels" / "1") << HeavyLevel();
        GameConfig config = HeadlessGame(1, dir / "data", dir / "levels");
        config.assets = MOONBROOK_SOURCE_ASSETS;
        engine = MakeGame(std::move(config));
        engine->settings().SetInt("OpenLevel", 1);
        engine->settings().SetInt("OpenLevelTest", 1);
        StartGame(*engine);
        engine->RunUntil(
            [] { return LevelManager::THIS && LevelManager::THIS->gameStatus() == GameState::Playing; });
    }
    ~Game() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_HeadlessFrameFullBoard(benchmark::State& state) {
    Game g;
    for (auto _ : state)
        g.engine->RunFrame();
    state.counters["objects_on_board"] =
        static_cast<double>(LevelManager::THIS->GameField ? LevelManager::THIS->GameField->childCount() : 0);
}
BENCHMARK(BM_HeadlessFrameFullBoard)->Unit(benchmark::kMicrosecond);

void BM_LoadAndBuildLevel9x9(benchmark::State& state) {
    Game g;
    LevelManager& lm = *LevelManager::THIS;
    for (auto _ : state) {
        // The load and construction that PrepareGame and InitLevel do, without the timed parts.
        lm.LoadLevel();
        lm.BuildBoardForBenchmark();
        state.PauseTiming();
        for (Object* c : lm.GameField->children())
            g.engine->DestroyImmediate(c);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndBuildLevel9x9)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace mb

BENCHMARK_MAIN();

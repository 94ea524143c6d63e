// CPU per frame in the window, at 720 x 1280. The game itself: a 9 x 9 level's still board (its
// items breathing, the move hint coming up) and a double colour-bomb sweep, which clears the whole
// board at once and refills it. The demo board (tools/screens/DemoScene.h) as well: still, and a
// stress sweep that bursts and refills every item twice a second. Runs on the current display, or
// on SDL's offscreen driver when there is none. Sprites come from MOONBROOK_ASSETS if set, else the
// source tree's assets. Frames run back to back (no 60 Hz pacing), so caches stay warmer than in
// the paced game: tools/screens/run.sh --still / --sweep measure the game as played.
#include <benchmark/benchmark.h>

#if defined(MOONBROOK_HAVE_SDL)
#include "../tools/screens/DemoScene.h"

#include "app/Driver.h"
#include "app/MakeGame.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Render.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace {

struct Window {
    std::unique_ptr<mb::Engine> engine;
    mb::sdl::SdlWindowBackend* backend = nullptr;
};

Window Open(mb::demo::DemoMode mode) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    mb::SdlOptions options;
    const char* assets = std::getenv("MOONBROOK_ASSETS");
    options.assetFolder = assets ? assets : MOONBROOK_SOURCE_ASSETS;
    std::string error;
    auto backend = mb::sdl::SdlWindowBackend::Create(options, error);
    Window w;
    if (!backend) return w;
    backend->SetFramePacing(false);
    w.backend = backend.get();
    w.engine = std::make_unique<mb::Engine>(std::move(backend), std::make_unique<mb::SystemClock>(), 7);
    w.engine->resources().SetAssetFolder(options.assetFolder);
    mb::demo::BuildDemo(*w.engine, mode);
    for (int i = 0; i < 120; ++i) // past the first rasterisation and the settling of sizes
        w.engine->RunFrame(1.0 / 60);
    return w;
}

void RunFrames(benchmark::State& state, mb::demo::DemoMode mode) {
    Window w = Open(mode);
    if (!w.engine) {
        state.SkipWithError("no window could be opened");
        return;
    }
    const mb::sdl::RenderStats& stats = w.backend->renderer().stats();
    long drawn0 = stats.frames;
    long full0 = stats.fullFrames;
    long long pixels0 = stats.pixels;
    for (auto _ : state)
        w.engine->RunFrame(1.0 / 60);
    double n = static_cast<double>(state.iterations());
    state.counters["drawn"] = static_cast<double>(stats.frames - drawn0) / n;
    state.counters["full"] = static_cast<double>(stats.fullFrames - full0) / n;
    state.counters["px"] = static_cast<double>(stats.pixels - pixels0) / n;
}

void BM_DemoStillFrame(benchmark::State& state) {
    RunFrames(state, mb::demo::DemoMode::Idle);
}
void BM_DemoStressFrame(benchmark::State& state) {
    RunFrames(state, mb::demo::DemoMode::Effects);
}

// ---------------------------------------------------------------- the game itself

namespace fs = std::filesystem;

double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t); // every thread: the rasteriser's helpers too
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The real game scene in a window, playing a 9 x 9 level of plain cells.
struct Game {
    fs::path root;
    std::unique_ptr<mb::Engine> engine;
    mb::sdl::SdlWindowBackend* backend = nullptr;
    std::ostringstream out;
    std::unique_ptr<mb::Driver> driver;
    ~Game() {
        driver.reset();
        engine.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    bool Run(const std::string& script) { return !driver->Run(mb::ParseScript(script)); }
    void Frame() { engine->RunFrame(1.0 / 60); }
    mb::Vector2 Cell(int col, int row) {
        return engine->mainCamera()->WorldToScreenPoint(
            mb::LevelManager::THIS->GetSquare(col, row)->gameObject().position());
    }
};

std::unique_ptr<Game> OpenGame() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto g = std::make_unique<Game>();
    g->root = fs::temp_directory_path() / ("moonbrook_bench_" + std::to_string(::getpid()));
    fs::create_directories(g->root / "levels");
    std::ofstream level(g->root / "levels" / "1");
    level << "MODE 0\nSIZE 9/9\nLIMIT 0/99\nCOLOR LIMIT 5\nSTARS 900/1500/2100\n";
    for (int r = 0; r < 9; ++r)
        level << "10 10 10 10 10 10 10 10 10\n";
    level.close();
    mb::SdlOptions options;
    const char* assets = std::getenv("MOONBROOK_ASSETS");
    options.assetFolder = assets ? assets : MOONBROOK_SOURCE_ASSETS;
    std::string error;
    auto backend = mb::sdl::SdlWindowBackend::Create(options, error);
    if (!backend) return nullptr;
    backend->SetFramePacing(false);
    g->backend = backend.get();
    mb::GameConfig config; // the game as players have it, in the window
    config.backend = std::move(backend);
    config.assets = options.assetFolder;
    config.levels = g->root / "levels";
    config.data = g->root / "data";
    g->engine = mb::MakeGame(std::move(config));
    Game* raw = g.get();
    g->driver = std::make_unique<mb::Driver>(
        *g->engine, [raw] { mb::StartGame(*raw->engine); }, g->out);
    if (!g->Run("pref set OpenLevel int 1\npref set OpenLevelTest int 1\nstate Playing\nsettle\n"))
        return nullptr;
    return g;
}

// Colours step by one along a row and by two down a column: no line anywhere (the boards of
// tools/screens/measure/). `bombs` puts two colour bombs side by side in the middle; without
// them one swap in the top row makes a line, so the move hint has something to show.
std::string Board(bool bombs) {
    std::string b = "board\n";
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            std::string t = std::to_string((c + 2 * r) % 5);
            if (bombs && r == 4 && (c == 3 || c == 4)) t = "B";
            if (!bombs && r == 0 && (c == 1 || c == 3)) t = "0";
            b += t + (c < 8 ? " " : "\n");
        }
    return b + "end\n";
}

void Report(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
    state.counters["max_ms"] = ms.back();
}

void BM_StillBoardFrame(benchmark::State& state) {
    auto g = OpenGame();
    if (!g || !g->Run(Board(false))) {
        state.SkipWithError("the game could not be started in a window");
        return;
    }
    for (int i = 0; i < 300; ++i) // past the first pictures, into the idle pulse and the hint
        g->Frame();
    std::vector<double> ms;
    for (auto _ : state) {
        double t0 = CpuMs();
        g->Frame();
        double t = CpuMs() - t0;
        ms.push_back(t);
        state.SetIterationTime(t / 1e3);
    }
    Report(state, ms);
    double sum = 0;
    for (double v : ms)
        sum += v;
    state.counters["core_%_at_60Hz"] = sum / static_cast<double>(ms.size()) * 60 / 10;
}

void BM_SweepFrame(benchmark::State& state) {
    auto g = OpenGame();
    if (!g) {
        state.SkipWithError("the game could not be started in a window");
        return;
    }
    std::vector<double> ms;
    double frames = 0;
    for (auto _ : state) {
        if (!g->Run(Board(true) + "frames 2\n")) {
            state.SkipWithError("the board could not be placed");
            return;
        }
        // Drag one bomb onto the other, then every frame until the board is still again.
        mb::Input& in = g->engine->input();
        mb::Vector2 a = g->Cell(3, 4), b = g->Cell(4, 4);
        double sweep = 0;
        int n = 0;
        auto frame = [&] {
            double t0 = CpuMs();
            g->Frame();
            double t = CpuMs() - t0;
            ms.push_back(t);
            sweep += t;
            ++n;
        };
        in.PointerDown(a);
        frame();
        in.PointerMove({(a.x + b.x) / 2, (a.y + b.y) / 2});
        frame();
        in.PointerMove(b);
        frame();
        in.PointerUp(b);
        do
            frame();
        while (n < 1200 && !mb::BoardIsStill(*g->engine));
        frames += n;
        state.SetIterationTime(sweep / 1e3);
    }
    Report(state, ms);
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}

} // namespace

BENCHMARK(BM_StillBoardFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_SweepFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_DemoStillFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DemoStressFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

BENCHMARK_MAIN();

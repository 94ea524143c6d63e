// CPU per frame of the window backend on the demo board (tools/screens/DemoScene.h): a still
// board whose items breathe, and a sweep that bursts and refills every item twice a second.
// Runs on the current display, or on SDL's offscreen driver when there is none. Sprites come
// from MOONBROOK_ASSETS if set, else the source tree's assets.
#include <benchmark/benchmark.h>

#if defined(MOONBROOK_HAVE_SDL)
#include "../tools/screens/DemoScene.h"

#include "platform/sdl/SdlWindowBackend.h"

#include <cstdlib>
#include <memory>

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
    long painted0 = w.backend->painter().stats().frames;
    long full0 = w.backend->painter().stats().fullFrames;
    long long pixels0 = w.backend->painter().stats().pixels;
    for (auto _ : state)
        w.engine->RunFrame(1.0 / 60);
    double n = static_cast<double>(state.iterations());
    state.counters["painted"] = static_cast<double>(w.backend->painter().stats().frames - painted0) / n;
    state.counters["full"] = static_cast<double>(w.backend->painter().stats().fullFrames - full0) / n;
    state.counters["px"] = static_cast<double>(w.backend->painter().stats().pixels - pixels0) / n;
}

void BM_StillBoardFrame(benchmark::State& state) {
    RunFrames(state, mb::demo::DemoMode::Idle);
}
void BM_SweepFrame(benchmark::State& state) {
    RunFrames(state, mb::demo::DemoMode::Effects);
}

} // namespace

BENCHMARK(BM_StillBoardFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SweepFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

BENCHMARK_MAIN();

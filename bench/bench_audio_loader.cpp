// Sound loading at start-up, with the game's own clip list: what the main thread pays (starting
// the worker, handing buffers over) and how long after start-up the effects, the map's track and
// the level's track can be heard.
#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"
#include "app/MakeGame.h"
#include "platform/Engine.h"
#include "scene/Assets.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace mb {
namespace {

// The headless scene, only for its bank and music player: each run copies their clip list.
struct Scene {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("moonbrook_bench_loader_" + std::to_string(::getpid()));
    std::unique_ptr<Engine> engine;
    Scene() {
        GameConfig config = HeadlessGame(1, dir);
        config.assets = MOONBROOK_SOURCE_ASSETS;
        engine = MakeGame(std::move(config));
        StartGame(*engine);
    }
    ~Scene() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::vector<AudioLoader::Job> Jobs() const {
        auto jobs = scene::AudioJobs(*engine, *SoundBase::Instance, *MusicBase::Instance);
        for (auto& j : jobs) // fresh clips, so no run sees the buffers of the one before
            j.clip = std::make_shared<AudioClip>(AudioClip{j.clip->name, nullptr});
        return jobs;
    }
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

// Main-thread time of starting the loader at scene build.
void BM_StartLoader(benchmark::State& state) {
    auto jobs = TheScene().Jobs();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto loader = std::make_unique<AudioLoader>(jobs);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        loader.reset(); // joins after the recipe in hand, outside the timing
    }
}

// Wall time from starting the loader until the first `settled` jobs have reached their clips,
// polled at about a frame's pace as the game does.
void UntilSettled(benchmark::State& state, std::size_t settled) {
    auto jobs = TheScene().Jobs();
    Log log;
    double deliverSeconds = 0;
    for (auto _ : state) {
        for (auto& j : jobs) // the game's clips start empty: freeing old samples is no part of it
            j.clip->buffer.reset();
        AudioLoader loader(jobs);
        auto start = std::chrono::steady_clock::now();
        while (loader.settled() < settled) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            auto t = std::chrono::steady_clock::now();
            loader.Deliver(log);
            deliverSeconds = std::max(
                deliverSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count());
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["longest_deliver_us"] = deliverSeconds * 1e6;
}

void BM_UntilEffects(benchmark::State& state) {
    UntilSettled(state, TheScene().Jobs().size() - 2);
}
void BM_UntilMapTrack(benchmark::State& state) {
    UntilSettled(state, TheScene().Jobs().size() - 1);
}
void BM_UntilLevelTrack(benchmark::State& state) {
    UntilSettled(state, TheScene().Jobs().size());
}

BENCHMARK(BM_StartLoader)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UntilEffects)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UntilMapTrack)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UntilLevelTrack)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mb

BENCHMARK_MAIN();

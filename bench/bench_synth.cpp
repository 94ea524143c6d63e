// The whole sound bank is synthesised at start-up, so its render time is start-up time.
#include "platform/Synth.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Recipe {
    std::string name;
    std::string text;
};

const std::vector<Recipe>& Bank() {
    static const std::vector<Recipe> bank = [] {
        std::vector<Recipe> out;
        for (const auto& entry : std::filesystem::directory_iterator(MOONBROOK_SOURCE_ASSETS "/sounds")) {
            if (entry.path().extension() != ".txt") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            out.push_back({entry.path().stem().string(), text.str()});
        }
        return out;
    }();
    return bank;
}

bool IsMusic(const Recipe& r) {
    return r.name.rfind("music", 0) == 0;
}

void RenderAll(benchmark::State& state, bool effects, bool music, int rate = 44100) {
    for (auto _ : state) {
        for (const Recipe& r : Bank()) {
            if (IsMusic(r) ? !music : !effects) continue;
            auto result = mb::RenderRecipe(r.text, rate);
            benchmark::DoNotOptimize(result);
            if (!std::holds_alternative<mb::AudioBuffer>(result)) state.SkipWithError(r.name.c_str());
        }
    }
}

void BM_RenderEffects(benchmark::State& state) {
    RenderAll(state, true, false);
}
void BM_RenderMusic(benchmark::State& state) {
    RenderAll(state, false, true);
}
void BM_RenderWholeBank(benchmark::State& state) {
    RenderAll(state, true, true);
}

// The tracks hold nothing above a few kHz; at half the rate they cost half as much. The game
// still makes them at 44.1 kHz: the window backend would resample them on the main thread when
// they first play (about 0.1 s for the map's track), and rendering happens off that thread anyway.
void BM_RenderMusicAt22050(benchmark::State& state) {
    RenderAll(state, false, true, 22050);
}

BENCHMARK(BM_RenderEffects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderWholeBank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderMusicAt22050)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

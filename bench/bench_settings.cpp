// Stored settings: the game flushes the store after every change of lives, gems or boosts, so a
// flush of the whole table (fsync of the file and of the folder included) must stay well under a
// frame. Open() runs once at start-up.
#include "platform/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using mb::SettingsStore;

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "mb-bench-settings-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The game's keys: the profile, the boost stock, then stars and best score for each level.
void FillTable(SettingsStore& store, int levels) {
    for (const char* key :
         {"Lauched", "Lifes", "Gems", "Music", "Sound", "OpenLevel", "OpenLevelTest", "Rated", "ExtraMoves",
          "Packages", "Stripes", "ExtraTime", "Bomb", "Colorful_bomb", "Hand", "Random_color"})
        store.SetInt(key, 3);
    store.SetFloat("RestLifeTimer", 959.25f);
    store.SetString("DateOfExit", "03/05/2024 07:08:09");
    for (int level = 1; level <= levels; ++level) {
        char stars[32];
        std::snprintf(stars, sizeof stars, "Level.%03d.StarsCount", level);
        store.SetInt(stars, level % 4);
        store.SetInt("Score" + std::to_string(level), 1000 * level);
    }
}

void BM_FlushTable(benchmark::State& state) {
    TempFolder tmp;
    SettingsStore store;
    store.Open(tmp.path());
    FillTable(store, static_cast<int>(state.range(0)));
    int gems = 0;
    for (auto _ : state) {
        store.SetInt("Gems", ++gems);
        if (!store.Flush()) state.SkipWithError("flush failed");
    }
    state.counters["keys"] = static_cast<double>(store.Entries().size());
}

void BM_OpenTable(benchmark::State& state) {
    TempFolder tmp;
    {
        SettingsStore writer;
        writer.Open(tmp.path());
        FillTable(writer, static_cast<int>(state.range(0)));
        writer.Flush();
    }
    SettingsStore store;
    for (auto _ : state) {
        if (!store.Open(tmp.path())) state.SkipWithError("open failed");
        benchmark::DoNotOptimize(store.Entries().size());
    }
    state.counters["keys"] = static_cast<double>(store.Entries().size());
}

// fsync waits on the disk rather than the CPU: wall time is what the player feels.
BENCHMARK(BM_FlushTable)
    ->ArgName("levels")
    ->Arg(14)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenTable)
    ->ArgName("levels")
    ->Arg(14)
    ->Arg(100)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();

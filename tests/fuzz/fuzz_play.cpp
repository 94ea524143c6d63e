// The whole level pipeline on any level text: the real game scene reads it, prepares it (or
// refuses it), and a few hundred frames of swaps are played on whatever board it built. Within a
// frame budget, so no level can run long; the invariants of a resting board are checked at the end.
#include "app/Driver.h"
#include "app/MakeGame.h"
#include "board/LevelFile.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

constexpr long kFrames = 900; // 15 s of game time: the start, the entry animation and some swaps
constexpr int kSwaps = 40;

// A small generator of its own, seeded by the text, so that a finding replays.
std::uint64_t Next(std::uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    static const fs::path dir =
        fs::temp_directory_path() / ("moonbrook_fuzz_play_" + std::to_string(::getpid()));
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir / "levels", ec);
    std::ofstream(dir / "levels" / "1", std::ios::binary) << text;

    // Where the swaps go: the board the text describes, or a small one when it names none.
    mb::LevelFileFields fields;
    (void)mb::ParseLevelText(text, fields);
    const int cols = std::max(1, fields.maxCols), rows = std::max(1, fields.maxRows);
    std::uint64_t seed = 0x9e3779b97f4a7c15ull;
    for (std::uint8_t b : text)
        seed = (seed ^ b) * 0x100000001b3ull;
    if (seed == 0) seed = 1;

    std::string script = "pref set OpenLevel int 1\npref set OpenLevelTest int 1\nframes 150\n";
    for (int i = 0; i < kSwaps; ++i) {
        const int c = static_cast<int>(Next(seed) % static_cast<std::uint64_t>(cols));
        const int r = static_cast<int>(Next(seed) % static_cast<std::uint64_t>(rows));
        const bool across = Next(seed) & 1;
        script += "try swap " + std::to_string(c) + " " + std::to_string(r) + " " +
                  std::to_string(across ? c + 1 : c) + " " + std::to_string(across ? r : r + 1) +
                  "\nframes 15\n";
    }

    mb::GameConfig config = mb::HeadlessGame(seed, dir / "data", dir / "levels");
    config.assets = MOONBROOK_SOURCE_ASSETS;
    const std::unique_ptr<mb::Engine> game = mb::MakeGame(std::move(config));
    mb::Engine& engine = *game;
    std::ostringstream out;
    mb::Driver driver(
        engine, [&] { mb::StartGame(engine); }, out);
    driver.frameBudget = kFrames;
    (void)driver.Run(mb::ParseScript(script));

    // Whatever the level, on a board at rest every live item stands in the square that holds it.
    mb::LevelManager* lm = mb::LevelManager::THIS;
    if (lm && lm->gameStatus() == mb::GameState::Playing && lm->IsBoardStill())
        for (mb::Item* it : engine.All<mb::Item>())
            if (!it->square || it->square->item.get() != it) std::abort();
    return 0;
}

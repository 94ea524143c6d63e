/*
 * Appends one text line per move and per finished level to the record file, provided the stored
 * switch is on. RecordLevelStart has to run before the level's moves, because it advances the
 * stored game number that the later lines read back.
 */
#include "profile/GameRecord.h"

#include "platform/Engine.h"
#include "platform/Settings.h"

#include <fstream>

namespace mb {

namespace {

// Opens the file anew for each line and closes it on return. Without a data folder nothing is
// written.
void Append(Engine& engine, const std::string& line) {
    const std::filesystem::path& folder = engine.app().dataFolder;
    if (folder.empty()) return;
    std::ofstream out(folder / kGameRecordFile, std::ios::binary | std::ios::app);
    out << line << '\n';
    // A failed open also leaves the stream in a failed state, so this check catches it too.
    if (!out) engine.log().Write("Cannot record the game in " + (folder / kGameRecordFile).string());
}

std::string Game(Engine& engine) {
    return std::to_string(engine.settings().GetInt(kRecordedGamesKey, 0));
}

} // namespace

bool RecordingGames(Engine& engine) {
    return engine.settings().GetInt(kRecordGamesKey, 0) == 1;
}

void RecordLevelStart(Engine& engine) {
    if (!RecordingGames(engine)) return;
    SettingsStore& st = engine.settings();
    const std::int32_t n = st.GetInt(kRecordedGamesKey, 0);
    // Restarts at 1 for a negative count or where adding 1 would overflow; otherwise 41 becomes
    // 42.
    st.SetInt(kRecordedGamesKey, n < 0 || n == INT32_MAX ? 1 : n + 1);
    st.Flush();
}

void RecordMove(Engine& engine, std::int32_t level, std::int32_t move, std::int32_t left,
                std::int32_t score) {
    if (!RecordingGames(engine)) return;
    Append(engine, "move," + Game(engine) + "," + std::to_string(level) + "," + std::to_string(move) + "," +
                       std::to_string(left) + "," + std::to_string(score));
}

// Game 42, level 7, won with 3 stars, 12000 points and 18 moves gives
// "result,42,7,won,3,12000,18".
void RecordResult(Engine& engine, std::int32_t level, bool won, std::int32_t stars, std::int32_t score,
                  std::int32_t moves) {
    if (!RecordingGames(engine)) return;
    Append(engine, "result," + Game(engine) + "," + std::to_string(level) + "," + (won ? "won," : "lost,") +
                       std::to_string(stars) + "," + std::to_string(score) + "," + std::to_string(moves));
}

} // namespace mb

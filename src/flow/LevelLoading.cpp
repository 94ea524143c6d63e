// Reading the level file into the controller's fields.
#include "board/LevelFile.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"

namespace mb {

void LevelManager::LoadLevel() {
    currentLevel = engine().settings().GetInt("OpenLevel", 0);
    if (currentLevel == 0) currentLevel = 1;
    LoadDataFromLocal(currentLevel);
}

bool LevelManager::LoadDataFromLocal(std::int32_t level) {
    std::string path = "Levels/" + std::to_string(level);
    bool tooLarge = false;
    auto text = engine().resources().LoadText(path, kMaxLevelFileBytes, &tooLarge);
    if (!text && !tooLarge) // a second attempt, as a slow store may need
        text = engine().resources().LoadText(path, kMaxLevelFileBytes, &tooLarge);
    if (tooLarge) {
        ReportLoadProblem("Level " + std::to_string(level) + ": the level file \"" + path +
                          "\" is larger than " + std::to_string(kMaxLevelFileBytes >> 20) +
                          " MiB, so it is no level file and is not read");
        return false;
    }
    if (!text) {
        ReportLoadProblem("Level " + std::to_string(level) + ": the level file \"" + path +
                          "\" was not found");
        return false;
    }
    if (!ProcessGameDataFromString(*text)) return false;
    // Items need colours, and before any level has given a "COLOR LIMIT " line there are none.
    if (colorLimit < 1) {
        ReportLoadProblem("Level " + std::to_string(level) + ": its colour count is " +
                          std::to_string(colorLimit) + " (no COLOR LIMIT line, or one below 1)");
        return false;
    }
    lastLoadProblem.clear();
    return true;
}

void LevelManager::ReportLoadProblem(std::string line) {
    // Preparation reads again the file just read when the level was chosen: same fault, no new line.
    if (GameStatus == GameState::PrepareGame && line == lastLoadProblem) return;
    engine().log().Write(line);
    lastLoadProblem = std::move(line);
}

bool LevelManager::ProcessGameDataFromString(const std::string& mapText) {
    LevelParseResult r = ParseLevelText(mapText, *this);
    lastParse = r;
    if (r.sizeLineSeen)
        squaresArray.assign(static_cast<std::size_t>(maxCols) * static_cast<std::size_t>(maxRows), nullptr);
    if (!r.ok) {
        ReportLoadProblem("Level " + std::to_string(currentLevel) + ", line " + std::to_string(r.line) +
                          ": " + r.reason + "; the rest of the file was not read");
        return false;
    }
    return true;
}

} // namespace mb

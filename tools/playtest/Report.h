// The playtest report: one row per level from the games the bot played, as CSV and as an SVG
// chart of the difficulty curve against the designed difficulty tiers.
#pragma once

#include "Bot.h"
#include "board/GameEnums.h"

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mb::playtest {

// What a level file says, for the report's columns.
struct LevelInfo {
    int level = 0;
    Target target = Target::SCORE;
    LIMIT limitType = LIMIT::MOVES;
    int limit = 0;
    int colours = 0;
    int star1 = 0, star2 = 0, star3 = 0;
};

// The level files of a folder (named 1, 2, 3 … as the game loads them), in number order. A file
// that does not read as a level is reported in `problems` and left out.
std::vector<LevelInfo> ReadLevels(const std::filesystem::path& folder, std::vector<std::string>& problems);

// The designed difficulty: a tier per level, 1 (everyone passes) to 5 (takes a few tries), and the
// pass rate each tier is meant to have.
struct Tier {
    int tier = 0;
    double low = 0, high = 1; // pass rate range of the tier
};
Tier TierBand(int tier);
// A plan file: a header line "level,tier", then one "N,T" line per level. Empty on a bad file,
// with `error` set.
std::optional<std::map<int, int>> ReadPlan(const std::filesystem::path& file, std::string& error);

struct LevelRow {
    LevelInfo info;
    int runs = 0;
    int wins = 0;
    int errors = 0;
    double passRate = 0;  // won games of all games
    double meanStars = 0; // over all games, a lost game counting 0
    double meanLeft = 0;  // moves or seconds left, over won games
    double meanScore = 0; // over all games that ended
    double meanMoves = 0; // swaps made, over all games that ended
    std::optional<int> tier;
};

std::vector<LevelRow> Summarise(const std::vector<LevelInfo>& levels,
                                const std::vector<bot::GameResult>& games,
                                const std::map<int, int>& plan = {});

void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows);
// The difficulty curve: 100 % minus the pass rate per level, a bar coloured by goal, over the
// band its tier is meant to lie in; mean stars as a line.
std::string Svg(const std::vector<LevelRow>& rows, int runsPerLevel);

} // namespace mb::playtest

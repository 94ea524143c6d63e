// The playtest report: one row per level, bot strength and pace from the games played, with the
// pass rate's 95 % interval, as CSV and as an SVG chart of the difficulty curve against the
// designed difficulty tiers.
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
// The strength and pace the designed tiers are meant for: the goal-aware bot at 2.5 s a move.
inline constexpr bot::Strength kTierStrength = bot::Strength::Goal;
inline constexpr double kTierThink = 2.5;
// A plan file: a header line "level,tier", then one "N,T" line per level. Empty on a bad file,
// with `error` set.
std::optional<std::map<int, int>> ReadPlan(const std::filesystem::path& file, std::string& error);

// The 95 % Wilson score interval of `wins` in `runs` (0 to 1 for no runs).
struct Interval {
    double low = 0, high = 1;
};
Interval Wilson(int wins, int runs);

struct LevelRow {
    LevelInfo info;
    bot::Strength strength = bot::Strength::Goal;
    double think = 0; // timed levels: the pace; 0 on move limits
    int runs = 0;
    int wins = 0;
    int errors = 0;
    int threeStars = 0;
    double passRate = 0;  // won games of all games
    Interval pass;        // its 95 % interval
    double meanStars = 0; // over all games, a lost game counting 0
    double meanLeft = 0;  // moves or seconds left, over won games
    double meanScore = 0; // over all games that ended
    double meanMoves = 0; // swaps made, over all games that ended
    std::optional<int> tier;
};

// Games in report order: level, strength (weakest first), pace, seed.
void SortGames(std::vector<bot::GameResult>& games);
// One row per level, strength and pace that has games, in report order.
std::vector<LevelRow> Summarise(const std::vector<LevelInfo>& levels,
                                const std::vector<bot::GameResult>& games,
                                const std::map<int, int>& plan = {});

// What the report was made on.
struct Provenance {
    std::string commit;
    std::string date;
};
void WriteCsv(std::ostream& out, const std::vector<LevelRow>& rows, const Provenance& made = {});
// Where a row's columns from the level file (level to star3) end: the offset of the comma after them.
std::size_t LevelColumnsEnd(const std::string& row);
// The difficulty curve: each strength's pass rate per level as a line in a band of its interval,
// over the band the level's tier is meant to lie in.
std::string Svg(const std::vector<LevelRow>& rows, int runsPerLevel, const Provenance& made = {});
// Rows of the tiers' strength and pace whose whole interval lies outside their tier's band, as
// "level N: ..." lines.
std::vector<std::string> OutOfBand(const std::vector<LevelRow>& rows);

} // namespace mb::playtest

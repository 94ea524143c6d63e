// The level file: the fields a level text sets on the level controller, the reader that applies a
// text to them, the map icon's smaller reader, and the designers' well-formedness check.
//
// Format in brief (docs/levels.md has the designers' guide): lines split at "\n", empty lines
// dropped; a line is "MODE", "SIZE ", "LIMIT", "COLOR LIMIT ", "STARS", "COLLECT COUNT ",
// "COLLECT ITEMS " (tested in that order, case-sensitive, at the very start of the line) or else a
// grid row of blank-separated two-digit tokens, one per cell. "LESSON ROW " and "LESSON " lines
// (a first-time lesson and its board) never stop the load: the checker reports a bad one, and the
// game skips a lesson that does not fit its board.
//
// Where the reader is stricter than a plain reading of the format, so that no file can leave the
// controller in a state it cannot build a board from:
// - A line that aborts the load changes nothing: its values are checked before any is applied, so
//   e.g. "SIZE 7/x" cannot change `maxCols` without the cell records following it.
// - Integers must fit in 32 bits; a larger one aborts the load.
// - A board side must lie in 1..kMaxBoardSide; any other "SIZE " aborts the load (no allocation).
// - Any grid row before the first "SIZE " line of the text aborts, even one with no tokens.
#pragma once

#include "board/GameEnums.h"
#include "board/Lesson.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// Level files are a few hundred bytes; anything larger than this is not one and is not read.
inline constexpr std::uintmax_t kMaxLevelFileBytes = 1 << 20;

// Largest number of columns or rows a "SIZE " line may give. Far above any phone board, small
// enough that a hostile file cannot make the controller allocate more than a few hundred cells.
inline constexpr std::int32_t kMaxBoardSide = 20;
// Plain item colours the game has pictures for (colour codes 0 … 5, `Item1` … `Item6`).
inline constexpr std::int32_t kItemColorCount = 6;

struct SquareBlocks {
    SquareTypes block = SquareTypes::EMPTY;
    SquareTypes obstacle = SquareTypes::NONE;
    bool operator==(const SquareBlocks&) const = default;
};

// The fields of the level controller that a level file sets.
struct LevelFileFields {
    Target target = Target::SCORE;
    std::int32_t maxCols = 9, maxRows = 9;
    LIMIT limitType = LIMIT::MOVES;
    std::int32_t Limit = 30;
    std::int32_t colorLimit = 0;
    std::int32_t star1 = 0, star2 = 0, star3 = 0;
    std::array<std::int32_t, 2> ingrCountTarget{};
    std::array<CollectItems, 2> collectItems{};
    std::array<Ingredients, 2> ingrTarget{};
    // One record per cell, row-major; 81 slots with no record before any "SIZE " line.
    std::vector<std::optional<SquareBlocks>> levelSquaresFile = std::vector<std::optional<SquareBlocks>>(81);
    // First-time lessons of this level, in the order they are shown ("LESSON" lines; unlike the
    // other fields they never carry over from the level played before).
    std::vector<LevelLesson> lessons;
};

// The line (1-based) of the last line of each kind the parse applied; 0 for none.
struct LevelLines {
    int mode = 0, size = 0, limit = 0, colorLimit = 0, stars = 0, collectCount = 0, collectItems = 0;
};

struct LevelParseResult {
    bool ok = true;            // false: the load stopped at `line`
    int line = 0;              // 1-based line number in the file as a text editor counts it
    std::string reason;        // short English reason, e.g. "grid row before the SIZE line"
    bool sizeLineSeen = false; // a "SIZE " line was applied (the controller then reallocates its squares)
    LevelLines lines;
};

// The parse of the level text exactly as the format says, applied to `fields` in place
// (fields whose line is missing keep their values). Never throws, never crashes on any input.
// After a "SIZE " line, `levelSquaresFile` always holds exactly maxCols × maxRows records.
LevelParseResult ParseLevelText(std::string_view text, LevelFileFields& fields);

// The same reader used by the map's goal icon: only "MODE" and the first number of "LIMIT" (the
// limit kind, 0 moves or 1 time). A malformed one of those lines stops the read, keeping what the
// lines before it set; every other line is ignored.
void ParseLevelModeAndLimit(std::string_view text, Target& target, std::int32_t& limit);

// One thing a designer should fix. `line` is 1-based; 0 when the problem belongs to no line.
struct LevelProblem {
    int line = 0;
    std::string problem;
    bool operator==(const LevelProblem&) const = default;
};

// Checks a level text as the game would read it on a fresh start, and against what the rest of
// the game relies on and a designer expects (goal pieces present, stars ascending, grid matching
// its SIZE, every line the game would otherwise carry over from the level played before…).
// Problems are in line order, whole-file problems last. Empty when the level is clean.
std::vector<LevelProblem> CheckLevelText(std::string_view text);

} // namespace mb

// Whether a level, as its file leaves the level controller's fields, can be played to an end: the
// one check the game runs before it builds a board and the level checker runs on every file.
//
// A level is refused when it would hang the game or end at once with stars it did not earn: a
// load that stopped part-way, no board, a goal, limit or colour count the game has no meaning
// for, a board on which no swap can ever make a line, fewer than three colours (lines would form
// by themselves without end), a blocks goal without blocks, a collect or ingredient goal without
// a goal slot to fill (or with one that can never be filled), a goal colour not in play, or
// ingredients that can never reach the bottom.
#pragma once

#include "board/LevelFile.h"

#include <optional>
#include <string_view>
#include <vector>

namespace mb {

// Colours a level may use: with one every refill lines up, with two the cascades run for ages.
inline constexpr std::int32_t kMinPlayableColors = 3;

// The problems that refuse the level, in line order (line 0, the file as a whole, last). Empty when
// the level can be played. `fields` are the controller's after the parse `parse` reported.
std::vector<LevelProblem> CheckLevelPlayable(const LevelFileFields& fields, const LevelParseResult& parse);

// The level number a file of the level folder stands for, or none: a positive decimal without
// leading zeros or sign that fits the game's level numbers ("Levels/7" is level 7).
std::optional<std::int32_t> LevelNumberOfFileName(std::string_view name);

} // namespace mb

// The player's own games, recorded on their machine when they ask for it (the stored switch
// "RecordGames" set to 1): one line per move and one per result, appended to "games-played.csv"
// in the data folder. Nothing is recorded while the switch is off, and nothing leaves the machine;
// `moonbrook-playtest calibrate` reads these files to match the bots to real players.
//
// Lines (CSV, no header):
//   move,<game>,<level>,<move number>,<moves or seconds left>,<score before the move>
//   result,<game>,<level>,won|lost,<stars>,<score>,<moves made>
// <game> counts the levels started while recording, so the lines of one attempt share it.
#pragma once

#include <cstdint>
#include <string>

namespace mb {

class Engine;

inline constexpr const char* kRecordGamesKey = "RecordGames";
inline constexpr const char* kRecordedGamesKey = "RecordedGames";
inline constexpr const char* kGameRecordFile = "games-played.csv";

bool RecordingGames(Engine& engine);
// A level starts: the next game number, when recording.
void RecordLevelStart(Engine& engine);
void RecordMove(Engine& engine, std::int32_t level, std::int32_t move, std::int32_t left, std::int32_t score);
void RecordResult(Engine& engine, std::int32_t level, bool won, std::int32_t stars, std::int32_t score,
                  std::int32_t moves);

} // namespace mb

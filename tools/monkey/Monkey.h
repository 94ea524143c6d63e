// The monkey: the real game headless, fed random taps, drags, keys, popup handlers, boosts,
// pauses and clock jumps by a seeded generator, checking the board's invariants after every
// settle and that the game always comes back to a state that takes input. Every action is a
// driver line, so a failing seed prints a script that replays it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mb {

struct MonkeyOptions {
    std::uint64_t seed = 1;
    double gameSeconds = 60;      // how much game time to play
    std::string levels;           // level folder ("" = the shipped levels)
    std::string assets;           // asset folder ("" = the source tree's)
    double maxLockedSeconds = 30; // DragBlocked may not stay set longer than this while Playing
};

struct MonkeyResult {
    bool ok = true;
    std::string failure;             // what broke
    std::vector<std::string> script; // the driver lines that were played, a replay of the run
    long actions = 0;
    long settles = 0;
    double gameSeconds = 0;
    int levelsStarted = 0;
};

MonkeyResult RunMonkey(const MonkeyOptions& options);

// The board's invariants, or the first that fails ("" when all hold).
std::string CheckBoardInvariants();

} // namespace mb

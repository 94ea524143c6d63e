// The monkey: the real game, headless or in its window, fed random taps, drags, keys, popup handlers, boosts,
// pauses and clock jumps by a seeded generator, checking the board's invariants after every
// settle and that the game always comes back to a state that takes input. Every action is a
// driver line, so a failing seed prints a script that replays it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mb {

struct MonkeyOptions {
    std::uint64_t seed = 1;
    double gameSeconds = 60;      // how much game time to play
    std::string levels;           // level folder ("" = the shipped levels)
    std::string assets;           // asset folder ("" = the source tree's)
    bool window = false;          // in the game's window (SDL), every frame drawn, in real time
    double maxLockedSeconds = 30; // DragBlocked may not stay set longer than this while Playing
    double maxDeafSeconds = 120;  // longest stretch with neither board, map nor a popup button to press
    double maxPopupSeconds = 180; // a popup showing this long is checked to still let the player go
};

struct MonkeyResult {
    bool ok = true;
    std::string failure;             // what broke
    std::vector<std::string> script; // the driver lines that were played, a replay of the run
    long actions = 0;
    long settles = 0;
    double gameSeconds = 0;
    int levelsStarted = 0;
    long moves = 0;                             // swaps the game took (moveID went up)
    int wins = 0, losses = 0;                   // levels that reached Win / GameOver
    std::map<std::string, double> stateSeconds; // game time spent in each state, by name
};

MonkeyResult RunMonkey(const MonkeyOptions& options);

// The board's invariants, or the first that fails ("" when all hold).
std::string CheckBoardInvariants();

} // namespace mb

// The scripted driver: runs the real game scene and feeds it a script instead of a player
// (docs/driver.md is the contract). One command per line; `dump` prints the state as JSON.
#pragma once

#include "platform/Math.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mb {

class Engine;

struct ScriptLine {
    int number = 0;
    std::string text;
};

// Splits a script into its command lines (blank lines and lines beginning with '#' skipped).
std::vector<ScriptLine> ParseScript(const std::string& text);

class Driver {
public:
    // `startScene` builds and starts the game scene once the lines before the first command that
    // runs frames have been applied.
    Driver(Engine& engine, std::function<void()> startScene, std::ostream& out);

    struct Failure {
        int line = 0;
        std::string reason;
    };
    // Runs every line; the first malformed line or timed-out wait stops the run.
    std::optional<Failure> Run(const std::vector<ScriptLine>& lines);
    // Runs one command (the scene must have started unless it is a pre-scene command).
    std::optional<std::string> Execute(const std::string& line);
    bool quit() const { return quit_; }
    // The dump as one line of JSON.
    std::string Dump();
    // The popups open now, as the dump lists them (those of "CanvasGlobal", then the level
    // screen's), without taking the log and sounds a dump takes.
    std::vector<std::string> OpenPopups();
    std::uint64_t seed = 0;
    // Frames the whole run may use (negative: no limit); fuzzing and the monkey test bound it.
    long frameBudget = -1;
    // Dump members, commands and the board placement that the game's subsystems provide.
    std::map<std::string, std::function<std::string(Engine&)>> extraDumpMembers;
    std::map<std::string,
             std::function<std::optional<std::string>(const std::vector<std::string>&, const std::string&)>>
        extraCommands;
    std::function<std::optional<std::string>(const std::vector<std::string>&)> placeBoard;

private:
    bool IsPreSceneCommand(const std::string& word) const;
    // Runs one frame, or fails once the frame budget is used up.
    bool Frame();
    void EnsureStarted();
    std::optional<std::string> RunUntil(const std::function<bool()>& done, double seconds,
                                        const std::string& what);
    std::optional<std::string> CellToScreen(int col, int row, float& x, float& y);
    std::optional<std::string> Board(const std::vector<std::string>& rows);

    Engine& engine_;
    std::function<void()> startScene_;
    std::ostream& out_;
    bool started_ = false;
    bool quit_ = false;
    std::vector<std::string> boardRows_;
    bool inBoard_ = false;
};

// Each subsystem adds its commands and dump members to the driver in its own file
// (DriverBoard.cpp, DriverProfile.cpp, DriverMenus.cpp, DriverMap.cpp, DriverFlow.cpp,
// DriverLocate.cpp).
void InstallBoardCommands(Driver& driver, Engine& engine);
void InstallProfileCommands(Driver& driver, Engine& engine);
void InstallMenuCommands(Driver& driver, Engine& engine);
void InstallMapCommands(Driver& driver, Engine& engine);
void InstallFlowCommands(Driver& driver, Engine& engine);
// `locate`: a screen point a tool can give the pointer itself (DriverLocate.cpp).
void InstallLocateCommands(Driver& driver, Engine& engine, std::ostream& out);

// The board is still: no input lock and no reshuffle under way, every item resting in its own
// square (nothing falling, swapped, dragged, destroyed or fading), no piece flying.
bool BoardIsStill(Engine& engine);
// A finger's tap at a screen point: pointer down, a frame, pointer up, a frame.
void TapAt(Engine& engine, Vector2 screen);
// What keeps the board from being still ("" when it is).
std::string WhatMoves(Engine& engine);
// A number as the dump writes it: whole numbers without a point, NaN and infinities as the
// strings "NaN", "Infinity" and "-Infinity" (JSON has no such numbers).
std::string JsonNumber(double v);
// A text as the dump writes it: a JSON string, control characters escaped.
std::string JsonText(const std::string& s);

} // namespace mb

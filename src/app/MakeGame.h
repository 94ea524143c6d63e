// The one way a game is made: the engine with its backend, clock, seed, folders and the game
// scene registered (not yet started). The app, the test fixtures, the bot, the monkey and the
// benchmarks all make their game here, so each runs the game as it ships and differs only in
// what its config says.
#pragma once

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "scene/GameScene.h"

#include <cstdint>
#include <filesystem>
#include <memory>

namespace mb {

// The wall clock headless runs start at (the driver's `clock` command moves it).
inline constexpr DateTime kHeadlessStart{2030, 1, 1, 12, 0, 0};

struct GameConfig {
    // Null: the headless backend (frames of exactly 1/60 s, nothing drawn or heard).
    std::unique_ptr<Backend> backend;
    // Null: a manual clock at kHeadlessStart.
    std::unique_ptr<Clock> clock;
    std::uint64_t seed = 1;
    // Empty: the asset folder found beside the program or in the source tree.
    std::filesystem::path assets;
    // Empty: the assets' own "Levels".
    std::filesystem::path levels;
    // The stored settings and the game record; empty: none opened.
    std::filesystem::path data;
    // The defaults are the game players see; headless runs pick theirs (HeadlessGame).
    SceneOptions scene;
    // Every log line is copied to standard error as it is written (a windowed game's console).
    bool echoLog = false;
};

// The config of a scripted run nobody sees or hears: the headless backend, the store confirming
// a purchase on the next frame, silent clips.
GameConfig HeadlessGame(std::uint64_t seed, std::filesystem::path data, std::filesystem::path levels = {});

std::unique_ptr<Engine> MakeGame(GameConfig config);

// Builds and starts the game scene MakeGame registered (what a Driver's `startScene` does).
bool StartGame(Engine& engine);

} // namespace mb

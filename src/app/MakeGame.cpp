/*
 * Turns a GameConfig into a ready engine and loads its scene on request. MakeGame fills in
 * whatever the config leaves null, builds the engine, points it at its folders and registers the
 * scene. StartGame loads that scene by name, so it has to come after MakeGame on the same engine.
 */
#include "app/MakeGame.h"

#include "platform/headless/HeadlessBackend.h"

#include <cstdio>
#include <string>
#include <utility>

namespace mb {

GameConfig HeadlessGame(std::uint64_t seed, std::filesystem::path data, std::filesystem::path levels) {
    GameConfig config;
    config.seed = seed;
    config.data = std::move(data);
    config.levels = std::move(levels);
    config.scene.purchase = PurchaseConfirmation::NextFrame;
    config.scene.makeSounds = false;
    return config;
}

std::unique_ptr<Engine> MakeGame(GameConfig config) {
    // Defaults are filled in before the engine is built, because both pointers are moved into it
    // and are null in config afterwards.
    if (!config.backend) config.backend = std::make_unique<HeadlessBackend>();
    if (!config.clock) config.clock = std::make_unique<ManualClock>(kHeadlessStart);
    auto engine = std::make_unique<Engine>(std::move(config.backend), std::move(config.clock), config.seed);
    if (config.echoLog)
        engine->log().SetEcho([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    engine->resources().SetAssetFolder(config.assets.empty() ? Resources::FindAssetFolder(nullptr)
                                                             : config.assets);
    if (!config.levels.empty()) engine->resources().SetOverride("Levels", config.levels);
    // The store is opened before StartGame can load the scene.
    if (!config.data.empty()) {
        engine->app().dataFolder = config.data;
        engine->settings().Open(config.data);
    }
    RegisterGameScene(*engine, config.scene);
    return engine;
}

bool StartGame(Engine& engine) {
    return engine.LoadSceneNow(kGameScene);
}

} // namespace mb

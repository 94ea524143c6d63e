// The authored game scene: every object of the "game" scene with its names, tags, public field
// values, templates under their resource paths, animations and UI. Game logic never builds UI;
// the scene never holds game rules.
#pragma once

#include "platform/Resources.h"
#include "profile/Store.h"

#include <string>

namespace mb {

class Engine;
class Object;
class LevelManager;

// What the runner of the game chooses for it; the defaults are the game players see.
struct SceneOptions {
    PurchaseConfirmation purchase = PurchaseConfirmation::Card;
    // The sound bank's clips get their samples from the recipes a moment after start-up. Runs
    // nobody hears (tests, the simulator) keep them empty and never synthesise.
    bool makeSounds = true;
};

// The name the game scene is registered under.
inline constexpr const char* kGameScene = "game";

// Registers the scene "game" with the application (and its templates with the resources).
void RegisterGameScene(Engine& engine, SceneOptions options = {});

namespace scene {
// The parts of the scene, one per area (Templates.cpp, Popups.cpp, Hud.cpp, Map.cpp, Assets.cpp).
struct Templates {
    TemplatePtr square, item, block, wireBlock, solidBlock, undestroyableBlock, thrivingBlock, itemExpl,
        arrowIngredients;
};
Templates RegisterTemplates(Engine& engine);
void BuildPopups(Engine& engine, Object& canvasGlobal, Object& levelCanvas, LevelManager& lm,
                 PurchaseConfirmation purchase);                      // Popups.cpp
void BuildHud(Engine& engine, Object& levelCanvas, LevelManager& lm); // Hud.cpp
void BuildMap(Engine& engine, Object& levelsMap, LevelManager& lm);   // Map.cpp
void BuildAudio(Engine& engine, bool makeSounds);                     // Assets.cpp
void BuildProfile(Engine& engine, LevelManager& lm);                  // Profile.cpp
// Item animations, effects, praise words and the no-more-matches banner.
void BuildMatchScene(Engine& engine, Object& levelCanvas, LevelManager& lm); // MatchScene.cpp
// Profile.cpp: the life countdown label ("LifeTimer", a text driven by LIFESAddCounter) and the
// best-score label ("Leadboard" with "Slot/Score", Offlineleadboard), for the areas that show them.
Object& LifeCounterLabel(Engine& engine, Object& parent, float x, float y, float w, float h, int fontSize,
                         float anchorX = 0.5f, float anchorY = 0.5f);
Object& BestScoreLabel(Engine& engine, Object& parent, float x, float y, float anchorX = 0.5f,
                       float anchorY = 0.5f);
// UI helpers shared by the area files.
Object& UiObject(Engine& engine, Object& parent, const std::string& name, float x, float y, float w, float h,
                 float anchorX = 0.5f, float anchorY = 0.5f);
} // namespace scene

} // namespace mb

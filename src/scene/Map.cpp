// The level map: backgrounds per stretch, markers along the path, and the avatar.
#include "platform/Engine.h"
#include "platform/Render.h"
#include "scene/GameScene.h"

namespace mb::scene {

void BuildMap(Engine& e, Object& levelsMap, LevelManager&) {
    Object& bg = e.CreateObject("Background0", &levelsMap);
    auto& sr = bg.AddComponent<SpriteRenderer>();
    sr.sprite = {"map_bg0"};
    sr.size = {7.9f, 14.0f};
    sr.sortingOrder = -10;
}

} // namespace mb::scene

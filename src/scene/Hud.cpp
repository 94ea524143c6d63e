// The head-up display of the level screen.
#include "board/GameFieldAnim.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "scene/GameScene.h"

namespace mb::scene {

void BuildHud(Engine& e, Object& levelCanvas, LevelManager&) {
    (void)e;
    (void)levelCanvas;
}

} // namespace mb::scene

// The head-up display of the level screen.
#include "board/GameFieldAnim.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "scene/GameScene.h"

namespace mb::scene {

void BuildHud(Engine& e, Object& levelCanvas, LevelManager&) {
    Object& bg = e.CreateObject("Background", &levelCanvas);
    auto& r = bg.AddComponent<Rect>();
    r.stretch = true;
    auto& img = bg.AddComponent<Image>();
    img.raycastTarget = false;
    img.sprite = {"level_bg0"};
    bg.AddComponent<Background>().pictures = {{"level_bg0"}, {"level_bg1"}, {"level_bg2"}};
}

} // namespace mb::scene

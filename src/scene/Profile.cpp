// The profile object and the life counters.
#include "platform/Engine.h"
#include "profile/InitScript.h"
#include "scene/GameScene.h"

namespace mb::scene {

void BuildProfile(Engine& e, LevelManager&) {
    Object& o = e.CreateObject("InitScript");
    o.AddComponent<InitScript>();
}

} // namespace mb::scene

// Item animations, effects, the praise words and the no-more-matches banner.
#include "scene/GameScene.h"

namespace mb::scene {

void BuildMatchScene(Engine&, Object&, LevelManager&) {}

} // namespace mb::scene

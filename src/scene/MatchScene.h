// The match engine's part of the scene: the item template with its state machine, the pooled
// explosion effect, and (BuildMatchScene, GameScene.h) the other effects, the praise words, the
// no-more-matches banner and the move-hint finder.
#pragma once

#include <memory>

namespace mb {
class Object;
struct AnimatorController;
} // namespace mb

namespace mb::scene {

std::shared_ptr<const AnimatorController> ItemAnimatorController();
void BuildItem(Object& root, const std::shared_ptr<const AnimatorController>& controller);
std::shared_ptr<const AnimatorController> ExplosionAnimatorController();
void BuildItemExplosion(Object& root, const std::shared_ptr<const AnimatorController>& controller);

} // namespace mb::scene

// Goals of the level being played.
#include "flow/LevelManager.h"

namespace mb {

void LevelManager::CheckCollectedTarget(Object*) {}

} // namespace mb

// Score of the level being played.
#include "flow/LevelManager.h"

namespace mb {

void LevelManager::PopupScore(std::int32_t value, Vector3, std::int32_t) {
    Score += value;
}

} // namespace mb

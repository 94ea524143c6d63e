#include "map/LevelsMap.h"

namespace mb {

Event<const LevelReachedEventArgs&> LevelsMap::LevelSelected;
Event<const LevelReachedEventArgs&> LevelsMap::LevelReached;

} // namespace mb

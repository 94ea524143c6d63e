/*
 * Sets a level button's lock, label and stars from the settings store, once in Start.
 */
#include "map/Level.h"

#include "platform/Engine.h"
#include "platform/UI.h"
#include "shared/StoredKeys.h"

#include <string>

namespace mb {

void Level::Start() {
    SettingsStore& st = engine().settings();
    // A missing score reads as 0, which leaves lock and label as they were.
    if (st.GetInt(LevelScoreKey(number - 1), 0) > 0) {
        if (lockimage) lockimage->SetActive(false);
        if (label) label->text = std::to_string(number);
    }
    int stars = st.GetInt(LevelStarsKey(number), 0);
    for (int i = 1; i <= stars; ++i)
        if (Object* star = gameObject().Find("Star" + std::to_string(i))) star->SetActive(true);
}

} // namespace mb

/*
 * Turns star reads, writes and deletions into settings calls under a per-level key. The store is
 * looked up on each call, so without one of its own the manager follows whichever map is current.
 */
#include "map/MapProgressManager.h"

#include "map/LevelsMap.h"
#include "platform/Engine.h"
#include "shared/StoredKeys.h"

#include <stdexcept>

namespace mb {

SettingsStore* SettingsMapProgressManager::Store() const {
    if (store_) return store_;
    LevelsMap* map = LevelsMap::Current();
    return map ? &map->engine().settings() : nullptr;
}

std::string SettingsMapProgressManager::GetLevelKey(int number) {
    return LevelStarsKey(number);
}

// Gives 0 both for a level never saved and when there is no store.
int SettingsMapProgressManager::LoadLevelStarsCount(int level) {
    SettingsStore* st = Store();
    return st ? st->GetInt(GetLevelKey(level), 0) : 0;
}

void SettingsMapProgressManager::SaveLevelStarsCount(int level, int starsCount) {
    SettingsStore* st = Store();
    // A write with nowhere to go must not look like it was kept.
    if (!st) throw std::logic_error("no stored settings to save the stars of level " + std::to_string(level));
    st->SetInt(GetLevelKey(level), starsCount);
}

void SettingsMapProgressManager::ClearLevelProgress(int level) {
    if (SettingsStore* st = Store()) st->DeleteKey(GetLevelKey(level));
}

} // namespace mb

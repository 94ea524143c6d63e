// Item selections for the pre-win sequence, the colour bomb fired in it, and the boosts.
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"

#include <algorithm>

namespace mb {

std::vector<Item*> LevelManager::GetRandomItems(int count) {
    std::vector<Item*> candidates;
    // An item whose NextType is already set is left out too, so one waiting to change is not
    // picked for a second change.
    for (Item* it : engine().All<Item>())
        if (it->currentType == ItemsTypes::NONE && it->NextType() == ItemsTypes::NONE)
            candidates.push_back(it);
    // A negative count becomes 0 before the unsigned cast, and the cap lets the loop below end: 8
    // wanted from 3 candidates gives 3.
    const std::size_t wanted = std::min(static_cast<std::size_t>(std::max(count, 0)), candidates.size());
    std::vector<Item*> picked;
    picked.reserve(wanted);
    while (picked.size() < wanted) {
        Item* it = candidates[static_cast<std::size_t>(
            engine().random().Range(0, static_cast<int>(candidates.size())))];
        // A repeated draw is dropped and drawn again, so the picks are distinct.
        if (std::find(picked.begin(), picked.end(), it) == picked.end()) picked.push_back(it);
    }
    return picked;
}

std::vector<Item*> LevelManager::GetAllExtaItems() const {
    std::vector<Item*> out;
    for (Item* it : engine().All<Item>())
        if (it->currentType != ItemsTypes::NONE) out.push_back(it);
    return out;
}

} // namespace mb

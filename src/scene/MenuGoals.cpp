#include "scene/MenuGoals.h"

#include "flow/LevelManager.h"
#include "platform/Object.h"
#include "platform/UI.h"

#include <string>

namespace mb {

void MenuGoals::OnEnable() {
    LevelManager* lm = LevelManager::THIS;
    // Sprite index per slot, in the goal display's table (1, 2 ingredients, 3 … 8 the colours).
    std::array<int, 2> sprite{};
    std::array<int, 2> count{};
    if (lm && (lm->target == Target::COLLECT || lm->target == Target::INGREDIENT)) {
        for (std::size_t k = 0; k < 2; ++k) {
            const bool collect = lm->target == Target::COLLECT;
            const int kind =
                collect ? static_cast<int>(lm->collectItems[k]) : static_cast<int>(lm->ingrTarget[k]);
            if (kind == 0) continue; // no piece named: nothing to show
            count[k] = lm->ingrCountTarget[k];
            sprite[k] = collect ? kind + 2 : kind;
        }
        // Two slots of one kind read as one goal, as on the level's own panel.
        if (count[0] > 0 && count[1] > 0 && sprite[0] == sprite[1]) {
            count[0] += count[1];
            count[1] = 0;
        }
    }
    std::array<bool, 2> show{};
    for (std::size_t k = 0; k < 2; ++k) {
        show[k] = lm && goals[k] && count[k] > 0 && sprite[k] > 0 &&
                  static_cast<std::size_t>(sprite[k]) < lm->ingrediendSprites.size();
        if (!goals[k]) continue;
        goals[k]->SetActive(show[k]);
        if (!show[k]) continue;
        if (Object* icon = goals[k]->Find("Icon"))
            if (auto* img = icon->GetComponent<Image>())
                img->sprite = lm->ingrediendSprites[static_cast<std::size_t>(sprite[k])];
        if (Object* label = goals[k]->Find("Count"))
            if (auto* text = label->GetComponent<Text>()) text->text = std::to_string(count[k]);
    }
    // One goal stands in the middle, two either side of it.
    const bool both = show[0] && show[1];
    for (std::size_t k = 0; k < 2; ++k)
        if (show[k]) goals[k]->localPosition.x = both ? (k == 0 ? -spacing / 2 : spacing / 2) : 0;
    // Its own y moves it from where the layout put it.
    if (description) description->localPosition.y = show[0] || show[1] ? raise : 0;
}

} // namespace mb

#include "flow/PrePlay.h"

#include "flow/LevelManager.h"
#include "platform/Object.h"
#include "platform/UI.h"

#include <array>
#include <vector>

namespace mb {

namespace {
// The two goals stand this far either side of the plate's middle, each centred in its slot.
constexpr float kSlotX = 73;

void SetActive(Object* o, bool active) {
    if (o) o->SetActive(active);
}

void SetIcon(Object* icon, const std::vector<Sprite>& sprites, int index) {
    if (!icon || index < 0 || static_cast<std::size_t>(index) >= sprites.size()) return;
    if (auto* img = icon->GetComponent<Image>()) img->sprite = sprites[static_cast<std::size_t>(index)];
}

// Two slots of the same colour or kind read as one goal: slot 1 goes into slot 0.
template <class Kind> void MergeSameSlots(std::array<std::int32_t, 2>& counts, std::array<Kind, 2>& kinds) {
    if (counts[0] > 0 && counts[1] > 0 && kinds[0] == kinds[1]) {
        counts[0] += counts[1];
        counts[1] = 0;
        kinds[1] = Kind::None;
    }
}
} // namespace

// The same set-up as the level's goal display, with the icons placed for this popup's panel.
void PrePlay::OnEnable() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    SetActive(blocksObject, false);
    SetActive(ingrObject, false);
    SetActive(scoreTargetObject, false);
    Object* icon1 = ingrObject ? ingrObject->Find("Ingr1") : nullptr;
    Object* icon2 = ingrObject ? ingrObject->Find("Ingr2") : nullptr;
    SetActive(icon1, true);
    SetActive(icon2, true);
    if (icon1) icon1->localPosition.x = -kSlotX;
    if (icon2) icon2->localPosition.x = kSlotX;

    auto& counts = lm->ingrCountTarget;
    if (counts[0] > 0 || counts[1] > 0) {
        SetActive(blocksObject, false);
        SetActive(ingrObject, true);
        if (lm->target == Target::COLLECT) {
            MergeSameSlots(counts, lm->collectItems);
            SetIcon(icon1, lm->ingrediendSprites, static_cast<int>(lm->collectItems[0]) + 2);
            SetIcon(icon2, lm->ingrediendSprites, static_cast<int>(lm->collectItems[1]) + 2);
        } else if (lm->target == Target::INGREDIENT) {
            MergeSameSlots(counts, lm->ingrTarget);
            SetIcon(icon1, lm->ingrediendSprites, static_cast<int>(lm->ingrTarget[0]));
            SetIcon(icon2, lm->ingrediendSprites, static_cast<int>(lm->ingrTarget[1]));
        }
        if (counts[0] == 0 && counts[1] > 0) {
            SetActive(icon1, false);
            if (icon2) icon2->localPosition.x = 0;
        } else if (counts[0] > 0 && counts[1] == 0) {
            SetActive(icon2, false);
            if (icon1) icon1->localPosition.x = 0;
        }
    }
    lm->ShowGoalPanel(ingrObject, blocksObject, scoreTargetObject);
    // Each goal sits in a slot of the plate: as many slots as goals, each under its icon.
    for (Object* icon : {icon1, icon2}) {
        if (!icon || !ingrObject) continue;
        if (Object* slot = ingrObject->Find("Slot" + icon->name.substr(4))) {
            slot->SetActive(icon->activeSelf());
            slot->localPosition.x = icon->localPosition.x;
        }
    }
}

} // namespace mb

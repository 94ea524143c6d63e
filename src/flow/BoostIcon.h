// A boost button: before a level in the pre-play popup (packages, stripes, colour bomb), or in
// play in the head-up display (extra moves or time at once; bomb, colour change and hand armed
// for the next tap or swap). Its stock is the stored integer named after its kind.
#pragma once

#include "platform/Behaviour.h"
#include "shared/Vocabulary.h"

namespace mb {

class Text;

class BoostIcon : public Behaviour {
public:
    Text* boostCount = nullptr;
    BoostType type = BoostType::None;
    bool check = false;

    void OnEnable() override;
    void Update() override;

    // The button's tap handler.
    void ActivateBoost();
    void UnCheckBoost();
    void Check();
    void InitBoost();
    void LockBoost();
    void UnLockBoost();
    bool IsLocked() const;
    // The number the button shows.
    int BoostCount() const;
    void OpenBoostShop(BoostType kind);
    void ShowPlus(bool show);
};

// On the bomb and colour-change effect objects; their animation events call ShowEffect and
// OnFinished with the effect's kind.
class BoostAnimation : public Behaviour {
public:
    Ref<class Square> square;

    // Answers the events "ShowEffect" and "OnFinished" + the kind's name ("OnFinishedBomb").
    void Awake() override;
    void ShowEffect();
    void OnFinished(BoostType kind);
};

} // namespace mb

// A boost button: before a level in the pre-play popup, or in play in the head-up display.
#pragma once

#include "board/GameEnums.h"
#include "platform/Behaviour.h"

namespace mb {

class Text;

class BoostIcon : public Behaviour {
public:
    Text* boostCount = nullptr;
    BoostType type = BoostType::None;
    bool check = false;

    void ActivateBoost();
    void InitBoost();

    void LockBoost();
    void UnLockBoost();
    bool IsLocked() const;
};

} // namespace mb

// The pre-play popup: shows the level's goal on its own panels before the board slides in.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class PrePlay : public Behaviour {
public:
    Object* ingrObject = nullptr; // icons "Ingr1" and "Ingr2"
    Object* blocksObject = nullptr;
    Object* scoreTargetObject = nullptr;

    void OnEnable() override;
};

} // namespace mb

// Puts the particle effect on its object in front of the board's sprites.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class ParticleSorting : public Behaviour {
public:
    int sortingOrder = 3;

    void Start() override;
};

} // namespace mb

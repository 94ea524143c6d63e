// The life shop: a full refill of lives for gems. Its price is written on the refill button each
// time the shop opens, and read back from there when the button is tapped.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class LifeShop : public Behaviour {
public:
    int CostIfRefill = 12;

    void OnEnable() override;
};

} // namespace mb

// The number label of a marker: it reads the level number from the name of the object two
// levels up ("Level" followed by the number) and writes it to its own text.
#pragma once

#include "platform/Behaviour.h"

namespace mb {

class MapLevelNumber : public Behaviour {
public:
    void Start() override;
};

} // namespace mb

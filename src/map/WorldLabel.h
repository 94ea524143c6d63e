// Keeps an interface label over a point of the world as the camera moves: the map's numbers are
// drawn by the interface, above the markers they name.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace mb {

class WorldLabel : public Behaviour {
public:
    Ref<Object> Target;
    Vector2 WorldOffset; // from the target, in world units

    void LateUpdate() override;
    // Places the label now (the map calls this when it moves the camera itself).
    void Place();
};

} // namespace mb

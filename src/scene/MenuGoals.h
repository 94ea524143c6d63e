// The pieces a collect or ingredient level asks for, shown in the map's pre-play popup under its
// goal text ("Collect the pieces shown"): one icon and count per kind of piece. Read-only: the
// level just chosen stays exactly as its file set it.
#pragma once

#include "platform/Behaviour.h"

#include <array>

namespace mb {

class MenuGoals : public Behaviour {
public:
    // Each goal: an object holding the picture "Icon" and the label "Count".
    std::array<Object*, 2> goals{};
    Object* description = nullptr; // the goal text, raised above the row when the row shows
    float raise = 0;               // by this much (reference pixels, y down)
    float spacing = 170;           // between the two goals' centres

    void OnEnable() override;
};

} // namespace mb

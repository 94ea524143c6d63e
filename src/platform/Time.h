// Game time, frame time and the time scale. Physics steps are fixed at 0.02 s of game time;
// a frame runs as many steps as the accumulated time allows (several or none). A time scale of 0
// stops game time, every game-time wait and every physics step; unscaled time goes on.
#pragma once

#include <cstdint>

namespace mb {

struct Time {
    static constexpr double fixedDeltaTime = 0.02;
    double time = 0;      // game time since start
    double deltaTime = 0; // game time of this frame (fixedDeltaTime inside a physics step)
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0; // game time of the last physics step
    double timeScale = 1;
    std::int64_t frameCount = 0;
    std::int64_t physicsSteps = 0;
    double physicsAccumulator = 0;
    bool inPhysicsStep = false;
};

} // namespace mb

// The engine's random numbers: our own generator (PCG32, seeded through splitmix64) and our own
// distributions, so one seed replays the same game with every compiler and standard library.
#pragma once

#include <cstdint>

#include "platform/Math.h"

namespace mb {

class Random {
public:
    explicit Random(std::uint64_t seed = 1);
    // Restarts the sequence: the same seed always gives the same numbers.
    void Seed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }

    // Raw 32 bits.
    std::uint32_t NextUInt();
    // Uniform in [minInclusive, maxExclusive), without modulo bias; returns min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // Uniform between the bounds, both ends reachable (either order of bounds).
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included, on a grid of 2^24 - 1 steps.
    float Value();
    // Uniform over the unit disc (length <= 1).
    Vector2 InsideUnitCircle();

private:
    std::uint64_t seed_ = 1;
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 1;
};

} // namespace mb

#include "platform/Random.h"

#include <algorithm>

namespace mb {

namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

constexpr float kMax24 = 16777215.0f; // 2^24 - 1: the top draw maps exactly to 1

} // namespace

Random::Random(std::uint64_t seed) {
    Seed(seed);
}

void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    // splitmix64 spreads small, similar seeds (1, 2, 3 ...) into unrelated PCG states and streams.
    std::uint64_t sm = seed;
    const std::uint64_t initState = SplitMix64(sm);
    const std::uint64_t initSeq = SplitMix64(sm);
    state_ = 0;
    inc_ = (initSeq << 1u) | 1u;
    NextUInt();
    state_ += initState;
    NextUInt();
}

std::uint32_t Random::NextUInt() {
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws below 2^32 mod span would make the low results more likely; drop them.
    const std::uint32_t threshold = (0u - span) % span;
    for (;;) {
        const std::uint32_t r = NextUInt();
        if (r >= threshold) return static_cast<int>(static_cast<std::int64_t>(minInclusive) + r % span);
    }
}

float Random::Value() {
    return static_cast<float>(NextUInt() >> 8u) / kMax24;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double t = static_cast<double>(NextUInt() >> 8u) / kMax24;
    // Interpolating in double keeps huge spans finite; the clamp keeps rounding inside the bounds.
    const double lo = minInclusive, hi = maxInclusive;
    const auto v = static_cast<float>(lo + (hi - lo) * t);
    return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

Vector2 Random::InsideUnitCircle() {
    // Rejection from the square keeps the density uniform (a random radius would crowd the centre).
    for (;;) {
        const float x = Range(-1.0f, 1.0f);
        const float y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

} // namespace mb

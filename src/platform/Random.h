#pragma once
#include "platform/Math.h"
#include <cstdint>
namespace mb {
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : s_(seed) {}
    void Seed(std::uint64_t seed) { s_ = seed; }
    std::uint64_t seed() const { return s_; }
    std::uint32_t NextUInt() {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return std::uint32_t(s_ >> 33);
    }
    int Range(int a, int b) { return b <= a ? a : a + int(NextUInt() % std::uint32_t(b - a)); }
    float Range(float a, float b) { return a + (b - a) * Value(); }
    float Value() { return (NextUInt() >> 8) / 16777215.0f; }
    Vector2 InsideUnitCircle() {
        for (;;) {
            float x = Range(-1.f, 1.f), y = Range(-1.f, 1.f);
            if (x * x + y * y <= 1) return {x, y};
        }
    }

private:
    std::uint64_t s_;
};
} // namespace mb

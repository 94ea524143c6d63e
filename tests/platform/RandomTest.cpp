/*
 * Checks a seeded random generator in two ways: by exact replay of its sequences, and by the
 * bounds and spread of what its distributions return. The tests build their generators from fixed
 * seeds, so even the statistical checks give the same verdict on each run. Draws advance a
 * generator's state, so the order of calls within a test is part of what it expects.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace mb {
namespace {

// Pinned outputs: a change of generator, seeding or distribution changes every replay.
struct Golden {
    std::uint64_t seed;
    std::array<std::uint32_t, 6> raw;
    std::array<int, 6> range0to100;
    // Drawn after the six ranges from the same generator, so these also pin how much of the stream
    // the Range calls use up.
    float value1, value2;
};

TEST(Random, GoldenSequencesForKnownSeeds) {
    const Golden cases[] = {
        {1,
         {0x5249C5DCu, 0x01959430u, 0xE7976769u, 0x57D21847u, 0xEC099420u, 0x7EFB0D93u},
         {92, 16, 5, 67, 20, 27},
         0.882539153f,
         0.730060458f},
        {12345,
         {0x6CCDF691u, 0x6D3FE79Du, 0x3B35083Du, 0x67B85189u, 0xC5A0A639u, 0xE990D62Au},
         {29, 5, 61, 45, 65, 38},
         0.346122831f,
         0.237219527f},
    };
    for (const Golden& g : cases) {
        SCOPED_TRACE(g.seed);
        Random raw(g.seed);
        for (std::uint32_t expected : g.raw)
            EXPECT_EQ(raw.NextUInt(), expected);
        Random dist(g.seed);
        for (int expected : g.range0to100)
            EXPECT_EQ(dist.Range(0, 100), expected);
        EXPECT_EQ(dist.Value(), g.value1);
        EXPECT_EQ(dist.Value(), g.value2);
    }
}

TEST(Random, ReseedingReplaysAndSeedsDiffer) {
    // Mixes integer, float and disc draws in one stream, 4 floats a round and 200 in all. The
    // integers -7 to 8 are exact as floats, so the cast loses nothing.
    auto draw = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(r.Range(-7, 9)));
            out.push_back(r.Range(-2.0f, 3.0f));
            const Vector2 p = r.InsideUnitCircle();
            out.push_back(p.x);
            out.push_back(p.y);
        }
        return out;
    };
    Random r(99);
    const auto first = draw(r);
    r.Seed(99);
    EXPECT_EQ(r.seed(), 99u);
    EXPECT_EQ(draw(r), first);
    Random other(100);
    EXPECT_NE(draw(other), first);
    // Neighbouring seeds must not give shifted copies of one stream.
    Random a(1), b(2);
    // A stream shifted by one place would find 99 of b's first 100 draws in this set.
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 100; ++i)
        seen.insert(a.NextUInt());
    int shared = 0;
    for (int i = 0; i < 100; ++i)
        shared += static_cast<int>(seen.count(b.NextUInt()));
    EXPECT_EQ(shared, 0);
}

TEST(Random, IntRangeStaysInBoundsAndReachesBothEnds) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {
        {0, 1}, {0, 2}, {-5, 5}, {-10, -3}, {1000, 1007}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 4}};
    Random r(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        // The widest range here has 10 values, so 2000 draws miss one with a chance of about
        // 0.9^2000: a missing value means one that cannot be reached.
        for (int i = 0; i < 2000; ++i) {
            const int v = r.Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)); // every value, edges included
    }
    // The widest span: no overflow, stays inside.
    for (int i = 0; i < 2000; ++i)
        EXPECT_LT(r.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, EmptyOrReversedIntRangeReturnsMin) {
    // The first argument comes back, not the smaller one: (7, 3) gives 7.
    Random r(3);
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(7, 3), 7);
    EXPECT_EQ(r.Range(-1, -9), -1);
}

TEST(Random, IntRangeHasNoModuloBias) {
    // A span of 3 * 2^30: with a plain modulo the lowest third would come up half of the time.
    Random r(11);
    const int n = 60000;
    // Counts the lowest third, [-2^31, -2^30). A 32-bit draw has 4 * 2^30 values, and a modulo
    // would fold the top quarter back onto this third.
    int low = 0;
    for (int i = 0; i < n; ++i)
        low += r.Range(INT_MIN, 1 << 30) < -(1 << 30) ? 1 : 0; // [-2^31, 2^30)
    EXPECT_NEAR(static_cast<double>(low) / n, 1.0 / 3.0, 0.01);
}

TEST(Random, IntRangeIsRoughlyUniform) {
    Random r(2024);
    std::array<int, 10> counts{};
    const int n = 100000;
    for (int i = 0; i < n; ++i)
        ++counts[static_cast<std::size_t>(r.Range(0, 10))];
    // Each bucket expects 10000 hits; one with 10100 adds 100 * 100 / 10000 = 1.
    double chi2 = 0;
    for (int c : counts)
        chi2 += (c - n / 10.0) * (c - n / 10.0) / (n / 10.0);
    EXPECT_LT(chi2, 27.9); // 9 degrees of freedom, p = 0.001
}

TEST(Random, FloatRangesStayInsideTheirBounds) {
    struct Case {
        float a, b;
    };
    constexpr float kMax = std::numeric_limits<float>::max();
    const Case cases[] = {{0, 1},  {-2.5f, -0.5f}, {-0.1f, 0.3f},  {3, 3},
                          {1, -1}, {-kMax, kMax},  {1e-30f, 1e30f}};
    Random r(5);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " .. " << c.b);
        // Float ranges accept reversed bounds and may return either end. For {-kMax, kMax} the
        // difference b - a overflows to infinity, so a plain a + (b - a) * t would fail the finite
        // check.
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        for (int i = 0; i < 5000; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
}

TEST(Random, ValueCoversTheUnitIntervalEvenly) {
    Random r(77);
    const int n = 100000;
    double sum = 0;
    // Values bunched in the middle would also average 0.5; the share below 0.1 catches them.
    int below = 0;
    for (int i = 0; i < n; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        below += v < 0.1f ? 1 : 0;
    }
    EXPECT_NEAR(sum / n, 0.5, 0.005);
    EXPECT_NEAR(static_cast<double>(below) / n, 0.1, 0.005);
}

TEST(Random, DiscPointsAreInsideAndUniformOverArea) {
    Random r(31);
    const int n = 40000;
    int inner = 0;
    std::array<int, 4> quadrants{};
    for (int i = 0; i < n; ++i) {
        const Vector2 p = r.InsideUnitCircle();
        ASSERT_LE(p.sqrMagnitude(), 1.0f);
        inner += p.magnitude() < 0.5f ? 1 : 0;
        // Negative x adds 1 and negative y adds 2, so (-0.3, -0.2) lands in bucket 3.
        ++quadrants[static_cast<std::size_t>((p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0))];
    }
    // Uniform over area puts a quarter inside half the radius (a uniform radius would put half).
    EXPECT_NEAR(static_cast<double>(inner) / n, 0.25, 0.01);
    for (int q : quadrants)
        EXPECT_NEAR(static_cast<double>(q) / n, 0.25, 0.015);
}

} // namespace
} // namespace mb

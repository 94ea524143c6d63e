// The number conversions the browser build supplies itself must read and write exactly what the
// standard library does here: the stored settings and the sound recipes pass through them, and a
// profile written in one build is read by the other.
#include "platform/Portable.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace {

template <class F> std::string Standard(F v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, r.ptr};
}

template <class F> std::string Ours(F v) {
    char buf[64];
    auto r = mb::portable::ShortestToChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return {buf, r.ptr};
}

TEST(PortableTest, WritesNumbersAsTheStandardLibraryDoes) {
    // Plain against exponent form (and the tie), rounding at the last digit, the ends of range.
    const double doubles[] = {0.0,     -0.0,    1.0,      -1.5,    0.1,      0.3,
                              1.0 / 3, 2.0 / 3, 100000.0, 1e5 + 1, 123456.0, 1e15,
                              1e16,    1e21,    1e22,     1e23,    5e-324,   2.2250738585072014e-308,
                              DBL_MAX, 1e-5,    1e-4,     0.001,   123.456,  9007199254740993.0,
                              4.35,    0.5e-6};
    for (double v : doubles)
        EXPECT_EQ(Ours(v), Standard(v)) << "double " << Standard(v);
    const float floats[] = {0.0f,    -0.0f,   1.0f,   0.1f,    0.2f,  1.0f / 3, 100000.0f, 1e7f, 16777217.0f,
                            FLT_MIN, FLT_MAX, 1e-45f, 3.4e38f, 0.75f, 440.0f,   2.5e-3f,   1e10f};
    for (float v : floats)
        EXPECT_EQ(Ours(v), Standard(v)) << "float " << Standard(v);
    EXPECT_EQ(Ours(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(Ours(-std::numeric_limits<float>::infinity()), "-inf");

    // Random bit patterns cover every exponent.
    std::mt19937_64 random(20);
    for (int i = 0; i < 20000; ++i) {
        const auto bits = random();
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        const auto d = std::bit_cast<double>(bits);
        if (std::isfinite(f)) {
            ASSERT_EQ(Ours(f), Standard(f)) << "float bits " << (bits & 0xffffffffu);
        }
        if (std::isfinite(d)) {
            ASSERT_EQ(Ours(d), Standard(d)) << "double bits " << bits;
        }
    }
}

TEST(PortableTest, WritesSetDigitsAsTheStandardLibraryDoes) {
    // Prices are written with two decimals; rounding at the half must agree.
    const double values[] = {0.0, 1.0, 0.005, 0.015, 2.675, 1.005, 1234.5678, -0.125, 1e21, 9.995, 1e-7};
    const std::chars_format formats[] = {std::chars_format::fixed, std::chars_format::scientific,
                                         std::chars_format::general, std::chars_format::hex};
    for (double v : values)
        for (auto format : formats)
            for (int precision : {0, 2, 6}) {
                char want[128], got[128];
                auto a = std::to_chars(want, want + sizeof want, v, format, precision);
                auto b = mb::portable::PrecisionToChars(got, got + sizeof got, v, format, precision);
                EXPECT_EQ(std::string(got, b.ptr), std::string(want, a.ptr))
                    << v << " format " << static_cast<int>(format) << " precision " << precision;
            }
    char small[3];
    EXPECT_EQ(mb::portable::PrecisionToChars(small, small + 3, 3.14159, std::chars_format::fixed, 2).ec,
              std::errc::value_too_large);
}

TEST(PortableTest, WritingReportsAShortBuffer) {
    char buf[4];
    auto r = mb::portable::ShortestToChars(buf, buf + sizeof buf, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

// Value, end and error as std::from_chars gives them; a failure leaves the value alone.
template <class F> void ExpectReadAsTheStandard(std::string_view t) {
    SCOPED_TRACE(std::string(sizeof(F) == 4 ? "float \"" : "double \"") + std::string(t) + '"');
    const char* end = t.data() + t.size();
    F want = 7, got = 7;
    auto a = std::from_chars(t.data(), end, want);
    auto b = mb::portable::FromChars(t.data(), end, got);
    EXPECT_EQ(b.ec, a.ec);
    EXPECT_EQ(b.ptr - t.data(), a.ptr - t.data());
    if (a.ec == std::errc() && !std::isnan(want)) {
        EXPECT_EQ(got, want);
    }
    if (a.ec != std::errc()) {
        EXPECT_EQ(got, 7);
    }
}

TEST(PortableTest, ReadsNumbersAsTheStandardLibraryDoes) {
    // Where each stops matters as much as the value: "2beats" is a time with its unit attached.
    const std::string_view texts[] = {
        "0",    "-0",       "1",    "2beats", "1.5",     ".5",    "5.",     "-.5",          "1e3",
        "1E-3", "1e",       "1e+",  "1e-x",   "12.5e2s", "inf",   "-inf",   "INFINITY",     "infinit",
        "nan",  "nan(123)", "nan(", "0x1p3",  "00012",   "1e400", "1e-400", "5e-324",       "1e-40",
        "",     "-",        "+1",   " 1",     ".",       "-.",    "e5",     "3.4028235e38", "3.5e38"};
    for (std::string_view t : texts) {
        ExpectReadAsTheStandard<double>(t);
        ExpectReadAsTheStandard<float>(t);
    }
}

TEST(PortableTest, WhatIsWrittenReadsBackToTheSameValue) {
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(f)) continue;
        const std::string text = Ours(f);
        float back = 0;
        auto r = mb::portable::FromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc()) << text;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(f)) << text;
    }
}

} // namespace

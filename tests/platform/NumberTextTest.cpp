// The one reader of numbers from outside text: the whole text, plain decimal, in range.
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace mb {
namespace {

TEST(NumberText, WholeNumbersAreReadWholeAndInRangeOrNotAtAll) {
    struct Case {
        const char* text;
        std::optional<int> value; // within 0 … 1000
    };
    // Both bounds are inclusive. One leading plus is accepted but no second sign, leading zeros
    // stay decimal ("007" is 7, not octal), and text left over after the digits refuses the whole
    // input.
    const Case cases[] = {
        {"0", 0},
        {"1000", 1000},
        {"+7", 7},
        {"007", 7},
        {"1001", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"+-3", std::nullopt},
        {"++3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3x", std::nullopt},
        {"0x10", std::nullopt},
        {"1e2", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseWhole<int>(c.text, 0, 1000), c.value) << '"' << c.text << '"';
    // The magnitude 2147483648 does not fit a positive int32, so reading the digits first and
    // negating afterwards would overflow.
    EXPECT_EQ(ParseWhole<std::int32_t>("-2147483648", INT32_MIN, INT32_MAX), INT32_MIN);
    EXPECT_EQ(ParseWhole<std::uint64_t>("18446744073709551615", 0, UINT64_MAX), UINT64_MAX);
    // Must be refused, not wrapped round to the largest value as strtoull would do.
    EXPECT_EQ(ParseWhole<std::uint64_t>("-1", 0, UINT64_MAX), std::nullopt);
}

TEST(NumberText, RealsAreFiniteDecimalsInRange) {
    struct Case {
        const char* text;
        std::optional<double> value; // within -1 … 3600
    };
    // "3.6e3" lands exactly on the upper bound and is accepted. NaN compares false with both
    // bounds, so a check that only rejects values below or above them would let it through.
    const Case cases[] = {
        {"16", 16},
        {"0.5", 0.5},
        {"+2", 2},
        {"-1", -1},
        {"3.6e3", 3600},
        {"3600.0001", std::nullopt},
        {"0x10", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"1e", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"+-1", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseReal(c.text, -1, 3600), c.value) << '"' << c.text << '"';
}

TEST(NumberText, StoredFloatsMayBeNaNOrInfiniteButNotOutOfRange) {
    // NaN is unequal even to itself, so EXPECT_EQ could not confirm it.
    EXPECT_TRUE(std::isnan(*ParseStoredFloat("nan")));
    EXPECT_EQ(ParseStoredFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseStoredFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseStoredFloat("3e38"), 3e38f);
    EXPECT_EQ(ParseStoredFloat("959.5"), 959.5f);
    // "1e39" exceeds the largest float, about 3.4e38, and is refused instead of becoming infinity,
    // although a written "inf" is accepted.
    for (const char* bad : {"1e39", "0x1p3", "nan(1)", "", "5 ", "fast"})
        EXPECT_EQ(ParseStoredFloat(bad), std::nullopt) << bad;
}

} // namespace
} // namespace mb

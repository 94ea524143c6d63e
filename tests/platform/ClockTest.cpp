/*
 * Pins down calendar arithmetic and the two clocks built on it. A moment has three forms that must
 * agree: its fields, a fixed-width text with the month first, and a count of seconds from the
 * start of year one. The tests convert between them in both directions, then use that arithmetic
 * to judge the clocks. The manual clock carries fractions of a second between calls, so its checks
 * depend on the order of the calls before them, while the system clock is compared with the C
 * library's local time.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace mb {
namespace {

// The time of day defaults to midnight, so At(1, 1, 1) is second 0 of the count.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return DateTime{y, mo, d, h, mi, s};
}

TEST(DateTime, ParsesOnlyRealMomentsInTheExactTextForm) {
    struct Case {
        const char* text;
        bool ok;
    };
    // The rejected rows cover dates the calendar lacks, fields out of range, and text of the wrong
    // shape, such as missing padding, other separators or extra characters at either end.
    const Case cases[] = {
        {"03/05/2024 07:08:09", true},
        {"01/01/0001 00:00:00", true}, // the smallest moment
        {"12/31/9999 23:59:59", true},
        {"02/29/2024 12:00:00", true}, // leap year
        {"02/29/2000 12:00:00", true}, // divisible by 400
        {"02/29/2023 12:00:00", false},
        {"02/29/1900 12:00:00", false}, // divisible by 100 only
        {"04/31/2024 10:00:00", false},
        {"13/01/2024 10:00:00", false},
        {"00/10/2024 10:00:00", false},
        {"01/00/2024 10:00:00", false},
        {"01/01/0000 10:00:00", false},
        {"01/01/2024 24:00:00", false},
        {"01/01/2024 23:60:00", false},
        {"01/01/2024 23:59:60", false},
        {"1/5/2024 07:08:09", false}, // fields are zero padded
        {"01/05/2024 7:08:09", false},
        {"01/05/2024 07:08", false},
        {"01/05/2024", false},
        {"01/05/2024 07:08:09 PM", false},
        {"01/05/2024 07:08:09\n", false},
        {" 01/05/2024 07:08:09", false},
        {"01-05-2024 07:08:09", false},
        {"01/05/2024T07:08:09", false},
        {"+1/05/2024 07:08:09", false},
        {"01/05/2024 07:08:0x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = DateTime::Parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok);
        if (parsed) {
            // Accepted text must come back unchanged, so a parse that mixed up day and month or
            // lost a field would fail here.
            EXPECT_EQ(parsed->ToString(), c.text);
        }
    }
}

TEST(DateTime, TextIsZeroPaddedAndReadsBack) {
    EXPECT_EQ(At(2024, 3, 5, 7, 8, 9).ToString(), "03/05/2024 07:08:09");
    EXPECT_EQ(At(1, 1, 1).ToString(), "01/01/0001 00:00:00");
    EXPECT_EQ(At(987, 11, 30, 23, 59, 59).ToString(), "11/30/0987 23:59:59");
    for (const DateTime t : {At(2024, 3, 5, 7, 8, 9), At(1, 1, 1), At(9999, 12, 31, 23, 59, 59)})
        EXPECT_EQ(DateTime::Parse(t.ToString()), t);
}

TEST(DateTime, SecondsCountFromYearOne) {
    EXPECT_EQ(At(1, 1, 1).ToSeconds(), 0);
    EXPECT_EQ(At(1, 1, 2).ToSeconds(), 86400);
    // 719162 days of 86400 seconds lie between the two dates.
    EXPECT_EQ(At(1970, 1, 1).ToSeconds(), 62135596800); // the Unix epoch
    // Two days, because 2000 is divisible by 400 and so has a February 29.
    EXPECT_EQ(At(2000, 3, 1).ToSeconds() - At(2000, 2, 28).ToSeconds(), 2 * 86400);
    EXPECT_EQ(DateTime::FromSeconds(0), At(1, 1, 1));
}

TEST(DateTime, SecondsRoundTripAcrossTheCalendar) {
    // A step that is not a divisor of a day visits every time of day and every day of the month.
    for (std::int64_t s = 0; s < At(9999, 12, 31).ToSeconds(); s += 86400 * 37 + 3607) {
        const DateTime t = DateTime::FromSeconds(s);
        // An assert ends the test at the first mismatch; the loop takes nearly a hundred thousand
        // steps.
        ASSERT_EQ(t.ToSeconds(), s);
        ASSERT_TRUE(DateTime::Parse(t.ToString()).has_value()) << t.ToString();
    }
}

TEST(DateTime, DifferencesAcrossDayMonthAndYearEnds) {
    struct Case {
        DateTime from, to;
        std::int64_t seconds;
    };
    const Case cases[] = {
        {At(2024, 6, 10, 23, 59, 59), At(2024, 6, 11, 0, 0, 0), 1},
        {At(2024, 6, 10, 23, 50, 0), At(2024, 6, 11, 0, 10, 0), 1200},
        {At(2024, 1, 31, 12), At(2024, 2, 1, 12), 86400},
        {At(2024, 4, 30, 23, 59, 59), At(2024, 5, 1), 1},
        {At(2024, 2, 28, 23, 59, 59), At(2024, 2, 29), 1},
        {At(2023, 2, 28, 23, 59, 59), At(2023, 3, 1), 1},
        {At(1900, 2, 28), At(1900, 3, 1), 86400},
        {At(2023, 12, 31, 23, 59, 59), At(2024, 1, 1), 1},
        {At(2023, 1, 1), At(2024, 1, 1), 365 * 86400},
        {At(2024, 1, 1), At(2025, 1, 1), 366 * 86400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.ToString() + " -> " + c.to.ToString());
        // The same difference is checked by subtraction, by adding it forwards and by adding it
        // backwards, so borrowing across a month or year end is covered too.
        EXPECT_EQ(c.to.ToSeconds() - c.from.ToSeconds(), c.seconds);
        EXPECT_EQ(c.from.AddSeconds(c.seconds), c.to);
        EXPECT_EQ(c.to.AddSeconds(-c.seconds), c.from);
        EXPECT_LT(c.from, c.to);
    }
}

TEST(ManualClock, MovesOnlyWhenToldAndCountsWholeSeconds) {
    ManualClock clock(At(2024, 12, 31, 23, 59, 58));
    EXPECT_EQ(clock.Now(), At(2024, 12, 31, 23, 59, 58));
    clock.Advance(0.6);
    EXPECT_EQ(clock.Now(), At(2024, 12, 31, 23, 59, 58)); // rounded down
    clock.Advance(0.6);
    EXPECT_EQ(clock.Now(), At(2024, 12, 31, 23, 59, 59));
    clock.Advance(1.0);
    EXPECT_EQ(clock.Now(), At(2025, 1, 1, 0, 0, 0));
    // The advances sum to 0.6 + 0.6 + 1.0 - 1.5 = 0.7. Going back must round down as well: cutting
    // towards zero from the new year would show :59.
    clock.Advance(-1.5);
    EXPECT_EQ(clock.Now(), At(2024, 12, 31, 23, 59, 58)); // 0.7 s after :58
    clock.Set(At(2030, 5, 5));
    // Had Set kept the 0.7 left over, this would make 1.2 and the clock would show one second
    // more.
    clock.Advance(0.5);
    EXPECT_EQ(clock.Now(), At(2030, 5, 5)); // the earlier fraction was forgotten
}

TEST(ManualClock, FramesOfASixtiethAddUpToWholeSeconds) {
    // A plain running sum of 1/60 falls just short of the second for most minutes of an hour.
    ManualClock clock(At(2024, 1, 1));
    for (int frame = 1; frame <= 60 * 3600; ++frame) {
        clock.Advance(1.0 / 60.0);
        // On the 60th frame the second has come; on the 59th it has not.
        if (frame % 60 == 0 || frame % 60 == 59) {
            // Integer division gives the whole seconds due: frame 59 gives 0, frame 60 gives 1 and
            // frame 119 still 1.
            ASSERT_EQ(clock.Now(), At(2024, 1, 1).AddSeconds(frame / 60)) << frame;
        }
    }
}

TEST(SystemClock, GivesTheLocalTimeInTheTextForm) {
    // Taken before the clock is read, so the difference below is not negative unless the system
    // time is set back in between.
    const std::time_t before = std::time(nullptr);
    const DateTime now = SystemClock().Now();
    std::tm local{};
    localtime_r(&before, &local);
    ASSERT_TRUE(DateTime::Parse(now.ToString()).has_value());
    // The C struct counts years from 1900 and months from 0.
    const DateTime then{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
    EXPECT_GE(now.ToSeconds() - then.ToSeconds(), 0);
    // Leaves a few seconds for a slow machine between the two readings.
    EXPECT_LE(now.ToSeconds() - then.ToSeconds(), 5);
}

} // namespace
} // namespace mb

/*
 * Converts between calendar fields and a count of seconds, and supplies a system clock and a
 * hand-driven one. The calendar helpers count days from 1970, so ToSeconds() and FromSeconds()
 * shift by kEpochDay to count from year 1 instead. AddSeconds() is a round trip through both, and
 * ManualClock::Now() uses it to add the whole seconds gathered by Advance() to the start.
 */
#include "platform/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace mb {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// days_from_civil(1, 1, 1): the Unix-day number of our epoch 0001-01-01.
constexpr std::int64_t kEpochDay = -719162;

bool IsLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 for a proleptic Gregorian date (H. Hinnant's era arithmetic).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as months of the year before, which puts the leap day at the very
    // end of the shifted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Months are numbered from March = 0, and (153 * n + 2) / 5 gives the days before month n:
    // April is 1, so 155 / 5 = 31, the length of March.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, DateTime& out) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. On the era's last day, 146096, this is
    // 146096 - 100 + 4 - 1 = 145999, giving year 399; without the final term it would be 146000
    // and spill into year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    out.year = static_cast<int>(yoe + era * 400 + (m <= 2));
    out.month = m;
    out.day = d;
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Division truncates toward zero, so a negative inexact quotient is lowered by one: -1 over
    // 86400 gives -1, not 0, and FromSeconds() is left with 86399 seconds, 23:59:59 of the day
    // before.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Reads exactly `width` decimal digits at text[pos]; no signs, no blanks.
bool ReadDigits(std::string_view text, std::size_t pos, std::size_t width, int& out) {
    int v = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

} // namespace

std::string DateTime::ToString() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, hour, minute, second);
    return buf;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // "MM/dd/yyyy HH:mm:ss"
    if (text.size() != 19) return std::nullopt;
    if (text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!ReadDigits(text, 0, 2, t.month) || !ReadDigits(text, 3, 2, t.day) ||
        !ReadDigits(text, 6, 4, t.year) || !ReadDigits(text, 11, 2, t.hour) ||
        !ReadDigits(text, 14, 2, t.minute) || !ReadDigits(text, 17, 2, t.second))
        return std::nullopt;
    // The month range is tested before DaysInMonth(), which uses it as an array index. 02/29/2000
    // passes, while 02/29/1900 is refused because 1900 is no leap year. Times need no lower bound,
    // as ReadDigits() accepts no sign.
    if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) ||
        t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

std::int64_t DateTime::ToSeconds() const {
    const std::int64_t days = DaysFromCivil(year, month, day) - kEpochDay;
    return days * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

DateTime DateTime::FromSeconds(std::int64_t seconds) {
    const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
    const std::int64_t rest = seconds - days * kSecondsPerDay;
    DateTime t;
    CivilFromDays(days + kEpochDay, t);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

// Carries run through every field: 12/31/1999 23:59:59 plus 1 gives 01/01/2000 00:00:00.
DateTime DateTime::AddSeconds(std::int64_t s) const {
    return FromSeconds(ToSeconds() + s);
}

DateTime SystemClock::Now() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    DateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    // A leap second (tm_sec 60) has no place in the text form; hold at :59.
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return t;
}

ManualClock::ManualClock(DateTime start) : start_(start) {}

DateTime ManualClock::Now() const {
    return start_.AddSeconds(elapsedSeconds_);
}

void ManualClock::Set(DateTime t) {
    start_ = t;
    elapsedSeconds_ = 0;
    elapsedNanos_ = 0;
}

void ManualClock::Advance(double seconds) {
    if (!std::isfinite(seconds)) return;
    // Both limits are offsets from start_, the same measure as elapsedSeconds_, so they can be
    // compared directly below.
    const std::int64_t first = DateTime::First().ToSeconds() - start_.ToSeconds();
    const std::int64_t last = DateTime::Last().ToSeconds() - start_.ToSeconds();
    // Beyond the whole span the clock is pinned anyway; this keeps every sum below in range.
    const double span = static_cast<double>(last - first);
    seconds = std::clamp(seconds, -span, span);
    const double whole = std::trunc(seconds);
    // Whole nanoseconds, not a running double: a sum of 1/60 steps must not fall just short of 1 s.
    const std::int64_t nanos = elapsedNanos_ + std::llround((seconds - whole) * 1e9);
    constexpr std::int64_t kNanos = 1'000'000'000;
    // Sixty steps of 1/60 s add 16666667 ns each, 1000000020 in all: one second carries over and
    // 20 ns stay. Flooring keeps the remainder non-negative for backward steps too: -0.25 s from
    // zero becomes -1 s and 750000000 ns.
    elapsedSeconds_ += static_cast<std::int64_t>(whole) + FloorDiv(nanos, kNanos);
    elapsedNanos_ = nanos - FloorDiv(nanos, kNanos) * kNanos;
    if (elapsedSeconds_ > last) {
        elapsedSeconds_ = last;
        elapsedNanos_ = 0;
    } else if (elapsedSeconds_ < first) {
        elapsedSeconds_ = first;
        elapsedNanos_ = 0;
    }
}

} // namespace mb

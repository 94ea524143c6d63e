// Local wall-clock date-time and its one text form "MM/dd/yyyy HH:mm:ss". The clock is an
// interface so that tests and headless runs can move the wall clock themselves.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

// A calendar moment to the second, proleptic Gregorian, no time zone (local time as read).
struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    // "MM/dd/yyyy HH:mm:ss", every field zero padded.
    std::string ToString() const;
    // Strict inverse of ToString: exactly that shape, a real calendar date, years 0001-9999.
    static std::optional<DateTime> Parse(std::string_view text);
    // Seconds since 0001-01-01 00:00:00.
    std::int64_t ToSeconds() const;
    static DateTime FromSeconds(std::int64_t seconds);
    DateTime AddSeconds(std::int64_t s) const;
    // The first and last moments the text form can hold: 01/01/0001 00:00:00, 12/31/9999 23:59:59.
    static constexpr DateTime First() { return {1, 1, 1, 0, 0, 0}; }
    static constexpr DateTime Last() { return {9999, 12, 31, 23, 59, 59}; }

    auto operator<=>(const DateTime&) const = default;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

// The device's local time.
class SystemClock final : public Clock {
public:
    DateTime Now() const override;
};

// A clock that moves only when told to: headless runs and tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime start);
    // start + the whole seconds advanced so far (rounded down).
    DateTime Now() const override;
    // Jumps to t and forgets any fraction of a second advanced before.
    void Set(DateTime t);
    // Keeps fractions: sixty frames of 1/60 s make exactly one second. Stops at First() and Last(),
    // so no step, however large, wraps the clock or overflows; a step that is not finite is ignored.
    void Advance(double seconds);

private:
    DateTime start_;
    // Whole seconds since start_ and the nanoseconds beyond them (0 to 999999999).
    std::int64_t elapsedSeconds_ = 0;
    std::int64_t elapsedNanos_ = 0;
};

} // namespace mb

#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
namespace mb {
struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    std::string ToString() const { return "01/01/2030 12:00:00"; }
    static std::optional<DateTime> Parse(std::string_view) { return DateTime{}; }
    std::int64_t ToSeconds() const { return 0; }
    static DateTime FromSeconds(std::int64_t) { return {}; }
    DateTime AddSeconds(std::int64_t) const { return *this; }
    auto operator<=>(const DateTime&) const = default;
};
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};
class SystemClock final : public Clock {
public:
    DateTime Now() const override { return {}; }
};
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime s) : t_(s) {}
    DateTime Now() const override { return t_; }
    void Set(DateTime t) { t_ = t; }
    void Advance(double) {}

private:
    DateTime t_;
};
} // namespace mb

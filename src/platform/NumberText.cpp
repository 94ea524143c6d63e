#include "platform/NumberText.h"

#include <cmath>
#include <cstdio>

namespace mb {

namespace {
// from_chars would also take "nan", "inf", "infinity" and, with some flags, hex; none of those is
// a number a person types for a count or a length of time.
bool PlainDecimal(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789.-+eE") == std::string_view::npos;
}

// from_chars takes no '+'; one is allowed in front of a number, but not before another sign.
bool DropPlus(std::string_view& text) {
    if (text.front() != '+') return true;
    text.remove_prefix(1);
    return !text.empty() && text.front() != '+' && text.front() != '-';
}

std::string Short(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
} // namespace

std::optional<double> ParseReal(std::string_view text, double lo, double hi) {
    if (!PlainDecimal(text) || !DropPlus(text)) return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v) || v < lo || v > hi)
        return std::nullopt;
    return v;
}

std::optional<float> ParseStoredFloat(std::string_view text) {
    if (text == "nan") return std::nanf("");
    if (text == "inf" || text == "+inf") return HUGE_VALF;
    if (text == "-inf") return -HUGE_VALF;
    if (!PlainDecimal(text) || !DropPlus(text)) return std::nullopt;
    float v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string RangeText(long long lo, long long hi) {
    return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

std::string RangeText(double lo, double hi) {
    return "a number from " + Short(lo) + " to " + Short(hi);
}

} // namespace mb

// Checked reading of numbers from outside text: command lines, scripts and option values. The
// whole text is the number, in plain decimal, within the range the caller asks for; anything
// else (blanks, hex, a trailing word, an overflow, NaN) is refused rather than read in part.
#pragma once

#include "platform/Portable.h"

#include <concepts>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

// A decimal whole number with an optional sign ('+' too, as people write it), inside [lo, hi].
template <std::integral T> std::optional<T> ParseWhole(std::string_view text, T lo, T hi) {
    const char* b = text.data();
    const char* e = b + text.size();
    if (b != e && *b == '+' && ++b != e && *b == '-') return std::nullopt; // "+-5"
    if (b == e || *b == '+') return std::nullopt;
    T v{};
    const auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc() || r.ptr != e || v < lo || v > hi) return std::nullopt;
    return v;
}

// A finite decimal real ("2", "-0.5", "1e3"), inside [lo, hi].
std::optional<double> ParseReal(std::string_view text, double lo, double hi);

// A 32-bit float as a stored value may hold it: a decimal in float range, or "nan", "inf", "-inf".
std::optional<float> ParseStoredFloat(std::string_view text);

// "needs a whole number from LO to HI" / "needs a number from LO to HI": the wording every tool
// uses when it refuses a value.
std::string RangeText(long long lo, long long hi);
std::string RangeText(double lo, double hi);

} // namespace mb

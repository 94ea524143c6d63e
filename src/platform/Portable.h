// What the browser build's standard library (the libc++ of clang 14) lacks and the game uses:
// <coroutine>, std::bit_cast, std::make_unique_for_overwrite and the floating-point
// std::to_chars (shortest, and with a format and precision) / std::from_chars. Each is
// supplied here under its standard name only when missing, so the code calls the standard ones
// and nothing changes where the library is complete.
#pragma once

#include <version>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// The compiler looks the coroutine machinery up in std; this library keeps it one level down. (The
// compiler warns that it found it there: the browser build turns that warning off.)
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace std
#endif

#if __has_include(<bit>)
#include <bit>
#endif
#ifndef __cpp_lib_bit_cast
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
} // namespace std
#endif

#include <memory>
#ifndef __cpp_lib_smart_ptr_for_overwrite
namespace std {
template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}
} // namespace std
#endif

namespace mb::portable {

// The shortest decimal form of `v` that reads back to the same value, in std::to_chars' layout:
// plain or exponent notation, whichever is shorter (plain on a tie), the exponent signed and at
// least two digits ("1e+20", "1.5e-07"). The shortest correctly rounded digit count is found by
// trying each in turn, which the standard library's own search only does faster.
template <class F> std::to_chars_result ShortestToChars(char* first, char* last, F v) {
    std::string out;
    if (std::signbit(v)) out += '-';
    if (std::isnan(v)) {
        out = std::signbit(v) ? "-nan" : "nan";
    } else if (std::isinf(v)) {
        out += "inf";
    } else if (v == 0) {
        out += '0';
    } else {
        constexpr int kMaxDigits = std::is_same_v<F, float> ? 9 : 17;
        char buf[64];
        int digits = 1;
        for (; digits < kMaxDigits; ++digits) {
            std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(std::fabs(v)));
            F back = 0;
            if constexpr (std::is_same_v<F, float>)
                back = std::strtof(buf, nullptr);
            else
                back = std::strtod(buf, nullptr);
            if (back == std::fabs(v)) break;
        }
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(std::fabs(v)));
        // buf is "d.ddde[+-]xx": the significant digits and the decimal exponent.
        std::string sig;
        const char* p = buf;
        for (; *p != 'e'; ++p)
            if (*p != '.') sig += *p;
        const int exp = std::atoi(p + 1);
        while (sig.size() > 1 && sig.back() == '0')
            sig.pop_back();
        const int n = static_cast<int>(sig.size());

        std::string sci = sig.substr(0, 1);
        if (n > 1) sci += "." + sig.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
        sci += e;

        // Plain is written only when it wins: a whole number past 1e300 would take 300 digits.
        const std::size_t plainSize = exp >= n - 1 ? static_cast<std::size_t>(exp + 1)
                                      : exp >= 0   ? static_cast<std::size_t>(n + 1)
                                                   : static_cast<std::size_t>(n + 1 - exp);
        if (plainSize > sci.size()) {
            out += sci;
        } else if (exp >= n - 1) {
            // A whole number is written with all its digits, as the standard library does past
            // the ones that matter ("470149059554303606784", not "...3600000").
            std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(std::fabs(v)));
            out += buf;
        } else if (exp >= 0) {
            const auto point = static_cast<std::size_t>(exp + 1);
            out += sig.substr(0, point) + "." + sig.substr(point);
        } else {
            out += "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + sig;
        }
    }
    if (static_cast<std::size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

// A set number of digits, as std::to_chars with a format and a precision writes it; printf's
// forms are the same but for hex, which to_chars writes without its "0x".
template <class F>
std::to_chars_result PrecisionToChars(char* first, char* last, F v, std::chars_format format, int precision) {
    const char* spec = format == std::chars_format::fixed        ? "%.*f"
                       : format == std::chars_format::scientific ? "%.*e"
                       : format == std::chars_format::hex        ? "%.*a"
                                                                 : "%.*g";
    const int n = std::snprintf(nullptr, 0, spec, precision, static_cast<double>(v));
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), spec, precision, static_cast<double>(v));
    out.pop_back();
    if (format == std::chars_format::hex) {
        const std::size_t x = out.find("0x");
        if (x != std::string::npos) out.erase(x, 2);
    }
    if (static_cast<std::size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

// std::from_chars' general format: an optional '-', digits with an optional point and exponent,
// or "inf", "infinity", "nan"; no leading blanks, '+' or hex. Out of range leaves `value` alone.
template <class F> std::from_chars_result FromChars(const char* first, const char* last, F& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    const char* body = p;
    auto digits = [&] {
        const char* s = p;
        while (p != last && *p >= '0' && *p <= '9')
            ++p;
        return p != s;
    };
    auto word = [&](const char* w) {
        std::size_t n = std::strlen(w);
        if (static_cast<std::size_t>(last - p) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != w[i]) return false;
        p += n;
        return true;
    };
    if (word("infinity") || word("inf") || word("nan")) {
        // "nan(chars)" takes its parenthesised tail too.
        if (std::tolower(static_cast<unsigned char>(body[0])) == 'n' && p != last && *p == '(') {
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_'))
                ++q;
            if (q != last && *q == ')') p = q + 1;
        }
    } else {
        bool whole = digits();
        bool part = false;
        if (p != last && *p == '.') {
            ++p;
            part = digits();
            if (!whole && !part) return {first, std::errc::invalid_argument};
        } else if (!whole) {
            return {first, std::errc::invalid_argument};
        }
        if (p != last && (*p == 'e' || *p == 'E')) {
            const char* mark = p++;
            if (p != last && (*p == '+' || *p == '-')) ++p;
            if (!digits()) p = mark;
        }
    }
    const std::string text(first, p);
    errno = 0;
    F v = 0;
    if constexpr (std::is_same_v<F, float>)
        v = std::strtof(text.c_str(), nullptr);
    else
        v = std::strtod(text.c_str(), nullptr);
    // The C reader also flags results that lose precision below the normal range; only a value
    // that overflowed or vanished is out of range.
    if (errno == ERANGE && (v == 0 || std::isinf(v))) return {p, std::errc::result_out_of_range};
    value = v;
    return {p, std::errc()};
}

} // namespace mb::portable

#ifndef __cpp_lib_to_chars
namespace std {
inline to_chars_result to_chars(char* first, char* last, float v) {
    return mb::portable::ShortestToChars(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, double v) {
    return mb::portable::ShortestToChars(first, last, v);
}
inline to_chars_result to_chars(char* first, char* last, float v, chars_format format, int precision) {
    return mb::portable::PrecisionToChars(first, last, v, format, precision);
}
inline to_chars_result to_chars(char* first, char* last, double v, chars_format format, int precision) {
    return mb::portable::PrecisionToChars(first, last, v, format, precision);
}
inline from_chars_result from_chars(const char* first, const char* last, float& v) {
    return mb::portable::FromChars(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, double& v) {
    return mb::portable::FromChars(first, last, v);
}
} // namespace std
#endif

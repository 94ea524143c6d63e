// The shops read their prices and pack sizes back from the texts they wrote on their buttons, so
// the number format is shared here: plain decimal integers, and prices of gem packs in the short
// form a float prints in.
#pragma once

#include "platform/NumberText.h"
#include "platform/Portable.h"
#include "platform/TextParts.h"

#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace mb {

// A decimal integer with optional blanks around it and an optional sign; nothing else.
inline std::optional<int> ParseShopNumber(std::string_view text) {
    return ParseWhole<int>(Trim(text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// `text` with every occurrence of `part` removed ("x10" without "x" is "10").
inline std::string RemoveAll(std::string text, std::string_view part) {
    if (part.empty()) return text;
    for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos))
        text.erase(pos, part.size());
    return text;
}

// The shortest text that reads back as the same float: 0.99 is "0.99", 2 is "2".
inline std::string FloatText(float value) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

// A store price with its currency and two decimals: "$0.99", "$15.00".
inline std::string PriceText(float value, std::string_view currency) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    return std::string(currency) + (ec == std::errc() ? std::string(buf, end) : std::string());
}

} // namespace mb

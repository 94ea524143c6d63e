// Names as text for the game's enumerations: MB_ENUM_NAMES(Enum, "A"sv, "B"sv, …) gives
// ToString(Enum) and EnumFromName(text) for an enumeration numbered 0, 1, … in that order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mb {

namespace detail {
// Turns an enumeration's values into text and back through one constexpr array, where a name's
// index is the value's number. MB_ENUM_NAMES builds that array and two thin functions over these
// helpers: GameState 2 gives "Playing", and GameStateFromName("Playing") gives the value back. A
// number outside the array yields "?" instead of reading past its end.
template <std::size_t N>
constexpr std::string_view NameAt(const std::array<std::string_view, N>& names, std::int32_t v) {
    return v >= 0 && static_cast<std::size_t>(v) < N ? names[static_cast<std::size_t>(v)]
                                                     : std::string_view{"?"};
}
// Compares whole names, case included, from the front; unknown text gives an empty optional, so
// check the result before using it.
template <class E, std::size_t N>
constexpr std::optional<E> ValueOf(const std::array<std::string_view, N>& names, std::string_view s) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<E>(i);
    return std::nullopt;
}
} // namespace detail

// List the names in numeric order without gaps, since position alone ties a name to its value.
#define MB_ENUM_NAMES(Enum, ...)                                                                             \
    inline constexpr std::array k##Enum##Names{__VA_ARGS__};                                                 \
    constexpr std::string_view ToString(Enum v) {                                                            \
        return detail::NameAt(k##Enum##Names, static_cast<std::int32_t>(v));                                 \
    }                                                                                                        \
    constexpr std::optional<Enum> Enum##FromName(std::string_view s) {                                       \
        return detail::ValueOf<Enum>(k##Enum##Names, s);                                                     \
    }

using namespace std::string_view_literals;

} // namespace mb

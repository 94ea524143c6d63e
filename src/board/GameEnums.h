// The game's shared enumerations, with their stored numbers and their names as text
// (the names are what the driver's dump prints and what its commands accept).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace mb {

enum class GameState : std::int32_t {
    Map = 0,
    PrepareGame = 1,
    Playing = 2,
    Highscore = 3,
    GameOver = 4,
    Pause = 5,
    PreWinAnimations = 6,
    Win = 7,
    WaitForPopup = 8,
    WaitAfterClose = 9,
    BlockedGame = 10,
    Tutorial = 11,
    PreTutorial = 12,
    WaitForPotion = 13,
    PreFailed = 14,
    RegenLevel = 15
};
enum class ItemsTypes : std::int32_t {
    NONE = 0,
    VERTICAL_STRIPPED = 1,
    HORIZONTAL_STRIPPED = 2,
    PACKAGE = 3,
    BOMB = 4,
    INGREDIENT = 5
};
enum class SquareTypes : std::int32_t {
    NONE = 0,
    EMPTY = 1,
    BLOCK = 2,
    WIREBLOCK = 3,
    SOLIDBLOCK = 4,
    DOUBLEBLOCK = 5,
    UNDESTROYABLE = 6,
    THRIVING = 7
};
enum class Target : std::int32_t { SCORE = 0, COLLECT = 1, INGREDIENT = 2, BLOCKS = 3 };
enum class LIMIT : std::int32_t { MOVES = 0, TIME = 1 };
enum class Ingredients : std::int32_t { None = 0, Ingredient1 = 1, Ingredient2 = 2 };
enum class CollectItems : std::int32_t {
    None = 0,
    Item1 = 1,
    Item2 = 2,
    Item3 = 3,
    Item4 = 4,
    Item5 = 5,
    Item6 = 6
};
enum class BoostType : std::int32_t {
    ExtraMoves = 0,
    Packages = 1,
    Stripes = 2,
    ExtraTime = 3,
    Bomb = 4,
    Colorful_bomb = 5,
    Hand = 6,
    Random_color = 7,
    None = 8
};
enum class FindSeparating : std::int32_t { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };
enum class RewardedAdsType : std::int32_t { GetLifes = 0, GetGems = 1, GetGoOn = 2 };
enum class AdType : std::int32_t { AdmobInterstitial = 0, ChartboostInterstitial = 1, VideoAdsVideo = 2 };
enum class StarsType : std::int32_t { Separated = 0, Solid = 1 };
enum class TranslationType : std::int32_t { Teleportation = 0, Walk = 1 };

namespace detail {
template <std::size_t N>
constexpr std::string_view NameAt(const std::array<std::string_view, N>& names, std::int32_t v) {
    return v >= 0 && static_cast<std::size_t>(v) < N ? names[static_cast<std::size_t>(v)]
                                                     : std::string_view{"?"};
}
template <class E, std::size_t N>
constexpr std::optional<E> ValueOf(const std::array<std::string_view, N>& names, std::string_view s) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == s) return static_cast<E>(i);
    return std::nullopt;
}
} // namespace detail

#define MB_ENUM_NAMES(Enum, ...)                                                                             \
    inline constexpr std::array k##Enum##Names{__VA_ARGS__};                                                 \
    constexpr std::string_view ToString(Enum v) {                                                            \
        return detail::NameAt(k##Enum##Names, static_cast<std::int32_t>(v));                                 \
    }                                                                                                        \
    constexpr std::optional<Enum> Enum##FromName(std::string_view s) {                                       \
        return detail::ValueOf<Enum>(k##Enum##Names, s);                                                     \
    }

using namespace std::string_view_literals;
MB_ENUM_NAMES(GameState, "Map"sv, "PrepareGame"sv, "Playing"sv, "Highscore"sv, "GameOver"sv, "Pause"sv,
              "PreWinAnimations"sv, "Win"sv, "WaitForPopup"sv, "WaitAfterClose"sv, "BlockedGame"sv,
              "Tutorial"sv, "PreTutorial"sv, "WaitForPotion"sv, "PreFailed"sv, "RegenLevel"sv)
MB_ENUM_NAMES(ItemsTypes, "NONE"sv, "VERTICAL_STRIPPED"sv, "HORIZONTAL_STRIPPED"sv, "PACKAGE"sv, "BOMB"sv,
              "INGREDIENT"sv)
MB_ENUM_NAMES(SquareTypes, "NONE"sv, "EMPTY"sv, "BLOCK"sv, "WIREBLOCK"sv, "SOLIDBLOCK"sv, "DOUBLEBLOCK"sv,
              "UNDESTROYABLE"sv, "THRIVING"sv)
MB_ENUM_NAMES(Target, "SCORE"sv, "COLLECT"sv, "INGREDIENT"sv, "BLOCKS"sv)
MB_ENUM_NAMES(LIMIT, "MOVES"sv, "TIME"sv)
MB_ENUM_NAMES(Ingredients, "None"sv, "Ingredient1"sv, "Ingredient2"sv)
MB_ENUM_NAMES(CollectItems, "None"sv, "Item1"sv, "Item2"sv, "Item3"sv, "Item4"sv, "Item5"sv, "Item6"sv)
MB_ENUM_NAMES(BoostType, "ExtraMoves"sv, "Packages"sv, "Stripes"sv, "ExtraTime"sv, "Bomb"sv,
              "Colorful_bomb"sv, "Hand"sv, "Random_color"sv, "None"sv)
MB_ENUM_NAMES(FindSeparating, "NONE"sv, "HORIZONTAL"sv, "VERTICAL"sv)
MB_ENUM_NAMES(RewardedAdsType, "GetLifes"sv, "GetGems"sv, "GetGoOn"sv)
MB_ENUM_NAMES(AdType, "AdmobInterstitial"sv, "ChartboostInterstitial"sv, "VideoAdsVideo"sv)
MB_ENUM_NAMES(StarsType, "Separated"sv, "Solid"sv)
MB_ENUM_NAMES(TranslationType, "Teleportation"sv, "Walk"sv)
#undef MB_ENUM_NAMES

} // namespace mb

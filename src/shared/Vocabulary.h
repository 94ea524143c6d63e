// The words every game subsystem shares, with their stored numbers and their names as text: the
// game's states, the boosts, the ads, and how the map shows stars and moves its avatar. This
// header includes nothing of the game, so any subsystem may use it without depending on another.
#pragma once

#include "shared/EnumNames.h"

#include <cstdint>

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
enum class RewardedAdsType : std::int32_t { GetLifes = 0, GetGems = 1, GetGoOn = 2 };
enum class AdType : std::int32_t { AdmobInterstitial = 0, ChartboostInterstitial = 1, VideoAdsVideo = 2 };
enum class StarsType : std::int32_t { Separated = 0, Solid = 1 };
enum class TranslationType : std::int32_t { Teleportation = 0, Walk = 1 };

MB_ENUM_NAMES(GameState, "Map"sv, "PrepareGame"sv, "Playing"sv, "Highscore"sv, "GameOver"sv, "Pause"sv,
              "PreWinAnimations"sv, "Win"sv, "WaitForPopup"sv, "WaitAfterClose"sv, "BlockedGame"sv,
              "Tutorial"sv, "PreTutorial"sv, "WaitForPotion"sv, "PreFailed"sv, "RegenLevel"sv)
MB_ENUM_NAMES(BoostType, "ExtraMoves"sv, "Packages"sv, "Stripes"sv, "ExtraTime"sv, "Bomb"sv,
              "Colorful_bomb"sv, "Hand"sv, "Random_color"sv, "None"sv)
MB_ENUM_NAMES(RewardedAdsType, "GetLifes"sv, "GetGems"sv, "GetGoOn"sv)
MB_ENUM_NAMES(AdType, "AdmobInterstitial"sv, "ChartboostInterstitial"sv, "VideoAdsVideo"sv)
MB_ENUM_NAMES(StarsType, "Separated"sv, "Solid"sv)
MB_ENUM_NAMES(TranslationType, "Teleportation"sv, "Walk"sv)

} // namespace mb

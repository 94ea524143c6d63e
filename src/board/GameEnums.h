// The board's enumerations (pieces, cells, goals, limits, line searches), with their stored
// numbers and their names as text (the names are what the driver's dump prints and what its
// commands accept). The words every subsystem shares are in shared/Vocabulary.h.
#pragma once

#include "shared/Vocabulary.h"

#include <cstdint>

namespace mb {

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
enum class FindSeparating : std::int32_t { NONE = 0, HORIZONTAL = 1, VERTICAL = 2 };

MB_ENUM_NAMES(ItemsTypes, "NONE"sv, "VERTICAL_STRIPPED"sv, "HORIZONTAL_STRIPPED"sv, "PACKAGE"sv, "BOMB"sv,
              "INGREDIENT"sv)
MB_ENUM_NAMES(SquareTypes, "NONE"sv, "EMPTY"sv, "BLOCK"sv, "WIREBLOCK"sv, "SOLIDBLOCK"sv, "DOUBLEBLOCK"sv,
              "UNDESTROYABLE"sv, "THRIVING"sv)
MB_ENUM_NAMES(Target, "SCORE"sv, "COLLECT"sv, "INGREDIENT"sv, "BLOCKS"sv)
MB_ENUM_NAMES(LIMIT, "MOVES"sv, "TIME"sv)
MB_ENUM_NAMES(Ingredients, "None"sv, "Ingredient1"sv, "Ingredient2"sv)
MB_ENUM_NAMES(CollectItems, "None"sv, "Item1"sv, "Item2"sv, "Item3"sv, "Item4"sv, "Item5"sv, "Item6"sv)
MB_ENUM_NAMES(FindSeparating, "NONE"sv, "HORIZONTAL"sv, "VERTICAL"sv)

} // namespace mb

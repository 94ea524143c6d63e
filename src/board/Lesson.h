// A first-time lesson as a level file gives it: what it teaches, the swap its hand pointer shows,
// and the items the board holds while it is shown (one row of item tokens per board row, in the
// notation of the scripted driver's `board` command). docs/levels.md has the designers' side.
#pragma once

#include "board/GameEnums.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mb {

// One item of a lesson board: "." none, "0"–"5" plain, "<c>H" / "<c>V" striped, "<c>P" package,
// "B" colour bomb, "I1" / "I2" ingredient.
struct ItemToken {
    bool empty = true;
    std::int32_t color = 0;
    ItemsTypes kind = ItemsTypes::NONE;
};
std::optional<ItemToken> ParseItemToken(std::string_view token);

struct LevelLesson {
    std::string kind;                   // one of LessonKinds()
    std::array<std::int32_t, 4> move{}; // column, row of the item to drag; column, row it swaps with
    std::vector<std::string> rows;      // the board's items, top row first
    int line = 0;                       // where the lesson starts in its file
};

// What a lesson can teach: the swap, the three special items, the goals and the time limit, and
// every obstacle.
const std::vector<std::string_view>& LessonKinds();

// The store key that remembers a lesson was shown: "Lesson.swap".
std::string LessonKey(std::string_view kind);

} // namespace mb

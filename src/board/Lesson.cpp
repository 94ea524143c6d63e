/*
 * Reads one token of a lesson board into an item, and gives the list of lesson kinds and the store
 * key built from a kind.
 */
#include "board/Lesson.h"

#include "board/Board.h"

namespace mb {

std::optional<ItemToken> ParseItemToken(std::string_view t) {
    ItemToken p;
    if (t == ".") return p;
    p.empty = false;
    if (t == "B") {
        p.color = kBombColor;
        p.kind = ItemsTypes::BOMB;
        return p;
    }
    if (t == "I1" || t == "I2") {
        // The digit character becomes its number: "I2" gives 1000 + 2 = 1002.
        p.color = kIngredientColorBase + (t[1] - '0');
        p.kind = ItemsTypes::INGREDIENT;
        return p;
    }
    // The special tokens have returned by now, so a colour digit 0 to 5 must lead, with at most
    // one letter after it: "3P" gives colour 3 and PACKAGE, "3X" gives nothing.
    if (t.empty() || t.size() > 2 || t[0] < '0' || t[0] > '5') return std::nullopt;
    p.color = t[0] - '0';
    if (t.size() == 1) return p;
    switch (t[1]) {
    case 'H':
        p.kind = ItemsTypes::HORIZONTAL_STRIPPED;
        return p;
    case 'V':
        p.kind = ItemsTypes::VERTICAL_STRIPPED;
        return p;
    case 'P':
        p.kind = ItemsTypes::PACKAGE;
        return p;
    default:
        return std::nullopt;
    }
}

const std::vector<std::string_view>& LessonKinds() {
    static const std::vector<std::string_view> kinds = {
        "swap", "striped", "package", "bomb", "score", "collect",       "ingredient", "blocks",
        "time", "block",   "double",  "wire", "solid", "undestroyable", "thriving"};
    return kinds;
}

std::string LessonKey(std::string_view kind) {
    return "Lesson." + std::string(kind);
}

} // namespace mb

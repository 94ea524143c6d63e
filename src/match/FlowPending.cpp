// Level-flow operations the match engine calls, defined here until the level flow lands its own:
// the win/loss test, the ingredient queries and the pre-game boosts.
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "platform/Engine.h"

namespace mb {

// With moves or time left in Limit, only a met goal plus the first star ends the level. A SCORE
// target never sets goalMet, so such a level plays on until Limit runs out and is then judged by
// star1 alone.
void LevelManager::CheckWinLose() {
    const bool goalMet = (target == Target::BLOCKS && TargetBlocks() <= 0) ||
                         ((target == Target::COLLECT || target == Target::INGREDIENT) &&
                          ingrCountTarget[0] <= 0 && ingrCountTarget[1] <= 0);
    if (Limit > 0) {
        if (goalMet && Score >= star1) gameStatus(GameState::PreWinAnimations);
        return;
    }
    // Limit may have gone below zero by now; it is brought back to 0 before the result is set.
    Limit = 0;
    if ((target != Target::SCORE && !goalMet) || Score < star1)
        gameStatus(GameState::PreFailed);
    else
        gameStatus(GameState::PreWinAnimations);
}

// The index picks one of the two ingredient targets; any other gives an empty list. Items are
// matched by colour code: a target value of 2 looks for colour 1002.
std::vector<Item*> LevelManager::GetIngredients(int i) const {
    std::vector<Item*> out;
    if (i < 0 || i > 1) return out;
    const std::int32_t colour =
        kIngredientColorBase + static_cast<std::int32_t>(ingrTarget[static_cast<std::size_t>(i)]);
    for (Item* it : engine().All<Item>())
        if (it->currentType == ItemsTypes::INGREDIENT && it->color() == colour) out.push_back(it);
    return out;
}

// The lowest square that is not a hole, per column, so the result can span several rows. A column
// without one adds nothing, and indices in the list need not equal column numbers.
std::vector<Square*> LevelManager::GetBottomRow() const {
    std::vector<Square*> out;
    for (int col = 0; col < maxCols; ++col)
        for (int row = maxRows - 1; row >= 0; --row)
            if (Square* s = GetSquare(col, row); s && !s->IsNone()) {
                out.push_back(s);
                break;
            }
    return out;
}

// Only queues the ingredients that have reached the bottom in destroyAnyway; nothing is removed
// here.
void LevelManager::CheckIngredient() {
    for (Square* s : GetBottomRow())
        if (Item* it = s->item.get(); it && it->currentType == ItemsTypes::INGREDIENT)
            destroyAnyway.emplace_back(it);
}

void LevelManager::SetPreBoosts() {}

} // namespace mb

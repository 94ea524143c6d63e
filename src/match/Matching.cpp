// Line detection: the flood along one axis, the search around one square (vertical first), the
// scan of the whole board, the crossing test for packages, and the entry points of the cascade.
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "match/ItemRun.h"
#include "platform/Engine.h"

namespace mb {

ItemRun& Square::FindMoreMatches(std::int32_t spr_COLOR, ItemRun& countedSquares, FindSeparating separating) {
    Item* it = item.get();
    if (!it || it->destroying || it->color() != spr_COLOR || countedSquares.Contains(it) ||
        it->currentType == ItemsTypes::INGREDIENT)
        return countedSquares;
    if (lm().onlyFalling && !it->justCreatedItem) return countedSquares;
    countedSquares.Add(it);
    if (separating == FindSeparating::HORIZONTAL) {
        if (Square* s = GetNeighborLeft()) s->FindMoreMatches(spr_COLOR, countedSquares, separating);
        if (Square* s = GetNeighborRight()) s->FindMoreMatches(spr_COLOR, countedSquares, separating);
    } else if (separating == FindSeparating::VERTICAL) {
        if (Square* s = GetNeighborTop()) s->FindMoreMatches(spr_COLOR, countedSquares, separating);
        if (Square* s = GetNeighborBottom()) s->FindMoreMatches(spr_COLOR, countedSquares, separating);
    }
    return countedSquares;
}

const ItemRun& Square::FindMatchesAround(FindSeparating separating, int matches, ItemRun& out) {
    out.Clear();
    Item* it = item.get();
    if (!it) return out;
    LevelManager& l = lm();
    const std::int32_t colour = it->color();
    const auto keep = static_cast<std::size_t>(matches);
    if (separating != FindSeparating::HORIZONTAL) {
        FindMoreMatches(colour, out, FindSeparating::VERTICAL);
        for (Item* x : out)
            l.countedSquares.Add(*x);
        if (out.size() < keep) out.Clear();
    }
    if (separating != FindSeparating::VERTICAL) {
        FindMoreMatches(colour, out, FindSeparating::HORIZONTAL);
        for (Item* x : out)
            l.countedSquares.Add(*x);
        if (out.size() < keep) out.Clear();
    }
    return out;
}

std::vector<Item*> Square::FindMatchesAround(FindSeparating separating, int matches) {
    ItemRun run;
    FindMatchesAround(separating, matches, run);
    return {run.begin(), run.end()};
}

const std::vector<std::vector<Ref<Item>>>& LevelManager::GetMatches(FindSeparating separating, int matches) {
    newCombines.clear();
    countedSquares.Reset();
    ItemRun run;
    for (int col = 0; col < maxCols; ++col)
        for (int row = 0; row < maxRows; ++row) {
            Square* s = GetSquare(col, row);
            if (!s) continue;
            if (Item* it = s->item.get(); it && countedSquares.Contains(*it)) continue;
            s->FindMatchesAround(separating, matches, run);
            if (!run.empty() && run.size() >= static_cast<std::size_t>(matches))
                newCombines.emplace_back(run.begin(), run.end());
        }
    return newCombines;
}

bool LevelManager::CheckExtraPackage(const std::vector<std::vector<Ref<Item>>>& rowItems) {
    ItemRun run;
    for (const auto& group : rowItems)
        for (const Ref<Item>& r : group) {
            Item* it = r.get();
            Square* s = it ? it->square.get() : nullptr;
            if (!s || s->FindMatchesAround(FindSeparating::VERTICAL, 3, run).size() <= 2) continue;
            if (!lastDraggedItem) lastDraggedItem = it;
            latstMatchColor = it->color();
            return true;
        }
    return false;
}

void LevelManager::FindMatches() {
    StartRoutine(FallingDown());
}

Routine LevelManager::FindMatchDelay() {
    co_await WaitSeconds(0.2);
    FindMatches();
}

} // namespace mb

// Line detection: the flood along one axis, the search around one square (vertical first), the
// scan of the whole board (the rule functions' on the board value), the crossing test for
// packages, and the entry points of the cascade.
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "match/ItemRun.h"
#include "match/Runs.h"
#include "platform/Engine.h"

#include <algorithm>
#include <array>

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
    const int C = maxCols, R = maxRows;
    if (C < 1 || R < 1 || C > kMaxBoardSide || R > kMaxBoardSide) return newCombines;
    ReadBoard(*this, ruleBoard);
    // Every cell a run reached holds a square and an item: the board value was read from them.
    auto itemAt = [&](board::At a) {
        return squaresArray[static_cast<std::size_t>(a.col + a.row * C)]->item.get();
    };
    std::vector<board::At> reached;
    reached.reserve(static_cast<std::size_t>(C) * static_cast<std::size_t>(R));
    for (const match::Run& run : match::FindRuns(ruleBoard, separating, matches, onlyFalling, &reached)) {
        auto& group = newCombines.emplace_back();
        group.reserve(run.size());
        for (board::At a : run)
            group.emplace_back(itemAt(a));
    }
    // The items the scan went through stay recorded as visited, as the search around a square
    // records them.
    for (board::At a : reached)
        countedSquares.Add(*itemAt(a));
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
    cascadeRoutine = StartRoutine(FallingDown());
}

Routine LevelManager::FindMatchDelay() {
    co_await WaitSeconds(0.2);
    FindMatches();
}

} // namespace mb

// Line detection: the flood along one axis, the search around one square (vertical first), the
// scan of the whole board, the crossing test for packages, and the entry points of the cascade.
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "match/ItemRun.h"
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

namespace {
// One cell as a board scan reads it.
struct ScanCell {
    Item* item;
    std::int32_t colour;
    bool exists; // the cell has a square
    bool joins;  // its item may be part of a run (Square::FindMoreMatches' own test)
};
} // namespace

const std::vector<std::vector<Ref<Item>>>& LevelManager::GetMatches(FindSeparating separating, int matches) {
    newCombines.clear();
    countedSquares.Reset();
    const int C = maxCols, R = maxRows;
    if (C < 1 || R < 1 || C > kMaxBoardSide || R > kMaxBoardSide) return newCombines;
    // The scan reads the board once into a flat grid; it finds exactly the runs, in the order,
    // that FindMatchesAround on each square would, without a lookup per step.
    std::array<ScanCell, static_cast<std::size_t>(kMaxBoardSide) * kMaxBoardSide> cells;
    const std::size_t n =
        std::min(squaresArray.size(), static_cast<std::size_t>(C) * static_cast<std::size_t>(R));
    for (std::size_t i = n; i < static_cast<std::size_t>(C) * static_cast<std::size_t>(R); ++i)
        cells[i] = {nullptr, 0, false, false};
    for (int row = 0; row < R; ++row)
        for (int col = 0; col < C; ++col) {
            const auto i = static_cast<std::size_t>(col + row * C);
            if (i >= n) continue;
            Square* s = squaresArray[i].get();
            Item* it = s ? s->item.get() : nullptr;
            cells[i] = {it, it ? it->color() : 0, s != nullptr,
                        it && !it->destroying && it->currentType != ItemsTypes::INGREDIENT &&
                            (!onlyFalling || it->justCreatedItem)};
        }
    auto at = [&](int col, int row) -> const ScanCell& {
        return cells[static_cast<std::size_t>(col + row * C)];
    };
    auto joins = [&](int col, int row, std::int32_t colour) {
        return col >= 0 && row >= 0 && col < C && row < R && at(col, row).joins &&
               at(col, row).colour == colour;
    };
    const auto keep = static_cast<std::size_t>(matches);
    ItemRun run;
    // The flood from (col, row) along one axis: the cell itself, then the whole way back, then forward.
    auto flood = [&](int col, int row, int dc, int dr, std::int32_t colour) {
        if (!joins(col, row, colour)) return;
        run.Add(at(col, row).item);
        for (int c = col - dc, r = row - dr; joins(c, r, colour); c -= dc, r -= dr)
            run.Add(at(c, r).item);
        for (int c = col + dc, r = row + dr; joins(c, r, colour); c += dc, r += dr)
            run.Add(at(c, r).item);
    };
    for (int col = 0; col < C; ++col)
        for (int row = 0; row < R; ++row) {
            const ScanCell& cell = at(col, row);
            if (!cell.exists || !cell.item || countedSquares.Contains(*cell.item)) continue;
            run.Clear();
            if (separating != FindSeparating::HORIZONTAL) {
                flood(col, row, 0, 1, cell.colour);
                for (Item* x : run)
                    countedSquares.Add(*x);
                if (run.size() < keep) run.Clear();
            }
            // A kept vertical run already holds the cell: the horizontal pass then adds nothing.
            if (separating != FindSeparating::VERTICAL && run.empty()) {
                flood(col, row, 1, 0, cell.colour);
                for (Item* x : run)
                    countedSquares.Add(*x);
                if (run.size() < keep) run.Clear();
            }
            if (!run.empty() && run.size() >= keep) newCombines.emplace_back(run.begin(), run.end());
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
    cascadeRoutine = StartRoutine(FallingDown());
}

Routine LevelManager::FindMatchDelay() {
    co_await WaitSeconds(0.2);
    FindMatches();
}

} // namespace mb

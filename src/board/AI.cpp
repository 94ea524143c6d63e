/*
 * Searches the board for a move the player could make and animates its items as a tip, or reports
 * that there is none. StartSearch launches CheckPossibleCombines, which waits until play is on and
 * calls Scan. Scan works on a snapshot in cells_ and leaves the move's items in nextMoveItems. A
 * find goes to showTip, whose routine starts the next search when it ends; otherwise NoMatches is
 * called. FindMove runs the same scan without a tip and shares its state, so it overwrites
 * nextMoveItems.
 */
#include "board/AI.h"

#include "board/Hint.h"
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/GameBoard.h"
#include "match/Item.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

namespace mb {

AI* AI::THIS = nullptr;

namespace {
// The line patterns 1 to 12: the cell of the item moved into T, then the two cells that must
// already hold the colour, as offsets (column, row) from T. Each is tried only where all three
// cells lie on the board.
struct Offset {
    int dc, dr;
};
struct Pattern {
    Offset mover, p1, p2;
};
// With T at column 3, row 4, pattern 1 moves the item at (3,5) up into T, where it lines up with
// (2,4) and (1,4). Rows grow downwards.
constexpr std::array<Pattern, 12> kPatterns{{
    {{0, 1}, {-1, 0}, {-2, 0}},  // 1
    {{0, -1}, {-1, 0}, {-2, 0}}, // 2
    {{0, 1}, {1, 0}, {2, 0}},    // 3
    {{0, -1}, {1, 0}, {2, 0}},   // 4
    {{1, 0}, {0, -1}, {0, -2}},  // 5
    {{1, 0}, {0, 1}, {0, 2}},    // 6
    {{-1, 0}, {0, -1}, {0, -2}}, // 7
    {{-1, 0}, {0, 1}, {0, 2}},   // 8
    {{-1, 0}, {1, 0}, {2, 0}},   // 9
    {{1, 0}, {-1, 0}, {-2, 0}},  // 10
    {{0, -1}, {0, 1}, {0, 2}},   // 11
    {{0, 1}, {0, -1}, {0, -2}},  // 12
}};
// Pattern 13 gathers T's neighbours in this order: below, above, left, right.
constexpr std::array<Offset, 4> kAround{{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
} // namespace

void LevelManager::OnPlayingEntered() {
    if (AI::THIS) AI::THIS->StartSearch();
}

void AI::Start() {
    THIS = this;
}

void AI::OnDisable() {
    // Hiding the level screen ends every search and tip routine; none is left counted.
    corCount = 0;
}

// A newer AI may already have taken THIS in its Start, and its pointer must survive the old one's
// end.
void AI::OnDestroy() {
    if (THIS == this) THIS = nullptr;
}

void AI::StartSearch() {
    if (isActiveAndEnabled()) StartRoutine(CheckPossibleCombines());
}

// Stopping a tip routine midway skips its own decrement of corCount. Without the reset to 0, the
// next tip would count itself as a second one and give up.
void AI::Restart() {
    StopAllRoutines();
    corCount = 0;
    gotTip = false;
    StartSearch();
}

// Takes the row first, whereas LevelManager::GetSquare takes the column first.
Square* AI::GetSquare(int row, int col) const {
    return LevelManager::THIS ? LevelManager::THIS->GetSquare(col, row, false) : nullptr;
}

// Adds the square's item only if it has the colour. A wire block rules out just the item that has
// to move; the two that stay put may be wired.
void AI::CheckSquare(Square* square, std::int32_t COLOR, bool moveThis) {
    if (!square) return;
    Item* it = square->item.get();
    if (!it || it->color() != COLOR) return;
    if (moveThis && square->type == SquareTypes::WIREBLOCK) return;
    nextMoveItems.emplace_back(it);
}

Routine AI::CheckPossibleCombines() {
    while (true) {
        co_await WaitSeconds(1);
        allowShowTip = true;
        if (LevelManager* l = LevelManager::THIS) {
            maxRow = l->maxRows;
            maxCol = l->maxCols;
        }
        gotTip = false;
        while (!LevelManager::THIS)
            co_await NextFrame();
        while (LevelManager::THIS->gameStatus() != GameState::Playing)
            co_await NextFrame();
        LevelManager& l = *LevelManager::THIS;
        if (!l.DragBlocked()) {
            if (Scan()) {
                showTip(nextMoveItems);
                // The search ends here because showTipCor starts a new one after playing the tip.
                co_return;
            }
            if (!l.DragBlocked() && !gotTip) l.NoMatches();
        }
        co_await EndOfFrame();
        // With dragging blocked the search ends rather than polls, and goes on only when
        // StartSearch is called again.
        if (!LevelManager::THIS || LevelManager::THIS->DragBlocked()) co_return;
    }
}

void AI::TakeSnapshot() {
    LevelManager& l = *LevelManager::THIS;
    pictureCount_ = 0;
    bool pictures = false;
    for (int r = 0; r < maxRow; ++r)
        for (int c = 0; c < maxCol; ++c) {
            Cell& cell = cells_[static_cast<std::size_t>(c + r * maxCol)];
            Square* s = l.GetSquare(c, r);
            Item* it = s ? s->item.get() : nullptr;
            cell.hasItem = it != nullptr;
            // An empty cell gets -1, which matches no colour in Scan, as those count up from 0.
            cell.color = it ? it->color() : -1;
            cell.wired = s && s->type == SquareTypes::WIREBLOCK;
            if (it && !pictures) {
                // Every item carries the template's pictures: the first one tells how many colours
                // there are pictures for.
                pictureCount_ = static_cast<std::int32_t>(it->items.size());
                pictures = true;
            }
        }
}

bool AI::FindMove() {
    if (LevelManager* l = LevelManager::THIS) {
        maxRow = l->maxRows;
        maxCol = l->maxCols;
    }
    return Scan();
}

bool AI::Scan() {
    nextMoveItems.clear();
    // The size is checked before TakeSnapshot uses it to index cells_.
    if (!LevelManager::THIS || maxRow < 1 || maxCol < 1 || maxRow > kMaxBoardSide || maxCol > kMaxBoardSide)
        return false;
    TakeSnapshot();
    const int C = maxCol, R = maxRow;
    auto on = [&](int c, int r) { return c >= 0 && r >= 0 && c < C && r < R; };
    auto cell = [&](int c, int r) -> const Cell& { return cells_[static_cast<std::size_t>(c + r * C)]; };
    auto has = [&](int c, int r, std::int32_t colour) { return on(c, r) && cell(c, r).color == colour; };
    for (std::int32_t COLOR = 0; COLOR < pictureCount_; ++COLOR)
        for (int c = 0; c < C; ++c)
            for (int r = 0; r < R; ++r) {
                const Cell& t = cell(c, r);
                if (t.wired || !t.hasItem) continue;
                // Every pattern moves a neighbour of T next to another neighbour of the colour:
                // with fewer than two such neighbours none can succeed.
                int near = 0;
                for (Offset o : kAround)
                    near += has(c + o.dc, r + o.dr, COLOR);
                if (near < 2) continue;
                for (const Pattern& p : kPatterns) {
                    const int mc = c + p.mover.dc, mr = r + p.mover.dr;
                    const int ac = c + p.p1.dc, ar = r + p.p1.dr;
                    const int bc = c + p.p2.dc, br = r + p.p2.dr;
                    if (!on(mc, mr) || !on(ac, ar) || !on(bc, br)) continue;
                    if (has(mc, mr, COLOR) && !cell(mc, mr).wired && has(ac, ar, COLOR) &&
                        has(bc, br, COLOR)) {
                        CheckSquare(GetSquare(mr, mc), COLOR, true);
                        CheckSquare(GetSquare(ar, ac), COLOR, false);
                        CheckSquare(GetSquare(br, bc), COLOR, false);
                        if (nextMoveItems.size() == 3) return true;
                    }
                    // Drops items left by an incomplete match, so the next pattern's count of 3
                    // starts from zero.
                    nextMoveItems.clear();
                }
                // Pattern 13: the gap between two, filled from the side.
                std::array<Offset, 3> got{};
                int n = 0, v = 0, h = 0;
                for (std::size_t i = 0; i < kAround.size(); ++i) {
                    const Offset o = kAround[i];
                    if (!has(c + o.dc, r + o.dr, COLOR)) continue;
                    if (n < 3) got[static_cast<std::size_t>(n)] = {c + o.dc, r + o.dr};
                    ++n;
                    (i < 2 ? v : h) += 1;
                }
                if (n != 3) continue;
                // The neighbour alone on its axis is the one to move. Vertical ones are gathered
                // first, so for below, above and left, v is 2, h is 1 and the mover is got[2], the
                // left one. For below, left and right it is got[0].
                const Offset* mover = v > h ? &got[2] : h > v ? &got[0] : nullptr;
                if (!mover || cell(mover->dc, mover->dr).wired) continue;
                // The items can be dereferenced unchecked: has() matched a colour of 0 or more,
                // which only a cell with an item holds, and nothing suspends between snapshot and
                // here.
                for (Offset g : got)
                    nextMoveItems.emplace_back(GetSquare(g.dr, g.dc)->item.get());
                return true;
            }
    // Reached only when no colour has a line move anywhere.
    return FindBombMove();
}

bool AI::FindBombMove() {
    // A colour bomb beside a piece it can be swapped with is a move, a reshuffle would throw it away.
    LevelManager* l = LevelManager::THIS;
    const auto move = l ? board::FindBombMove(ReadBoard(*l)) : std::nullopt;
    if (!move) return false;
    for (const board::At& at : *move)
        if (Square* s = l->GetSquare(at.col, at.row); s && s->item) nextMoveItems.emplace_back(s->item.get());
    return nextMoveItems.size() == 2;
}

// The routine owns its copy of the list, since a later scan may clear nextMoveItems during its
// wait.
void AI::showTip(std::vector<Ref<Item>> items) {
    StartRoutine(showTipCor(std::move(items)));
}

Routine AI::showTipCor(std::vector<Ref<Item>> items) {
    gotTip = true;
    corCount += 1;
    // Only one tip runs at a time: a second call raises the count to 2, puts it back to 1 and
    // leaves the first running.
    if (corCount > 1) {
        corCount -= 1;
        co_return;
    }
    LevelManager* l = LevelManager::THIS;
    if (!l || (l->DragBlocked() && !allowShowTip)) {
        corCount -= 1;
        co_return;
    }
    tipID = l->moveID;
    co_await WaitSeconds(1);
    // The manager is read again because it may have changed or gone during the wait.
    l = LevelManager::THIS;
    if (!l || (l->DragBlocked() && !allowShowTip && l->moveID != tipID)) {
        corCount -= 1;
        co_return;
    }
    // One item lost during the wait cancels the whole tip, before any of them is animated.
    for (const Ref<Item>& it : items)
        if (!it) {
            corCount -= 1;
            co_return;
        }
    for (const Ref<Item>& it : items)
        if (it->anim) it->anim->SetTrigger("tip");
    co_await NextFrame();
    // The new search waits a second before it can show a tip, by which time corCount has dropped
    // again.
    StartSearch();
    corCount -= 1;
}

} // namespace mb

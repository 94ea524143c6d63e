/*
 * Runs two routines that feed each other: a search scans the board for a move and hands its items
 * to a tip, and the tip makes them pulse and starts the next search. A search that finds no move
 * reports it to the level controller, and one that ends its pass with dragging blocked stops until
 * StartSearch is called again. corCount lets one tip through at a time.
 */
#include "flow/AI.h"

#include "board/Hint.h"
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

namespace mb {

AI* AI::THIS = nullptr;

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

void AI::OnDestroy() {
    // An instance that has since taken over THIS must stay registered.
    if (THIS == this) THIS = nullptr;
}

void AI::StartSearch() {
    if (isActiveAndEnabled()) StartRoutine(CheckPossibleCombines());
}

// Stopped tips never reach their own decrement, so the count is cleared by hand. Left at 1, it
// would rise to 2 in the next tip, which would then leave without pulsing or searching on.
void AI::Restart() {
    StopAllRoutines();
    corCount = 0;
    gotTip = false;
    StartSearch();
}

Square* AI::GetSquare(int row, int col) const {
    return LevelManager::THIS ? LevelManager::THIS->GetSquare(col, row, false) : nullptr;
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
                co_return;
            }
            // gotTip is set when a tip starts, perhaps by an overlapping search, and holds the
            // report back.
            if (!l.DragBlocked() && !gotTip) l.NoMatches();
        }
        co_await EndOfFrame();
        if (!LevelManager::THIS || LevelManager::THIS->DragBlocked()) co_return;
    }
}

void AI::TakeSnapshot() {
    LevelManager& l = *LevelManager::THIS;
    pictureCount_ = 0;
    bool pictures = false;
    snapshot_.Reset(maxCol, maxRow);
    for (int r = 0; r < maxRow; ++r)
        for (int c = 0; c < maxCol; ++c) {
            Square* s = l.GetSquare(c, r);
            Item* it = s ? s->item.get() : nullptr;
            board::Cell& cell = snapshot_.at(c, r);
            cell.exists = s != nullptr;
            cell.type = s ? s->type : SquareTypes::NONE;
            cell.hasPiece = it != nullptr;
            if (it) cell.piece.color = it->color();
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

// The list is emptied first, so a refused size leaves no items of an earlier scan. Lines are tried
// before colour bombs.
bool AI::Scan() {
    nextMoveItems.clear();
    if (!LevelManager::THIS || maxRow < 1 || maxCol < 1 || maxRow > kMaxBoardSide || maxCol > kMaxBoardSide)
        return false;
    TakeSnapshot();
    if (const auto hint = board::FindHint(snapshot_, pictureCount_)) {
        for (board::At a : *hint)
            nextMoveItems.emplace_back(GetSquare(a.row, a.col)->item.get());
        return true;
    }
    return FindBombMove();
}

bool AI::FindBombMove() {
    // A colour bomb beside a piece it can be swapped with is a move, a reshuffle would throw it away.
    LevelManager* l = LevelManager::THIS;
    const auto move = l ? board::FindBombMove(ReadBoard(*l)) : std::nullopt;
    if (!move) return false;
    for (const board::At& at : *move)
        if (Square* s = l->GetSquare(at.col, at.row); s && s->item) nextMoveItems.emplace_back(s->item.get());
    // A square or item missing here leaves fewer than two entries, which is no move.
    return nextMoveItems.size() == 2;
}

// Takes its own list, as a later scan clears nextMoveItems while the tip still waits.
void AI::showTip(std::vector<Ref<Item>> items) {
    StartRoutine(showTipCor(std::move(items)));
}

Routine AI::showTipCor(std::vector<Ref<Item>> items) {
    gotTip = true;
    corCount += 1;
    // Of overlapping searches, the second tip counts 2, drops back to 1 and ends its chain here.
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
    l = LevelManager::THIS;
    if (!l || (l->DragBlocked() && !allowShowTip && l->moveID != tipID)) {
        corCount -= 1;
        co_return;
    }
    // Items can vanish during the wait. All are checked before the first pulses, so a line never
    // pulses in part.
    for (const Ref<Item>& it : items)
        if (!it) {
            corCount -= 1;
            co_return;
        }
    for (const Ref<Item>& it : items)
        if (it->anim) it->anim->SetTrigger("tip");
    co_await NextFrame();
    // The new search waits one second and its tip another, which gives the pulse about every two
    // seconds.
    StartSearch();
    corCount -= 1;
}

} // namespace mb

// Filling a new board, the reshuffle of a board without a possible move, and the re-colouring that
// keeps new items from arriving already lined up.
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "match/Recolour.h"
#include "platform/Engine.h"

namespace mb {

void LevelManager::GenerateItemsForLevel() {
    ReGenLevel();
}

void LevelManager::NoMatches() {
    StartRoutine(NoMatchesCor());
}

Routine LevelManager::NoMatchesCor() {
    if (gameStatus() != GameState::Playing) co_return;
    // Asked for mid-move (the developer key), the reshuffle waits for the move's cascade: new
    // items put into a grid that cascade still owns would leave squares and items out of step.
    while (!IsBoardStill())
        co_await NextPhysicsStep();
    if (gameStatus() != GameState::Playing) co_return;
    // A board whose reshuffles keep giving no move (a few cells, many colours) would reshuffle for
    // ever: after a few in a row the level ends instead.
    if (moveID != reshuffleMoveID) {
        reshuffleMoveID = moveID;
        fruitlessReshuffles = 0;
    }
    if (++fruitlessReshuffles > kMaxFruitlessReshuffles) {
        EndUnplayableLevel("no move after " + std::to_string(kMaxFruitlessReshuffles) + " reshuffles");
        co_return;
    }
    PlaySound("noMatch");
    if (Level)
        if (Object* canvas = Level->Find("Canvas"))
            if (Object* banner = canvas->Find("NoMoreMatches")) banner->SetActive(true);
    gameStatus(GameState::RegenLevel);
    co_await WaitSeconds(1);
    ReGenLevel();
}

void LevelManager::ReGenLevel() {
    DragBlocked(true);
    if (gameStatus() != GameState::Playing) DestroyItems(gameStatus() == GameState::RegenLevel);
    StartRoutine(RegenMatches(false));
}

Routine LevelManager::RegenMatches(bool onlyFallingItems) {
    if (gameStatus() == GameState::RegenLevel) co_await WaitSeconds(0.5);
    if (!onlyFallingItems) GenerateNewItems(false);
    co_await NextPhysicsStep();
    // Only this re-colouring reads lines as new items alone: the mode is set and cleared within
    // the frame. Held across the waits, as it once was, a cascade running at the same time took
    // its last look with it and left a resting line on the board, and a swap then was measured
    // on new items only.
    onlyFalling = onlyFallingItems;
    // Re-colour every line away: the first member must change, the others avoid a shifted colour.
    // A level of one or two colours may never get rid of its lines; give up after many rounds
    // rather than freeze the frame.
    constexpr int kMaxRounds = 1000;
    int rounds = 0;
    for (auto plan = match::RecolourPlan(ReadBoard(*this), onlyFalling); !plan.empty();
         plan = match::RecolourPlan(ReadBoard(*this), onlyFalling)) {
        if (++rounds > kMaxRounds) {
            engine().log().Write("Lines are left on the board: " + std::to_string(colorLimit) +
                                 " colours cannot avoid them");
            break;
        }
        for (const match::Recolour& r : plan)
            if (Item* m = GetSquare(r.at.col, r.at.row)->item.get()) m->GenColor(r.except, false);
    }
    onlyFalling = false;
    co_await NextPhysicsStep();
    SetPreBoosts();
    if (!onlyFallingItems) DragBlocked(false);
    if (gameStatus() == GameState::RegenLevel) gameStatus(GameState::Playing);
}

} // namespace mb

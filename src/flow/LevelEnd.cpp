// The end of a play: what stops when a level is won, lost or left, so that nothing of one play
// reaches the next; the pause menu's way back; and what a popup over the level holds still.
#include "flow/AnimationManager.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "profile/Store.h"

namespace mb {

bool LevelManager::LevelHasEnded() const {
    switch (gameStatus()) {
    case GameState::PreWinAnimations:
    case GameState::Win:
    case GameState::PreFailed:
    case GameState::GameOver:
    case GameState::Map:
        return true;
    default:
        return false;
    }
}

void LevelManager::ResumeFromPause() {
    if (gameStatus() != GameState::Pause && gameStatus() != GameState::WaitAfterClose) return;
    // A reshuffle paused has no entry of its own that starts the clock again.
    engine().time().timeScale = 1;
    gameStatus(pausedFrom);
}

bool LevelManager::BoardShielded() const {
    return AnimationManager::TopPopup(engine()) != nullptr;
}

bool LevelManager::ClockHeld() const {
    // The continue offer, on its way out after a continue, gives the time back at once.
    for (const AnimationManager* am : engine().All<AnimationManager>())
        if (am->gameObject().activeInHierarchy() && am->IsPopup() && am->popupName() != "PreFailed")
            return true;
    // The store's confirmation card stands for the gem shop it came from.
    Store* store = Store::Of(engine());
    return store && store->awaitingConfirmation();
}

void LevelManager::ReleaseDrags() {
    for (Item* item : engine().All<Item>())
        if (item->dragThis) {
            item->dragThis = false;
            item->switchDirection = {};
        }
}

void LevelManager::DismissPauseMenu() {
    if (Object* menu = FindPopup("MenuPause"); menu && menu->activeSelf())
        if (auto* am = menu->GetComponent<AnimationManager>()) am->Dismiss();
}

void LevelManager::EndLevelSequences() {
    StopRoutine(preWinSequence);
    StopRoutine(levelClock);
    for (const char* label : {"CompleteLabel", "PreCompleteBanner"})
        if (Object* o = FindInLevelCanvas(label)) o->SetActive(false);
    // The continue offer belongs to the play that ran out; its banner's end would decide the
    // next one.
    if (Object* offer = FindPopup("PreFailed"); offer && offer->activeSelf()) offer->SetActive(false);
}

void LevelManager::LeaveLevel() {
    EndLevelSequences();
    // The cascade, the flights and the reshuffle of the board being left stop with it, and so
    // does what they hold: the input lock, the flying flag, the items queued for removal.
    StopAllRoutines();
    for (auto& slot : itemExplPool)
        if (slot)
            if (auto* sr = slot->GetComponent<SpriteRenderer>()) sr->enabled = false;
    DragBlocked(false);
    ingredientFly = false;
    destroyAnyway.clear();
    engine().time().timeScale = 1;
}

} // namespace mb

// The level controller's links to other subsystems. Each is a direct call into the subsystem
// that owns the behaviour; a subsystem that has not landed yet has an empty link here, which its
// own change fills in.
#include "ads_audio/MusicBase.h"
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "platform/Engine.h"
#include "profile/InitScript.h"

namespace mb {

void LevelManager::PlayMusic(int track) {
    if (MusicBase::Instance) MusicBase::Instance->PlayTrack(track);
}

void LevelManager::OnStateEntered(GameState) {}
void LevelManager::AfterMapEntered() {}
void LevelManager::OnPlayingEntered() {}
void LevelManager::ShowAdsOnLevelEnd() {}
void LevelManager::OnLevelScreenEntered() {
    if (InitScript::Instance) InitScript::DateOfExit = InitScript::Instance->NowText();
}
void LevelManager::GenerateItemsForLevel() {}

// The match engine (items and the cascade). Until it lands these act on the items directly, as
// a board on which nothing falls and no line forms.
void LevelManager::ChangeItemType(Item& item, ItemsTypes kind) {
    item.NextType(kind);
    if (kind == ItemsTypes::BOMB) item.color(kBombColor);
    item.ShowPictureOf(kind);
    item.currentType = kind;
    item.NextType(ItemsTypes::NONE);
}

void LevelManager::DestroyItemQuietly(Item& item) {
    if (item.destroying) return;
    item.destroying = true;
    Ref<Square> square = item.square;
    if (square && square->item.get() == &item) square->item = nullptr;
    CheckCollectedTarget(&item.gameObject());
    if (square) square->DestroyBlock();
    engine().Destroy(&item.gameObject());
}

void LevelManager::StartCascade() {
    DragBlocked(false);
}

namespace {
Routine CascadeAfter(LevelManager& lm, double seconds) {
    co_await WaitSeconds(seconds);
    lm.StartCascade();
}
} // namespace

void LevelManager::StartBoostCascade() {
    StartRoutine(CascadeAfter(*this, 0.2));
}

bool LevelManager::BoardHasMatches() {
    return false;
}

void LevelManager::RecolorItem(Item& item) {
    item.SetColor(engine().random().Range(0, colorLimit > 0 ? colorLimit : 1));
}

} // namespace mb

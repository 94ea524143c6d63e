// The level controller's links to other subsystems. Each is a direct call into the subsystem
// that owns the behaviour; a subsystem that has not landed yet has an empty link here, which its
// own change fills in.
#include "ads_audio/MusicBase.h"
#include "flow/AnimationManager.h"
#include "flow/BoostIcon.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "profile/InitScript.h"

namespace mb {

void LevelManager::PlayMusic(int track) {
    if (MusicBase::Instance) MusicBase::Instance->PlayTrack(track);
}

void LevelManager::StartPreWinAnimations() {}
void LevelManager::OnLevelScreenEntered() {
    if (InitScript::Instance) InitScript::DateOfExit = InitScript::Instance->NowText();
}
void LevelManager::StartLevelClock() {}
void LevelManager::InitTargets() {}

// The boost buttons of the pre-play popup (level flow).
void BoostIcon::ActivateBoost() {}
void BoostIcon::InitBoost() {}

// The continue offer's buttons and banner events on its popup (level flow).
void AnimationManager::BuyFailed(Object&) {}
void AnimationManager::GoOnFailed() {}
void AnimationManager::GiveUp() {}
void AnimationManager::WaitForGiveUp() {}

} // namespace mb

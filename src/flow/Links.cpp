// The level controller's links to other subsystems. Each is a direct call into the subsystem
// that owns the behaviour; a subsystem that has not landed yet has an empty link here, which its
// own change fills in.
#include "ads_audio/MusicBase.h"
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "profile/InitScript.h"

namespace mb {

void LevelManager::PlayMusic(int track) {
    if (MusicBase::Instance) MusicBase::Instance->PlayTrack(track);
}

void LevelManager::OnLevelScreenEntered() {
    if (InitScript::Instance) InitScript::DateOfExit = InitScript::Instance->NowText();
}

} // namespace mb

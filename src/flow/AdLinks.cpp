// The level controller's links into ads and rating: every state change reaches the profile's ad
// rules, a finished level offers an interstitial, and the map may ask for a rating.
#include "flow/LevelManager.h"
#include "platform/Engine.h"
#include "profile/InitScript.h"

namespace mb {

void LevelManager::OnStateEntered(GameState state) {
    if (InitScript::Instance) InitScript::Instance->CheckAdsEvents(state);
}

void LevelManager::ShowAdsOnLevelEnd() {
    if (InitScript::Instance) InitScript::Instance->ShowAds(false);
}

void LevelManager::AfterMapEntered() {
    InitScript* profile = InitScript::Instance;
    if (!profile) return;
    if (passLevelCounter > 0 && profile->ShowRateEvery > 0 &&
        passLevelCounter % profile->ShowRateEvery == 0 && engine().settings().GetInt("Rated", 0) == 0)
        profile->ShowRate();
}

} // namespace mb

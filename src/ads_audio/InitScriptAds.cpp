// The profile's ad and rating operations: an interstitial at every level end, the per-state ad
// rules (data only), the rating popup and the reward of a rewarded ad.
#include "ads_audio/AdmobAdsManager.h"
#include "platform/Engine.h"
#include "profile/InitScript.h"

#include <algorithm>

namespace mb {

void InitScript::CheckAdsEvents(GameState state) {
    // A rule for this state is selected and names an ad, but the rules show nothing in this game.
    auto selected =
        std::ranges::count_if(adsEvents, [state](const AdEvents& e) { return e.gameEvent == state; });
    (void)selected;
}

void InitScript::ShowAds(bool /*chartboost*/) {
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance(engine())) ads->ShowInterstitial();
}

void InitScript::ShowVideo() {}

void InitScript::ShowRate() {
    if (rate)
        rate->SetActive(true);
    else
        engine().log().Write("The rating popup is not in the scene");
}

bool InitScript::GetRewardedVideoAdsReady() {
    return false;
}

void InitScript::ShowRewardedAds() {}

void InitScript::initAdmob() {
    engine().log().Write("admob inited -------------");
}

} // namespace mb

// The profile's ad and rating operations: an interstitial at every level end, the per-state ad
// rules (data only), the rating popup and the reward of a rewarded ad.
#include "ads_audio/AdmobAdsManager.h"
#include "platform/Engine.h"
#include "profile/InitScript.h"
#include "profile/RewardIcon.h"

#include <algorithm>

namespace mb {

void InitScript::CheckAdsEvents(GameState state) {
    // A rule for this state is selected and names an ad, but the rules show nothing in this game.
    auto selected = std::count_if(adsEvents.begin(), adsEvents.end(),
                                  [state](const AdEvents& e) { return e.gameEvent == state; });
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

// The reward step a rewarded-video source calls when the video has been watched; no part of this
// game calls it, since it offers no rewarded videos.
void InitScript::CheckRewardedAds() {
    Object* global = engine().FindRoot("CanvasGlobal");
    Object* reward = global ? global->Find("Reward") : nullptr;
    RewardIcon* icon = reward ? reward->GetComponentInChildren<RewardIcon>(true) : nullptr;
    auto close = [global](const char* name) {
        if (Object* p = global ? global->Find(name) : nullptr) p->SetActive(false);
    };
    auto showReward = [&](int picture) {
        if (icon) icon->SetIconSprite(picture);
        if (reward) reward->SetActive(true);
    };
    switch (currentReward) {
    case RewardedAdsType::GetLifes:
        showReward(1);
        RestoreLifes();
        close("LiveShop");
        break;
    case RewardedAdsType::GetGems:
        showReward(0);
        AddGems(rewardedGems);
        close("GemsShop");
        break;
    case RewardedAdsType::GetGoOn:
        if (Object* p = global ? global->Find("PreFailed") : nullptr)
            if (auto* offer = p->GetComponent<ContinueOffer>()) offer->GoOnFailed();
        break;
    }
}

bool InitScript::GetRewardedVideoAdsReady() {
    return false;
}

void InitScript::ShowRewardedAds() {}

void InitScript::initAdmob() {
    engine().log().Write("admob inited -------------");
}

} // namespace mb

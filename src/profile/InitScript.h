// The player's profile: lives, gems, boost stock, stars per level and the sound and music
// switches, kept in the stored settings and written the moment they change. It also receives the
// level chosen on the map and carries the ad and rating operations (profile/InitScriptAds.cpp).
#pragma once

#include "platform/Behaviour.h"
#include "shared/Vocabulary.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mb {

class Engine;
struct LevelReachedEventArgs;

// One ad rule: the state on whose entry it applies, the ad it names and its interval in levels.
// The rules are carried as data; no ad is shown by them.
struct AdEvents {
    GameState gameEvent = GameState::Map;
    AdType adType = AdType::AdmobInterstitial;
    int everyLevel = 0;
};

// The continue offer a rewarded "go on" video continues (the level flow's PreFailed popup).
class ContinueOffer {
public:
    virtual ~ContinueOffer() = default;
    // Adds the extra moves or seconds and plays on.
    virtual void GoOnFailed() = 0;
};

class InitScript : public Behaviour {
public:
    // --- class-wide state
    static InitScript* Instance;
    // Loads the level just chosen into the level controller: the controller sets it while it
    // lives (the level flow stands above the profile, which does not know it).
    static std::function<void()> loadChosenLevel;
    static int openLevel;
    static float RestLifeTimer;
    static std::string DateOfExit;
    static int Gems;
    static int waitedPurchaseGems;
    // The current lives, unclamped and unstored.
    static int lifes() { return Lifes; }
    static void lifes(int v) { Lifes = v; }

    // --- per-object fields (the scene may override the public ones)
    RewardedAdsType currentReward = RewardedAdsType::GetLifes;
    int CapOfLife = 5;
    float TotalTimeForRestLifeHours = 0;
    float TotalTimeForRestLifeMin = 15;
    float TotalTimeForRestLifeSec = 60;
    int FirstGems = 20;
    std::vector<AdEvents> adsEvents;
    int ShowRateEvery = 0;
    std::string RateURL;
    int rewardedGems = 5;
    bool losingLifeEveryGame = false;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // --- lives
    void AddLife(int count);
    int GetLife();
    void SpendLife(int count);
    void RestoreLifes();
    // --- gems
    void AddGems(int count);
    void SpendGems(int count);
    void PurchaseSucceded();
    // --- boosts (stored under the name of the boost type; None has no key)
    void BuyBoost(BoostType boostType, int price, int count);
    void SpendBoost(BoostType boostType);
    int BoostStock(BoostType boostType) const;
    // --- stars and best scores
    void SaveLevelStarsCount(int level, int starsCount);
    // "Level.{0:000}.StarsCount": Level.007.StarsCount, Level.1234.StarsCount.
    static std::string GetLevelKey(int number);
    // "Score" + the level number without leading zeros: Score7.
    static std::string ScoreKey(int number);
    // --- level choice (a handler of the map's LevelSelected)
    void OnLevelClicked(const LevelReachedEventArgs& args);
    // Stores the level as the one to play and opens its pre-play popup "MenuPlay".
    void ChooseLevel(int number);
    // The current local date-time as stored in "DateOfExit".
    std::string NowText() const;
    // The life refill period in seconds, from the three parts above.
    float RefillPeriod() const;

    // --- ads and rating (profile/InitScriptAds.cpp)
    void CheckAdsEvents(GameState state);
    void ShowAds(bool chartboost);
    void ShowVideo();
    void ShowRate();
    void CheckRewardedAds();
    bool GetRewardedVideoAdsReady();
    void ShowRewardedAds();
    void initAdmob();
    // The rating popup the scene built for ShowRate.
    void SetRatePopup(Object* popup) { rate = popup; }

private:
    static int Lifes;
    Object* rate = nullptr; // the rating popup (scene)
    // Lives, the life countdown and the moment of exit; the countdown is kept when it is 0
    // unless `timerAlways`.
    void SaveOnTheWayOut(bool timerAlways);
    // Start-up: the stored values just read, each brought into its range (StoredProfile.h), with a
    // log line for each one changed and the store corrected.
    void BringStoredValuesIntoRange();
};

} // namespace mb

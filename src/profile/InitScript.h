// The player's profile: lives, gems, boost stock, stars per level and the sound and music
// switches, kept in the stored settings and written the moment they change.
#pragma once

#include "board/GameEnums.h"
#include "platform/Behaviour.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mb {

struct LevelReachedEventArgs;

// One rule of when an ad is shown (the ads issue fills these in).
struct AdEvents {
    GameState gameEvent = GameState::Map;
    AdType adType = AdType::AdmobInterstitial;
    int everyLevel = 1;
    int calls = 0;
};

class InitScript : public Behaviour {
public:
    // --- class-wide state
    static InitScript* Instance;
    static int openLevel;
    static float RestLifeTimer;
    static std::string DateOfExit;
    static int Gems;
    static int waitedPurchaseGems;
    static int lifes() { return Lifes; }
    static void lifes(int v) { Lifes = v; }

    // --- per-object fields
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
    // --- boosts
    void BuyBoost(BoostType boostType, int price, int count);
    void SpendBoost(BoostType boostType);
    int BoostStock(BoostType boostType) const;
    // --- stars
    void SaveLevelStarsCount(int level, int starsCount);
    static std::string GetLevelKey(int number);
    static std::string ScoreKey(int number);
    // --- level choice (the map's LevelSelected)
    void OnLevelClicked(const LevelReachedEventArgs& args);
    // The moment of exit as the local date-time text.
    std::string NowText() const;

private:
    static int Lifes;
    void SaveOnTheWayOut(bool timerAlways);
};

} // namespace mb

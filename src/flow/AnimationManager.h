// The controller on every popup. It picks its behaviour by its own object's name: what happens
// when the popup is shown, when its opening animation reports the end, when it is closed, and
// what its buttons do.
#pragma once

#include "platform/Behaviour.h"
#include "profile/BoostShop.h"
#include "shared/Vocabulary.h"

#include <string>
#include <string_view>

namespace mb {

class Engine;

class AnimationManager : public Behaviour, public BoostBuyer {
public:
    // Play the opening swish when the popup is shown.
    bool PlayOnEnable = true;
    // A bare panel that shrinks away where the popup was, so a closed popup leaves with some
    // motion while the popup itself is hidden at once (scene value; may be none).
    Object* closingCard = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // --- animation events
    void OnFinished();
    void WaitForGiveUp(); // the continue offer's banner reached the player's decision

    // --- buttons
    void CloseMenu();
    void Play();
    void Next();
    void Retry();
    void BackToMap();
    void PlayTutorial();
    void Info();
    void ShowInfo();
    void PlaySoundButton();
    void SwishSound();
    void BuyGems();
    void Buy(Object& pack);
    void BuyLifeShop();
    void BuyLife(Object& button);
    void BuyBoost(BoostType boostType, int price, int count) override;
    void BuyFailed(Object& button);
    void GoOnFailed();
    void GiveUp();
    void ShowAds();
    void GoRate();
    void SoundOff(Object& Off);
    void MusicOff(Object& Off);

    const std::string& popupName() const { return gameObject().name; }

    // Popups that close when the Escape/back key is released.
    static bool ClosesOnBackKey(std::string_view popup);
    // The level screen's self-hiding labels and the lesson's card share this controller but are
    // no popups: they wait for nobody and cover nothing.
    bool IsPopup() const;
    // The popup drawn over every other one that is showing; none when no popup shows.
    static AnimationManager* TopPopup(const Engine& engine);
    // The Escape/back key was released: the top popup takes it, closing when it closes on the key
    // and ignoring it otherwise. False when no popup shows, so the screen below has the key.
    static bool TakeBackKey(Engine& engine);
    // Closes the popup without a click, for a popup the game itself sends away.
    void Dismiss();

private:
    static AnimationManager* FindTopPopup(const Engine& engine);
    Routine ShowStars(int count);
    Routine CountScore(int score);
    void ShowSwitchMarks();
    void FillGemsShop();
    void ShowResultMarks();
    void PlayClosingCard();
    void ShowLevelEndAd();
    bool PopupIsNamed(std::string_view name) const { return popupName() == name; }

    // The win's interstitial waits for the result popup's stars (or for the popup to close).
    bool adPending_ = false;
};

} // namespace mb

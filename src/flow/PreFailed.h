// The continue offer shown when the limit runs out: its price, the goal and first-star marks,
// and the banner animation that stops where the player decides between buying more moves (or
// seconds) for gems and giving up. The end of the banner is reported to the popup's controller.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Render.h"
#include "profile/InitScript.h"

#include <array>
#include <string>

namespace mb {

class LevelManager;

class PreFailed : public Behaviour, public ContinueOffer {
public:
    // The buy button's picture: moves levels first, timed levels second.
    std::array<Sprite, 2> buySprites;

    void OnEnable() override;

    // The buy button: spends the price shown in its "Price" text and continues, or opens the
    // gem shop when the gems do not reach it.
    void BuyFailed(Object& button);
    // Adds the extra moves or seconds and plays on.
    void GoOnFailed() override;
    // Lets the banner run on to its end (where the level is lost).
    void GiveUp();
    // Event of the banner (through the popup's controller): it stops here until the player decides.
    void WaitForGiveUp();
    // The banner is stopped at the decision point.
    bool IsWaitingForPlayer();
    // What the offer gives, as the popup says it: "+5 moves", "+30 seconds".
    static std::string OfferText(const LevelManager& lm);

private:
    void SetBannerSpeed(float speed);
    bool decided_ = false;
};

} // namespace mb

/*
 * Runs the offer to continue a failed level, built around one banner animation. Enabling the popup
 * fills in price, offer and goal marks and starts the banner; `WaitForGiveUp` then freezes it at
 * speed 0, and that frozen state is what allows a purchase. Buying or giving up sets `decided_`
 * and lets the banner run on. The `AnimationManager` methods at the end pass calls to the
 * `PreFailed` on the same object.
 */
#include "flow/PreFailed.h"

#include "flow/AnimationManager.h"
#include "flow/LevelManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"

#include <charconv>

namespace mb {

namespace {
constexpr const char* kBanner = "bannerFailed";

void Show(Object& root, const char* path, bool show) {
    if (Object* o = root.Find(path)) o->SetActive(show);
}
} // namespace

void PreFailed::OnEnable() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    Object& popup = gameObject();
    if (Object* price = popup.Find("Buy/Price"))
        if (auto* text = price->GetComponent<Text>()) text->text = std::to_string(lm->FailedCost);
    if (Object* offer = popup.Find("Buy/Offer"))
        if (auto* text = offer->GetComponent<Text>()) text->text = OfferText(*lm);
    if (Object* buy = popup.Find("Buy")) {
        if (auto* img = buy->GetComponent<Image>())
            img->sprite = buySprites[lm->limitType == LIMIT::MOVES ? 0 : 1];
    }
    bool firstStar = LevelManager::Score >= lm->star1;
    // `IsTargetMet` is never true for a score goal, so there the first star stands in for it.
    bool goal = lm->target == Target::SCORE ? firstStar : lm->IsTargetMet();
    Show(popup, "Banner/Targets/TargetCheck1", goal);
    Show(popup, "Banner/Targets/TargetUnCheck1", !goal);
    Show(popup, "Banner/Targets/TargetCheck2", firstStar);
    Show(popup, "Banner/Targets/TargetUnCheck2", !firstStar);
    // Reset before the banner plays, since a choice from an earlier showing would keep
    // `WaitForGiveUp` from stopping it.
    decided_ = false;
    if (auto* anim = popup.GetComponent<LegacyAnimation>()) {
        // An earlier showing may have left the speed at 0.
        if (auto* state = (*anim)[kBanner]) state->speed = 1;
        anim->Play(kBanner);
    }
}

std::string PreFailed::OfferText(const LevelManager& lm) {
    if (lm.limitType == LIMIT::MOVES) {
        int n = lm.ExtraFailedMoves;
        return "+" + std::to_string(n) + (n == 1 ? " move" : " moves");
    }
    int n = lm.ExtraFailedSecs;
    return "+" + std::to_string(n) + (n == 1 ? " second" : " seconds");
}

void PreFailed::SetBannerSpeed(float speed) {
    if (auto* anim = gameObject().GetComponent<LegacyAnimation>())
        if (auto* state = (*anim)[kBanner]) state->speed = speed;
}

// Waiting means the banner clip is playing but held at speed 0; a running or finished banner does
// not count.
bool PreFailed::IsWaitingForPlayer() {
    auto* anim = gameObject().GetComponent<LegacyAnimation>();
    auto* state = anim ? (*anim)[kBanner] : nullptr;
    return state && anim->IsPlaying(kBanner) && state->speed == 0;
}

// Does nothing once the player has chosen, so the banner is not frozen again on its way out.
void PreFailed::WaitForGiveUp() {
    if (!decided_) SetBannerSpeed(0);
}

// Charges the price written on the button, and only while the level is in the PreFailed state and
// the banner is held.
void PreFailed::BuyFailed(Object& button) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm || lm->gameStatus() != GameState::PreFailed || !IsWaitingForPlayer()) return;
    int price = 0;
    Object* priceObj = button.Find("Price");
    Text* text = priceObj ? priceObj->GetComponent<Text>() : nullptr;
    if (!text) return;
    const std::string& s = text->text;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), price);
    // The whole text must be a number: "12" passes, while "12x" stops early and an empty text
    // fails to parse. Nothing is charged then.
    if (ec != std::errc() || end != s.data() + s.size()) {
        engine().log().Write("PreFailed: the price \"" + s + "\" is not a number");
        return;
    }
    // Holding exactly the price is enough. With fewer gems the shop opens and the offer stays
    // undecided.
    if (InitScript::Gems >= price) {
        if (InitScript::Instance) InitScript::Instance->SpendGems(price);
        if (auto* b = button.GetComponent<Button>()) b->interactable = false;
        GoOnFailed();
    } else {
        lm->ShowPopup("GemsShop");
    }
}

void PreFailed::GoOnFailed() {
    LevelManager* lm = LevelManager::THIS;
    // Only the offer being shown can be taken up, and only once (the button and a rewarded
    // video both lead here).
    if (!lm || lm->gameStatus() != GameState::PreFailed) return;
    decided_ = true;
    // The extra moves or seconds are added before the state changes, so play resumes with the
    // raised limit. With 0 moves left and 5 extra, it resumes with 5.
    lm->Limit += lm->limitType == LIMIT::MOVES ? lm->ExtraFailedMoves : lm->ExtraFailedSecs;
    SetBannerSpeed(1);
    lm->gameStatus(GameState::Playing);
}

// Only lets the banner continue; the game state is not changed here.
void PreFailed::GiveUp() {
    decided_ = true;
    SetBannerSpeed(1);
}

// The popup's controller answers its buttons and the banner's event; the offer itself acts.
void AnimationManager::BuyFailed(Object& button) {
    if (auto* offer = gameObject().GetComponent<PreFailed>()) offer->BuyFailed(button);
}

void AnimationManager::GoOnFailed() {
    if (auto* offer = gameObject().GetComponent<PreFailed>()) offer->GoOnFailed();
}

void AnimationManager::GiveUp() {
    if (auto* offer = gameObject().GetComponent<PreFailed>()) offer->GiveUp();
}

void AnimationManager::WaitForGiveUp() {
    if (auto* offer = gameObject().GetComponent<PreFailed>()) offer->WaitForGiveUp();
}

} // namespace mb

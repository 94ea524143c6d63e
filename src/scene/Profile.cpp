// The profile object with its scene values, the ads manager, the rating popup, and the labels
// the profile drives: the life countdown (on the map and in the life shop) and the best score.
#include "ads_audio/AdmobAdsManager.h"
#include "flow/AnimationManager.h"
#include "flow/Counter_.h"
#include "flow/HudIcons.h"
#include "flow/LevelManager.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"
#include "profile/LIFESAddCounter.h"
#include "profile/Offlineleadboard.h"
#include "profile/RewardIcon.h"
#include "scene/GameScene.h"

namespace mb::scene {

namespace {

Text& AddText(Object& o, const std::string& text, int size, Color color = Color::White(),
              Color outline = Color::Rgb(0x1b2a4a)) {
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.outlineColor = outline;
    return t;
}

Object& Picture(Engine& e, Object& parent, const std::string& name, const std::string& sprite, float x,
                float y, float w, float h, float anchorX = 0.5f, float anchorY = 0.5f) {
    Object& o = UiObject(e, parent, name, x, y, w, h, anchorX, anchorY);
    o.AddComponent<Image>().sprite = {sprite};
    return o;
}

Object& PillButton(Engine& e, Object& parent, const std::string& name, const std::string& sprite,
                   const std::string& caption, float x, float y, std::function<void()> onClick) {
    Object& b = Picture(e, parent, name, sprite, x, y, 250, 86);
    b.AddComponent<Button>().onClick = std::move(onClick);
    Object& label = UiObject(e, b, "Text", 0, -4, 230, 70);
    AddText(label, caption, 36);
    return b;
}

// The same pop-in as the other popups: the panel with a small overshoot while the backdrop
// darkens, then the end event.
std::shared_ptr<AnimationClip> OpenClip(float finishAt) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "open";
    Curve pop({{0, 0.2f, 0, 0}, {0.22f, 1.08f, 0, 0}, {0.34f, 1, 0, 0}});
    clip->curves.push_back({"Image", AnimProperty::ScaleX, pop});
    clip->curves.push_back({"Image", AnimProperty::ScaleY, pop});
    clip->curves.push_back({"", AnimProperty::Alpha, Curve::Linear(0, 0, 0.2f, 0.62f)});
    clip->events.push_back({finishAt, "OnFinished"});
    clip->length = finishAt;
    return clip;
}

// "Rate": the rating prompt the map shows every ShowRateEvery levels until the player rates. It
// waits for an answer, so its backdrop covers the whole screen and takes the taps meant for the
// map below.
Object& BuildRatePopup(Engine& e, Object& canvasGlobal) {
    Object& popup = e.CreateObject("Rate", &canvasGlobal);
    popup.AddComponent<Rect>().stretch = true;
    popup.AddComponent<Image>().color = Color::Rgb(0x050a1c, 0.62f);
    auto& am = popup.AddComponent<AnimationManager>();
    auto& anim = popup.AddComponent<LegacyAnimation>();
    anim.unscaledTime = true;
    anim.AddClip(OpenClip(0.4f), "open");
    Object& panel = Picture(e, popup, "Image", "popup_panel", 0, 0, 600, 600);
    Object& ribbon = Picture(e, panel, "Title", "popup_title_ribbon", 0, -290, 520, 130);
    // On one line on the ribbon's band (its middle 400), off the folded tails.
    AddText(UiObject(e, ribbon, "Text", 0, -8, 370, 50), "Enjoying Moonbrook?", 38);
    Picture(e, panel, "Stars", "rate_stars", 0, -130, 420, 92);
    Object& body = UiObject(e, panel, "Text", 0, -20, 500, 130);
    AddText(body, "A few stars from you\nhelp the brook shine brighter.", 32);
    PillButton(e, panel, "RateButton", "button_green", "Rate", 0, 110, [&am] {
        am.GoRate();
        am.CloseMenu();
    });
    PillButton(e, panel, "Later", "button_blue", "Later", 0, 215, [&am] { am.CloseMenu(); });
    return popup;
}

// The lives panel on the map: a heart with the number of lives and the countdown under it, in
// the strip left of the path so that it covers no marker. A tap opens the life shop, which opens
// only while lives are below the cap.
void BuildMapLives(Engine& e, Object& levelsMap, Object* canvasGlobal) {
    Object& hud = e.CreateObject("MapHud", &levelsMap);
    hud.AddComponent<Canvas>().sortingOrder = 1;
    hud.AddComponent<Rect>().stretch = true;
    Object& panel = Picture(e, hud, "LifePanel", "goal_panel", 58, 100, 104, 168, 0, 0);
    Object& heart = Picture(e, panel, "Heart", "icon_life", 0, -28, 86, 86);
    heart.GetComponent<Image>()->raycastTarget = false;
    Object& lifes = UiObject(e, heart, "Lifes", 0, -2, 80, 60);
    AddText(lifes, "", 38);
    lifes.AddComponent<Counter_>();
    LifeCounterLabel(e, panel, 0, 50, 100, 40, 26);
    Object* shop = canvasGlobal ? canvasGlobal->Find("LiveShop") : nullptr;
    AnimationManager* menu = shop ? shop->GetComponent<AnimationManager>() : nullptr;
    panel.AddComponent<Button>().onClick = [menu] {
        if (menu) menu->BuyLifeShop();
    };
}

} // namespace

Object& LifeCounterLabel(Engine& e, Object& parent, float x, float y, float w, float h, int fontSize,
                         float anchorX, float anchorY) {
    Object& o = UiObject(e, parent, "LifeTimer", x, y, w, h, anchorX, anchorY);
    AddText(o, LIFESAddCounter::kFullText, fontSize);
    o.AddComponent<LIFESAddCounter>();
    return o;
}

Object& BestScoreLabel(Engine& e, Object& parent, float x, float y, float anchorX, float anchorY) {
    Object& board = UiObject(e, parent, "Leadboard", x, y, 320, 60, anchorX, anchorY);
    Object& slot = UiObject(e, board, "Slot", 0, 0, 320, 60);
    Object& caption = UiObject(e, slot, "Caption", -70, 0, 180, 50);
    AddText(caption, "Best:", 30).align = Text::Align::Right;
    Object& score = UiObject(e, slot, "Score", 80, 0, 140, 50);
    AddText(score, "", 30).align = Text::Align::Left;
    board.AddComponent<Offlineleadboard>();
    return board;
}

void BuildProfile(Engine& e, LevelManager& lm) {
    Object& o = e.CreateObject("InitScript");
    auto& profile = o.AddComponent<InitScript>();
    // The store page is a placeholder address until the game is published.
    profile.RateURL = "https://moonbrook.example/rate";
    profile.ShowRateEvery = 5;

    Object* canvasGlobal = e.FindRoot("CanvasGlobal");
    if (canvasGlobal) profile.SetRatePopup(&BuildRatePopup(e, *canvasGlobal));

    // Ads: this build has no phone ad network, so the manager runs in test mode and every
    // identifier is a placeholder of the network's form.
    Object& adsObj = e.CreateObject("AdmobAdsManager");
    auto& ads = adsObj.AddComponent<AdmobAdsManager>();
    ads.IsTest = true;
    ads.SetDebug(true);
    ads.Android_AppId = "ca-app-pub-0000000000000000~0000000000";
    ads.Android_Banner = "ca-app-pub-0000000000000000/0000000003";
    ads.Android_Interstitial = "ca-app-pub-0000000000000000/0000000004";
    ads.iOS_AppId = "ca-app-pub-0000000000000000~0000000001";
    ads.iOS_Banner = "ca-app-pub-0000000000000000/0000000005";
    ads.iOS_Interstitial = "ca-app-pub-0000000000000000/0000000006";

    // The life countdown goes where the map and the life shop have not put one.
    auto hasCounter = [](Object* o) {
        return o && !o->GetComponentsInChildren<LIFESAddCounter>(true).empty();
    };
    if (lm.LevelsMap && !hasCounter(lm.LevelsMap)) BuildMapLives(e, *lm.LevelsMap, canvasGlobal);
    if (canvasGlobal)
        if (Object* shop = canvasGlobal->Find("LiveShop"); shop && !hasCounter(shop)) {
            Object* panel = shop->Find("Image");
            LifeCounterLabel(e, panel ? *panel : *shop, 0, -50, 220, 40, 30);
        }
    // The reward popup's picture: gems (0) or lives (1), as the profile's reward step picks it.
    if (canvasGlobal)
        if (Object* icon = canvasGlobal->Find("Reward/Image/Icon");
            icon && !canvasGlobal->Find("Reward")->GetComponentInChildren<RewardIcon>(true)) {
            auto& r = icon->AddComponent<RewardIcon>();
            r.sprites = {{"icon_gem"}, {"icon_life"}};
            r.icon = icon->GetComponent<Image>();
        }
}

} // namespace mb::scene

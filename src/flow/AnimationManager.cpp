#include "flow/AnimationManager.h"

#include "ads_audio/MusicBase.h"
#include "ads_audio/SoundBase.h"
#include "flow/BoostIcon.h"
#include "flow/LevelManager.h"
#include "map/LevelsMap.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/UI.h"
#include "profile/InitScript.h"
#include "profile/ShopText.h"
#include "profile/Store.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace mb {

namespace {

// Seconds between the last star of the win popup and the interstitial.
constexpr double kAdAfterStars = 0.8;

void Show(Object& root, const std::string& path, bool show) {
    if (Object* o = root.Find(path)) o->SetActive(show);
}

Text* TextAt(Object& root, const std::string& path) {
    Object* o = root.Find(path);
    return o ? o->GetComponent<Text>() : nullptr;
}

void PlaySound(const std::string& clip) {
    if (SoundBase::Instance) SoundBase::Instance->Play(clip);
}

// The popup's root under "CanvasGlobal" by name.
Object* GlobalPopup(Engine& e, const std::string& name) {
    Object* global = e.FindRoot("CanvasGlobal");
    return global ? global->Find(name) : nullptr;
}

void ShowGlobalPopup(Engine& e, const std::string& name) {
    if (Object* p = GlobalPopup(e, name))
        p->SetActive(true);
    else
        e.log().Write("Popup \"" + name + "\" is not in the scene");
}

} // namespace

void AnimationManager::Awake() {
    OnMessage("OnFinished", [this] { OnFinished(); });
    OnMessage("WaitForGiveUp", [this] { WaitForGiveUp(); });
}

bool AnimationManager::ClosesOnBackKey(std::string_view popup) {
    for (std::string_view name :
         {"MenuPlay", "Settings", "BoostInfo", "GemsShop", "LiveShop", "BoostShop", "Reward", "LevelRefused"})
        if (popup == name) return true;
    return false;
}

bool AnimationManager::IsPopup() const {
    const std::string& name = popupName();
    // The lesson's card guides a move on the board below it, which plays on.
    return name != "CompleteLabel" && name != "NoMoreMatches" &&
           name.find("gratzWord") == std::string::npos && name != "Lesson";
}

AnimationManager* AnimationManager::TopPopup(const Engine& engine) {
    // Asked every frame, and the answer changes only with the tree's shape (a popup shown,
    // hidden, brought to the top, made or destroyed), so it is kept for the tree's version. The
    // canvases' orders are set as the scene is built. Versions are unique across engines; one
    // kept answer a thread, as engines may run side by side.
    thread_local std::uint64_t keptVersion = 0;
    thread_local AnimationManager* kept = nullptr;
    if (keptVersion == engine.treeVersion()) return kept;
    keptVersion = engine.treeVersion();
    kept = FindTopPopup(engine);
    return kept;
}

AnimationManager* AnimationManager::FindTopPopup(const Engine& engine) {
    // Popups are children of a canvas: the canvas drawn last, then its last child, is on top.
    std::vector<const Canvas*> canvases;
    for (const Canvas* c : engine.All<Canvas>())
        if (c->gameObject().activeInHierarchy()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    for (const Canvas* c : canvases) {
        const Object& root = c->gameObject();
        for (std::size_t i = root.childCount(); i-- > 0;) {
            Object* child = root.child(i);
            if (!child->activeSelf()) continue;
            if (auto* am = child->GetComponent<AnimationManager>(); am && am->IsPopup()) return am;
        }
    }
    return nullptr;
}

bool AnimationManager::TakeBackKey(Engine& engine) {
    AnimationManager* top = TopPopup(engine);
    if (!top) return false;
    if (ClosesOnBackKey(top->popupName())) top->CloseMenu();
    return true;
}

// ---------------------------------------------------------------- shown and hidden

void AnimationManager::OnEnable() {
    Object& self = gameObject();
    SettingsStore& st = engine().settings();
    // A popup opened over another one (the gem shop from a shop that lacks gems) is the one to
    // answer: it comes to the top.
    if (IsPopup()) self.SetAsLastSibling();
    if (PlayOnEnable) PlaySound("swish[0]");
    if (PopupIsNamed("MenuPlay")) {
        for (int i = 1; i <= 3; ++i)
            Show(self, "Image/Star" + std::to_string(i), false);
        int stars = st.GetInt(InitScript::GetLevelKey(st.GetInt("OpenLevel", 0)), 0);
        for (int i = 1; i <= stars && i <= 3; ++i)
            Show(self, "Image/Star" + std::to_string(i), true);
    } else if (PopupIsNamed("PreFailed")) {
        PlaySound("gameOver[0]");
        Show(self, "Video", false);
        if (Object* buy = self.Find("Buy"))
            if (auto* b = buy->GetComponent<Button>()) b->interactable = true;
    } else if (PopupIsNamed("Settings") || PopupIsNamed("MenuPause")) {
        ShowSwitchMarks();
    } else if (PopupIsNamed("GemsShop")) {
        FillGemsShop();
    } else if (PopupIsNamed("MenuComplete")) {
        for (int i = 1; i <= 3; ++i)
            Show(self, "Image/Star" + std::to_string(i), false);
        if (LevelManager* lm = LevelManager::THIS) adPending_ = lm->gameStatus() == GameState::Win;
    } else if (PopupIsNamed("MenuFailed")) {
        // Set as it shows, not only when it has opened: each pair holds both pictures, and for the
        // opening both would be seen at once.
        ShowResultMarks();
    }
    // Rewarded videos are not offered, so their buttons stay hidden while a popup shows.
    Show(self, "Image/Video", false);
    // The popup's own animation plays each time it is shown; its end event calls OnFinished.
    if (auto* anim = self.GetComponent<LegacyAnimation>()) anim->Play();
}

void AnimationManager::OnDisable() {
    Show(gameObject(), "Image/Video", true);
}

void AnimationManager::ShowSwitchMarks() {
    SettingsStore& st = engine().settings();
    Show(gameObject(), "Image/Sound/SoundOff", st.GetInt("Sound", 0) == 0);
    Show(gameObject(), "Image/Music/MusicOff", st.GetInt("Music", 0) == 0);
}

void AnimationManager::FillGemsShop() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    for (std::size_t k = 1; k <= 4 && k <= lm->gemsProducts.size(); ++k) {
        const GemProduct& p = lm->gemsProducts[k - 1];
        std::string pack = "Image/Pack" + std::to_string(k);
        if (Text* t = TextAt(gameObject(), pack + "/Count")) t->text = std::to_string(p.count);
        if (Text* t = TextAt(gameObject(), pack + "/Buy/Price"))
            t->text = PriceText(p.price, lm->gemsCurrency);
    }
}

// ---------------------------------------------------------------- opening finished

void AnimationManager::OnFinished() {
    LevelManager* lm = LevelManager::THIS;
    const std::string& name = popupName();
    if (name == "MenuComplete") {
        if (!lm) return;
        StartRoutine(ShowStars(lm->stars));
        StartRoutine(CountScore(LevelManager::Score));
    } else if (name == "MenuPlay") {
        for (const char* path : {"Image/Boost1", "Image/Boost2", "Image/Boost3"})
            if (Object* o = gameObject().Find(path))
                if (auto* icon = o->GetComponent<BoostIcon>()) icon->InitBoost();
    } else if (name == "MenuPause") {
        if (lm && lm->CanPause())
            lm->gameStatus(GameState::Pause);
        else if (lm && lm->LevelHasEnded())
            Dismiss(); // the level ended while the menu opened: there is nothing left to pause
    } else if (name == "MenuFailed") {
        ShowResultMarks();
    } else if (name == "PrePlay") {
        CloseMenu();
        if (lm) lm->gameStatus(GameState::WaitForPopup);
    } else if (name == "PreFailed") {
        if (lm && lm->Limit <= 0) lm->gameStatus(GameState::GameOver);
        Show(gameObject(), "Video", false);
        CloseMenu();
    } else if (name == "CompleteLabel" || name == "NoMoreMatches" ||
               name.find("gratzWord") != std::string::npos) {
        gameObject().SetActive(false);
    }
}

void AnimationManager::ShowResultMarks() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    auto mark = [this](int n, bool met) {
        Show(gameObject(), "Image/TargetCheck" + std::to_string(n), met);
        Show(gameObject(), "Image/TargetUnCheck" + std::to_string(n), !met);
    };
    bool passMark = LevelManager::Score >= lm->star1;
    bool goal = passMark;
    if (lm->target == Target::BLOCKS)
        goal = lm->TargetBlocks() < 1;
    else if (lm->target == Target::COLLECT || lm->target == Target::INGREDIENT)
        goal = lm->ingrCountTarget[0] < 1 && lm->ingrCountTarget[1] < 1;
    mark(2, passMark);
    mark(1, goal);
}

Routine AnimationManager::ShowStars(int count) {
    for (int i = 1; i <= count && i <= 3; ++i) {
        Show(gameObject(), "Image/Star" + std::to_string(i), true);
        PlaySound("star[" + std::to_string(i - 1) + "]");
        co_await WaitSeconds(0.5);
    }
    // The last star's sound rings out and the player sees the result before the ad comes up.
    co_await WaitSeconds(kAdAfterStars);
    ShowLevelEndAd();
}

void AnimationManager::ShowLevelEndAd() {
    if (!adPending_) return;
    adPending_ = false;
    if (LevelManager* lm = LevelManager::THIS) lm->ShowAdsOnLevelEnd();
}

Routine AnimationManager::CountScore(int score) {
    Text* label = TextAt(gameObject(), "Image/Score");
    if (!label) co_return;
    for (int shown = 0; shown <= score; shown += 500) {
        label->text = std::to_string(shown);
        co_await NextFrame();
    }
    label->text = std::to_string(score);
}

// ---------------------------------------------------------------- closing

void AnimationManager::CloseMenu() {
    LevelManager* lm = LevelManager::THIS;
    PlaySound("click");
    if (PopupIsNamed("MenuPreGameOver")) {
        PlaySound("gameOver[1]");
        if (lm)
            if (Object* over = lm->FindPopup("MenuGameOver")) over->SetActive(true);
        gameObject().SetActive(false);
    }
    if (PopupIsNamed("MenuComplete")) ShowLevelEndAd();
    if (lm && (PopupIsNamed("MenuComplete") || PopupIsNamed("MenuFailed"))) lm->gameStatus(GameState::Map);
    if (lm && engine().app().loadedScene() == "game" && lm->gameStatus() == GameState::Pause)
        lm->gameStatus(GameState::WaitAfterClose);
    PlaySound("swish[1]");
    gameObject().SetActive(false);
    PlayClosingCard();
}

void AnimationManager::Dismiss() {
    if (!gameObject().activeSelf()) return;
    PlaySound("swish[1]");
    gameObject().SetActive(false);
    PlayClosingCard();
}

void AnimationManager::PlayClosingCard() {
    Object* panel = gameObject().Find("Image");
    Object* card = closingCard ? closingCard->Find("Image") : nullptr;
    auto* anim = closingCard ? closingCard->GetComponent<LegacyAnimation>() : nullptr;
    if (!panel || !card || !anim) return;
    auto* from = panel->GetComponent<Rect>();
    auto* to = card->GetComponent<Rect>();
    if (from && to) to->size = from->size;
    closingCard->SetActive(true);
    anim->Play("close");
}

// ---------------------------------------------------------------- buttons

void AnimationManager::Play() {
    LevelManager* lm = LevelManager::THIS;
    PlaySoundButton();
    if (PopupIsNamed("MenuPlay")) {
        if (lm) lm->gameStatus(GameState::PrepareGame);
        // Charged once the level is known to start: a level file that cannot be played costs no life.
        if (InitScript* profile = InitScript::Instance; profile && !(lm && lm->boardFailed)) {
            if (InitScript::lifes() < 1) InitScript::lifes(5);
            profile->SpendLife(1);
        }
        CloseMenu();
    } else if (PopupIsNamed("MenuPause")) {
        CloseMenu();
        if (lm) lm->ResumeFromPause();
    } else if (PopupIsNamed("MenuFailed")) {
        if (lm) lm->gameStatus(GameState::Map);
        // Back on the map the failure card must not stay over the markers.
        PlaySound("swish[1]");
        gameObject().SetActive(false);
    } else if (PopupIsNamed("MenuPreGameOver")) {
        if (InitScript::Gems >= 12 && InitScript::Instance) {
            InitScript::Instance->SpendGems(12);
            if (lm) lm->gameStatus(GameState::WaitAfterClose);
            gameObject().SetActive(false);
        } else {
            BuyGems();
        }
    }
}

void AnimationManager::Next() {
    PlaySoundButton();
    // From the win popup the avatar walks on to the next level, whose pre-play popup then opens.
    if (LevelManager* lm = LevelManager::THIS; lm && PopupIsNamed("MenuComplete"))
        LevelsMap::WalkOnNextShow(lm->currentLevel, lm->currentLevel + 1, true);
    CloseMenu();
}

// The failed level again: back on the map with its pre-play popup open.
void AnimationManager::Retry() {
    PlaySoundButton();
    LevelManager* lm = LevelManager::THIS;
    PlaySound("swish[1]");
    gameObject().SetActive(false);
    if (!lm) return;
    lm->gameStatus(GameState::Map);
    if (InitScript::Instance && lm->gameStatus() == GameState::Map)
        InitScript::Instance->ChooseLevel(lm->currentLevel);
}

void AnimationManager::BackToMap() {
    engine().time().timeScale = 1;
    if (LevelManager* lm = LevelManager::THIS) lm->gameStatus(GameState::GameOver);
    CloseMenu();
}

void AnimationManager::PlayTutorial() {
    PlaySoundButton();
    // The help is opened from the pause menu: its Play resumes what was paused, and nothing else.
    if (LevelManager* lm = LevelManager::THIS) lm->ResumeFromPause();
}

void AnimationManager::Info() {
    // The help is read with the game held, also when it is asked for before the pause menu has
    // finished opening: a move or a reshuffle would otherwise play on under the pages.
    if (LevelManager* lm = LevelManager::THIS; lm && PopupIsNamed("MenuPause") && lm->CanPause())
        lm->gameStatus(GameState::Pause);
    ShowGlobalPopup(engine(), "Tutorial");
    CloseMenu();
}

void AnimationManager::ShowInfo() {
    ShowGlobalPopup(engine(), "BoostInfo");
}

void AnimationManager::PlaySoundButton() {
    PlaySound("click");
}

void AnimationManager::SwishSound() {
    PlaySound("swish[1]");
}

void AnimationManager::BuyGems() {
    PlaySoundButton();
    ShowGlobalPopup(engine(), "GemsShop");
}

void AnimationManager::Buy(Object& pack) {
    PlaySoundButton();
    for (int k = 1; k <= 4; ++k) {
        if (pack.name != "Pack" + std::to_string(k)) continue;
        Text* count = TextAt(pack, "Count");
        auto gems = count ? ParseShopNumber(RemoveAll(count->text, "x ")) : std::nullopt;
        if (!gems) {
            engine().log().Write("Gem pack " + pack.name + ": its count is not a decimal number");
            return;
        }
        InitScript::waitedPurchaseGems = *gems;
    }
    CloseMenu();
    if (Store* store = Store::Of(engine())) store->RequestPurchase();
}

void AnimationManager::BuyLifeShop() {
    PlaySoundButton();
    InitScript* profile = InitScript::Instance;
    if (profile && InitScript::lifes() < profile->CapOfLife) ShowGlobalPopup(engine(), "LiveShop");
}

void AnimationManager::BuyLife(Object& button) {
    PlaySoundButton();
    Text* priceText = TextAt(button, "Price");
    auto price = priceText ? ParseShopNumber(priceText->text) : std::nullopt;
    if (!price) {
        engine().log().Write("Life refill: its price is not a decimal number");
        return;
    }
    InitScript* profile = InitScript::Instance;
    if (profile && InitScript::Gems >= *price) {
        profile->SpendGems(*price);
        profile->RestoreLifes();
        CloseMenu();
    } else {
        ShowGlobalPopup(engine(), "GemsShop");
    }
}

void AnimationManager::BuyBoost(BoostType boostType, int price, int count) {
    PlaySoundButton();
    InitScript* profile = InitScript::Instance;
    if (profile && InitScript::Gems >= price) {
        profile->SpendGems(price);
        profile->BuyBoost(boostType, price, count);
        CloseMenu();
    } else {
        BuyGems();
    }
}

void AnimationManager::ShowAds() {
    if (InitScript* profile = InitScript::Instance) {
        if (PopupIsNamed("GemsShop"))
            profile->currentReward = RewardedAdsType::GetGems;
        else if (PopupIsNamed("LiveShop"))
            profile->currentReward = RewardedAdsType::GetLifes;
        else if (PopupIsNamed("PreFailed"))
            profile->currentReward = RewardedAdsType::GetGoOn;
    }
    CloseMenu();
}

void AnimationManager::GoRate() {
    if (InitScript* profile = InitScript::Instance) engine().app().OpenURL(profile->RateURL);
    engine().settings().SetInt("Rated", 1);
    engine().settings().Flush();
}

void AnimationManager::SoundOff(Object& Off) {
    SoundBase* bank = SoundBase::Instance;
    if (!bank) return;
    if (Off.activeSelf()) {
        bank->volume(1);
        Off.SetActive(false);
    } else {
        bank->volume(0);
        Off.SetActive(true);
    }
    engine().settings().SetInt("Sound", bank->volume() == 1 ? 1 : 0);
    engine().settings().Flush();
}

void AnimationManager::MusicOff(Object& Off) {
    Object* music = engine().Find("Music");
    MusicBase* player = music ? music->GetComponent<MusicBase>() : nullptr;
    if (!player || !player->source) return;
    if (Off.activeSelf()) {
        player->source->volume = 1;
        Off.SetActive(false);
    } else {
        player->source->volume = 0;
        Off.SetActive(true);
    }
    engine().settings().SetInt("Music", player->source->volume == 1 ? 1 : 0);
    engine().settings().Flush();
}

} // namespace mb

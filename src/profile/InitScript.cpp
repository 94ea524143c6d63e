/*
 * Loads the player's profile from the settings into class-wide variables at Awake, then keeps the
 * two in step as lives, gems and boosts change. The life countdown and exit time are shared with
 * LIFESAddCounter, which runs the countdown and grants lives through AddLife and RestoreLifes,
 * while this class stores both values on pause, quit and disable. A level tapped on the map
 * arrives through LevelSelected, passes the popup checks in OnLevelClicked and ends in
 * ChooseLevel, which stores it and opens the pre-play popup.
 */
#include "profile/InitScript.h"

#include "ads_audio/SoundBase.h"
#include "map/LevelsMap.h"
#include "platform/Audio.h"
#include "platform/Engine.h"
#include "profile/StoredProfile.h"
#include "shared/StoredKeys.h"

#include <climits>
#include <cstdint>

namespace mb {

InitScript* InitScript::Instance = nullptr;
std::function<void()> InitScript::loadChosenLevel;
int InitScript::openLevel = 0;
// LIFESAddCounter changes these two directly: it counts RestLifeTimer down and measures the time
// away from DateOfExit. Awake replaces both with the stored values.
float InitScript::RestLifeTimer = 0;
std::string InitScript::DateOfExit;
int InitScript::Lifes = 0;
int InitScript::Gems = 0;
int InitScript::waitedPurchaseGems = 0;

std::string InitScript::NowText() const {
    return engine().clock().Now().ToString();
}

namespace {
// The player of an audio object; created here when the object's own behaviour has not woken yet,
// which then takes this one.
AudioSource* PlayerOf(Object& o) {
    if (auto* src = o.GetComponent<AudioSource>()) return src;
    return &o.AddComponent<AudioSource>();
}
} // namespace

// The order matters: stored values are read first, then corrected, and the first-run defaults go
// on top. The sound switches are read last, so the players get volumes from the corrected or
// freshly written settings.
void InitScript::Awake() {
    Instance = this;
    SettingsStore& st = engine().settings();
    RestLifeTimer = st.GetFloat("RestLifeTimer", 0);
    DateOfExit = st.GetString("DateOfExit", "");
    engine().log().Write(DateOfExit);
    Gems = st.GetInt("Gems", 0);
    Lifes = st.GetInt("Lifes", 0);
    BringStoredValuesIntoRange();
    // A first run is told by this flag and not by empty balances, so a returning player with 0
    // gems is not given FirstGems again.
    if (st.GetInt("Lauched", 0) == 0) {
        Lifes = CapOfLife;
        st.SetInt("Lifes", Lifes);
        Gems = FirstGems;
        st.SetInt("Gems", Gems);
        st.SetInt("Music", 1);
        st.SetInt("Sound", 1);
        st.SetInt("Lauched", 1);
        st.Flush();
    }
    // Volumes are set before anything can play, so a switched-off sound is silent from the first
    // frame.
    if (Object* music = engine().Find("Music"))
        PlayerOf(*music)->volume = static_cast<float>(st.GetInt("Music", 0));
    else
        engine().log().Write("The music player \"Music\" is not in the scene");
    // Only the first bank found gets the volume; the stored 0 or 1 is used directly as the level.
    if (auto banks = engine().All<SoundBase>(); !banks.empty())
        PlayerOf(banks.front()->gameObject())->volume = static_cast<float>(st.GetInt("Sound", 0));
    else
        engine().log().Write("The sound bank is not in the scene");
    // Each direct child of CanvasGlobal starts hidden, whatever state the scene left it in;
    // ChooseLevel and others show theirs by name.
    if (Object* global = engine().FindRoot("CanvasGlobal"))
        for (Object* popup : global->children())
            popup->SetActive(false);
}

// With the default parts, 0 hours, 15 minutes and 60 seconds, this is 0 + 900 + 60 = 960 seconds.
float InitScript::RefillPeriod() const {
    // As the life counter computes it.
    return TotalTimeForRestLifeHours * 60 * 60 + TotalTimeForRestLifeMin * 60 + TotalTimeForRestLifeSec;
}

void InitScript::BringStoredValuesIntoRange() {
    SettingsStore& st = engine().settings();
    // The correction works on a copy, so each field can be compared with its old value and only
    // the changed ones are written.
    StoredProfile p{RestLifeTimer, DateOfExit, Lifes, Gems, st.GetInt("Music", 0), st.GetInt("Sound", 0)};
    const std::vector<std::string> changes =
        BringIntoRange(p, {CapOfLife, RefillPeriod(), engine().clock().Now()});
    if (changes.empty()) return;
    for (const std::string& line : changes)
        engine().log().Write(line);
    // Only what was there is corrected; a key never written keeps reading as its default.
    if (p.RestLifeTimer != RestLifeTimer && st.HasKey("RestLifeTimer"))
        st.SetFloat("RestLifeTimer", p.RestLifeTimer);
    if (p.DateOfExit != DateOfExit) st.SetString("DateOfExit", p.DateOfExit);
    if (p.Lifes != Lifes) st.SetInt("Lifes", p.Lifes);
    if (p.Gems != Gems) st.SetInt("Gems", p.Gems);
    if (p.Music != st.GetInt("Music", 0)) st.SetInt("Music", p.Music);
    if (p.Sound != st.GetInt("Sound", 0)) st.SetInt("Sound", p.Sound);
    // Copied back only after the comparisons above, which need the old values still in the
    // class-wide variables.
    RestLifeTimer = p.RestLifeTimer;
    DateOfExit = p.DateOfExit;
    Lifes = p.Lifes;
    Gems = p.Gems;
    st.Flush();
}

void InitScript::Start() {
    engine().log().Write("initAdmob");
    initAdmob();
}

void InitScript::OnDestroy() {
    // If another InitScript has woken since, Instance already points to it and must stay.
    if (Instance == this) Instance = nullptr;
}

void InitScript::OnEnable() {
    // The handler captures this object, so it must be removed under the same key in OnDisable
    // before the object goes away.
    LevelsMap::LevelSelected.Add(this, [this](const LevelReachedEventArgs& a) { OnLevelClicked(a); });
}

void InitScript::OnDisable() {
    LevelsMap::LevelSelected.Remove(this);
    SaveOnTheWayOut(true);
}

// Stores the present moment as the exit time, from which LIFESAddCounter works out the refill due
// after the next start. The class-wide DateOfExit is left as it is.
void InitScript::SaveOnTheWayOut(bool timerAlways) {
    SettingsStore& st = engine().settings();
    // On pause or quit a countdown at 0 leaves the stored one untouched; OnDisable passes true and
    // stores the 0 as well.
    if (timerAlways || RestLifeTimer > 0) st.SetFloat("RestLifeTimer", RestLifeTimer);
    st.SetInt("Lifes", Lifes);
    st.SetString("DateOfExit", NowText());
    st.Flush();
}

void InitScript::OnApplicationPause(bool paused) {
    // Only the way into a pause saves; on the way back LIFESAddCounter catches up by itself.
    if (paused) SaveOnTheWayOut(false);
}

void InitScript::OnApplicationQuit() {
    SaveOnTheWayOut(false);
}

void InitScript::Update() {
    if (!engine().input().GetKeyUp(Key::U)) return;
    engine().log().Write("11");
    Object* levels = engine().Find("Levels");
    int n = levels ? static_cast<int>(levels->childCount()) : 0;
    for (int i = 1; i < n; ++i)
        SaveLevelStarsCount(i, 1);
}

// Anything above the cap is dropped: with a cap of 5, adding 3 to 4 lives gives 5.
void InitScript::AddLife(int count) {
    Lifes += count;
    if (Lifes > CapOfLife) Lifes = CapOfLife;
    engine().settings().SetInt("Lifes", Lifes);
    engine().settings().Flush();
}

// The lifes setter does not clamp, so a count above the cap is cut here on reading, and the store
// is written only in that case.
int InitScript::GetLife() {
    if (Lifes > CapOfLife) {
        Lifes = CapOfLife;
        engine().settings().SetInt("Lifes", Lifes);
        engine().settings().Flush();
    }
    return Lifes;
}

void InitScript::SpendLife(int count) {
    if (Lifes < 1) return;
    Lifes -= count;
    if (Lifes == 0) Lifes = CapOfLife;
    engine().settings().SetInt("Lifes", Lifes);
    engine().settings().Flush();
}

void InitScript::RestoreLifes() {
    Lifes = CapOfLife;
    engine().settings().SetInt("Lifes", Lifes);
    engine().settings().Flush();
}

void InitScript::AddGems(int count) {
    Gems += count;
    engine().settings().SetInt("Gems", Gems);
    engine().settings().Flush();
}

// The balance is not compared with the count here, so that test belongs to the caller. The sound
// is skipped when there is no sound bank.
void InitScript::SpendGems(int count) {
    if (SoundBase::Instance) SoundBase::Instance->Play("cash");
    Gems -= count;
    engine().settings().SetInt("Gems", Gems);
    engine().settings().Flush();
}

void InitScript::PurchaseSucceded() {
    AddGems(waitedPurchaseGems);
    // Cleared once credited, so a repeated call adds 0 gems.
    waitedPurchaseGems = 0;
}

void InitScript::BuyBoost(BoostType boostType, int, int count) {
    if (boostType == BoostType::None) return;
    engine().settings().SetInt(std::string(ToString(boostType)), count);
    engine().settings().Flush();
}

void InitScript::SpendBoost(BoostType boostType) {
    if (boostType == BoostType::None) return;
    std::string key(ToString(boostType));
    // No lower bound, as before; only the one value that cannot go lower stays where it is.
    const std::int32_t stock = engine().settings().GetInt(key, 0);
    engine().settings().SetInt(key, stock == INT32_MIN ? stock : stock - 1);
    engine().settings().Flush();
}

int InitScript::BoostStock(BoostType boostType) const {
    if (boostType == BoostType::None) return 0;
    // A boost that was never stored reads as 0.
    return engine().settings().GetInt(std::string(ToString(boostType)), 0);
}

std::string InitScript::GetLevelKey(int number) {
    return LevelStarsKey(number);
}

std::string InitScript::ScoreKey(int number) {
    return LevelScoreKey(number);
}

void InitScript::SaveLevelStarsCount(int level, int starsCount) {
    engine().log().Write("Stars count " + std::to_string(starsCount) + " of level " + std::to_string(level) +
                         " saved.");
    engine().settings().SetInt(GetLevelKey(level), starsCount);
}

void InitScript::OnLevelClicked(const LevelReachedEventArgs& args) {
    // A tap on the interface is not meant for the map beneath it.
    if (engine().IsPointerOverUI()) return;
    // While one of these popups is open the tap is dropped, so the chosen level cannot change
    // underneath it. Without CanvasGlobal there is nothing to check and the choice goes ahead.
    if (Object* global = engine().FindRoot("CanvasGlobal"))
        for (const char* name : {"MenuPlay", "GemsShop", "LiveShop"})
            if (Object* p = global->Find(name); p && p->activeSelf()) return;
    ChooseLevel(args.Number());
}

// Unlike OnLevelClicked this checks no popups, so a direct call always takes effect.
void InitScript::ChooseLevel(int number) {
    // Stored before the hook runs, so a loader that reads "OpenLevel" finds the new number;
    // openLevel still holds the previous one during that call.
    engine().settings().SetInt("OpenLevel", number);
    engine().settings().Flush();
    // Empty while no level controller has set it, in which case the level is only stored and the
    // popup opened.
    if (loadChosenLevel) loadChosenLevel();
    openLevel = number;
    if (Object* global = engine().FindRoot("CanvasGlobal"))
        if (Object* p = global->Find("MenuPlay")) p->SetActive(true);
}

} // namespace mb

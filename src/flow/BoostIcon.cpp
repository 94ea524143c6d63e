/*
 * Turns a tap on a boost button into an armed tool, a pre-play order or a visit to the shop, and
 * carries out the bomb and colour-change effects. The stock lives in the settings under the kind's
 * name; Update copies it to the label, and a tap reads it back from there. LevelManager holds the
 * armed button and the pre-play counts, and it spends the unit later, not at the tap. The effect
 * object answers its animation events, changes the items on the board, starts the matching and
 * then destroys itself.
 */
#include "flow/BoostIcon.h"

#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "platform/UI.h"

#include <charconv>

namespace mb {

namespace {
// A missing child is ignored, so a button may lack any of these parts.
void Show(Object& root, const char* path, bool show) {
    if (Object* o = root.Find(path)) o->SetActive(show);
}

std::string StockKey(BoostType t) {
    return std::string(ToString(t));
}
} // namespace

void BoostIcon::OnEnable() {
    LevelManager* lm = LevelManager::THIS;
    if (lm && lm->gameStatus() == GameState::Map) Show(gameObject(), "Indicator/Image/Check", false);
}

void BoostIcon::Update() {
    int stock = type == BoostType::None ? 0 : engine().settings().GetInt(StockKey(type), 0);
    if (boostCount) boostCount->text = std::to_string(stock);
    // A checked button keeps its plus sign as it was.
    if (!check) ShowPlus(stock < 1);
}

void BoostIcon::ActivateBoost() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    // Tested before the lock, so a second tap can disarm the button even while it is locked.
    if (lm->ActivatedBoost() == this) {
        UnCheckBoost();
        return;
    }
    if (IsLocked() || check) return;
    GameState state = lm->gameStatus();
    if (state != GameState::Playing && state != GameState::Map) return;
    if (BoostCount() < 1) {
        OpenBoostShop(type);
        return;
    }
    bool prePlay =
        type == BoostType::Packages || type == BoostType::Stripes || type == BoostType::Colorful_bomb;
    // Pre-play kinds are never armed. The others are armed only while dragging is allowed; extra
    // moves and extra time take effect inside this call and are cleared again at once.
    if (!prePlay && !lm->DragBlocked()) lm->ActivatedBoost(this);
    if (type == BoostType::Colorful_bomb) {
        // These counts say how many random items SetPreBoosts will convert: one colour bomb, or
        // five packages or stripes. One unit of stock pays for the whole set.
        lm->BoostColorfullBomb = 1;
        Check();
    } else if (type == BoostType::Packages) {
        lm->BoostPackage = 5;
        Check();
    } else if (type == BoostType::Stripes) {
        lm->BoostStriped = 5;
        Check();
    }
}

void BoostIcon::UnCheckBoost() {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    // Writes the field directly, because ActivatedBoost(nullptr) would spend a unit during play
    // and disarming must cost nothing.
    lm->activatedBoost = nullptr;
    lm->UnLockBoosts();
}

void BoostIcon::Check() {
    check = true;
    Show(gameObject(), "Indicator/Image/Check", true);
    Show(gameObject(), "Indicator/Image/Count", false);
}

// Clears the orders of all three pre-play kinds, not just this button's, so it belongs before the
// player starts choosing.
void BoostIcon::InitBoost() {
    Show(gameObject(), "Indicator/Image/Check", false);
    Show(gameObject(), "Indicator/Image/Count", true);
    if (LevelManager* lm = LevelManager::THIS) {
        lm->BoostColorfullBomb = 0;
        lm->BoostPackage = 0;
        lm->BoostStriped = 0;
    }
    check = false;
}

void BoostIcon::LockBoost() {
    Show(gameObject(), "Lock", true);
    Show(gameObject(), "Indicator", false);
}

void BoostIcon::UnLockBoost() {
    Show(gameObject(), "Lock", false);
    Show(gameObject(), "Indicator", true);
}

// The Lock child's active state is the only record of the lock; a button without that child counts
// as unlocked.
bool BoostIcon::IsLocked() const {
    Object* lock = gameObject().Find("Lock");
    return lock && lock->activeSelf();
}

int BoostIcon::BoostCount() const {
    int n = 0;
    if (boostCount) {
        const std::string& s = boostCount->text;
        // The label counts only if the whole text is a number: "12" gives 12, while "" or "3x"
        // falls through to the stored stock.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec == std::errc() && end == s.data() + s.size()) return n;
    }
    // Before its first refresh the label is still empty: the stock itself is what it will show.
    return type == BoostType::None ? 0 : engine().settings().GetInt(StockKey(type), 0);
}

void BoostIcon::OpenBoostShop(BoostType kind) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    lm->PlaySound("click");
    lm->ShowBoostShop(kind);
}

void BoostIcon::ShowPlus(bool show) {
    Show(gameObject(), "Indicator/Plus", show);
}

// ---------------------------------------------------------------- effect objects

void BoostAnimation::Awake() {
    OnMessage("ShowEffect", [this] { ShowEffect(); });
    // The index is cast straight to the kind, so kBoostTypeNames must stay in the enum's order.
    for (std::size_t k = 0; k < kBoostTypeNames.size(); ++k) {
        auto kind = static_cast<BoostType>(k);
        OnMessage("OnFinished" + std::string(ToString(kind)), [this, kind] { OnFinished(kind); });
    }
}

void BoostAnimation::ShowEffect() {
    LevelManager* lm = LevelManager::THIS;
    auto firework = engine().resources().LoadTemplate("Prefabs/Effects/Firework");
    if (!lm || !firework) return;
    Object& fx = engine().Instantiate(*firework, gameObject().position(), 0);
    Item* item = square ? square->item.get() : nullptr;
    // A colour outside the palette leaves the firework in its template's own colour.
    if (item && item->color() >= 0 && static_cast<std::size_t>(item->color()) < lm->scoresColors.size())
        if (auto* particles = fx.GetComponentInChildren<ParticleEffect>(true))
            particles->startColor = lm->scoresColors[static_cast<std::size_t>(item->color())];
    // Started after the colour is set, so the first particles already have it.
    if (auto* particles = fx.GetComponentInChildren<ParticleEffect>(true)) particles->Play();
    // The delay of 1 lets the burst be seen before its object goes.
    engine().Destroy(&fx, 1);
}

void BoostAnimation::OnFinished(BoostType kind) {
    LevelManager* lm = LevelManager::THIS;
    if (!lm) return;
    if (kind == BoostType::Bomb) {
        if (Item* item = square ? square->item.get() : nullptr) item->DestroyItem(false, "", false);
    } else if (kind == BoostType::Random_color && square) {
        // Only plain items change colour; specials around the square keep theirs.
        for (Item* item : lm->GetItemsAround(*square))
            if (item && item->currentType == ItemsTypes::NONE) item->GenColor(-1, true);
    }
    // The cascade is started by the controller, so it outlives this effect object.
    lm->StartRoutine(lm->FindMatchDelay());
    lm->PlaySound("explosion");
    engine().Destroy(&gameObject());
}

} // namespace mb

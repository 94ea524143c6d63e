// Boosts in play: the active boost and its unit of stock, the pre-play boosts applied to a new
// board, and the armed bomb and colour-change tools fired on a tapped item.
#include "flow/BoostIcon.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "profile/BoostShop.h"
#include "profile/InitScript.h"

namespace mb {

BoostIcon* LevelManager::ActivatedBoost() const {
    return activatedBoost ? activatedBoost.get() : emptyBoostIcon.get();
}

void LevelManager::ActivatedBoost(BoostIcon* value) {
    if (!value) {
        // A unit is taken when the boost has done its work, never when it is only armed.
        if (activatedBoost && gameStatus() == GameState::Playing && InitScript::Instance)
            InitScript::Instance->SpendBoost(activatedBoost->type);
        UnLockBoosts();
    }
    activatedBoost = value;
    if (value) LockBoosts();
    if (value && (value->type == BoostType::ExtraMoves || value->type == BoostType::ExtraTime)) {
        Limit += limitType == LIMIT::MOVES ? 5 : 30;
        ActivatedBoost(nullptr);
    }
}

namespace {
void TurnInto(Item& item, ItemsTypes kind) {
    item.NextType(kind);
    item.ChangeType();
}
} // namespace

void LevelManager::SetPreBoosts() {
    InitScript* profile = InitScript::Instance;
    if (BoostPackage > 0) {
        if (profile) profile->SpendBoost(BoostType::Packages);
        for (Item* it : GetRandomItems(BoostPackage))
            TurnInto(*it, ItemsTypes::PACKAGE);
        BoostPackage = 0;
    }
    if (BoostColorfullBomb > 0) {
        if (profile) profile->SpendBoost(BoostType::Colorful_bomb);
        for (Item* it : GetRandomItems(BoostColorfullBomb))
            TurnInto(*it, ItemsTypes::BOMB);
        BoostColorfullBomb = 0;
    }
    if (BoostStriped > 0) {
        if (profile) profile->SpendBoost(BoostType::Stripes);
        for (Item* it : GetRandomItems(BoostStriped))
            TurnInto(*it, engine().random().Range(0, 2) == 0 ? ItemsTypes::VERTICAL_STRIPPED
                                                             : ItemsTypes::HORIZONTAL_STRIPPED);
        BoostStriped = 0;
    }
}

void LevelManager::ShowBoostShop(BoostType kind) {
    Object* popup = FindPopup("BoostShop");
    if (BoostShop* shop = popup ? popup->GetComponent<BoostShop>() : nullptr)
        shop->SetBoost(kind);
    else
        ShowPopup("BoostShop");
}

namespace {
// Places a boost's effect object on the tapped item; its animation events finish the boost.
bool PlaceBoostEffect(LevelManager& lm, Item& item, const char* path) {
    TemplatePtr effect = lm.engine().resources().LoadTemplate(path);
    if (!effect) {
        lm.engine().log().Write(std::string("Boost effect \"") + path + "\" is not in the scene");
        return false;
    }
    lm.DragBlocked(true);
    Object& fx = lm.engine().Instantiate(*effect, item.gameObject().position(), item.gameObject().rotation());
    if (auto* sr = fx.GetComponentInChildren<SpriteRenderer>(true)) sr->sortingOrder = 4;
    if (auto* boost = fx.GetComponent<BoostAnimation>()) boost->square = item.square;
    return true;
}
} // namespace

void LevelManager::FireBombBoost(Item& item) {
    PlaySound("boostBomb");
    if (!PlaceBoostEffect(*this, item, "Prefabs/Effects/bomb")) return;
    ActivatedBoost(nullptr);
}

void LevelManager::FireRandomColorBoost(Item& item) {
    PlaySound("boostColorReplace");
    if (!PlaceBoostEffect(*this, item, "Prefabs/Effects/random_color_item")) return;
    ActivatedBoost(nullptr);
}

} // namespace mb

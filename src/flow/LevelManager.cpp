// The level controller's construction, start-up and per-frame work.
#include "flow/LevelManager.h"

#include "ads_audio/SoundBase.h"
#include "flow/AnimationManager.h"
#include "flow/BoostIcon.h"
#include "flow/Item.h"
#include "flow/Square.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Physics2D.h"
#include "platform/Render.h"
#include "profile/InitScript.h"

namespace mb {

LevelManager* LevelManager::THIS = nullptr;
LevelManager* LevelManager::Instance = nullptr;
std::int32_t LevelManager::Score = 0;

LevelManager::LevelManager() = default;
LevelManager::~LevelManager() = default;

void LevelManager::Awake() {
    camera = gameObject().GetComponent<Camera>();
}

void LevelManager::Start() {
    THIS = this;
    InitScript::loadChosenLevel = [this] { LoadLevel(); };
    Instance = this;
    gameStatus(GameState::Map);
    if (auto expl = engine().resources().LoadTemplate("Prefabs/Effects/ItemExpl"))
        for (auto& slot : itemExplPool) {
            Object& fx = engine().Instantiate(*expl, gameObject().position(), 0);
            if (auto* sr = fx.GetComponent<SpriteRenderer>()) sr->enabled = false;
            slot = &fx;
        }
    passLevelCounter = 0;
}

void LevelManager::OnDestroy() {
    if (THIS == this) {
        THIS = nullptr;
        InitScript::loadChosenLevel = nullptr;
    }
    if (Instance == this) Instance = nullptr;
}

void LevelManager::LockBoosts() {
    for (auto& b : InGameBoosts)
        if (b && b.get() != activatedBoost.get()) b->LockBoost();
}

void LevelManager::UnLockBoosts() {
    for (auto& b : InGameBoosts)
        if (b) b->UnLockBoost();
}

Object* LevelManager::GetExplFromPool() {
    for (auto& slot : itemExplPool) {
        Object* fx = slot.get();
        if (!fx) continue;
        auto* sr = fx->GetComponent<SpriteRenderer>();
        if (!sr || sr->enabled) continue;
        sr->enabled = true;
        StartRoutine(ReturnToPool(Ref<Object>(fx)));
        return fx;
    }
    return nullptr;
}

Routine LevelManager::ReturnToPool(Ref<Object> effect) {
    co_await WaitSeconds(1);
    if (!effect) co_return;
    if (auto* anim = effect->GetComponent<Animator>()) {
        anim->SetTrigger("stop");
        anim->SetInteger("color", 10);
    }
    if (auto* sr = effect->GetComponent<SpriteRenderer>()) sr->enabled = false;
}

void LevelManager::PlaySound(const std::string& clip) {
    if (SoundBase::Instance) SoundBase::Instance->Play(clip);
}

void LevelManager::Update() {
    HandleDeveloperKeys();
    Input& in = engine().input();
    // One press acts once: on the top popup when one shows, else on the screen.
    if (in.GetKeyUp(Key::Escape) && !AnimationManager::TakeBackKey(engine())) {
        if (gameStatus() == GameState::Playing)
            ShowPopup("MenuPause");
        else if (gameStatus() == GameState::Map)
            engine().app().Quit();
    }
    // A popup shields the board from the moment it starts to open: a drag begun under it ends.
    if (BoardShielded()) ReleaseDrags();
    if (gameStatus() != GameState::Playing) return;
    HandleInput();
}

void LevelManager::OnApplicationPause(bool paused) {
    if (!paused || !CanPause()) return;
    if (!ShowPopup("MenuPause")) return;
    gameStatus(GameState::Pause);
}

void LevelManager::HandleDeveloperKeys() {
    Input& in = engine().input();
    if (in.GetKeyDown(Key::Space)) NoMatches();
    if (in.GetKeyDown(Key::W)) gameStatus(GameState::PreWinAnimations);
    if (in.GetKeyDown(Key::L)) Limit = 1;
    if (in.GetKeyDown(Key::Keypad2)) SaveItemsSnapshot();
    if (in.GetKeyDown(Key::Keypad3)) LoadItemsSnapshot();
}

void LevelManager::HandleInput() {
    Input& in = engine().input();
    Camera* cam = camera ? camera : engine().mainCamera();
    if (!cam) return;
    auto itemUnderPointer = [&]() -> Item* {
        Vector3 w = cam->ScreenToWorldPoint(in.mousePosition());
        Collider2D* hit = engine().OverlapPoint({w.x, w.y});
        return hit ? hit->gameObject().GetComponent<Item>() : nullptr;
    };
    if (in.GetMouseButtonDown(0)) {
        // A press on a popup or a button is theirs, not the board's.
        if (engine().IsPointerOverUI()) return;
        Item* item = itemUnderPointer();
        if (!item || DragBlocked() || gameStatus() != GameState::Playing) return;
        // The last move is made: the pieces it collected may still fly to the goal, and the level's
        // end is decided when they land. Until then the board takes no other move.
        if (limitType == LIMIT::MOVES && Limit <= 0) return;
        BoostType armed = ActivatedBoost() ? ActivatedBoost()->type : BoostType::None;
        if (armed == BoostType::Bomb && item->currentType != ItemsTypes::BOMB &&
            item->currentType != ItemsTypes::INGREDIENT) {
            FireBombBoost(*item);
            return;
        }
        if (armed == BoostType::Random_color && item->currentType != ItemsTypes::BOMB) {
            FireRandomColorBoost(*item);
            return;
        }
        Square* sq = item->square.get();
        if (sq && sq->type == SquareTypes::WIREBLOCK) return;
        item->dragThis = true;
        item->mousePos = cam->ScreenToWorldPoint(in.mousePosition());
        item->deltaPos = {};
    } else if (in.GetMouseButtonUp(0)) {
        // The finger is up, so nothing is dragged any more: not only the item under it. A drag
        // that ended over another cell without a swap (towards a wire) would otherwise keep its
        // item marked as dragged for good.
        for (Item* item : engine().All<Item>())
            if (item->dragThis) {
                item->dragThis = false;
                item->switchDirection = {};
            }
    }
}

} // namespace mb

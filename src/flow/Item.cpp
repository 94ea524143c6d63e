// An item's start-up, its colour and kind, the kind change, the idle pulse and the per-frame
// check.
#include "flow/Item.h"

#include "flow/CountedItems.h"
#include "flow/GameBoard.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "match/Refill.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Render.h"

#include <array>

namespace mb {

namespace {
// Gives null for an index outside the list, so callers keep the old picture. The pointer refers
// into the container and lasts only while that is unchanged.
template <class V> const typename V::value_type* At(const V& v, std::int32_t i) {
    return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
}
} // namespace

// Membership is a stamp on the item compared with the current scan value, so no list is searched.
// An item stamped with a different value counts as absent.
bool CountedItems::Contains(const Item& item) const {
    return item.countedMark_ == scan_;
}

void CountedItems::Add(Item& item) {
    // A repeated add is ignored, which keeps each item in the list once per scan value.
    if (item.countedMark_ == scan_) return;
    item.countedMark_ = scan_;
    items_.push_back(&item);
}

LevelManager& Item::lm() const {
    return *LevelManager::THIS;
}

double Item::Now() const {
    return engine().time().time;
}

void Item::Awake() {
    if (!anim) anim = gameObject().GetComponent<Animator>();
    // The handlers are found by these exact names, so a sender must use the same text. SetAppeared
    // matters most: it sets the flag that ChangeTypeCor waits for.
    OnMessage("SetAppeared", [this] { SetAppeared(); });
    OnMessage("SetAnimationDestroyingFinished", [this] { SetAnimationDestroyingFinished(); });
    OnMessage("AnimationResting", [this] { OnAnimationResting(); });
}

void Item::Start() {
    falling = true;
    // Must run before nextType is cleared below, because GenColor reads it to let a special item
    // keep its colour.
    GenColor(-1, false);
    if (nextType != ItemsTypes::NONE) {
        // A special item left behind by a destruction shows in its square at once.
        currentType = nextType;
        debugType = nextType;
        nextType = ItemsTypes::NONE;
        if (Square* s = square.get()) gameObject().SetPosition(s->gameObject().position());
        falling = false;
    } else if (LevelManager* l = LevelManager::THIS;
               l && l->limitType == LIMIT::TIME && engine().random().Range(0, 28) == 1) {
        // The upper bound of the integer Range is excluded, so in a timed level about one ordinary
        // new item in 28 gets this marker.
        if (auto bonus = engine().resources().LoadTemplate("Prefabs/5sec")) {
            Object& marker = engine().Instantiate(*bonus, &gameObject());
            marker.name = "5sec";
            marker.localScale = marker.localScale * 2;
            marker.localPosition = {0, 0, marker.localPosition.z};
        }
    }
    // The resting size from which IdlePulse starts.
    xScale = gameObject().localScale.x;
    yScale = gameObject().localScale.y;
}

void Item::Update() {
    COLORView = COLOR;
    // Setting debugType alone is a request for a change of kind, picked up here on the next frame.
    // It repeats each frame until ChangeTypeCor has made both fields equal.
    if (currentType != ItemsTypes::INGREDIENT && debugType != currentType) {
        nextType = debugType;
        ChangeType();
    }
    if (!dragThis) return;
    // Only an item standing in its own square may start a swap: one that is fading out of a
    // reshuffle or being removed could otherwise be pressed and swapped into the grid.
    if (!square || square->item != this || destroying) {
        ResetDrag();
        return;
    }
    deltaPos = mousePos - GetMousePosition();
    // The direction is worked out only while none is set, so a drag keeps its first one until it
    // is reset.
    if (switchDirection == Vector3{}) SwitchDirection(deltaPos);
}

// Chooses a colour and picture for a new item, or turns it into an ingredient when the level still
// needs one. Without a square or a level controller it changes nothing.
void Item::GenColor(std::int32_t exceptColor, bool onlyNONEType) {
    Square* sq = square.get();
    LevelManager* l = LevelManager::THIS;
    if (!sq || !l) return;
    const int row = sq->row;
    // The three neighbours as the rule reads them.
    std::array<board::Cell, 3> cells;
    // Each cell is copied into the array above, so the pointers handed to the rule stay valid
    // throughout the call. A missing neighbour is passed as null.
    auto read = [&](int c, int r, board::Cell& into) -> const board::Cell* {
        Square* s = l->GetSquare(c, r);
        if (!s) return nullptr;
        into = ReadCell(*s);
        return &into;
    };
    const match::Around around{read(sq->col - 1, row, cells[0]), read(sq->col + 1, row, cells[1]),
                               read(sq->col, row + 1, cells[2])};
    std::vector<std::int32_t> allowed;
    allowed.reserve(static_cast<std::size_t>(std::max(l->colorLimit, 0)));
    match::FreshColours(around, {sq->col, row}, l->maxCols, l->colorLimit, exceptColor, allowed);
    Random& rnd = engine().random();
    // If the rule leaves no colour, any colour below the limit is drawn, so the item still gets
    // one.
    std::int32_t c = allowed.empty()
                         ? rnd.Range(0, l->colorLimit)
                         : allowed[static_cast<std::size_t>(rnd.Range(0, static_cast<int>(allowed.size())))];
    if (sprRenderer)
        if (auto* pic = At(items, c)) sprRenderer->sprite = *pic;
    if (IsSpecialKind(nextType)) {
        // A special keeps the colour it was given; only its picture changes.
        ShowPictureOf(nextType);
        return;
    }
    if (l->target == Target::INGREDIENT) {
        for (int s = 0; s < 2; ++s) {
            const Ingredients kind = l->ingrTarget[static_cast<std::size_t>(s)];
            const std::int32_t needed = l->ingrCountTarget[static_cast<std::size_t>(s)];
            // The chance is one in Limit, so it grows as the limit runs down and is certain at 1.
            // The last row is excluded, as an ingredient created there could be at the exit
            // already. Those in play must be fewer than needed: with 2 needed and 2 present, none
            // is added. The draw comes before most other tests, so reordering them would alter the
            // random sequence.
            if ((kind == Ingredients::Ingredient1 || kind == Ingredients::Ingredient2) &&
                rnd.Range(0, l->Limit) == 0 && row + 1 < l->maxRows && !onlyNONEType &&
                static_cast<std::int32_t>(l->GetIngredients(s).size()) < needed &&
                kind == (s == 0 ? Ingredients::Ingredient1 : Ingredients::Ingredient2) && needed > 0) {
                StartRoutine(FallingCor(square, true));
                currentType = ItemsTypes::INGREDIENT;
                debugType = ItemsTypes::INGREDIENT;
                color(kIngredientColorBase + static_cast<std::int32_t>(kind));
                if (sprRenderer)
                    if (auto* pic = At(ingredientItems, s)) sprRenderer->sprite = *pic;
                return;
            }
        }
    }
    StartRoutine(FallingCor(square, true));
    color(c);
}

void Item::SetColor(std::int32_t col) {
    color(col);
    if (sprRenderer)
        if (auto* pic = At(items, col)) sprRenderer->sprite = *pic;
}

// Looks the picture up by COLOR, except for the bomb, which has one picture for all colours. If
// there is no entry for the colour, the old picture stays.
void Item::ShowPictureOf(ItemsTypes kind) {
    if (!sprRenderer) return;
    switch (kind) {
    case ItemsTypes::VERTICAL_STRIPPED:
        if (auto* s = At(stripedItems, COLOR)) sprRenderer->sprite = s->vertical;
        break;
    case ItemsTypes::HORIZONTAL_STRIPPED:
        if (auto* s = At(stripedItems, COLOR)) sprRenderer->sprite = s->horizontal;
        break;
    case ItemsTypes::PACKAGE:
        if (auto* s = At(packageItems, COLOR)) sprRenderer->sprite = *s;
        break;
    case ItemsTypes::BOMB:
        if (!bombItems.empty()) sprRenderer->sprite = bombItems[0];
        break;
    default:
        if (auto* s = At(items, COLOR)) sprRenderer->sprite = *s;
        break;
    }
}

// Sets both fields together so that Update sees no difference and starts no appear animation.
void Item::SetKindDirect(ItemsTypes kind) {
    currentType = kind;
    debugType = kind;
}

void Item::ChangeType() {
    if (!alive() || !gameObject().activeInHierarchy()) return;
    StartRoutine(ChangeTypeCor());
}

// Starts the animation and sound, waits until the item has appeared, and only then switches
// picture and kind. An item that had already appeared skips the wait.
Routine Item::ChangeTypeCor() {
    switch (nextType) {
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
        if (anim) anim->SetTrigger("appear");
        lm().PlaySound("appearStipedColorBomb");
        break;
    case ItemsTypes::PACKAGE:
        if (anim) anim->SetTrigger("appear");
        lm().PlaySound("appearPackage");
        break;
    case ItemsTypes::BOMB:
        if (anim) anim->SetTrigger("appear");
        lm().PlaySound("appearStipedColorBomb");
        // The colour changes right away, whereas the kind follows after the wait.
        COLOR = kBombColor;
        break;
    default:
        break;
    }
    while (!appeared) {
        co_await NextPhysicsStep();
        // A cascade that starts in the frame of the change stops every resting item's animation
        // (the engine's stop call freezes an animator until its next trigger); renewing the
        // pending request lets the appear animation, and so the change, run to its end.
        if (anim && anim->HasTrigger("appear")) anim->SetTrigger("appear");
    }
    // Update may start several of these while the item is still appearing. The first to finish
    // clears nextType, and the others end here.
    if (nextType == ItemsTypes::NONE) co_return;
    ShowPictureOf(nextType);
    currentType = nextType;
    debugType = nextType;
    nextType = ItemsTypes::NONE;
}

void Item::SetAppeared() {
    appeared = true;
    StartIdleAnim();
    if (currentType == ItemsTypes::PACKAGE && anim) anim->SetBool("package_idle", true);
}

void Item::StartIdleAnim() {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(IdlePulse());
}

Routine Item::IdlePulse() {
    const float xScaleDest1 = xScale - 0.05f;
    const float xScaleDest2 = xScale;
    const float speed = engine().random().Range(0.02f, 0.07f);
    bool trigger = false;
    while (!destroying) {
        co_await NextPhysicsStep();
        // Tested again because destruction may have begun during the wait, and the scale must not
        // be overwritten then.
        if (destroying) co_return;
        const float dt = static_cast<float>(Time::fixedDeltaTime);
        if (!trigger) {
            if (xScale > xScaleDest1) {
                xScale -= dt * speed;
                yScale += dt * speed;
            } else {
                trigger = true;
            }
        } else {
            if (xScale < xScaleDest2) {
                xScale += dt * speed;
                yScale -= dt * speed;
            } else {
                trigger = false;
            }
        }
        gameObject().localScale = {xScale, yScale, 1};
    }
}

void Item::OnAnimationResting() {
    // A resting item's state machine sleeps until its next trigger: most of the board rests most
    // of the time, and the next trigger wakes it (the engine's stop call).
    if (!anim) return;
    // A trigger still pending means an animation has been asked for but not yet begun; stopping
    // now would freeze it.
    for (const char* t : {"appear", "destroy", "disAppear", "tip", "stop"})
        if (anim->HasTrigger(t)) return;
    // A package's idle animation has to keep running, so its animator is not stopped.
    if (anim->GetBool("package_idle")) return;
    anim->Stop();
}

} // namespace mb

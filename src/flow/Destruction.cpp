// Every removal of an item: the item leaves its square at once, then its removal routine plays the
// effects, scores, reports to the goals, hits the cell, fires the item's special effect, leaves an
// earned special behind and removes the object. Also the board-wide effects of colour bombs.
#include "flow/Effects.h"
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "match/SpecialReach.h"
#include "platform/Animation.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace mb {

namespace {
// What a row, a column or a package fired at `at` reaches, as the rule reads the board now: the
// items, each once, in the order the effect reaches them, or the blocks it strikes.
std::vector<Item*> ItemsReached(LevelManager& l, board::At at, ItemsTypes kind) {
    std::vector<Item*> out;
    for (const board::At a : match::SpecialReach(ReadBoard(l), at, kind).pieces)
        out.push_back(l.GetSquare(a.col, a.row)->item.get());
    return out;
}
std::vector<Square*> BlocksReached(LevelManager& l, board::At at, ItemsTypes kind) {
    std::vector<Square*> out;
    for (const board::At a : match::SpecialReach(ReadBoard(l), at, kind).obstacles)
        out.push_back(l.GetSquare(a.col, a.row));
    return out;
}

// Places an effect template at a world position and removes it after `seconds`.
Object* PlaceEffect(Engine& e, std::string_view path, Vector3 at, float rotation, double seconds) {
    auto t = e.resources().LoadTemplate(path);
    if (!t) return nullptr;
    Object& fx = e.Instantiate(*t, at, rotation);
    e.Destroy(&fx, seconds);
    return &fx;
}
} // namespace

void Item::DestroyItem(bool showScore, std::string_view, bool explEffect) {
    if (destroying || !alive()) return;
    if (Square* s = square.get(); s && s->item == this) s->item = nullptr;
    destroying = true; // also ends the idle pulse at its next step
    StartRoutine(RemovalCor(showScore, explEffect));
}

void Item::PlayDestroyAnimation(std::string_view anim_name) {
    if (anim) anim->SetTrigger(std::string(anim_name));
}

Routine Item::RemovalCor(bool showScore, bool explEffect) {
    LevelManager& l = lm();
    Engine& e = engine();
    switch (currentType) {
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
        PlayDestroyAnimation("destroy");
        break;
    case ItemsTypes::PACKAGE: {
        PlayDestroyAnimation("destroy");
        co_await WaitSeconds(0.1);
        if (Object* fx = PlaceEffect(e, "Prefabs/Effects/Firework", gameObject().position(), 0, 1))
            if (auto* p = fx->GetComponent<ParticleEffect>();
                p && COLOR >= 0 && static_cast<std::size_t>(COLOR) < l.scoresColors.size())
                p->startColor = l.scoresColors[static_cast<std::size_t>(COLOR)];
        break;
    }
    case ItemsTypes::BOMB:
    case ItemsTypes::INGREDIENT:
        break;
    default: {
        PlayDestroyAnimation("destroy");
        if (Object* fx = l.GetExplFromPool()) {
            if (auto* ev = fx->GetComponent<ItemAnimEvents>()) ev->item = this;
            fx->localScale = {0.5f, 0.5f, 1};
            fx->SetPosition(gameObject().position());
            if (auto* a = fx->GetComponent<Animator>()) {
                a->SetInteger("color", COLOR);
                a->SetTrigger("burst"); // wakes the resting effect
            }
            l.PlaySound("destroy");
        }
        if (explEffect) PlaceEffect(e, "Prefabs/Effects/Replace", gameObject().position(), 0, 1);
        break;
    }
    }
    // The time bonus leaves the item and flies off.
    if (l.limitType == LIMIT::TIME)
        if (Object* bonus = gameObject().Find("5sec")) {
            bonus->SetParent(gameObject().parent(), true);
            if (auto* a = bonus->GetComponent<LegacyAnimation>()) a->Play("5secfly");
            e.Destroy(bonus, 1);
            if (l.gameStatus() == GameState::Playing) l.Limit += 5;
        }
    if (showScore) l.PopupScore(l.scoreForItem, gameObject().position(), COLOR);
    l.CheckCollectedTarget(&gameObject());
    if (currentType == ItemsTypes::NONE)
        while (!animationFinished)
            co_await NextPhysicsStep();
    Ref<Square> cell = square;
    if (cell) cell->DestroyBlock();
    switch (currentType) {
    case ItemsTypes::VERTICAL_STRIPPED:
        DestroyVertical();
        break;
    case ItemsTypes::HORIZONTAL_STRIPPED:
        DestroyHorizontal();
        break;
    case ItemsTypes::PACKAGE:
        DestroyPackage();
        break;
    case ItemsTypes::BOMB:
        if (l.gameStatus() == GameState::PreWinAnimations) {
            auto picked = l.GetRandomItems(1);
            if (!picked.empty()) CheckChocoBomb(this, picked.front());
        }
        break;
    default:
        break;
    }
    if (nextType != ItemsTypes::NONE && cell) {
        if (Item* left = cell->GenItem(true)) {
            left->nextType = nextType;
            left->SetColor(COLOR);
            left->ChangeType();
        }
    }
    removalDone_ = true;
    e.Destroy(&gameObject());
}

void Item::DestroyHorizontal() {
    LevelManager& l = lm();
    l.PlaySound("strippedExplosion");
    l.StrippedShow(gameObject(), true);
    Square* s = square.get();
    if (!s) return;
    // The blocks are looked for once the items are gone: a chain of stripes may have broken some.
    const board::At at{s->col, s->row};
    for (Item* it : ItemsReached(l, at, ItemsTypes::HORIZONTAL_STRIPPED))
        it->DestroyItem(true, "", false);
    for (Square* hit : BlocksReached(l, at, ItemsTypes::HORIZONTAL_STRIPPED))
        hit->DestroyBlock();
}

void Item::DestroyVertical() {
    LevelManager& l = lm();
    l.PlaySound("strippedExplosion");
    l.StrippedShow(gameObject(), false);
    Square* s = square.get();
    if (!s) return;
    const board::At at{s->col, s->row};
    for (Item* it : ItemsReached(l, at, ItemsTypes::VERTICAL_STRIPPED))
        it->DestroyItem(true, "", false);
    for (Square* hit : BlocksReached(l, at, ItemsTypes::VERTICAL_STRIPPED))
        hit->DestroyBlock();
}

void Item::DestroyPackage() {
    LevelManager& l = lm();
    l.PlaySound("destroyPackage");
    if (Square* s = square.get())
        for (Item* it : ItemsReached(l, {s->col, s->row}, ItemsTypes::PACKAGE))
            it->DestroyItem(true, "destroy_package", false);
    l.PlaySound("explosion");
    SetKindDirect(ItemsTypes::NONE);
    DestroyItem(true, "", false);
}

void Item::DestroyColor(std::int32_t p) {
    lm().PlaySound("colorBombExpl");
    for (Item* it : engine().All<Item>())
        if (it->color() == p) it->DestroyItem(true, "", true);
}

void Item::SmoothDestroy() {
    if (Square* s = square.get(); s && s->item == this) s->item = nullptr;
    if (anim) anim->SetTrigger("disAppear");
    engine().Destroy(&gameObject(), 1);
}

// ---------------------------------------------------------------- board-wide effects

void LevelManager::DestroyItems(bool withoutEffects) {
    for (Item* it : engine().All<Item>()) {
        if (it->currentType == ItemsTypes::INGREDIENT) continue;
        if (withoutEffects)
            it->SmoothDestroy();
        else
            it->DestroyItem(false, "", false);
    }
}

void LevelManager::SetTypeByColor(std::int32_t p, ItemsTypes next) {
    for (Item* it : engine().All<Item>()) {
        if (it->color() != p) continue;
        if (IsStriped(next))
            it->NextType(static_cast<ItemsTypes>(engine().random().Range(1, 3)));
        else
            it->NextType(next);
        it->ChangeType();
        if (next == ItemsTypes::NONE) destroyAnyway.emplace_back(it);
    }
}

namespace {
// One way of the double colour bomb's sweep: a column every 0.3 s; the longer way starts the
// cascade when it has cleared its last column.
Routine SweepColumns(LevelManager& l, int first, int step, bool startsCascade) {
    for (int col = first; col >= 0 && col < l.maxCols; col += step) {
        for (Item* it : l.GetColumn(col))
            if (it) it->DestroyItem(true, "", true);
        co_await WaitSeconds(0.3);
    }
    if (startsCascade) l.FindMatches();
}
} // namespace

void LevelManager::DestroyDoubleBomb(int col) {
    const bool forwardIsLonger = (maxCols - 1 - col) >= col;
    StartRoutine(SweepColumns(*this, col, +1, forwardIsLonger));
    StartRoutine(SweepColumns(*this, col - 1, -1, !forwardIsLonger));
}

std::array<Item*, 9> LevelManager::GetItemsAround(const Square& square) const {
    std::array<Item*, 9> out{};
    std::size_t i = 0;
    for (int row = square.row - 1; row <= square.row + 1; ++row)
        for (int col = square.col - 1; col <= square.col + 1; ++col) {
            Square* s = GetSquare(col, row, true);
            out[i++] = s ? s->item.get() : nullptr;
        }
    return out;
}

void LevelManager::StrippedShow(Object& obj, bool horrizontal) {
    if (!stripesEffect) return;
    Object& fx = engine().Instantiate(*stripesEffect, obj.position(), horrizontal ? 0.0f : 90.0f);
    engine().Destroy(&fx, 1);
}

} // namespace mb

// The cascade: the resolve loop after every accepted move and every board-changing effect, the
// logical fall of the grid, the diagonal slide, and each item's fall into its square.
#include "flow/AI.h"
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "match/Fall.h"
#include "platform/Animation.h"
#include "platform/Engine.h"

#include <utility>

namespace mb {

namespace {
bool Exists(const Ref<Item>& r) {
    return static_cast<bool>(r);
}
} // namespace

Routine LevelManager::FallingDown() {
    bool nearEmptySquareDetected = false;
    std::int32_t combo = 0;
    if (AI::THIS) AI::THIS->allowShowTip = false;
    board::Board grid; // the board value the fall and slide rules read, kept in step with the squares
    std::vector<Ref<Item>> it;
    for (Item* x : GetItems())
        it.emplace_back(x);
    for (auto& x : it)
        if (Item* i = x.get(); i && i->anim) i->anim->Stop();
    co_await WaitSeconds(0.1);

    while (true) {
        combinedItems = GetMatches(FindSeparating::NONE, 3);

        // An L, T or cross made by the swap (or by falling items) earns a package.
        if (CheckExtraPackage(GetMatches(FindSeparating::HORIZONTAL, 3)) && Exists(lastSwitchedItem) &&
            Exists(lastDraggedItem)) {
            if (latstMatchColor == lastDraggedItem->color() &&
                lastDraggedItem->NextType() == ItemsTypes::NONE)
                lastDraggedItem->NextType(ItemsTypes::PACKAGE);
            else if (latstMatchColor == lastSwitchedItem->color() &&
                     lastDraggedItem->NextType() == ItemsTypes::NONE)
                lastSwitchedItem->NextType(ItemsTypes::PACKAGE);
            lastDraggedItem->ChangeType();
            if (Exists(lastSwitchedItem)) lastSwitchedItem->ChangeType();
        }
        if (!combinedItems.empty()) ++combo;

        // The groups of this pass, kept apart from the list: a special member's wait lets other
        // routines run, and any of them may scan the board again.
        const auto groups = combinedItems;
        for (const auto& group : groups) {
            // Lines the player did not make earn a random special, one per pass.
            if (!Exists(lastDraggedItem)) {
                const int n = static_cast<int>(group.size());
                if (n == 4 || n >= 5) {
                    const Ref<Item>& pick = group[static_cast<std::size_t>(engine().random().Range(0, n))];
                    if (Item* chosen = pick.get()) {
                        lastDraggedItem = chosen;
                        chosen->NextType(n == 4 ? static_cast<ItemsTypes>(engine().random().Range(1, 3))
                                                : ItemsTypes::BOMB);
                    }
                }
            }
            for (const Ref<Item>& member : group) {
                Item* m = member.get();
                if (!m) continue;
                if (m->currentType == ItemsTypes::NONE) {
                    m->DestroyItem(true, "", false);
                } else {
                    co_await WaitSeconds(0.1);
                    if (Item* later = member.get()) later->DestroyItem(true, "", false);
                }
            }
        }
        for (auto& queued : std::exchange(destroyAnyway, {}))
            if (Item* q = queued.get()) q->DestroyItem(true, "", true);

        if (Exists(lastDraggedItem)) {
            if (CheckExtraPackage(GetMatches(FindSeparating::HORIZONTAL, 3)) && Exists(lastDraggedItem)) {
                if (latstMatchColor == lastDraggedItem->color())
                    lastDraggedItem->NextType(ItemsTypes::PACKAGE);
                else if (Exists(lastSwitchedItem) && latstMatchColor == lastSwitchedItem->color())
                    lastSwitchedItem->NextType(ItemsTypes::PACKAGE);
                lastDraggedItem->ChangeType();
                if (Exists(lastSwitchedItem)) lastSwitchedItem->ChangeType();
            }
            if (Exists(lastDraggedItem) && lastDraggedItem->NextType() != ItemsTypes::NONE)
                co_await WaitSeconds(0.5);
            lastDraggedItem = nullptr;
        }

        while (!IsAllDestoyFinished())
            co_await WaitSeconds(0.1);

        // Logical fall: the squares take the items the fall rule moves there, step by step.
        ReadBoard(*this, grid);
        for (const match::Step& step : match::Fall(grid)) {
            Square* from = GetSquare(step.from.col, step.from.row);
            Square* to = GetSquare(step.to.col, step.to.row);
            Item* moved = from->item.get();
            to->item = moved;
            from->item = nullptr;
            moved->square = to;
        }

        if (!nearEmptySquareDetected) co_await WaitSeconds(0.2);
        CheckIngredient();

        for (int col = 0; col < maxCols; ++col)
            for (int row = maxRows - 1; row >= 0; --row)
                if (Square* s = GetSquare(col, row); s && !s->IsNone())
                    if (Item* i = s->item.get()) i->StartFalling();
        co_await WaitSeconds(0.2);

        GenerateNewItems(true);
        StartRoutine(RegenMatches(true));
        co_await WaitSeconds(0.1);

        // Settle: items slide diagonally into gaps nothing can fall into, until nothing moves.
        // A slide in any round leaves a gap where the item stood, which only the next pass's
        // fall and refill close: it is remembered across the rounds, not just the last one.
        nearEmptySquareDetected = false;
        while (true) {
            ReadBoard(*this, grid);
            for (int col = 0; col < maxCols; ++col)
                for (int row = maxRows - 1; row >= 0; --row)
                    if (Square* s = GetSquare(col, row); s && !s->IsNone())
                        if (Item* i = s->item.get(); i && i->GetNearEmptySquares(grid))
                            nearEmptySquareDetected = true;
            if (!destroyAnyway.empty()) nearEmptySquareDetected = true;
            if (IsAllItemsFallDown()) break;
            co_await WaitSeconds(0.1);
        }

        if (GetMatches(FindSeparating::NONE, 3).empty() && !nearEmptySquareDetected) break;
        co_await WaitSeconds(0.1);
    }

    // An item that is not its square's item any more has no place on the board.
    const std::vector<Item*> now = GetItems();
    for (std::size_t i = 0; i < it.size() && i < now.size(); ++i)
        if (Item* x = now[i]; x && (!x->square || x->square->item != x)) engine().Destroy(&x->gameObject());

    GrowThrivingBlocks();
    if (gameStatus() == GameState::Playing && !ingredientFly) CheckWinLose();
    if (combo > 2 && gameStatus() == GameState::Playing && !gratzWords.empty()) {
        const int pick = engine().random().Range(0, static_cast<int>(gratzWords.size()));
        if (Object* word = gratzWords[static_cast<std::size_t>(pick)]) word->SetActive(true);
        combo = 0;
    }
    latstMatchColor = -1;
    DragBlocked(false);
    if (gameStatus() == GameState::Playing && AI::THIS) AI::THIS->StartSearch();
}

bool LevelManager::IsBoardStill() const {
    if (DragBlocked() || cascadeRoutine.running()) return false;
    for (Item* i : engine().All<Item>())
        if (i->falling || i->destroying) return false;
    return true;
}

bool LevelManager::IsAllDestoyFinished() const {
    // An item counts as finished once its removal has run to its end too: until then it may
    // still leave a special in its square, which must happen before anything falls into it.
    for (Item* i : engine().All<Item>())
        if (i->destroying && (!i->animationFinished || !i->removalDone())) return false;
    return true;
}

bool LevelManager::IsAllItemsFallDown() const {
    if (gameStatus() == GameState::PreWinAnimations) return true;
    for (Item* i : engine().All<Item>())
        if (i->falling) return false;
    return true;
}

// ---------------------------------------------------------------- an item's fall

void Item::StartFalling() {
    if (!falling) StartRoutine(FallingCor(square, true));
}

Routine Item::FallingCor(Ref<Square> _square, bool animate) {
    falling = true;
    const double startTime = Now();
    const Vector3 startPos = gameObject().position();
    float speed = 10;
    if (!_square) {
        falling = false;
        co_return;
    }
    const Vector3 home = _square->gameObject().position();
    const float distance = Vector3::Distance(startPos, home);
    float fracJourney = 0;
    if (distance <= 0.5f) {
        falling = false;
        justCreatedItem = false;
        co_return;
    }
    const Vector3 target = home + Vector3{0, 0, -0.2f};
    while (fracJourney < 1) {
        speed += 0.2f;
        fracJourney = static_cast<float>(Now() - startTime) * speed / distance;
        gameObject().SetPosition(Vector3::Lerp(startPos, target, fracJourney));
        co_await NextPhysicsStep();
    }
    if (animate) {
        if (anim) anim->SetTrigger("stop");
        lm().PlaySound("drop");
    }
    falling = false;
    justCreatedItem = false;
}

bool Item::GetNearEmptySquares(board::Board& grid) {
    Square* own = square.get();
    if (!own) return false;
    LevelManager& l = lm();
    bool moved = false;
    for (const match::Step& step : match::SlideFrom(grid, {own->col, own->row})) {
        Square* from = square.get();
        Square* to = l.GetSquare(step.to.col, step.to.row);
        to->item = this;
        // An item that is not its square's item leaves that square to the one it holds.
        if (from->item == this) {
            from->item = nullptr;
            match::Apply(grid, step);
        } else {
            grid.at(step.to).hasPiece = true;
        }
        square = to;
        StartRoutine(FallingCor(square, true));
        moved = true;
    }
    return moved;
}

} // namespace mb

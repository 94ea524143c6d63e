// The swap: the dragged item picks its partner from the drag, the two change places in 0.2 s, the
// lines they make decide whether the move stands, and special-with-special combinations fire.
#include "flow/BoostIcon.h"
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "match/SwapRule.h"
#include "platform/Engine.h"
#include "platform/Render.h"
#include "profile/GameRecord.h"

#include <cmath>

namespace mb {

namespace {
constexpr Vector3 kTowardsViewer(float d) {
    return {0, 0, -d};
}
bool HandBoostActive(LevelManager& l) {
    BoostIcon* b = l.ActivatedBoost();
    return b && b->type == BoostType::Hand;
}
} // namespace

Vector3 Item::GetMousePosition() const {
    LevelManager* l = LevelManager::THIS;
    Camera* cam = l && l->camera ? l->camera : engine().mainCamera();
    if (!cam) return {};
    return cam->ScreenToWorldPoint(engine().input().mousePosition());
}

// Offsets of 0.1 or less are ignored. Beyond that the longer axis wins: (0.5, -0.2) sets x to 1
// and picks the left neighbour. An exact diagonal such as (0.3, 0.3) sets neither axis, so from a
// zero direction no partner is found and the drag is reset.
void Item::SwitchDirection(Vector3 delta) {
    deltaPos = delta;
    if (delta.magnitude() <= 0.1f) return;
    if (std::fabs(delta.x) > std::fabs(delta.y) && delta.x != 0)
        switchDirection.x = delta.x > 0 ? 1.0f : -1.0f;
    else if (std::fabs(delta.x) < std::fabs(delta.y) && delta.y != 0)
        switchDirection.y = delta.y > 0 ? 1.0f : -1.0f;
    Square* own = square.get();
    if (!own) {
        ResetDrag();
        return;
    }
    // The offset is the press point minus the pointer: a positive x means the pointer went left.
    if (switchDirection.x > 0)
        neighborSquare = own->GetNeighborLeft();
    else if (switchDirection.x < 0)
        neighborSquare = own->GetNeighborRight();
    else if (switchDirection.y > 0)
        neighborSquare = own->GetNeighborBottom();
    else if (switchDirection.y < 0)
        neighborSquare = own->GetNeighborTop();
    if (Square* n = neighborSquare.get()) switchItem = n->item;
    if (!switchItem) {
        ResetDrag();
        return;
    }
    // Two plain items do not swap across a wire, while another kind on either side lets the swap
    // go on. This return keeps dragThis set; LevelManager::HandleInput clears it when the pointer
    // is released.
    if (neighborSquare->type == SquareTypes::WIREBLOCK && currentType == ItemsTypes::NONE &&
        switchItem->currentType == ItemsTypes::NONE)
        return;
    StartRoutine(SwitchingCor());
}

void Item::ResetDrag() {
    dragThis = false;
    switchDirection = {};
    neighborSquare = nullptr;
    switchItem = nullptr;
}

void Item::SetStrippedExtra(Vector3 dir) {
    engine().log().Write("set striped");
    nextType =
        std::fabs(dir.x) > std::fabs(dir.y) ? ItemsTypes::HORIZONTAL_STRIPPED : ItemsTypes::VERTICAL_STRIPPED;
}

// Exchanges the two squares' items first, measures the lines on that board, plays the slide, and
// only then keeps or undoes the exchange. Until the move stands, the items' own square fields
// still name their old cells, so undoing it takes two item pointers and a slide back.
Routine Item::SwitchingCor() {
    if (switchDirection == Vector3{} || !neighborSquare) {
        ResetDrag();
        co_return;
    }
    // Local references carry the swap across the waits below. Releasing the pointer during the
    // slide clears switchDirection, so nothing after this point reads it: the swap's axis is taken
    // from positions instead.
    LevelManager& l = lm();
    Ref<Square> own = square;
    Ref<Square> other = neighborSquare;
    Ref<Item> partner = switchItem;
    if (!own || !partner) {
        ResetDrag();
        co_return;
    }
    // Blocks new presses during the slide. The paths below that give the swap up unblock the board
    // again; a move that stands is not unblocked by this routine itself.
    l.DragBlocked(true);

    // Tentative exchange: the lines are measured with each item at its new place.
    other->item = this;
    own->item = partner;
    // The verdict is taken now, on the exchanged board; whether the hand booster is armed is only
    // read once the exchange has played.
    const board::Board exchanged = ReadBoard(l);
    const match::Swap swap{{own->col, own->row}, {other->col, other->row}};
    const match::SwapVerdict plain = match::MeasureExchanged(exchanged, swap, false, l.onlyFalling);
    const match::SwapVerdict withHand = match::MeasureExchanged(exchanged, swap, true, l.onlyFalling);
    // The swap is written from own to other, so S is the run at the dragged item's new cell and N
    // the run at the partner's. Both come from the plain verdict, even when it is the hand booster
    // that gets the move accepted.
    const int S = plain.runAtTo, N = plain.runAtFrom, T = plain.weight;
    const bool thisItemHaveMatch = N < 4 && S > 3;
    const ItemsTypes mine = currentType, theirs = partner->currentType;

    double startTime = Now();
    const Vector3 startPos = gameObject().position();
    const float speed = 5;
    float distCovered = 0;
    const Vector3 target = other->gameObject().position() + kTowardsViewer(0.3f);
    const Vector3 from = other->gameObject().position() + kTowardsViewer(0.2f);
    while (distCovered < 1) {
        distCovered = static_cast<float>(Now() - startTime) * speed;
        gameObject().SetPosition(Vector3::Lerp(startPos, target, distCovered));
        if (partner) partner->gameObject().SetPosition(Vector3::Lerp(from, startPos, distCovered));
        co_await NextPhysicsStep();
    }
    if (!partner || !own || !other) {
        // Only something outside the game can remove a swapping item: the dragged one goes back
        // to its own square and the input is given back.
        if (other && other->item == this) other->item = nullptr;
        if (own && !own->item) own->item = this;
        l.DragBlocked(false);
        ResetDrag();
        co_return;
    }

    const bool hand = HandBoostActive(l);
    if (!(hand ? withHand : plain).accepted) {
        own->item = this;
        other->item = partner;
        l.PlaySound("wrongMatch");
        startTime = Now();
        distCovered = 0;
        while (distCovered < 1) {
            distCovered = static_cast<float>(Now() - startTime) * speed;
            gameObject().SetPosition(Vector3::Lerp(target, startPos, distCovered));
            if (partner) partner->gameObject().SetPosition(Vector3::Lerp(startPos, from, distCovered));
            co_await NextPhysicsStep();
        }
        l.DragBlocked(false);
        ResetDrag();
        co_return;
    }

    // The move stands.
    if (!hand) {
        // A swap made with the hand booster takes nothing from Limit, leaves moveID alone and is
        // not recorded; the booster is used up instead. LessonGuide watches moveID, so such a swap
        // does not end a lesson.
        if (l.limitType == LIMIT::MOVES) l.Limit -= 1;
        l.moveID += 1;
        RecordMove(engine(), l.currentLevel, l.moveID, l.Limit, LevelManager::Score);
    } else {
        l.ActivatedBoost(nullptr);
    }
    // From here each item's square agrees again with the square's item. The combination checks
    // below read these fields for their centre and column, so this has to come before them.
    partner->square = own;
    square = other;
    l.lastDraggedItem = this;
    l.lastSwitchedItem = partner;

    // The special of a run of four follows the swap's axis, not the run's.
    const Vector3 dir = startPos - other->gameObject().position();
    // S=4, N=3 marks only the dragged item. S=3, N=4 marks the partner and exchanges the two
    // last-item fields. S=4, N=4 marks both, with the partner noted as the dragged one.
    if (S == 4 || N == 4) {
        if (thisItemHaveMatch) {
            SetStrippedExtra(dir);
        } else {
            l.lastDraggedItem = partner;
            l.lastSwitchedItem = this;
            partner->SetStrippedExtra(dir);
            if (S == 4) SetStrippedExtra(dir);
        }
    }
    // Comes after the striped step so that a bomb replaces a stripe: with S=4, N=5 and T above 4
    // the partner is first announced striped, then BOMB, while the dragged item keeps its stripe.
    if (T > 4) {
        if (thisItemHaveMatch) {
            if (S > 4) nextType = ItemsTypes::BOMB;
        } else if (N > 4) {
            l.lastDraggedItem = partner;
            l.lastSwitchedItem = this;
            partner->nextType = ItemsTypes::BOMB;
            if (S > 4) nextType = ItemsTypes::BOMB;
        }
    }

    Item* other2 = partner.get();
    if (currentType != ItemsTypes::INGREDIENT) {
        if (other2->currentType != ItemsTypes::INGREDIENT) {
            // Noted before the first call, which may change the kinds. Two bombs pass the check in
            // either order, so a second call could start DestroyDoubleBomb twice.
            const bool bothBombs = currentType == ItemsTypes::BOMB && other2->currentType == ItemsTypes::BOMB;
            CheckChocoBomb(this, other2);
            if (!bothBombs) CheckChocoBomb(other2, this);
        }
        if (IsStriped(currentType) && IsStriped(other2->currentType)) {
            DestroyHorizontal();
            other2->DestroyVertical();
        }
    }
    CheckPackageAndStripped(this, other2);
    CheckPackageAndStripped(other2, this);
    CheckPackageAndPackage(this, other2);
    CheckPackageAndPackage(other2, this);

    if (!(mine == ItemsTypes::BOMB && theirs == ItemsTypes::BOMB)) l.FindMatches();
    ResetDrag();
}

// item1 has to be the bomb; item2's kind chooses the effect, and then the bomb itself is removed.
// SwitchingCor calls this on the dragged item once its square is the new one, so a double bomb
// uses the column it was dragged into.
void Item::CheckChocoBomb(Item* item1, Item* item2) {
    if (!item1 || !item2) return;
    if (item1->currentType == ItemsTypes::INGREDIENT || item2->currentType == ItemsTypes::INGREDIENT) return;
    if (item1->currentType != ItemsTypes::BOMB) return;
    LevelManager& l = lm();
    switch (item2->currentType) {
    case ItemsTypes::NONE:
        DestroyColor(item2->color());
        break;
    case ItemsTypes::PACKAGE:
        l.SetTypeByColor(item2->color(), ItemsTypes::PACKAGE);
        break;
    case ItemsTypes::VERTICAL_STRIPPED:
    case ItemsTypes::HORIZONTAL_STRIPPED:
        l.SetTypeByColor(item2->color(), ItemsTypes::HORIZONTAL_STRIPPED);
        break;
    case ItemsTypes::BOMB:
        if (Square* s = square.get()) l.DestroyDoubleBomb(s->col);
        break;
    default:
        break;
    }
    item1->DestroyItem(false, "", false);
}

void Item::CheckPackageAndStripped(Item* item1, Item* item2) {
    if (!item1 || !item2 || !IsStriped(item1->currentType) || item2->currentType != ItemsTypes::PACKAGE)
        return;
    Square* center = item2->square.get();
    if (!center) return;
    // Read at once: converting the block changes nothing in the grid, and the clamped block may
    // list an edge item twice (it is converted twice).
    bool vertical = true;
    // The kinds alternate along the list, and an empty entry does not use up a turn: item, null,
    // item gives vertical, then horizontal. An item listed twice keeps the later kind.
    for (Item* it : lm().GetItemsAround(*center)) {
        if (!it) continue;
        it->SetKindDirect(vertical ? ItemsTypes::VERTICAL_STRIPPED : ItemsTypes::HORIZONTAL_STRIPPED);
        vertical = !vertical;
    }
    item2->DestroyPackage();
}

void Item::CheckPackageAndPackage(Item* item1, Item* item2) {
    if (!item1 || !item2 || item1->currentType != ItemsTypes::PACKAGE ||
        item2->currentType != ItemsTypes::PACKAGE)
        return;
    Square* center = item2->square.get();
    if (!center) return;
    LevelManager& l = lm();
    // All targets are gathered before the first removal, because a removal may change what
    // GetItemsAround returns. The blocks around neighbouring items can overlap, so one item may be
    // listed several times.
    std::vector<Ref<Item>> gathered;
    for (Item* it : l.GetItemsAround(*center)) {
        if (!it) continue;
        if (Square* s = it->square.get())
            for (Item* near : l.GetItemsAround(*s))
                if (near) gathered.emplace_back(near);
    }
    for (auto& r : gathered)
        if (Item* it = r.get();
            it && it->currentType != ItemsTypes::BOMB && it->currentType != ItemsTypes::INGREDIENT)
            it->DestroyItem(true, "", false);
    item1->DestroyPackage();
    item2->DestroyPackage();
}

} // namespace mb

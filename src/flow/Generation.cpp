// New items: one in a square, and the refill of every empty square that may receive one.
#include "flow/GameBoard.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "match/Refill.h"
#include "platform/Engine.h"

namespace mb {

Item* Square::GenItem(bool falling) {
    if (IsNone()) return nullptr;
    LevelManager& l = lm();
    if (!l.itemPrefab) return nullptr;
    Vector3 at = ItemPosition();
    if (falling) at.y += 3;
    Object& o = engine().Instantiate(*l.itemPrefab, at, 0, gameObject().parent());
    o.localScale = {0.6f, 0.6f, o.localScale.z};
    Item* it = o.GetComponent<Item>();
    if (!it) {
        engine().Destroy(&o);
        return nullptr;
    }
    it->square = this;
    if (falling) it->justCreatedItem = true;
    item = it;
    return it;
}

void LevelManager::GenerateNewItems(bool falling) {
    for (const board::At at : match::RefillCells(ReadBoard(*this), falling))
        if (Square* s = GetSquare(at.col, at.row)) s->GenItem(falling);
}

} // namespace mb

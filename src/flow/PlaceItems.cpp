/*
 * Swaps the board's items for a given layout in two passes. The first clears the cells and
 * generates an item for each filled token, returning each item paired with its token; the second,
 * run a frame later, uses those pairs to set colour, kind, picture and position.
 */
#include "flow/PlaceItems.h"

#include "board/Board.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
#include "platform/Engine.h"

namespace mb {

PlacedItems PlaceItems(LevelManager& lm, const std::vector<ItemToken>& cells) {
    Engine& engine = lm.engine();
    for (Item* it : engine.All<Item>()) {
        // The link is cleared only if the square still points to this item, so a square that holds
        // another one keeps it.
        if (Square* s = it->square.get(); s && s->item == it) s->item = nullptr;
        engine.Destroy(&it->gameObject());
    }
    PlacedItems made;
    for (int r = 0; r < lm.maxRows; ++r)
        for (int c = 0; c < lm.maxCols; ++c) {
            // With 9 columns, column 2 of row 1 reads token 11. Cells past the end of a short list
            // stay without an item.
            const std::size_t at = static_cast<std::size_t>(c + r * lm.maxCols);
            if (at >= cells.size() || cells[at].empty) continue;
            if (Square* s = lm.GetSquare(c, r))
                if (Item* it = s->GenItem(false)) made.emplace_back(it, cells[at]);
        }
    return made;
}

void DressPlacedItems(LevelManager& lm, const PlacedItems& made) {
    Engine& engine = lm.engine();
    for (auto& [ref, p] : made) {
        Item* it = ref.get();
        // An item destroyed between the two passes is skipped.
        if (!it) continue;
        if (Object* bonus = it->gameObject().Find("5sec")) engine.DestroyImmediate(bonus);
        it->SetColor(p.color);
        it->NextType(ItemsTypes::NONE);
        it->currentType = p.kind;
        it->debugType = p.kind;
        if (p.kind == ItemsTypes::INGREDIENT) {
            const auto kind = static_cast<Ingredients>(p.color - kIngredientColorBase);
            // A goal ingredient takes the picture of its goal slot, 0 or 1; others use their kind
            // less one. An unmatched kind of 0 wraps to a huge slot, which the size test below
            // rejects.
            std::size_t slot = lm.ingrTarget[0] == kind   ? 0
                               : lm.ingrTarget[1] == kind ? 1
                                                          : static_cast<std::size_t>(kind) - 1;
            if (it->sprRenderer && slot < it->ingredientItems.size())
                it->sprRenderer->sprite = it->ingredientItems[slot];
        } else {
            it->ShowPictureOf(p.kind);
        }
        it->falling = false;
        it->justCreatedItem = false;
        if (Square* s = it->square.get()) it->gameObject().SetPosition(s->ItemPosition());
    }
}

} // namespace mb

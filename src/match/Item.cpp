/*
 * Keeps a piece's picture in step with its colour code and kind. Both methods leave the current
 * sprite in place when there is no picture for the colour.
 */
#include "match/Item.h"

#include "platform/Render.h"

namespace mb {

void Item::SetColor(std::int32_t col) {
    COLOR = col;
    // The code is stored even when it is no index into the pictures: an ingredient's 1000 with six
    // pictures sets COLOR and leaves the sprite alone.
    if (col >= 0 && static_cast<std::size_t>(col) < items.size() && sprRenderer)
        sprRenderer->sprite = items[static_cast<std::size_t>(col)];
}

void Item::ShowPictureOf(ItemsTypes kind) {
    if (!sprRenderer) return;
    // Gives a null pointer for a colour outside the list, so each case below can skip the change.
    auto at = [](const auto& v, std::int32_t i) -> const auto* {
        return i >= 0 && static_cast<std::size_t>(i) < v.size() ? &v[static_cast<std::size_t>(i)] : nullptr;
    };
    switch (kind) {
    case ItemsTypes::VERTICAL_STRIPPED:
        if (auto* s = at(stripedItems, COLOR)) sprRenderer->sprite = s->vertical;
        break;
    case ItemsTypes::HORIZONTAL_STRIPPED:
        if (auto* s = at(stripedItems, COLOR)) sprRenderer->sprite = s->horizontal;
        break;
    case ItemsTypes::PACKAGE:
        if (auto* s = at(packageItems, COLOR)) sprRenderer->sprite = *s;
        break;
    case ItemsTypes::BOMB:
        // Bombs share one picture whatever the colour, so COLOR is not used as an index here.
        if (!bombItems.empty()) sprRenderer->sprite = bombItems[0];
        break;
    default:
        if (auto* s = at(items, COLOR)) sprRenderer->sprite = *s;
        break;
    }
}

} // namespace mb

// One piece on the board: a colour code, a kind, and the square it belongs to.
#pragma once

#include "board/GameEnums.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Render.h"

#include <cstdint>
#include <vector>

namespace mb {

class Square;
class Animator;
class SpriteRenderer;

struct StripedItem {
    Sprite horizontal;
    Sprite vertical;
};

inline constexpr std::int32_t kBombColor = 555;
inline constexpr std::int32_t kIngredientColorBase = 1000;

class Item : public Behaviour {
public:
    // --- pictures (from the item template)
    std::vector<Sprite> items;
    std::vector<StripedItem> stripedItems;
    std::vector<Sprite> packageItems;
    std::vector<Sprite> bombItems;
    std::vector<Sprite> ingredientItems;
    SpriteRenderer* sprRenderer = nullptr;

    Ref<Square> square;
    bool dragThis = false;
    Vector3 mousePos;
    Vector3 deltaPos;
    Vector3 switchDirection;
    bool falling = false;
    ItemsTypes currentType = ItemsTypes::NONE;
    ItemsTypes debugType = ItemsTypes::NONE;
    std::int32_t COLORView = 0;
    Animator* anim = nullptr;
    bool destroying = false;
    bool appeared = false;
    bool animationFinished = false;
    bool justCreatedItem = false;

    std::int32_t color() const { return COLOR; }
    void color(std::int32_t c) { COLOR = c; }
    ItemsTypes NextType() const { return nextType; }
    void NextType(ItemsTypes t) { nextType = t; }

    void SetColor(std::int32_t col);
    // Shows the picture of `kind` for the item's colour.
    void ShowPictureOf(ItemsTypes kind);

protected:
    Ref<Square> neighborSquare;
    Ref<Item> switchItem;
    ItemsTypes nextType = ItemsTypes::NONE;
    std::int32_t COLOR = 0;
    float xScale = 0, yScale = 0;
};

} // namespace mb

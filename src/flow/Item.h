// One piece on the board: a colour code, a kind, and the square it belongs to. An item runs its own
// timed routines: the fall into its square, the change of kind, the idle pulse, the swap it starts
// when dragged, and its removal with the special effect of its kind.
#pragma once

#include "board/Board.h"
#include "board/GameEnums.h"
#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Render.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace mb {

class Square;
class Animator;
class SpriteRenderer;
class LevelManager;

struct StripedItem {
    Sprite horizontal;
    Sprite vertical;
};

inline bool IsStriped(ItemsTypes t) {
    return t == ItemsTypes::VERTICAL_STRIPPED || t == ItemsTypes::HORIZONTAL_STRIPPED;
}
// The kinds a plain item can be turned into (and that `nextType` announces).
inline bool IsSpecialKind(ItemsTypes t) {
    return IsStriped(t) || t == ItemsTypes::PACKAGE || t == ItemsTypes::BOMB;
}

class Item final : public Behaviour {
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
    void color(std::int32_t c) {
        COLOR = c;
        coloured_ = true;
    }
    // False until the item's start-up (or someone outside) has given it a colour: until then its
    // colour code is only the default, and no neighbour should take it for a real one.
    bool HasColour() const { return coloured_; }
    ItemsTypes NextType() const { return nextType; }
    void NextType(ItemsTypes t) { nextType = t; }

    void Awake() override;
    void Start() override;
    void Update() override;

    // --- colour, kind and generation (Item.cpp)
    void GenColor(std::int32_t exceptColor = -1, bool onlyNONEType = false);
    void SetColor(std::int32_t col);
    void ChangeType();
    void SetAppeared();
    void StartIdleAnim();
    // Shows the picture of `kind` for the item's colour (plain, striped, package or bomb).
    void ShowPictureOf(ItemsTypes kind);

    // --- swap (ItemSwap.cpp)
    Vector3 GetMousePosition() const;
    void SwitchDirection(Vector3 delta);
    void ResetDrag();
    void CheckChocoBomb(Item* item1, Item* item2);
    void CheckPackageAndStripped(Item* item1, Item* item2);
    void CheckPackageAndPackage(Item* item1, Item* item2);
    void SetStrippedExtra(Vector3 dir);

    // --- destruction (Destruction.cpp)
    void DestroyItem(bool showScore = false, std::string_view anim_name = "", bool explEffect = false);
    void DestroyHorizontal();
    void DestroyVertical();
    void DestroyPackage();
    void DestroyColor(std::int32_t p);
    void PlayDestroyAnimation(std::string_view anim_name);
    void SmoothDestroy();
    void SetAnimationDestroyingFinished() { animationFinished = true; }
    // The removal routine has run to its end: the cell was hit and any earned special left.
    bool removalDone() const { return removalDone_; }

    // --- falling (Cascade.cpp)
    void StartFalling();
    Routine FallingCor(Ref<Square> _square, bool animate);
    // Slides into the free cells below-beside it as the slide rule says, on `grid` (the board
    // value the cascade keeps in step with the squares); true when it moved.
    bool GetNearEmptySquares(board::Board& grid);

private:
    friend class CountedItems;
    LevelManager& lm() const;
    double Now() const;
    // The two steps that write a kind directly (striped-with-package, an exploding package) keep
    // `debugType` with it, so the per-frame developer check does not undo them.
    void SetKindDirect(ItemsTypes kind);
    void OnAnimationResting();
    Routine ChangeTypeCor();
    Routine IdlePulse();
    Routine SwitchingCor();
    Routine RemovalCor(bool showScore, bool explEffect);

    Ref<Square> neighborSquare;
    Ref<Item> switchItem;
    ItemsTypes nextType = ItemsTypes::NONE;
    std::int32_t COLOR = 0;
    bool coloured_ = false;
    float xScale = 0, yScale = 0;
    bool removalDone_ = false;
    std::uint64_t countedMark_ = 0; // the board scan that last counted this item (CountedItems)
};

} // namespace mb

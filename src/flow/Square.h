// One cell of the board: its column, row and kind, the item in it, and the obstacle objects
// stacked on it (bottom layer first).
#pragma once

#include "board/GameEnums.h"
#include "platform/Behaviour.h"
#include "platform/Ref.h"

#include <cstdint>
#include <vector>

namespace mb {

class Item;
class ItemRun;
class LevelManager;

class Square final : public Behaviour {
public:
    Ref<Item> item;
    int row = 0;
    int col = 0;
    SquareTypes type = SquareTypes::EMPTY;
    std::vector<Ref<Object>> block;

    void Start() override;

    // --- geometry
    Square* GetNeighborLeft(bool safe = false) const;
    Square* GetNeighborRight(bool safe = false) const;
    Square* GetNeighborTop(bool safe = false) const;
    Square* GetNeighborBottom(bool safe = false) const;
    std::vector<Square*> GetAllNeghbors() const;
    bool IsNone() const { return type == SquareTypes::NONE; }
    bool CanGoInto() const;
    bool CanGoOut() const { return type != SquareTypes::WIREBLOCK; }

    // --- obstacles
    void DestroyBlock();
    bool IsHaveDestroybleObstacle() const {
        return type == SquareTypes::SOLIDBLOCK || type == SquareTypes::THRIVING;
    }
    bool IsHaveSolidAbove() const;
    void GenThriveBlock(Square* /*newSquare*/) {}

    // --- items (match/): creation and line search
    Item* GenItem(bool falling = true);
    ItemRun& FindMoreMatches(std::int32_t spr_COLOR, ItemRun& countedSquares, FindSeparating separating);
    std::vector<Item*> FindMatchesAround(FindSeparating separating, int matches);
    // The same search into the caller's run, without allocating (the board scans use it).
    const ItemRun& FindMatchesAround(FindSeparating separating, int matches, ItemRun& out);

    // The item's resting place: the square's position 0.2 towards the viewer.
    Vector3 ItemPosition() const;

private:
    LevelManager& lm() const;
};

} // namespace mb

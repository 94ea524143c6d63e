// The move-hint finder: while a level is played it looks for one swap that makes a line of three,
// makes the three items of that line pulse ("tip") about every two seconds while the player does
// nothing, and asks the level controller for a reshuffle when no move is left.
#pragma once

#include "board/Board.h"
#include "board/LevelFile.h"
#include "platform/Behaviour.h"
#include "platform/Ref.h"

#include <cstdint>
#include <vector>

namespace mb {

class Item;
class Square;

class AI : public Behaviour {
public:
    static AI* THIS;
    bool gotTip = false;
    bool allowShowTip = false;
    std::int32_t corCount = 0;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One search: waits a second, then looks for a move once the level is being played.
    Routine CheckPossibleCombines();
    // Starts a search (the state became Playing, or a cascade ended while playing).
    void StartSearch();
    // Drops the searches and the tip under way and starts one search afresh (a board was placed
    // from outside the game).
    void Restart();
    // One search's scan of the board as it stands, with the board's size taken now: true when a
    // move was found, its items then being in NextMoveItems() in the order the tip shows them
    // (the three of a line, or a colour bomb and the neighbour it can be swapped with).
    bool FindMove();
    const std::vector<Ref<Item>>& NextMoveItems() const { return nextMoveItems; }

private:
    Square* GetSquare(int row, int col) const;
    void showTip(std::vector<Ref<Item>> items);
    Routine showTipCor(std::vector<Ref<Item>> items);
    void TakeSnapshot();
    // The scan with the size the search took when it began.
    bool Scan();
    // After the lines: a colour bomb with a neighbour it can be swapped with.
    bool FindBombMove();

    std::int32_t tipID = 0;
    std::vector<Ref<Item>> nextMoveItems;
    int maxRow = 0, maxCol = 0;

    // The board as the search took it (its size is the one the search began with).
    board::Board snapshot_;
    std::int32_t pictureCount_ = 0;
};

} // namespace mb

// Items put on the board as a list of tokens says (a lesson's board, the driver's `board`): the
// old items go, new ones rest in their cells with no fall and no line check. Placing takes a
// frame in between: the new items start up, then take exactly the colour and kind asked.
#pragma once

#include "board/Lesson.h"
#include "platform/Ref.h"

#include <utility>
#include <vector>

namespace mb {

class Item;
class LevelManager;

using PlacedItems = std::vector<std::pair<Ref<Item>, ItemToken>>;

// Replaces every item; `cells` is row-major, one per cell of the board. Cells that cannot hold an
// item must be empty tokens (the caller checks).
PlacedItems PlaceItems(LevelManager& lm, const std::vector<ItemToken>& cells);
// After the new items' first frame: their colours, kinds and pictures.
void DressPlacedItems(LevelManager& lm, const PlacedItems& made);

} // namespace mb

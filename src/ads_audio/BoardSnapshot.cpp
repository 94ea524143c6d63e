// The developer keys of the board snapshot: Keypad 2 saves the items' colours, Keypad 3 puts
// them back onto the items now on the board (their kinds are left as they are).
#include "ads_audio/LevelDebugger.h"
#include "board/Square.h"
#include "flow/LevelManager.h"
#include "match/Item.h"
#include "platform/Engine.h"

namespace mb {

void LevelManager::SaveItemsSnapshot() {
    engine().log().Write("Saving items...");
    LevelDebugger::Snapshot items{};
    for (int row = 0; row < maxRows; ++row)
        for (int col = 0; col < maxCols; ++col) {
            auto index = static_cast<std::size_t>(col + row * maxCols);
            if (index >= items.size()) continue; // SaveMap refuses such a board
            Square* square = index < squaresArray.size() ? squaresArray[index].get() : nullptr;
            if (!square)
                items[index] = -1;
            else if (Item* item = square->item.get())
                items[index] = item->color();
        }
    LevelDebugger::SaveMap(engine(), items, maxCols, maxRows);
}

void LevelManager::LoadItemsSnapshot() {
    engine().log().Write("load items...");
    auto items = LevelDebugger::LoadMap(engine(), maxCols, maxRows);
    if (!items) return;
    for (int row = 0; row < maxRows; ++row)
        for (int col = 0; col < maxCols; ++col) {
            auto index = static_cast<std::size_t>(col + row * maxCols);
            if (index >= items->size() || index >= squaresArray.size()) continue;
            Square* square = squaresArray[index].get();
            Item* item = square ? square->item.get() : nullptr;
            if (item && (*items)[index] >= 0) item->SetColor((*items)[index]);
        }
}

} // namespace mb

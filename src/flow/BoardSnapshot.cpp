// The developer keys of the board snapshot: Keypad 2 saves the items' colours, Keypad 3 puts
// them back onto the items now on the board (their kinds are left as they are).
#include "board/LevelDebugger.h"
#include "flow/Item.h"
#include "flow/LevelManager.h"
#include "flow/Square.h"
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
    // Calls visit(col, row, item, value) for each item the snapshot gives a value, in reading order,
    // until visit returns false.
    auto eachValue = [&](auto&& visit) {
        for (int row = 0; row < maxRows; ++row)
            for (int col = 0; col < maxCols; ++col) {
                auto index = static_cast<std::size_t>(col + row * maxCols);
                if (index >= items->size() || index >= squaresArray.size()) continue;
                Square* square = squaresArray[index].get();
                Item* item = square ? square->item.get() : nullptr;
                const std::int32_t value = (*items)[index];
                if (item && value >= 0 && !visit(col, row, *item, value)) return false;
            }
        return true;
    };
    // Every value is checked before any is applied, so a refused snapshot leaves the board as it
    // was. A value an item already has is no change (a colour bomb saved and loaded onto itself).
    const bool allInPlay = eachValue([&](int col, int row, Item& item, std::int32_t value) {
        if (value == item.color() || value < colorLimit) return true;
        engine().log().Write("Board snapshot not loaded: colour " + std::to_string(value) + " at cell " +
                             std::to_string(col) + " " + std::to_string(row) +
                             " is not one of this level's colours 0 to " + std::to_string(colorLimit - 1));
        return false;
    });
    if (!allInPlay) return;
    eachValue([](int, int, Item& item, std::int32_t value) {
        item.SetColor(value);
        return true;
    });
}

} // namespace mb

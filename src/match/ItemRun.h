// The items of one line search, in the order they were found. Its capacity is fixed (a run never
// holds more than one row or column of the largest board), so a scan of the board never allocates.
#pragma once

#include "board/LevelFile.h"

#include <array>
#include <cstddef>

namespace mb {

class Item;

class ItemRun {
public:
    static constexpr std::size_t kCapacity = 2 * static_cast<std::size_t>(kMaxBoardSide);

    bool Contains(const Item* item) const {
        for (std::size_t i = 0; i < n_; ++i)
            if (items_[i] == item) return true;
        return false;
    }
    void Add(Item* item) {
        if (n_ < kCapacity) items_[n_++] = item;
    }
    void Clear() { n_ = 0; }
    std::size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    Item* operator[](std::size_t i) const { return items_[i]; }
    Item* const* begin() const { return items_.data(); }
    Item* const* end() const { return items_.data() + n_; }

private:
    std::array<Item*, kCapacity> items_{};
    std::size_t n_ = 0;
};

} // namespace mb

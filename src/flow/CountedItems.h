// The items visited by the latest board scan. Asking whether it holds an item costs one
// comparison and adding one never allocates once the list has grown to the board's size: each
// item carries the number of the scan that last counted it.
#pragma once

#include <cstdint>
#include <vector>

namespace mb {

class Item;

class CountedItems {
public:
    // A new, empty table (the items of earlier scans no longer count).
    void Reset() {
        ++scan_;
        items_.clear();
    }
    bool Contains(const Item& item) const;
    void Add(Item& item);
    // The items in the order they were counted.
    const std::vector<Item*>& items() const { return items_; }
    std::size_t size() const { return items_.size(); }

private:
    std::uint64_t scan_ = 1;
    std::vector<Item*> items_;
};

} // namespace mb

#include "platform/sdl/Eviction.h"

#include <algorithm>
#include <utility>

namespace mb::sdl {

namespace {
// Ages are looked at this often (half a second at 60 frames a second); the budget every frame.
constexpr std::uint64_t kAgeScanFrames = 30;
} // namespace

void Eviction::Add(std::uint64_t key, std::size_t bytes) {
    Slot& s = slots_[key];
    bytes_ = bytes_ - s.bytes + bytes;
    s.bytes = bytes;
    s.lastUsed = frame_;
}

bool Eviction::Use(std::uint64_t key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return false;
    it->second.lastUsed = frame_;
    return true;
}

void Eviction::Pin(std::uint64_t key, bool pinned) {
    if (auto it = slots_.find(key); it != slots_.end()) it->second.pinned = pinned;
}

void Eviction::UnpinAll() {
    for (auto& [key, s] : slots_)
        s.pinned = false;
}

void Eviction::Forget(std::uint64_t key) {
    auto it = slots_.find(key);
    if (it == slots_.end()) return;
    bytes_ -= it->second.bytes;
    slots_.erase(it);
}

std::vector<std::uint64_t> Eviction::EndFrame() {
    std::uint64_t ending = frame_++;
    std::vector<std::uint64_t> gone;
    bool over = bytes_ > budget_;
    if (!over && frame_ % kAgeScanFrames != 0) return gone;
    // Candidates by age, oldest first (ties by key, so the order is the same on every run).
    std::vector<std::pair<std::uint64_t, std::uint64_t>> old; // lastUsed, key
    for (const auto& [key, s] : slots_)
        if (!s.pinned && s.lastUsed < ending) old.emplace_back(s.lastUsed, key);
    std::sort(old.begin(), old.end());
    std::size_t held = bytes_;
    for (const auto& [lastUsed, key] : old) {
        bool idle = lastUsed + maxIdle_ < frame_;
        if (!idle && held <= budget_) break; // the rest are younger still
        held -= slots_[key].bytes;
        gone.push_back(key);
    }
    for (std::uint64_t key : gone)
        Forget(key);
    return gone;
}

} // namespace mb::sdl

// Which pictures a cache lets go: one rule for the sprite and the text caches. Each entry has its
// size in bytes and the frame it was last drawn in. As a frame ends, an entry not drawn for
// `maxIdleFrames` goes, and while the cache holds more than its budget the least recently drawn
// go first. An entry drawn in the frame that is ending never goes, nor a pinned one: textures a
// frame resolved stay alive until it is painted (a picture once freed under a paint was a use
// after free), and pictures made ahead for the screen wait there until they are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace mb::sdl {

class Eviction {
public:
    Eviction(std::uint64_t maxIdleFrames, std::size_t budgetBytes)
        : maxIdle_(maxIdleFrames), budget_(budgetBytes) {}

    // An entry made (or made again at another size) this frame.
    void Add(std::uint64_t key, std::size_t bytes);
    // An entry drawn this frame; false when there is none by that key.
    bool Use(std::uint64_t key);
    // A pinned entry stays whatever its age or the budget.
    void Pin(std::uint64_t key, bool pinned);
    void UnpinAll();
    void Forget(std::uint64_t key);
    // Ends the frame: the keys to let go, least recently drawn first, already forgotten here.
    std::vector<std::uint64_t> EndFrame();

    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return slots_.size(); }
    std::uint64_t frame() const { return frame_; }

private:
    struct Slot {
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
        bool pinned = false;
    };
    std::uint64_t maxIdle_;
    std::size_t budget_;
    std::unordered_map<std::uint64_t, Slot> slots_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
};

} // namespace mb::sdl

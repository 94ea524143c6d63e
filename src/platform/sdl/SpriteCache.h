// Pictures of sprites: "item3" is <assets>/sprites/item3.svg, rasterised with SDL2_image. A
// master is rasterised once per scale step (powers of sqrt 2), then the exact on-screen sizes are
// resampled from it and kept, so steady frames blit 1:1 and never rasterise. Least recently used
// pictures go once the cache passes its byte budget or sit unused for half a minute.
//
// A large master (a full-screen background takes tens of milliseconds) first appears as a quick
// half-resolution preview while a worker thread rasterises it in full; the sharp picture takes
// its place a few frames later. The worker only turns SVG text into pixels; everything else
// stays on the main thread.
#pragma once

#include "platform/Math.h"
#include "platform/sdl/Compositor.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace mb {
class Log;
}

namespace mb::sdl {

struct Picture {
    PixelBuffer pixels;
    std::uint64_t serial = 0; // unique for the life of the cache: a new picture never reuses one
};

class SpriteCache {
public:
    SpriteCache(std::filesystem::path spritesFolder, std::size_t budgetBytes);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // Letters, digits, '_' and '-' only: a sprite name can never reach outside the folder.
    static bool IsValidName(std::string_view name);
    // The master scale step for drawing a picture of natural size `natural` at w x h: the
    // smallest k with sqrt(2)^k >= the scale needed.
    static int ScaleStep(Vector2 natural, int w, int h);
    // Width and height an SVG declares (its width/height attributes, else its viewBox).
    static std::optional<Vector2> DeclaredSize(std::string_view svg);

    // `name` at exactly w x h when that is cached or `makeExact`; else its master, to be drawn
    // scaled. Null when the sprite can't be had (logged once per name). Without `allowPreview`
    // large pictures are rasterised in full at once (screenshots).
    const Picture* Get(const std::string& name, int w, int h, bool makeExact, bool allowPreview = true);
    // Takes in the pictures the worker has finished (main thread, before a frame is resolved).
    void Poll();
    // Pictures still being rasterised in the background.
    int pending() const;
    // Waits for the background pictures and takes them in.
    void Flush();
    std::optional<Vector2> NaturalSize(const std::string& name);
    // Once per painted frame: ages the cache and trims it to its budget.
    void EndFrame();
    void SetLog(Log* log) { log_ = log; }
    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return entries_.size(); }
    int rasterised() const { return rasterised_; } // SVG rasterisations so far

private:
    struct Source {
        std::string svg;
        Vector2 natural{100, 100};
        bool missing = false;
    };
    struct Entry {
        std::string name;
        int w = 0, h = 0, step = 0;
        bool master = false;
        bool preview = false; // a master at half resolution, its full picture on the way
        Picture pic;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Job {
        std::uint64_t key = 0;
        std::string name, svg;
        int w = 0, h = 0;
        PixelBuffer result;
        bool ok = false;
    };
    static std::uint64_t Key(const std::string& name, int a, int b, bool master);
    static bool Rasterise(const std::string& svg, int w, int h, PixelBuffer& out);
    Source* SourceOf(const std::string& name);
    Entry* Master(const std::string& name, Source& src, int w, int h, bool allowPreview);
    void Work();
    Entry* Exact(const std::string& name, Entry& master, int w, int h, std::uint64_t key);
    void Free(Entry& e);

    std::filesystem::path folder_;
    std::size_t budget_;
    Log* log_ = nullptr;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> scratch_;
    std::size_t bytes_ = 0;
    std::uint64_t frame_ = 1;
    std::uint64_t serial_ = 0;
    int rasterised_ = 0;

    // The background rasteriser.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_, done_;
    int busy_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

} // namespace mb::sdl

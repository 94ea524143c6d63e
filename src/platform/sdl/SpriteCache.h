// Pictures of sprites: "item3" is <assets>/sprites/item3.svg, rasterised with SDL2_image. A
// picture whose size changes from frame to frame (a scale animation) is drawn scaled from a
// master, rasterised once per scale step (powers of sqrt 2); a size that holds gets its own exact
// picture, resampled from the master or rasterised at that size, so steady frames blit 1:1 and
// never rasterise. Large pictures seen for the first time are rasterised straight at their size,
// in bands on several cores (Rasteriser.h). Least recently used pictures go once the cache passes
// its byte budget or sit unused for half a minute (large masters after a second).
#pragma once

#include "platform/Math.h"
#include "platform/sdl/Compositor.h"

#include "platform/sdl/PictureStore.h"
#include "platform/sdl/Rasteriser.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
    // `helpers`: threads that rasterise bands of large pictures (-1: from the machine's cores);
    // `storeFolder`: where large pictures are kept between runs (empty: nowhere).
    SpriteCache(std::filesystem::path spritesFolder, std::size_t budgetBytes, int helpers = -1,
                std::filesystem::path storeFolder = {});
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

    // `name` at exactly w x h when that is cached or `makeExact`; else a picture to be drawn
    // scaled (a master, or a larger picture of it). `changing`: the size differs from the last
    // frame's (a scale animation); `restW` x `restH`: the size it has when not scaled, if known.
    // Null when the sprite can't be had (logged once per name).
    const Picture* Get(const std::string& name, int w, int h, bool makeExact, bool changing = false,
                       int restW = 0, int restH = 0);
    std::optional<Vector2> NaturalSize(const std::string& name);
    // Once per painted frame: ages the cache and trims it to its budget.
    void EndFrame();
    void SetLog(Log* log) { log_ = log; }
    std::size_t bytes() const { return bytes_; }
    std::size_t count() const { return entries_.size(); }
    // Moves on whenever a picture is let go or replaced: a picture handed out earlier is still
    // alive, at the same address, for as long as this stays the same.
    std::uint64_t generation() const { return generation_; }
    int rasterised() const { return rasterised_; } // SVG rasterisations so far
    int stored() const { return stored_; }         // large pictures read back from the store
    int masters() const;                           // masters held now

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
        Picture pic;
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    static std::uint64_t Key(const std::string& name, int a, int b, bool master);
    Source* SourceOf(const std::string& name);
    Entry* Master(const std::string& name, Source& src, int w, int h);
    Entry* Exact(const std::string& name, Entry& master, int w, int h, std::uint64_t key);
    Entry* Direct(const std::string& name, Source& src, int w, int h, std::uint64_t key);
    // The smallest picture of `name` at least w x h with the same shape, if any.
    Entry* Covering(const std::string& name, int w, int h);
    Entry& Store(std::uint64_t key, Entry e);
    bool Make(const Source& src, int w, int h, PixelBuffer& out);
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
    std::uint64_t generation_ = 0;
    int rasterised_ = 0;
    int stored_ = 0;
    Rasteriser rasteriser_;
    PictureStore store_;
};

} // namespace mb::sdl

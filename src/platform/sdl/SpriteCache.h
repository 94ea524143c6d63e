// Pictures of sprites as textures: "item3" is <assets>/sprites/item3.svg, rasterised by SDL_image
// at exactly the size it is drawn, so a picture that holds still is copied pixel for pixel. While
// a picture's size changes (a scale animation) the largest texture of it is drawn scaled, made
// anew only when it would have to grow a lot. Textures not drawn for a few seconds go, and the
// least recently drawn when the cache outgrows its budget (Eviction.h); only between frames, so
// everything handed out stays alive until the frame is drawn. Pictures a screen will want later
// (Preload) are made ahead, a few a frame, and kept while it is up; one of them stands in, scaled,
// for any size of its picture until that size is made, a few a frame, so no frame of play waits
// for a rasteriser (a browser has one thread for it).
#pragma once

#include "platform/Math.h"
#include "platform/sdl/Eviction.h"
#include "platform/sdl/Rasteriser.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mb {
class Log;
}

namespace mb::sdl {

struct Picture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint64_t serial = 0; // unique for the life of the cache: a new texture never reuses one
    bool opaque = false;      // every pixel fully covered: what lies under it never shows
};

class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, std::filesystem::path spritesFolder);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    // How textures are sampled when drawn scaled or turned: smoothly on a GPU; SDL's software
    // renderer smooths a turned picture at five times the cost of the nearest pixel.
    static SDL_ScaleMode ScaleModeFor(SDL_Renderer* renderer);
    // Letters, digits, '_' and '-' only: a sprite name can never reach outside the folder.
    static bool IsValidName(std::string_view name);
    // Width and height an SVG declares (its width/height attributes, else its viewBox).
    static std::optional<Vector2> DeclaredSize(std::string_view svg);

    // How much a picture's own size matters: not while it changes (Any), in time (Exact: a picture
    // made ahead may stand in for it for a few frames), at once (Now: a screenshot).
    enum class Want { Any, Exact, Now };
    // `name` for drawing at w x h: exactly that size when wanted (or when it is small), else the
    // largest texture of it as long as it is not much smaller than w x h (then one at `restW` x
    // `restH` if that is larger, the size it returns to). Null when the texture has yet to be
    // made: it is queued, and MakeQueued makes it. Null too when the sprite can't be had (logged
    // once per name).
    const Picture* Get(const std::string& name, int w, int h, Want want, int restW = 0, int restH = 0);
    bool queued() const { return !queue_.empty(); }
    // Rasterises what Get queued, several at a time.
    void MakeQueued();
    std::optional<Vector2> NaturalSize(const std::string& name);
    struct Wish {
        std::string name;
        int w = 0, h = 0;
    };
    // The pictures the screens up now will want: made ahead by MakeSome, kept while wished for.
    // The same list every frame costs a comparison.
    void Preload(const std::vector<Wish>& wishes);
    // Before a frame: pictures wished for ahead or stood in for last frame, about `ms` of work
    // (at least one picture, when there is any).
    void MakeSome(double ms);
    bool aheadPending() const { return !ahead_.empty(); }
    // Once per drawn frame: textures unused for a while go. True when any went.
    bool EndFrame();
    void SetLog(Log* log) { log_ = log; }
    std::size_t bytes() const { return eviction_.bytes(); }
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
        Picture pic;
    };
    struct Wanted {
        std::string name;
        int w = 0, h = 0;
    };
    static std::uint64_t Key(const std::string& name, int w, int h);
    Source* SourceOf(const std::string& name);
    const Picture* Use(std::uint64_t key, Entry& e);
    void Queue(const std::string& name, int w, int h);
    void Make(const std::vector<Wanted>& wanted);

    SDL_Renderer* renderer_;
    SDL_ScaleMode scaleMode_;
    std::filesystem::path folder_;
    Log* log_ = nullptr;
    std::unordered_map<std::string, Source> sources_;
    std::unordered_map<std::uint64_t, Entry> entries_;
    // Per sprite name, the key of its largest texture.
    std::unordered_map<std::string, std::uint64_t> largest_;
    std::vector<Wanted> queue_;
    Eviction eviction_;
    // Made ahead: the wished pictures' keys (pinned once made), their names, and those still to
    // make; `later_` holds the sizes last frame drew stood in for.
    std::vector<Wish> wishes_;
    std::unordered_set<std::uint64_t> wishedKeys_;
    std::unordered_set<std::string> wishedNames_;
    std::vector<Wanted> ahead_, later_;
    std::uint64_t serial_ = 0;
    int rasterised_ = 0;
};

} // namespace mb::sdl

// Draws a frame's draw list through SDL_Renderer. The frame is kept in a render target the size
// of the output: each frame redraws only the one rectangle that holds everything that appeared,
// vanished or changed since the last, then copies the target to the screen. A frame whose draw
// list resolves as the last one did presents nothing; one whose list is the last one's to the
// bit is not even resolved, and of a list that keeps its ids in order only the commands that
// changed (and those drawn with a stand-in picture) are resolved again.
#pragma once

#include "platform/Math.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"
#include "platform/sdl/Viewport.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace mb {
class Log;
}

namespace mb::sdl {

struct RenderStats {
    long frames = 0;     // frames drawn and presented
    long fullFrames = 0; // of them, drawn whole
    long skipped = 0;    // frames with nothing new: nothing presented
    long long pixels = 0;
    PixelRect lastArea; // what the last drawn frame redrew
};

class Renderer {
public:
    Renderer(SDL_Renderer* renderer, const std::filesystem::path& assetFolder);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the frame into the kept target (all of it when `full`) and presents it; false when
    // nothing changed and nothing was presented.
    bool Draw(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, bool full, Log& log);
    // The whole frame into the renderer's current target, apart from the window's frames
    // (screenshots): every picture at its exact size.
    void DrawWhole(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, Log& log);
    // The kept target's pixels (0x00RRGGBB): what the window shows.
    bool ReadKept(std::vector<std::uint32_t>& pixels, int& w, int& h);
    // What the screens up now will want later (Preload): made ahead, a little each frame.
    void Preload(const std::vector<PreloadWish>& pictures, const std::vector<int>& textPx);
    // The next frame redraws and presents everything (the window was exposed, its target lost).
    void Invalidate() { valid_ = false; }

    const RenderStats& stats() const { return stats_; }
    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }

private:
    // A command made ready to draw: textures, whole-pixel rectangles, and what decides its pixels.
    // One per command; `present`: it draws something.
    struct Item {
        // How its resolve may change with the caches: not (drawn at its own size, or nothing to
        // look up), with no picture had yet, or drawn with a picture scaled for now.
        enum class State : std::uint8_t { Settled, NoPicture, Scaled };
        std::uint64_t id = 0, hash = 0;
        std::uint64_t drawnHash = 0; // `hash`, and the shared look it is drawn through
        std::uint64_t look = 0;      // its look's key, when `lookable`
        DrawCmd::Kind kind = DrawCmd::Kind::Fill;
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0; // the texture's
        SDL_Rect src{}, dst{};
        SDL_Texture* under = nullptr; // a text's outline
        SDL_Rect underDst{};
        SDL_Color color{}, underColor{};
        double angle = 0;
        int flip = SDL_FLIP_NONE;
        PixelRect clip, bounds; // bounds: every pixel it may touch, clipped
        int sizeKey = 0;        // the size drawn at, to see when it holds
        bool opaque = false;    // covers every pixel of dst
        bool lookable = false;  // a sprite turned, flipped or tinted: it may share a look
        bool present = false;
        State state = State::Settled;
    };
    // What the last frame drew, by id, for the frames after.
    struct Was {
        std::uint64_t id = 0, hash = 0, before = 0; // `before`: the id drawn just under it
        PixelRect bounds;
        int sizeKey = 0;
        int held = 0; // frames its size has held
        int slot = 0; // its command's index
        bool operator<(const Was& o) const { return id < o.id; }
    };
    void Resolve(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                 std::vector<Item>& out);
    // The commands at `at` resolved into out[i]; pictures not made yet are made between two passes.
    void ResolveAt(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                   const std::vector<std::size_t>& at, std::vector<Item>& out);
    std::vector<std::size_t> all_;
    bool ResolveOne(const DrawCmd& c, const Viewport& vp, bool exactAlways, Item& it);
    bool ResolveSprite(const DrawCmd& c, bool exactAlways, const Was* was, Item& it);
    bool ResolveText(const DrawCmd& c, bool exactAlways, const Was* was, Item& it);
    const Was* Find(std::uint64_t id) const;
    PixelRect Changed();
    // Of a list like the last one but for `unequal_`: resolves only what may resolve otherwise and
    // gives the area that changed.
    PixelRect ResolveChanged(const std::vector<DrawCmd>& cmds, const Viewport& vp);
    // Where one of a frame's looks is shared, the items drawn through it say so in `drawnHash`.
    void ShareLooks(std::vector<Item>& items);
    void RememberWas();
    void Paint(const std::vector<Item>& items, const Viewport& vp, Color background, const PixelRect& area);
    bool EnsureTarget(int w, int h);
    // Fills `unequal_` with the commands unlike last frame's; true when the list is as long as
    // the last one with the same ids in the same order.
    bool Compare(const std::vector<DrawCmd>& cmds);
    void CountLooks(const std::vector<Item>& items);
    void DrawSprite(const Item& it);
    void DropOldLooks();
    void Remember(const std::vector<DrawCmd>& cmds, bool sameLength);
    void EndCacheFrames();

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    TextCache texts_;
    SDL_Texture* kept_ = nullptr;
    int keptW_ = 0, keptH_ = 0;
    bool valid_ = false;
    Viewport lastViewport_;
    Color lastBackground_;
    std::vector<Item> items_; // one per command of the last frame
    std::vector<Was> was_, now_;
    std::vector<bool> seen_;
    // Per command, where its id is in `was_` (while no two items share an id).
    std::vector<std::size_t> wasAt_;
    bool sharedIds_ = false;
    // The last frame's list, names and all, and how many frames since it was last resolved whole.
    std::vector<DrawCmd> lastCmds_;
    // A name kept in place when it is short (most are), so comparing the list reads no memory
    // scattered about the heap.
    struct KeptName {
        static constexpr std::size_t kInPlace = 40;
        std::uint32_t size = 0;
        char text[kInPlace] = {};
        std::string longer;
        bool Is(const std::string* name) const;
        void Keep(const std::string* name);
    };
    std::vector<KeptName> lastNames_;
    // Every field of a command alike, its name's text too (`bName`: the other's).
    static bool SameCommand(const DrawCmd& a, const DrawCmd& b, const KeptName& bName);
    std::vector<std::size_t> unequal_, redo_;
    std::vector<Item> olds_;
    std::vector<char> redone_;
    std::vector<std::uint64_t> lookHashes_;
    int sinceWhole_ = 0;
    // A cache let textures go as a frame ended: an item kept from before may hold one, so the
    // next frame is resolved whole.
    bool freed_ = false;
    // Something in the last resolve was drawn scaled for now: resolving again would change it.
    bool unsettled_ = false;
    // SDL's software renderer draws into the window's own surface, which keeps its pixels: only
    // the changed rectangle need be copied there and sent to the display.
    SDL_Window* surfaceWindow_ = nullptr;
    // A browser canvas that keeps its pixels between frames is the kept frame itself: the changed
    // rectangle is drawn straight into it. (Binding a target texture waits for the GPU to finish,
    // and copying the whole target each frame costs a software WebGL a full canvas of pixels.)
    bool windowKeeps_ = false;
    // SDL's software renderer turns and fades a picture on every copy, a slow path. Effects
    // started together (a sweep's explosions) turn and fade alike: each look two or more of a
    // frame's pictures share is made once into a texture of its own and copied plainly.
    struct Look {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int uses = 0;            // in the frame being drawn
        std::uint64_t drawn = 0; // the last frame that drew it
    };
    static std::uint64_t LookKey(const Item& it);
    std::unordered_map<std::uint64_t, Look> looks_;
    std::vector<SpriteCache::Wish> wishes_;
    std::uint64_t frame_ = 0;
    RenderStats stats_;
};

} // namespace mb::sdl

// Turns a frame's draw commands into blits and paints them. In the window (software renderer,
// whose picture persists between frames) only the tiles under what changed are painted again;
// any other target is painted whole, and only when something changed.
#pragma once

#include "platform/sdl/DirtyRegion.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

#include <SDL2/SDL.h>

#include <filesystem>
#include <vector>

namespace mb {
class Log;
}

namespace mb::sdl {

struct PaintStats {
    long frames = 0;     // frames that painted anything
    long fullFrames = 0; // of which painted whole
    long skipped = 0;    // frames with nothing to paint
    int lastRects = 0;   // dirty rectangles of the last partial frame
};

class Painter {
public:
    Painter(SDL_Renderer* renderer, const std::filesystem::path& assetFolder, bool incremental);

    // Paints the changes since the last call (everything when `full`); false when nothing
    // changed, so there is nothing to present.
    bool Paint(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, bool full, Log& log);
    // Paints everything into the current render target, every picture at its exact size
    // (screenshots). Leaves the window's change tracking alone.
    void PaintAll(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, Log& log);

    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }
    const PaintStats& stats() const { return stats_; }
    bool incremental() const { return incremental_; }

private:
    struct Blit {
        bool fill = false;
        SDL_Texture* tex = nullptr;
        SDL_Rect src{}, dst{};
        SDL_Texture* under = nullptr; // text outline, drawn first
        SDL_Rect underDst{};
        SDL_Color color{}, underColor{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        PixelRect bounds;
    };
    void Resolve(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                 const std::vector<FrameEntry>* before, std::vector<Blit>& blits, std::vector<FrameEntry>& entries);
    bool ResolveSprite(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e);
    bool ResolveText(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e);
    void Clear(const PixelRect& area, const Viewport& vp, Color background);
    void Draw(const Blit& b);

    SDL_Renderer* renderer_;
    SpriteCache sprites_;
    TextCache texts_;
    bool incremental_;
    std::vector<Blit> blits_;
    std::vector<FrameEntry> before_, after_;
    std::vector<PixelRect> rects_;
    DirtyTiles tiles_;
    Viewport lastViewport_;
    Color lastBackground_;
    bool havePrevious_ = false;
    PaintStats stats_;
};

} // namespace mb::sdl

// Turns a frame's draw commands into blits and paints them with the compositor. The window's back
// buffer keeps its picture between frames, so only the tiles under what changed are painted
// again (and presented); a frame where nothing changed paints nothing at all.
#pragma once

#include "platform/sdl/Compositor.h"
#include "platform/sdl/DirtyRegion.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

#include <filesystem>
#include <vector>

namespace mb {
class Log;
}

namespace mb::sdl {

struct PaintStats {
    long frames = 0;      // frames that painted anything
    long fullFrames = 0;  // of which painted whole
    long skipped = 0;     // frames with nothing to paint
    int lastRects = 0;    // dirty rectangles of the last partial frame
    long long pixels = 0; // pixels painted again, all frames together
};

class Painter {
public:
    // `pictureCache`: the folder large pictures are kept in between runs (empty: none).
    Painter(const std::filesystem::path& assetFolder, const std::filesystem::path& pictureCache = {});

    // Paints the changes since the last call into `target` (vp.outputW x vp.outputH XRGB,
    // `stride` pixels a row), everything when `full`. `painted` gets the rectangles touched;
    // false when nothing changed, so there is nothing to present.
    bool Paint(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, bool full, Log& log,
               std::uint32_t* target, int stride, std::vector<PixelRect>& painted);
    // Paints everything, every picture at its exact size (screenshots). Leaves the window's
    // change tracking alone.
    void PaintAll(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, Log& log,
                  std::uint32_t* target, int stride);

    SpriteCache& sprites() { return sprites_; }
    TextCache& texts() { return texts_; }
    const PaintStats& stats() const { return stats_; }

private:
    struct Blit {
        bool fill = false;
        const PixelBuffer* pic = nullptr;
        SourceRect src;
        PixelRect dst;
        const PixelBuffer* under = nullptr; // text outline, drawn first
        PixelRect underDst;
        Tint tint, underTint;
        double angle = 0;
        bool flipX = false, flipY = false;
        PixelRect bounds;
    };
    void Resolve(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                 const std::vector<FrameEntry>* before, std::vector<Blit>& blits,
                 std::vector<FrameEntry>& entries);
    bool ResolveSprite(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e);
    bool ResolveText(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e);
    void Clear(const PixelRect& area, const Viewport& vp, Color background);
    void PaintArea(const PixelRect& area, const Viewport& vp, Color background,
                   const std::vector<Blit>& blits);
    void Draw(const Blit& b);

    SpriteCache sprites_;
    TextCache texts_;
    Compositor out_;
    std::vector<Blit> blits_;
    std::vector<FrameEntry> before_, after_;
    DirtyTiles tiles_;
    Viewport lastViewport_;
    Color lastBackground_;
    bool havePrevious_ = false;
    PaintStats stats_;
};

} // namespace mb::sdl

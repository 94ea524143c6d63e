// Turns a frame's draw commands into blits and paints them with the compositor. The window's back
// buffer keeps its picture between frames, so only the tiles under what changed are painted
// again (and presented); a frame where nothing changed paints nothing at all.
#pragma once

#include "platform/sdl/Compositor.h"
#include "platform/sdl/DirtyRegion.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SpriteCache.h"
#include "platform/sdl/TextCache.h"

#include <cstdint>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace mb {
class Log;
}

namespace mb::sdl {

struct PaintStats {
    long frames = 0;          // frames that painted anything
    long fullFrames = 0;      // of which painted whole
    long skipped = 0;         // frames with nothing to paint
    int lastRects = 0;        // dirty rectangles of the last partial frame
    long long pixels = 0;     // pixels painted again, all frames together
    long backdrops = 0;       // times the still layers were baked into the backdrop
    long backdropRepairs = 0; // times its top pictures were painted out of it
    int backdropBlits = 0;    // pictures in the backdrop now (0: none)
    long memoFrames = 0;      // frames whose commands all resolved as in the last frame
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
        std::uint64_t key = 0;    // what it is and how it is drawn (id and entry hash)
        std::uint64_t serial = 0; // the picture's (tells pictures at a reused address apart)
    };
    // A picture turned once and kept while it is drawn: every colour-change ring of a sweep
    // turns alike, and the board's outline pieces keep their quarter turns.
    struct Turned {
        PixelBuffer pic;
        PixelRect box;          // relative to the blit's rectangle
        std::uint64_t seen = 0; // paint frame it was last asked for
    };
    // What decides a command's blit, with the geometry of a sprite at the whole pixels it lands
    // on: an item breathing by a fraction of a pixel resolves as in the last frame.
    struct CmdKey {
        std::uint64_t id = 0;
        float x = 0, y = 0, w = 0, h = 0; // text only (a sprite uses the rounded edges)
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float angle = 0, textScale = 0;
        int restW = 0, restH = 0, fontPx = 0;
        Tint tint, outlineTint;
        std::uint8_t kind = 0, flags = 0, align = 0;
        bool operator==(const CmdKey&) const = default;
    };
    static CmdKey KeyOf(const DrawCmd& c);
    // Last frame's resolution of the command at the same place in the list.
    struct Memo {
        CmdKey key;
        std::string name;
        int age = 0; // frames it has resolved alike
        bool ok = false;
        Blit blit;
        FrameEntry entry;
    };
    // `memo`: keep the memo of resolved commands; `useMemo`: commands resolved alike for a while
    // may take last frame's blit. True when every
    // command did and the list is as long as before: the frame's blits and entries are then the
    // last frame's (left in `blits`; `entries` untouched).
    bool Resolve(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                 const std::vector<FrameEntry>* before, std::vector<Blit>& blits,
                 std::vector<FrameEntry>& entries, bool memo = false, bool useMemo = true);
    bool ResolveOne(const DrawCmd& c, const Viewport& vp, bool exactAlways, const FrameEntry* was, Blit& b,
                    FrameEntry& e);
    bool ResolveSprite(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e);
    bool ResolveText(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e);
    void Clear(const PixelRect& area, const Viewport& vp, Color background);
    // Paints the first `count` of `blits` inside `area`.
    void PaintArea(const PixelRect& area, const Viewport& vp, Color background,
                   const std::vector<Blit>& blits, bool useBackdrop = false, std::size_t count = SIZE_MAX);
    // A backdrop whose top pictures changed keeps those under them: the changed ones are
    // painted out of it where they lay (an item that starts to move, say), so the frame goes on
    // copying the backdrop rather than painting the whole bottom of the frame again.
    void RepairBackdrop(const Viewport& vp, Color background, const std::vector<std::uint64_t>& chain);
    // Keeps the backdrop in step with the frame's blits: bakes the pictures at the bottom of the
    // frame that have held still for a while, drops a backdrop nobody uses.
    void UpdateBackdrop(const Viewport& vp, Color background);
    void Draw(const Blit& b);
    void DrawTurned(const Blit& b);
    void TakeSpare(PixelBuffer& pic);
    // After each painted frame: lets go of turned pictures no longer drawn.
    void EndPaint();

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

    // The backdrop: the bottom pictures of the frame (a level's background, its cells and their
    // outline) painted together once, while they hold still; a repaint copies it instead of
    // painting them again. chain_[i]: a hash of the frame's first i blits, in drawing order.
    std::vector<std::uint64_t> chain_, lastChain_;
    std::vector<std::uint32_t> backdrop_;
    std::size_t backdropCount_ = 0;         // blits baked in
    std::uint64_t backdropKey_ = 0;         // chain_[backdropCount_] when baked
    std::vector<std::uint64_t> bakedChain_; // chain_[0..backdropCount_] when baked
    std::vector<PixelRect> bakedBounds_;    // where each baked picture lies
    bool backdropValid_ = false;            // for this frame
    std::size_t stillPrefix_ = SIZE_MAX;    // the fewest blits unchanged from frame to frame lately
    int stillFrames_ = 0;                   // frames in that count
    int backdropUnused_ = 0;

    std::vector<Memo> memo_;
    std::uint64_t memoSprites_ = 0, memoTexts_ = 0; // the caches' generations the memo holds for
    int memoFrames_ = 0;                            // frames since every command was resolved anew
    std::size_t memoCount_ = 0;                     // commands last frame

    std::unordered_map<std::uint64_t, Turned> turned_;
    std::vector<std::vector<std::uint32_t>> spareTurned_;
    std::size_t turnedBytes_ = 0;
    std::uint64_t paintFrame_ = 1;
};

} // namespace mb::sdl

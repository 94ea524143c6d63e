#include "platform/sdl/Painter.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>

namespace mb::sdl {

namespace {
constexpr std::size_t kSpriteBudget = 28u << 20;
constexpr std::size_t kTextBudget = 4u << 20;
// Small pictures are cheap to resample, so they get their exact size at once (particles shrink
// every frame and would otherwise always be scaled).
constexpr int kAlwaysExactArea = 48 * 48;
// Past this share of the window a partial paint saves nothing.
constexpr float kFullPaintCoverage = 0.45f;

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color Rgba(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
int Round(float v) {
    return static_cast<int>(std::lround(v));
}

PixelRect RotatedBounds(const SDL_Rect& r, double degrees) {
    if (degrees == 0) return {r.x, r.y, r.w, r.h};
    double rad = degrees * 3.14159265358979323846 / 180;
    double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
    double w = r.w * c + r.h * s, h = r.w * s + r.h * c;
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    // Two pixels of slack for the rotator's rounding.
    int x0 = static_cast<int>(std::floor(cx - w / 2)) - 2, y0 = static_cast<int>(std::floor(cy - h / 2)) - 2;
    return {x0, y0, static_cast<int>(std::ceil(w)) + 5, static_cast<int>(std::ceil(h)) + 5};
}

const FrameEntry* Find(const std::vector<FrameEntry>* sorted, std::uint64_t id) {
    if (!sorted) return nullptr;
    auto it = std::lower_bound(sorted->begin(), sorted->end(), id,
                               [](const FrameEntry& e, std::uint64_t v) { return e.id < v; });
    return it != sorted->end() && it->id == id ? &*it : nullptr;
}
} // namespace

Painter::Painter(SDL_Renderer* renderer, const std::filesystem::path& assetFolder, bool incremental)
    : renderer_(renderer), sprites_(renderer, assetFolder / "sprites", kSpriteBudget),
      texts_(renderer, assetFolder, kTextBudget), incremental_(incremental) {}

bool Painter::ResolveSprite(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e) {
    int x = Round(c.x), y = Round(c.y);
    int w = Round(c.x + c.w) - x, h = Round(c.y + c.h) - y;
    if (c.fit) {
        if (auto nat = sprites_.NaturalSize(*c.name)) {
            float s = std::min(w / nat->x, h / nat->y);
            int fw = std::max(1, Round(nat->x * s)), fh = std::max(1, Round(nat->y * s));
            x += (w - fw) / 2;
            y += (h - fh) / 2;
            w = fw;
            h = fh;
        }
    }
    if (w <= 0 || h <= 0) return false;
    e.sizeKey = w * 8192 + h;
    // A size held for two frames is worth its own picture; a size that changes every frame
    // (a scale animation) is drawn scaled from the master.
    bool settled = was && was->sizeKey == e.sizeKey;
    const Picture* pic = sprites_.Get(*c.name, w, h, exactAlways || settled || w * h <= kAlwaysExactArea);
    if (!pic) return false;
    b.tex = pic->texture;
    b.src = {Round(c.u0 * pic->w), Round(c.v0 * pic->h), 0, 0};
    b.src.w = Round(c.u1 * pic->w) - b.src.x;
    b.src.h = Round(c.v1 * pic->h) - b.src.y;
    b.dst = {x + Round(c.u0 * w), y + Round(c.v0 * h), 0, 0};
    b.dst.w = x + Round(c.u1 * w) - b.dst.x;
    b.dst.h = y + Round(c.v1 * h) - b.dst.y;
    if (b.src.w <= 0 || b.src.h <= 0 || b.dst.w <= 0 || b.dst.h <= 0) return false;
    b.angle = std::fabs(c.angle) < 0.01f ? 0.0 : static_cast<double>(c.angle);
    b.flip = static_cast<SDL_RendererFlip>((c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0));
    b.color = Rgba(c.color);
    if (b.color.a == 0) return false;
    b.blend = pic->opaque && b.color.a == 255 && b.angle == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    b.bounds = RotatedBounds(b.dst, b.angle);
    e.hash = Hasher()
                 .Add(pic->serial)
                 .Add(b.src)
                 .Add(b.dst)
                 .Add(b.angle)
                 .Add(b.flip)
                 .Add(b.color)
                 .Add(b.blend)
                 .value();
    return true;
}

bool Painter::ResolveText(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b, FrameEntry& e) {
    int scaledPx = std::max(1, Round(static_cast<float>(c.fontPx) * c.textScale));
    e.sizeKey = scaledPx;
    bool settled = was && was->sizeKey == scaledPx;
    // A scale animation (a popup opening) stretches the unscaled picture; a scale that holds
    // gets text rendered at its own size.
    bool own = scaledPx == c.fontPx || settled || exactAlways;
    const TextPicture* pic = texts_.Get(*c.name, own ? scaledPx : c.fontPx, c.outline, c.align);
    if (!pic) return false;
    float k = own ? 1.0f : c.textScale;
    int w = Round(pic->w * k), h = Round(pic->h * k);
    if (w <= 0 || h <= 0) return false;
    float x = c.align == Text::Align::Left    ? c.x
              : c.align == Text::Align::Right ? c.x + c.w - w
                                              : c.x + (c.w - w) / 2;
    float y = c.y + (c.h - h) / 2;
    SDL_Rect box{Round(x), Round(y), w, h};
    b.color = Rgba(c.color);
    if (b.color.a == 0) return false;
    b.tex = pic->fill;
    if (pic->outline) {
        b.under = pic->outline;
        b.underDst = box;
        b.underColor = Rgba({c.outlineColor.r, c.outlineColor.g, c.outlineColor.b, c.outlineColor.a * c.color.a});
        int pad = Round(pic->pad * k);
        b.dst = {box.x + pad, box.y + pad, std::max(1, box.w - 2 * pad), std::max(1, box.h - 2 * pad)};
    } else {
        b.dst = box;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(pic->fill, nullptr, nullptr, &tw, &th);
    if (own) b.dst.w = tw, b.dst.h = th;
    b.src = {0, 0, tw, th};
    b.bounds = {box.x - 1, box.y - 1, box.w + 2, box.h + 2};
    e.hash = Hasher().Add(pic->serial).Add(b.dst).Add(box).Add(b.color).Add(b.underColor).value();
    return true;
}

void Painter::Resolve(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                      const std::vector<FrameEntry>* before, std::vector<Blit>& blits,
                      std::vector<FrameEntry>& entries) {
    blits.clear();
    entries.clear();
    for (const DrawCmd& c : cmds) {
        Blit b;
        FrameEntry e;
        e.id = c.id;
        const FrameEntry* was = Find(before, c.id);
        bool ok = false;
        switch (c.kind) {
        case DrawCmd::Kind::Fill: {
            int x = Round(c.x), y = Round(c.y);
            b.fill = true;
            b.dst = {x, y, Round(c.x + c.w) - x, Round(c.y + c.h) - y};
            b.color = Rgba(c.color);
            b.blend = b.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            b.bounds = {b.dst.x, b.dst.y, b.dst.w, b.dst.h};
            e.hash = Hasher().Add(b.dst).Add(b.color).value();
            ok = b.dst.w > 0 && b.dst.h > 0 && b.color.a > 0;
            break;
        }
        case DrawCmd::Kind::Sprite:
            ok = c.name && ResolveSprite(c, exactAlways, was, b, e);
            break;
        case DrawCmd::Kind::Text:
            ok = c.name && ResolveText(c, exactAlways, was, b, e);
            break;
        }
        if (!ok || !b.bounds.Intersects(vp.screen)) continue;
        e.hash = Hasher().Add(e.hash).Add(c.kind).value();
        e.bounds = b.bounds.Intersect(vp.screen);
        blits.push_back(b);
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end(), [](const FrameEntry& a, const FrameEntry& b) { return a.id < b.id; });
}

void Painter::Clear(const PixelRect& area, const Viewport& vp, Color background) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    PixelRect inside = area.Intersect(vp.screen);
    if (!(inside == area)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_Rect r{area.x, area.y, area.w, area.h};
        SDL_RenderFillRect(renderer_, &r);
    }
    if (!inside.empty()) {
        SDL_Color bg = Rgba({background.r, background.g, background.b, 1});
        SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
        SDL_Rect r{inside.x, inside.y, inside.w, inside.h};
        SDL_RenderFillRect(renderer_, &r);
    }
}

void Painter::Draw(const Blit& b) {
    if (b.fill) {
        SDL_SetRenderDrawBlendMode(renderer_, b.blend);
        SDL_SetRenderDrawColor(renderer_, b.color.r, b.color.g, b.color.b, b.color.a);
        SDL_RenderFillRect(renderer_, &b.dst);
        return;
    }
    if (b.under) {
        SDL_SetTextureColorMod(b.under, b.underColor.r, b.underColor.g, b.underColor.b);
        SDL_SetTextureAlphaMod(b.under, b.underColor.a);
        SDL_SetTextureBlendMode(b.under, SDL_BLENDMODE_BLEND);
        SDL_RenderCopy(renderer_, b.under, nullptr, &b.underDst);
    }
    SDL_SetTextureColorMod(b.tex, b.color.r, b.color.g, b.color.b);
    SDL_SetTextureAlphaMod(b.tex, b.color.a);
    SDL_SetTextureBlendMode(b.tex, b.blend);
    if (b.angle == 0 && b.flip == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer_, b.tex, &b.src, &b.dst);
    else
        SDL_RenderCopyEx(renderer_, b.tex, &b.src, &b.dst, b.angle, nullptr, b.flip);
}

bool Painter::Paint(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, bool full, Log& log) {
    sprites_.SetLog(&log);
    texts_.SetLog(&log);
    Resolve(cmds, vp, false, havePrevious_ ? &before_ : nullptr, blits_, after_);
    bool sameSetup = havePrevious_ && vp == lastViewport_ && background == lastBackground_;
    if (!full && sameSetup) {
        tiles_.Reset(vp.outputW, vp.outputH);
        DiffFrames(before_, after_, tiles_);
        if (!tiles_.any()) {
            std::swap(before_, after_);
            ++stats_.skipped;
            return false;
        }
        // A renderer that doesn't keep its picture between frames repaints whole frames.
        full = !incremental_ || tiles_.coverage() > kFullPaintCoverage;
    } else {
        full = true;
    }
    if (full) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        Clear({0, 0, vp.outputW, vp.outputH}, vp, background);
        SDL_Rect screen{vp.screen.x, vp.screen.y, vp.screen.w, vp.screen.h};
        SDL_RenderSetClipRect(renderer_, &screen);
        for (const Blit& b : blits_)
            Draw(b);
        ++stats_.fullFrames;
    } else {
        tiles_.Rects(rects_);
        for (const PixelRect& r : rects_) {
            SDL_Rect clip{r.x, r.y, r.w, r.h};
            SDL_RenderSetClipRect(renderer_, &clip);
            Clear(r, vp, background);
            PixelRect inside = r.Intersect(vp.screen);
            if (inside.empty()) continue;
            clip = {inside.x, inside.y, inside.w, inside.h};
            SDL_RenderSetClipRect(renderer_, &clip);
            for (const Blit& b : blits_)
                if (b.bounds.Intersects(inside)) Draw(b);
        }
        stats_.lastRects = static_cast<int>(rects_.size());
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    std::swap(before_, after_);
    lastViewport_ = vp;
    lastBackground_ = background;
    havePrevious_ = true;
    ++stats_.frames;
    sprites_.EndFrame();
    texts_.EndFrame();
    return true;
}

void Painter::PaintAll(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, Log& log) {
    sprites_.SetLog(&log);
    texts_.SetLog(&log);
    std::vector<Blit> blits;
    std::vector<FrameEntry> entries;
    Resolve(cmds, vp, true, nullptr, blits, entries);
    SDL_RenderSetClipRect(renderer_, nullptr);
    Clear({0, 0, vp.outputW, vp.outputH}, vp, background);
    SDL_Rect screen{vp.screen.x, vp.screen.y, vp.screen.w, vp.screen.h};
    SDL_RenderSetClipRect(renderer_, &screen);
    for (const Blit& b : blits)
        Draw(b);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

} // namespace mb::sdl

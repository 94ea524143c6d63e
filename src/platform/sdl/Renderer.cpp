#include "platform/sdl/Renderer.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace mb::sdl {

namespace {
// A large picture's own size costs megabytes, so its size has to hold a little longer before it
// gets one: animations pause on a size now and then.
constexpr int kLargeArea = 256 * 256;
constexpr int kLargeHeldFrames = 6;
// A list that holds is resolved again this often all the same, which marks its pictures used, so
// the caches (which keep a picture for seconds after its last use) never let one go meanwhile.
constexpr int kMostUnresolvedFrames = 30;
// Rasterising ahead takes about this much of a frame (the browser's one thread draws it too).
constexpr double kAheadMs = 3;

// std::lround for the screen's range (half away from zero), without the library call: a frame
// resolves hundreds of these. Far-off values are held to a billion pixels, and nonsense is 0.
int Round(float v) {
    double d = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), -1e9, 1e9);
    return d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d);
}
Uint8 Byte(float v) {
    return static_cast<Uint8>(Round(std::clamp(v, 0.0f, 1.0f) * 255));
}
SDL_Color Rgba(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}
PixelRect FromSdl(const SDL_Rect& r) {
    return {r.x, r.y, r.w, r.h};
}
SDL_Rect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

PixelRect RotatedBounds(const SDL_Rect& r, double degrees) {
    if (degrees == 0) return FromSdl(r);
    double rad = degrees * 3.14159265358979323846 / 180;
    double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
    double w = r.w * c + r.h * s, h = r.w * s + r.h * c;
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    // Two pixels of slack for the rotation's rounding.
    int x0 = static_cast<int>(std::floor(cx - w / 2)) - 2, y0 = static_cast<int>(std::floor(cy - h / 2)) - 2;
    return {x0, y0, static_cast<int>(std::ceil(w)) + 5, static_cast<int>(std::ceil(h)) + 5};
}
} // namespace

Renderer::Renderer(SDL_Renderer* renderer, const std::filesystem::path& assetFolder)
    : renderer_(renderer), sprites_(renderer, assetFolder / "sprites"), texts_(renderer, assetFolder) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::string_view(info.name) == "software")
        surfaceWindow_ = SDL_RenderGetWindow(renderer);
#ifdef __EMSCRIPTEN__
    // The page asks WebGL to preserve the canvas's drawing buffer (page.js).
    windowKeeps_ =
        EM_ASM_INT({ return GLctx && GLctx.getContextAttributes().preserveDrawingBuffer ? 1 : 0; });
#endif
}

bool Renderer::KeptName::Is(const std::string* name) const {
    if (!name) return size == 0;
    return name->size() == size &&
           std::memcmp(name->data(), size <= kInPlace ? text : longer.data(), size) == 0;
}

void Renderer::KeptName::Keep(const std::string* name) {
    size = name ? static_cast<std::uint32_t>(name->size()) : 0;
    if (size <= kInPlace) {
        if (size > 0) std::memcpy(text, name->data(), size);
        longer.clear();
    } else {
        longer = *name;
    }
}

bool Renderer::SameCommand(const DrawCmd& a, const DrawCmd& b, const KeptName& bName) {
    return a.kind == b.kind && a.id == b.id && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h &&
           a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1 && a.angle == b.angle &&
           a.flipX == b.flipX && a.flipY == b.flipY && a.fit == b.fit && a.cover == b.cover &&
           a.restW == b.restW && a.restH == b.restH && a.color == b.color && a.fontPx == b.fontPx &&
           a.textScale == b.textScale && a.outline == b.outline && a.outlineColor == b.outlineColor &&
           a.align == b.align && a.clip == b.clip && bName.Is(a.name);
}

bool Renderer::Compare(const std::vector<DrawCmd>& cmds) {
    unequal_.clear();
    if (cmds.size() != lastCmds_.size()) return false;
    bool sameIds = true;
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        if (SameCommand(cmds[i], lastCmds_[i], lastNames_[i])) continue;
        unequal_.push_back(i);
        sameIds = sameIds && cmds[i].id == lastCmds_[i].id;
    }
    return sameIds;
}

void Renderer::Remember(const std::vector<DrawCmd>& cmds, bool sameLength) {
    // The name may not outlive its object: its copy serves.
    auto keep = [&](std::size_t i) {
        lastCmds_[i] = cmds[i];
        lastCmds_[i].name = nullptr;
        lastNames_[i].Keep(cmds[i].name);
    };
    if (sameLength) {
        for (std::size_t i : unequal_)
            keep(i);
        return;
    }
    lastCmds_.resize(cmds.size());
    lastNames_.resize(cmds.size());
    for (std::size_t i = 0; i < cmds.size(); ++i)
        keep(i);
}

Renderer::~Renderer() {
    if (kept_) SDL_DestroyTexture(kept_);
    for (auto& [key, look] : looks_)
        SDL_DestroyTexture(look.texture);
}

std::uint64_t Renderer::LookKey(const Item& it) {
    return Hasher()
        .Add(it.serial)
        .Add(it.src)
        .Add(it.dst.w)
        .Add(it.dst.h)
        .Add(it.angle)
        .Add(it.flip)
        .Add(it.color)
        .value();
}

void Renderer::CountLooks(const std::vector<Item>& items) {
    for (auto& [key, look] : looks_)
        look.uses = 0;
    if (!surfaceWindow_) return;
    for (const Item& it : items)
        if (it.present && it.lookable) ++looks_[it.look].uses;
}

void Renderer::ShareLooks(std::vector<Item>& items) {
    CountLooks(items);
    for (Item& it : items) {
        it.drawnHash = it.hash;
        if (!it.present || !it.lookable || !surfaceWindow_) continue;
        // A picture drawn through a shared look may differ from itself drawn alone by a shade.
        if (auto look = looks_.find(it.look); look != looks_.end() && look->second.uses >= 2)
            it.drawnHash = Hasher().Add(it.hash).Add(look->first).value();
    }
}

void Renderer::DrawSprite(const Item& it) {
    // Only a turned, flipped or tinted picture is ever counted as a look.
    auto found = it.lookable && surfaceWindow_ ? looks_.find(it.look) : looks_.end();
    if (found != looks_.end() && found->second.uses >= 2) {
        Look& look = found->second;
        if (!look.texture) {
            // The turned picture's box, with as many pixels as the picture on either side so that
            // both share a centre.
            PixelRect turned = RotatedBounds({0, 0, it.dst.w, it.dst.h}, it.angle);
            int padX = std::max(0, (turned.w - it.dst.w + 1) / 2),
                padY = std::max(0, (turned.h - it.dst.h + 1) / 2);
            look.w = it.dst.w + 2 * padX;
            look.h = it.dst.h + 2 * padY;
            look.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             look.w, look.h);
            if (look.texture) {
                SDL_Texture* target = SDL_GetRenderTarget(renderer_);
                SDL_Rect clip{};
                SDL_RenderGetClipRect(renderer_, &clip);
                SDL_SetRenderTarget(renderer_, look.texture);
                SDL_RenderSetClipRect(renderer_, nullptr);
                SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
                SDL_RenderClear(renderer_);
                SDL_Rect at{padX, padY, it.dst.w, it.dst.h};
                SDL_SetTextureColorMod(it.texture, it.color.r, it.color.g, it.color.b);
                SDL_SetTextureAlphaMod(it.texture, it.color.a);
                SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_NONE);
                SDL_RenderCopyEx(renderer_, it.texture, &it.src, &at, it.angle, nullptr,
                                 static_cast<SDL_RendererFlip>(it.flip));
                SDL_SetTextureBlendMode(it.texture, SDL_BLENDMODE_BLEND);
                SDL_SetRenderTarget(renderer_, target);
                if (clip.w > 0 && clip.h > 0) SDL_RenderSetClipRect(renderer_, &clip);
                SDL_SetTextureBlendMode(look.texture, SDL_BLENDMODE_BLEND);
            }
        }
        if (look.texture) {
            look.drawn = frame_;
            SDL_Rect box{it.dst.x + (it.dst.w - look.w) / 2, it.dst.y + (it.dst.h - look.h) / 2, look.w,
                         look.h};
            SDL_RenderCopy(renderer_, look.texture, nullptr, &box);
            return;
        }
    }
    SDL_SetTextureColorMod(it.texture, it.color.r, it.color.g, it.color.b);
    SDL_SetTextureAlphaMod(it.texture, it.color.a);
    // An opaque picture replaces what is under it: no blending, which reads every pixel back.
    SDL_SetTextureBlendMode(it.texture, it.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (it.angle == 0 && it.flip == SDL_FLIP_NONE)
        SDL_RenderCopy(renderer_, it.texture, &it.src, &it.dst);
    else
        SDL_RenderCopyEx(renderer_, it.texture, &it.src, &it.dst, it.angle, nullptr,
                         static_cast<SDL_RendererFlip>(it.flip));
}

void Renderer::DropOldLooks() {
    ++frame_;
    for (auto it = looks_.begin(); it != looks_.end();) {
        // Kept a frame past its last use: effects turn a little every frame.
        if (it->second.drawn + 2 < frame_ || !it->second.texture) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = looks_.erase(it);
        } else {
            ++it;
        }
    }
}

const Renderer::Was* Renderer::Find(std::uint64_t id) const {
    auto it = std::lower_bound(was_.begin(), was_.end(), id,
                               [](const Was& w, std::uint64_t v) { return w.id < v; });
    return it != was_.end() && it->id == id ? &*it : nullptr;
}

bool Renderer::ResolveSprite(const DrawCmd& c, bool exactAlways, const Was* was, Item& it) {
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
    float u0 = c.u0, v0 = c.v0, u1 = c.u1, v1 = c.v1;
    if (c.cover) {
        if (auto nat = sprites_.NaturalSize(*c.name)) {
            // The whole picture, scaled to cover the box; the box shows its middle across and a
            // band a little above its middle down (where pictures keep their subject).
            float s = std::max(w / nat->x, h / nat->y);
            int pw = std::max(w, Round(nat->x * s)), ph = std::max(h, Round(nat->y * s));
            int cropX = (pw - w) / 2, cropY = static_cast<int>((ph - h) * 0.4f);
            u0 = static_cast<float>(cropX) / pw;
            u1 = static_cast<float>(cropX + w) / pw;
            v0 = static_cast<float>(cropY) / ph;
            v1 = static_cast<float>(cropY + h) / ph;
            x -= cropX;
            y -= cropY;
            w = pw;
            h = ph;
        }
    }
    it.sizeKey = w * 8192 + h;
    int held = was && was->sizeKey == it.sizeKey ? was->held + 1 : 0;
    // A size held for two frames is worth its own texture (drawn pixel for pixel); a size that
    // changes every frame is drawn scaled from the largest one.
    bool settled = held >= (w * h >= kLargeArea ? kLargeHeldFrames : 1);
    auto want = exactAlways       ? SpriteCache::Want::Now
                : !was || settled ? SpriteCache::Want::Exact
                                  : SpriteCache::Want::Any;
    // The rest size only helps a plain picture (not fitted, covered or clipped by a fill).
    bool plain = !c.fit && !c.cover && c.u0 == 0 && c.v0 == 0 && c.u1 == 1 && c.v1 == 1;
    const Picture* pic =
        sprites_.Get(*c.name, w, h, want, plain ? Round(c.restW) : 0, plain ? Round(c.restH) : 0);
    if (!pic) {
        it.state = Item::State::NoPicture;
        return false;
    }
    if (pic->w != w || pic->h != h) it.state = Item::State::Scaled;
    it.texture = pic->texture;
    it.opaque = pic->opaque;
    it.serial = pic->serial;
    it.src = {Round(u0 * pic->w), Round(v0 * pic->h), 0, 0};
    it.src.w = Round(u1 * pic->w) - it.src.x;
    it.src.h = Round(v1 * pic->h) - it.src.y;
    it.dst = {x + Round(u0 * w), y + Round(v0 * h), 0, 0};
    it.dst.w = x + Round(u1 * w) - it.dst.x;
    it.dst.h = y + Round(v1 * h) - it.dst.y;
    if (it.src.w <= 0 || it.src.h <= 0 || it.dst.w <= 0 || it.dst.h <= 0) return false;
    it.angle = std::fabs(c.angle) < 0.01f ? 0.0 : static_cast<double>(c.angle);
    it.flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
    it.color = Rgba(c.color);
    it.opaque = it.opaque && it.angle == 0 && it.color.a == 255;
    it.bounds = RotatedBounds(it.dst, it.angle);
    it.hash =
        Hasher().Add(pic->serial).Add(it.src).Add(it.dst).Add(it.angle).Add(it.flip).Add(it.color).value();
    it.lookable = it.angle != 0 || it.flip != SDL_FLIP_NONE || it.color.r != 255 || it.color.g != 255 ||
                  it.color.b != 255 || it.color.a != 255;
    if (it.lookable) it.look = LookKey(it);
    return it.color.a > 0;
}

bool Renderer::ResolveText(const DrawCmd& c, bool exactAlways, const Was* was, Item& it) {
    int scaledPx = std::max(1, Round(static_cast<float>(c.fontPx) * c.textScale));
    it.sizeKey = scaledPx;
    bool settled = was && was->sizeKey == scaledPx;
    // A scale animation (a popup opening) stretches the unscaled picture; a scale that holds
    // gets text rendered at its own size.
    bool own = scaledPx == c.fontPx || settled || exactAlways;
    const TextPicture* pic = texts_.Get(*c.name, own ? scaledPx : c.fontPx, c.outline, c.align);
    if (!pic) {
        it.state = Item::State::NoPicture;
        return false;
    }
    if (!own) it.state = Item::State::Scaled;
    float k = own ? 1.0f : c.textScale;
    int w = Round(pic->w * k), h = Round(pic->h * k);
    if (w <= 0 || h <= 0) return false;
    float x = c.align == Text::Align::Left    ? c.x
              : c.align == Text::Align::Right ? c.x + c.w - w
                                              : c.x + (c.w - w) / 2;
    float y = c.y + (c.h - h) / 2;
    SDL_Rect box{Round(x), Round(y), w, h};
    it.color = Rgba(c.color);
    it.texture = pic->fill;
    if (pic->outline) {
        it.under = pic->outline;
        it.underDst = box;
        it.underColor =
            Rgba({c.outlineColor.r, c.outlineColor.g, c.outlineColor.b, c.outlineColor.a * c.color.a});
        int pad = Round(pic->pad * k);
        it.dst = {box.x + pad, box.y + pad, std::max(1, Round(pic->fillW * k)),
                  std::max(1, Round(pic->fillH * k))};
    } else {
        it.dst = box;
    }
    if (own) it.dst.w = pic->fillW, it.dst.h = pic->fillH;
    it.src = {0, 0, pic->fillW, pic->fillH};
    it.bounds = {box.x - 1, box.y - 1, box.w + 2, box.h + 2};
    it.hash = Hasher().Add(pic->serial).Add(it.dst).Add(box).Add(it.color).Add(it.underColor).value();
    return it.color.a > 0;
}

bool Renderer::ResolveOne(const DrawCmd& c, const Viewport& vp, bool exactAlways, Item& it) {
    it.id = c.id;
    it.kind = c.kind;
    const Was* was = Find(c.id);
    bool ok = false;
    switch (c.kind) {
    case DrawCmd::Kind::Fill: {
        int x = Round(c.x), y = Round(c.y);
        it.dst = {x, y, Round(c.x + c.w) - x, Round(c.y + c.h) - y};
        it.color = Rgba(c.color);
        it.bounds = FromSdl(it.dst);
        it.hash = Hasher().Add(it.dst).Add(it.color).value();
        ok = !it.bounds.empty() && it.color.a > 0;
        break;
    }
    case DrawCmd::Kind::Sprite:
        ok = c.name && ResolveSprite(c, exactAlways, was, it);
        break;
    case DrawCmd::Kind::Text:
        ok = c.name && ResolveText(c, exactAlways, was, it);
        break;
    }
    if (!ok) return false;
    it.clip = c.clip;
    it.bounds = it.bounds.Intersect(vp.screen);
    if (!c.clip.empty()) it.bounds = it.bounds.Intersect(c.clip);
    it.hash = Hasher().Add(it.hash).Add(c.kind).Add(c.clip).value();
    return !it.bounds.empty();
}

void Renderer::Resolve(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                       std::vector<Item>& out) {
    out.resize(cmds.size());
    all_.resize(cmds.size());
    for (std::size_t i = 0; i < cmds.size(); ++i)
        all_[i] = i;
    ResolveAt(cmds, vp, exactAlways, all_, out);
}

void Renderer::ResolveAt(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                         const std::vector<std::size_t>& at, std::vector<Item>& out) {
    // Pictures not made yet are queued by the first pass, made together (several at a time), and
    // found by the second.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i : at) {
            out[i] = Item{};
            out[i].present = ResolveOne(cmds[i], vp, exactAlways, out[i]);
        }
        if (!sprites_.queued()) break;
        sprites_.MakeQueued();
    }
    unsettled_ =
        std::any_of(at.begin(), at.end(), [&](std::size_t i) { return out[i].state == Item::State::Scaled; });
}

PixelRect Renderer::ResolveChanged(const std::vector<DrawCmd>& cmds, const Viewport& vp) {
    // An equal command resolves again as it did unless the caches could answer otherwise now:
    // its picture not had yet, or one stood in scaled.
    redone_.assign(cmds.size(), 0);
    for (std::size_t i : unequal_)
        redone_[i] = 1;
    redo_.clear();
    for (std::size_t i = 0; i < cmds.size(); ++i)
        if (redone_[i] || items_[i].state != Item::State::Settled) {
            redone_[i] = 1;
            redo_.push_back(i);
        }
    olds_.clear();
    for (std::size_t i : redo_)
        olds_.push_back(items_[i]);
    ResolveAt(cmds, vp, false, redo_, items_);
    PixelRect area;
    // Kept items whose look came to be shared, or no longer is.
    std::vector<std::uint64_t>& before = lookHashes_;
    before.clear();
    for (const Item& it : items_)
        before.push_back(it.drawnHash);
    ShareLooks(items_);
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (!redone_[i] && items_[i].present && items_[i].drawnHash != before[i])
            area = area.Union(items_[i].bounds);
    // The order is the last frame's: what changed is what each changed command drew and draws.
    bool samePresent = true;
    for (std::size_t k = 0; k < redo_.size(); ++k) {
        const Item &was = olds_[k], &it = items_[redo_[k]];
        samePresent = samePresent && was.present == it.present;
        if (was.present == it.present && (!it.present || was.drawnHash == it.drawnHash)) continue;
        if (was.present) area = area.Union(was.bounds);
        if (it.present) area = area.Union(it.bounds);
    }
    if (!samePresent || sharedIds_) {
        RememberWas();
        return area;
    }
    // The same items in the same order: each keeps its place in `was_`.
    for (const Item& it : items_) {
        if (!it.present) continue;
        Was& w = was_[wasAt_[static_cast<std::size_t>(&it - items_.data())]];
        w.held = w.sizeKey == it.sizeKey ? w.held + 1 : 0;
        w.sizeKey = it.sizeKey;
        w.hash = it.drawnHash;
        w.bounds = it.bounds;
    }
    return area;
}

PixelRect Renderer::Changed() {
    PixelRect area;
    seen_.assign(was_.size(), false);
    std::uint64_t before = 0; // the id drawn just under
    for (const Item& it : items_) {
        if (!it.present) continue;
        const Was* was = Find(it.id);
        std::uint64_t under = std::exchange(before, it.id);
        if (!was) {
            area = area.Union(it.bounds);
            continue;
        }
        seen_[static_cast<std::size_t>(was - was_.data())] = true;
        // Drawn over something else than before: its place in the order changed.
        if (was->hash != it.drawnHash || was->before != under)
            area = area.Union(it.bounds).Union(was->bounds);
    }
    for (std::size_t j = 0; j < was_.size(); ++j)
        if (!seen_[j]) area = area.Union(was_[j].bounds);
    return area;
}

void Renderer::RememberWas() {
    now_.clear();
    std::uint64_t before = 0;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& it = items_[i];
        if (!it.present) continue;
        const Was* was = Find(it.id);
        now_.push_back({it.id, it.drawnHash, std::exchange(before, it.id), it.bounds, it.sizeKey,
                        was && was->sizeKey == it.sizeKey ? was->held + 1 : 0, static_cast<int>(i)});
    }
    std::sort(now_.begin(), now_.end());
    std::swap(was_, now_);
    wasAt_.resize(items_.size());
    sharedIds_ = false;
    for (std::size_t j = 0; j < was_.size(); ++j) {
        wasAt_[static_cast<std::size_t>(was_[j].slot)] = j;
        sharedIds_ = sharedIds_ || (j > 0 && was_[j - 1].id == was_[j].id);
    }
}

bool Renderer::EnsureTarget(int w, int h) {
    if (kept_ && keptW_ == w && keptH_ == h) return true;
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    keptW_ = w;
    keptH_ = h;
    valid_ = false;
    if (kept_) SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    return kept_ != nullptr;
}

void Renderer::Paint(const std::vector<Item>& items, const Viewport& vp, Color background,
                     const PixelRect& area) {
    SDL_Rect clip = ToSdl(area);
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Nothing of the game lands in the bars round the screen (they only ever show black).
    const PixelRect onScreen = area.Intersect(vp.screen);
    if (!(onScreen == area)) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &clip);
    }
    // Pixels a software GPU fills add up (a cascade redraws most of a phone's screen): what lies
    // under an opaque picture covering the whole rectangle (the level's backdrop) is not drawn.
    std::size_t first = 0;
    bool covered = false;
    for (std::size_t i = items.size(); i-- > 0 && !covered;) {
        const Item& it = items[i];
        covered = it.present && it.opaque && FromSdl(it.dst).Intersect(onScreen) == onScreen &&
                  (it.clip.empty() || it.clip.Intersect(onScreen) == onScreen);
        if (covered) first = i;
    }
    SDL_Color bg = Rgba({background.r, background.g, background.b, 1});
    SDL_Rect inside = ToSdl(onScreen);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    if (!covered && inside.w > 0 && inside.h > 0) SDL_RenderFillRect(renderer_, &inside);
    PixelRect current = area;
    for (std::size_t i = first; i < items.size(); ++i) {
        const Item& it = items[i];
        if (!it.present || !it.bounds.Intersects(onScreen)) continue;
        PixelRect want = it.clip.empty() ? onScreen : it.clip.Intersect(onScreen);
        if (want.empty()) continue;
        if (!(want == current)) {
            clip = ToSdl(want);
            SDL_RenderSetClipRect(renderer_, &clip);
            current = want;
        }
        switch (it.kind) {
        case DrawCmd::Kind::Fill:
            SDL_SetRenderDrawBlendMode(renderer_,
                                       it.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, it.color.r, it.color.g, it.color.b, it.color.a);
            SDL_RenderFillRect(renderer_, &it.dst);
            break;
        case DrawCmd::Kind::Text:
            if (it.under) {
                SDL_SetTextureColorMod(it.under, it.underColor.r, it.underColor.g, it.underColor.b);
                SDL_SetTextureAlphaMod(it.under, it.underColor.a);
                SDL_RenderCopy(renderer_, it.under, nullptr, &it.underDst);
            }
            [[fallthrough]];
        case DrawCmd::Kind::Sprite:
            DrawSprite(it);
            break;
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
}

bool Renderer::Draw(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, bool full,
                    Log& log) {
    sprites_.SetLog(&log);
    texts_.SetLog(&log);
    // A little of what later frames will want, and the sizes last frame drew stood in for.
    sprites_.MakeSome(kAheadMs);
    texts_.MakeSome();
    bool kept = windowKeeps_ || EnsureTarget(vp.outputW, vp.outputH);
    full = full || !kept || !valid_ || !(vp == lastViewport_) || !(background == lastBackground_);
    bool sameIds = Compare(cmds);
    bool whole = full || sinceWhole_ >= kMostUnresolvedFrames || freed_ || !sameIds;
    if (!whole && !unsettled_ && unequal_.empty()) {
        // Nothing to resolve, nothing to draw: last frame's sizes held one frame longer.
        ++sinceWhole_;
        for (Was& w : was_)
            ++w.held;
        ++stats_.skipped;
        EndCacheFrames();
        return false;
    }
    Remember(cmds, cmds.size() == lastCmds_.size());
    PixelRect screen{0, 0, vp.outputW, vp.outputH};
    PixelRect area;
    if (whole) {
        sinceWhole_ = 0;
        freed_ = false;
        Resolve(cmds, vp, false, items_);
        ShareLooks(items_);
        area = full ? screen : Changed().Intersect(screen);
        RememberWas(); // what this frame drew, for the next
    } else {
        ++sinceWhole_;
        area = ResolveChanged(cmds, vp).Intersect(screen);
    }
    bool drawn = !area.empty();
    if (drawn) {
        bool target = kept && !windowKeeps_;
        if (target) SDL_SetRenderTarget(renderer_, kept_);
        Paint(items_, vp, background, area);
        if (target) SDL_SetRenderTarget(renderer_, nullptr);
        if (target && surfaceWindow_) {
            SDL_Rect r = ToSdl(area);
            SDL_RenderCopy(renderer_, kept_, &r, &r);
            SDL_RenderFlush(renderer_);
            SDL_UpdateWindowSurfaceRects(surfaceWindow_, &r, 1);
        } else {
            if (target) SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
            SDL_RenderPresent(renderer_);
        }
        valid_ = kept;
        lastViewport_ = vp;
        lastBackground_ = background;
        ++stats_.frames;
        stats_.fullFrames += area == screen;
        stats_.pixels += static_cast<long long>(area.w) * area.h;
        stats_.lastArea = area;
    } else {
        ++stats_.skipped;
    }
    // Only now, with nothing left to draw, may the caches let textures go.
    DropOldLooks();
    EndCacheFrames();
    return drawn;
}

void Renderer::EndCacheFrames() {
    // The caches free textures only here, as a frame ends (but for a key's collision).
    bool sprites = sprites_.EndFrame();
    bool texts = texts_.EndFrame();
    freed_ = freed_ || sprites || texts;
}

void Renderer::Preload(const std::vector<PreloadWish>& pictures, const std::vector<int>& textPx) {
    wishes_.resize(pictures.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (wishes_[i].name != *pictures[i].name) wishes_[i].name = *pictures[i].name;
        wishes_[i].w = pictures[i].w;
        wishes_[i].h = pictures[i].h;
    }
    sprites_.Preload(wishes_);
    texts_.Preload(textPx);
}

void Renderer::DrawWhole(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, Log& log) {
    sprites_.SetLog(&log);
    texts_.SetLog(&log);
    std::vector<Item> items;
    bool unsettled = unsettled_; // the window's frames' own
    Resolve(cmds, vp, true, items);
    unsettled_ = unsettled;
    CountLooks(items);
    Paint(items, vp, background, {0, 0, vp.outputW, vp.outputH});
}

bool Renderer::ReadKept(std::vector<std::uint32_t>& pixels, int& w, int& h) {
    if (windowKeeps_) {
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
    } else if (!kept_) {
        return false;
    } else {
        w = keptW_;
        h = keptH_;
    }
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
    if (!windowKeeps_) SDL_SetRenderTarget(renderer_, kept_);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4);
    if (!windowKeeps_) SDL_SetRenderTarget(renderer_, nullptr);
    for (auto& p : pixels)
        p &= 0x00ffffffu;
    return rc == 0;
}

} // namespace mb::sdl

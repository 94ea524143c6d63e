#include "platform/sdl/Painter.h"

#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace mb::sdl {

namespace {
// Enough for the busiest screen (a level: its backdrop alone is 3.5 MB) with room to spare; what
// the frame draws is never evicted, so a tight budget costs repaints of old screens only.
constexpr std::size_t kSpriteBudget = 10u << 20;
constexpr std::size_t kTextBudget = 2u << 20;
// Small pictures are cheap to resample, so they get their exact size at once (particles shrink
// every frame and would otherwise always be scaled).
constexpr int kAlwaysExactArea = 48 * 48;
constexpr int kLargeArea = 256 * 256;
constexpr int kLargeHeldFrames = 6;
// A memo of resolved commands is set aside this often, so the caches see every picture in use.
constexpr int kMemoRefreshFrames = 30;
// Past this share of the window a partial paint saves nothing. (Many rectangles are no reason for
// a full paint: each costs only a look at the frame's pictures, and the backdrop makes the
// painting of a board-wide change a copy.)
constexpr float kFullPaintCoverage = 0.7f;
// The bottom pictures are baked into the backdrop once they have held this many frames; a
// backdrop unused this long is let go (it holds a whole window of pixels).
constexpr int kBackdropHeldFrames = 30;
constexpr int kBackdropUnusedFrames = 120;
// Turned pictures kept: up to this size each (a colour-change ring is about 150 x 150), this
// much in all.
constexpr long long kTurnedMaxArea = 320 * 320;
constexpr std::size_t kTurnedBudget = 6u << 20;
// Kept this many painted frames after the last one that drew them.
constexpr std::uint64_t kTurnedKeptFrames = 2;
// The pixel memory of this many turned pictures let go is kept for the next ones.
constexpr std::size_t kSpareTurned = 16;
// A repaint goes band by band, each about this many pixels (128 KB: well inside a core's own
// cache) and at least this many rows.
constexpr int kBandPixels = 32 * 1024;
constexpr int kBandMinRows = 16;

// std::lround for the screen's range (half away from zero; exact, since a float plus a half is
// exact in a double), without the library call: a frame resolves thousands of these. Far-off
// values are held to a billion pixels, and nonsense is 0.
int Round(float v) {
    double d = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), -1e9, 1e9);
    return d >= 0 ? static_cast<int>(d + 0.5) : -static_cast<int>(0.5 - d);
}
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(Round(std::clamp(v, 0.0f, 1.0f) * 255));
}
Tint Rgba(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

PixelRect RotatedBounds(const PixelRect& r, double degrees) {
    if (degrees == 0) return {r.x, r.y, r.w, r.h};
    double rad = degrees * 3.14159265358979323846 / 180;
    double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
    double w = r.w * c + r.h * s, h = r.w * s + r.h * c;
    double cx = r.x + r.w / 2.0, cy = r.y + r.h / 2.0;
    // Two pixels of slack for the rotator's rounding.
    int x0 = static_cast<int>(std::floor(cx - w / 2)) - 2, y0 = static_cast<int>(std::floor(cy - h / 2)) - 2;
    return {x0, y0, static_cast<int>(std::ceil(w)) + 5, static_cast<int>(std::ceil(h)) + 5};
}

// An angle to the step that moves the picture's rim by at most a quarter pixel (a whole degree
// for an item-sized effect), so effects turning alike share their turned pictures across frames
// and with each other, and a slow turn is still drawn smoothly. Within (-180, 180].
double TurnStep(float degrees, const PixelRect& dst) {
    if (std::fabs(degrees) < 0.01f) return 0;
    double radius = 0.5 * std::hypot(dst.w, dst.h);
    double perDegree = std::ceil(radius / 30); // steps of 1 / perDegree degrees
    double a = std::remainder(std::round(static_cast<double>(degrees) * perDegree) / perDegree, 360.0);
    if (a == -180) a = 180;
    return a == 0 ? 0.0 : a; // no negative zero
}

const FrameEntry* Find(const std::vector<FrameEntry>* sorted, std::uint64_t id) {
    if (!sorted) return nullptr;
    auto it = std::lower_bound(sorted->begin(), sorted->end(), id,
                               [](const FrameEntry& e, std::uint64_t v) { return e.id < v; });
    return it != sorted->end() && it->id == id ? &*it : nullptr;
}
} // namespace

Painter::Painter(const std::filesystem::path& assetFolder, const std::filesystem::path& pictureCache)
    : sprites_(assetFolder / "sprites", kSpriteBudget, -1, pictureCache), texts_(assetFolder, kTextBudget) {}

bool Painter::ResolveSprite(const DrawCmd& c, bool exactAlways, const FrameEntry* was, Blit& b,
                            FrameEntry& e) {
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
    e.sizeKey = w * 8192 + h;
    e.held = was && was->sizeKey == e.sizeKey ? was->held + 1 : 0;
    // A size held for two frames is worth its own picture; a size that changes every frame
    // (a scale animation) is drawn scaled from the master. A large picture's own size costs
    // megabytes, so it has to hold a little longer: animations pause on a size now and then.
    bool large = w * h >= kLargeArea;
    bool settled = was && e.held >= (large ? kLargeHeldFrames : 1);
    bool changing = was && !settled && !exactAlways;
    // The rest size only helps a plain picture (not fitted, covered or clipped by a fill).
    bool plain = !c.fit && !c.cover && c.u0 == 0 && c.v0 == 0 && c.u1 == 1 && c.v1 == 1;
    int restW = plain ? Round(c.restW) : 0, restH = plain ? Round(c.restH) : 0;
    const Picture* pic = sprites_.Get(*c.name, w, h, exactAlways || settled || w * h <= kAlwaysExactArea,
                                      changing, restW, restH);
    if (!pic) return false;
    const PixelBuffer& px = pic->pixels;
    b.pic = &px;
    b.src = {Round(u0 * px.w), Round(v0 * px.h), 0, 0};
    b.src.w = Round(u1 * px.w) - b.src.x;
    b.src.h = Round(v1 * px.h) - b.src.y;
    b.dst = {x + Round(u0 * w), y + Round(v0 * h), 0, 0};
    b.dst.w = x + Round(u1 * w) - b.dst.x;
    b.dst.h = y + Round(v1 * h) - b.dst.y;
    if (b.src.w <= 0 || b.src.h <= 0 || b.dst.w <= 0 || b.dst.h <= 0) return false;
    b.angle = TurnStep(c.angle, b.dst);
    b.flipX = c.flipX;
    b.flipY = c.flipY;
    b.tint = Rgba(c.color);
    if (b.tint.a == 0) return false;
    b.bounds = RotatedBounds(b.dst, b.angle);
    // A round picture turned (an effect's ring, say) covers far less than its turned square.
    if (b.angle != 0) b.bounds = b.bounds.Intersect(TurnedReach(px, b.src, b.dst));
    b.serial = pic->serial;
    e.hash = Hasher()
                 .Add(pic->serial)
                 .Add(b.src)
                 .Add(b.dst)
                 .Add(b.angle)
                 .Add(b.flipX)
                 .Add(b.flipY)
                 .Add(b.tint)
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
    PixelRect box{Round(x), Round(y), w, h};
    b.tint = Rgba(c.color);
    if (b.tint.a == 0) return false;
    b.pic = &pic->fill;
    if (!pic->outline.px.empty()) {
        b.under = &pic->outline;
        b.underDst = box;
        b.underTint =
            Rgba({c.outlineColor.r, c.outlineColor.g, c.outlineColor.b, c.outlineColor.a * c.color.a});
        int pad = Round(pic->pad * k);
        b.dst = {box.x + pad, box.y + pad, std::max(1, Round(pic->fill.w * k)),
                 std::max(1, Round(pic->fill.h * k))};
    } else {
        b.dst = box;
    }
    if (own) b.dst.w = pic->fill.w, b.dst.h = pic->fill.h;
    b.src = {0, 0, pic->fill.w, pic->fill.h};
    b.bounds = {box.x - 1, box.y - 1, box.w + 2, box.h + 2};
    e.hash = Hasher().Add(pic->serial).Add(b.dst).Add(box).Add(b.tint).Add(b.underTint).value();
    return true;
}

Painter::CmdKey Painter::KeyOf(const DrawCmd& c) {
    CmdKey k;
    k.id = c.id;
    k.kind = static_cast<std::uint8_t>(c.kind);
    if (c.kind == DrawCmd::Kind::Text) {
        k.x = c.x, k.y = c.y, k.w = c.w, k.h = c.h;
    } else {
        k.x0 = Round(c.x), k.y0 = Round(c.y), k.x1 = Round(c.x + c.w), k.y1 = Round(c.y + c.h);
    }
    k.u0 = c.u0, k.v0 = c.v0, k.u1 = c.u1, k.v1 = c.v1;
    k.angle = c.angle;
    k.textScale = c.textScale;
    k.restW = Round(c.restW), k.restH = Round(c.restH);
    k.fontPx = c.fontPx;
    k.tint = Rgba(c.color);
    k.outlineTint = c.outline ? Rgba(c.outlineColor) : Tint{};
    k.flags = static_cast<std::uint8_t>(c.flipX | c.flipY << 1 | c.fit << 2 | c.cover << 3 | c.outline << 4);
    k.align = static_cast<std::uint8_t>(c.align);
    return k;
}

bool Painter::ResolveOne(const DrawCmd& c, const Viewport& vp, bool exactAlways, const FrameEntry* was,
                         Blit& b, FrameEntry& e) {
    e.id = c.id;
    bool ok = false;
    switch (c.kind) {
    case DrawCmd::Kind::Fill: {
        int x = Round(c.x), y = Round(c.y);
        b.fill = true;
        b.dst = {x, y, Round(c.x + c.w) - x, Round(c.y + c.h) - y};
        b.tint = Rgba(c.color);
        b.bounds = b.dst;
        e.hash = Hasher().Add(b.dst).Add(b.tint).value();
        ok = !b.dst.empty() && b.tint.a > 0;
        break;
    }
    case DrawCmd::Kind::Sprite:
        ok = c.name && ResolveSprite(c, exactAlways, was, b, e);
        break;
    case DrawCmd::Kind::Text:
        ok = c.name && ResolveText(c, exactAlways, was, b, e);
        break;
    }
    if (!ok || !b.bounds.Intersects(vp.screen)) return false;
    e.hash = Hasher().Add(e.hash).Add(c.kind).value();
    e.bounds = b.bounds.Intersect(vp.screen);
    b.key = Hasher().Add(e.id).Add(e.hash).Add(e.bounds).value();
    return true;
}

bool Painter::Resolve(const std::vector<DrawCmd>& cmds, const Viewport& vp, bool exactAlways,
                      const std::vector<FrameEntry>* before, std::vector<Blit>& blits,
                      std::vector<FrameEntry>& entries, bool memo, bool useMemo) {
    // A memo entry's pictures are alive while neither cache has let one go. Every so often all
    // is resolved anew, which marks the pictures used so the caches keep them.
    memo = memo && !exactAlways && before == &before_; // the window's frames only
    bool usable = memo && useMemo && sprites_.generation() == memoSprites_ &&
                  texts_.generation() == memoTexts_ && ++memoFrames_ < kMemoRefreshFrames;
    if (!usable) memoFrames_ = 0;
    if (memo && memo_.size() < cmds.size()) memo_.resize(cmds.size());
    // Some frames' worth of resolving alike before a memo is trusted: a size has to hold before it
    // gets its own exact picture, and that choice must have been made.
    constexpr int kTrusted = kLargeHeldFrames + 1;
    bool allHit = usable && cmds.size() == memoCount_;
    std::size_t start = 0;
    if (allHit) {
        for (; start < cmds.size(); ++start) {
            const DrawCmd& c = cmds[start];
            Memo& m = memo_[start];
            if (m.age < kTrusted || !(m.key == KeyOf(c)) || !c.name || m.name != *c.name) break;
            ++m.age;
            ++m.entry.held;
        }
        if (start == cmds.size()) {
            // Nothing resolves otherwise: last frame's blits stand; its entries age by a frame.
            for (FrameEntry& e : before_)
                ++e.held;
            return true;
        }
    }
    // Rebuild from the memo up to the first difference, then resolve the rest.
    blits.clear();
    entries.clear();
    for (std::size_t i = 0; i < cmds.size(); ++i) {
        const DrawCmd& c = cmds[i];
        Blit b;
        FrameEntry e;
        if (memo) {
            Memo& m = memo_[i];
            CmdKey key = KeyOf(c);
            bool same = c.name ? m.key == key && m.name == *c.name : m.key == key && m.name.empty();
            if (i < start || (usable && same && m.age >= kTrusted)) {
                if (i >= start) {
                    ++m.age;
                    ++m.entry.held;
                }
                if (m.ok) {
                    blits.push_back(m.blit);
                    entries.push_back(m.entry);
                }
                continue;
            }
            m.age = same ? m.age + 1 : 0;
            m.key = key;
            if (c.name)
                m.name = *c.name;
            else
                m.name.clear();
            m.ok = ResolveOne(c, vp, exactAlways, Find(before, c.id), b, e);
            if (m.ok) {
                m.blit = b;
                m.entry = e;
                blits.push_back(b);
                entries.push_back(e);
            }
            continue;
        }
        if (!ResolveOne(c, vp, exactAlways, Find(before, c.id), b, e)) continue;
        blits.push_back(b);
        entries.push_back(e);
    }
    if (memo) {
        memoCount_ = cmds.size();
        memoSprites_ = sprites_.generation();
        memoTexts_ = texts_.generation();
    }
    std::sort(entries.begin(), entries.end(),
              [](const FrameEntry& a, const FrameEntry& b) { return a.id < b.id; });
    return false;
}

void Painter::Clear(const PixelRect& area, const Viewport& vp, Color background) {
    out_.SetClip(area);
    PixelRect inside = area.Intersect(vp.screen);
    if (!(inside == area)) out_.Fill(area, {0, 0, 0, 255});
    Tint bg = Rgba({background.r, background.g, background.b, 1});
    out_.Fill(inside, bg);
}

void Painter::Draw(const Blit& b) {
    if (b.fill) {
        out_.Fill(b.dst, b.tint);
        return;
    }
    if (b.under) out_.Copy(*b.under, {0, 0, b.under->w, b.under->h}, b.underDst, b.underTint);
    if (b.angle == 0)
        out_.Copy(*b.pic, b.src, b.dst, b.tint, b.flipX, b.flipY);
    else
        DrawTurned(b);
}

void Painter::DrawTurned(const Blit& b) {
    // Effects started together turn alike (a sweep's rings, a column's explosions, whatever their
    // colour): the picture is turned once for all of them, tinted once for each tint (they fade
    // alike too), and copied as it stands.
    std::uint64_t key = Hasher()
                            .Add(b.serial)
                            .Add(b.src)
                            .Add(b.dst.w)
                            .Add(b.dst.h)
                            .Add(b.angle)
                            .Add(b.flipX)
                            .Add(b.flipY)
                            .value();
    auto it = turned_.find(key);
    if (it == turned_.end()) {
        bool small = static_cast<long long>(b.bounds.w) * b.bounds.h <= kTurnedMaxArea;
        if (!small || turnedBytes_ > kTurnedBudget) {
            out_.CopyRotated(*b.pic, b.src, b.dst, b.angle, b.tint, b.flipX, b.flipY);
            return;
        }
        it = turned_.try_emplace(key).first;
        Turned& t = it->second;
        TakeSpare(t.pic);
        t.box = Rotated(*b.pic, b.src, b.dst.w, b.dst.h, b.angle, b.flipX, b.flipY, t.pic);
        turnedBytes_ += t.pic.bytes();
    }
    it->second.seen = paintFrame_;
    const Turned* t = &it->second;
    PixelRect box{b.dst.x + t->box.x, b.dst.y + t->box.y, t->box.w, t->box.h};
    if (b.tint.identity()) {
        out_.Copy(t->pic, {0, 0, t->pic.w, t->pic.h}, box, b.tint);
        return;
    }
    std::uint64_t tintedKey = Hasher().Add(key).Add(b.tint).value();
    auto tt = turned_.find(tintedKey);
    if (tt == turned_.end()) {
        if (turnedBytes_ > kTurnedBudget) {
            out_.Copy(t->pic, {0, 0, t->pic.w, t->pic.h}, box, b.tint);
            return;
        }
        Turned made;
        TakeSpare(made.pic);
        TintInto(t->pic, b.tint, made.pic);
        made.box = t->box;
        turnedBytes_ += made.pic.bytes();
        tt = turned_.emplace(tintedKey, std::move(made)).first; // `t` may move: not used after
    }
    tt->second.seen = paintFrame_;
    out_.Copy(tt->second.pic, {0, 0, tt->second.pic.w, tt->second.pic.h}, box, Tint{});
}

void Painter::TakeSpare(PixelBuffer& pic) {
    // Memory already the process's: no fresh pages to fault in.
    if (spareTurned_.empty()) return;
    pic.px = std::move(spareTurned_.back());
    spareTurned_.pop_back();
}

void Painter::EndPaint() {
    // Turned pictures not drawn for a few frames have had their moment.
    for (auto it = turned_.begin(); it != turned_.end();) {
        if (it->second.seen + kTurnedKeptFrames < paintFrame_) {
            turnedBytes_ -= it->second.pic.bytes();
            if (spareTurned_.size() < kSpareTurned) spareTurned_.push_back(std::move(it->second.pic.px));
            it = turned_.erase(it);
        } else {
            ++it;
        }
    }
    ++paintFrame_;
}

bool Painter::Paint(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, bool full,
                    Log& log, std::uint32_t* target, int stride, std::vector<PixelRect>& painted) {
    painted.clear();
    sprites_.SetLog(&log);
    texts_.SetLog(&log);
    bool sameSetup = havePrevious_ && vp == lastViewport_ && background == lastBackground_;
    // A full paint resolves everything anew too (and records it for the frames after).
    bool unchanged =
        Resolve(cmds, vp, false, havePrevious_ ? &before_ : nullptr, blits_, after_, sameSetup, !full);
    if (unchanged) {
        ++stats_.skipped;
        ++stats_.memoFrames;
        sprites_.EndFrame();
        texts_.EndFrame();
        return false;
    }
    if (!full && sameSetup) {
        tiles_.Reset(vp.outputW, vp.outputH);
        DiffFrames(before_, after_, tiles_);
        if (!tiles_.any()) {
            std::swap(before_, after_);
            ++stats_.skipped;
            // Still frames age the caches too, or what an earlier screen left would stay.
            sprites_.EndFrame();
            texts_.EndFrame();
            return false;
        }
        full = tiles_.coverage() > kFullPaintCoverage;
        if (!full) tiles_.Rects(painted);
    } else {
        full = true;
    }
    UpdateBackdrop(vp, background);
    out_.SetTarget(target, vp.outputW, vp.outputH, stride);
    if (full) {
        painted.push_back({0, 0, vp.outputW, vp.outputH});
        ++stats_.fullFrames;
    } else {
        stats_.lastRects = static_cast<int>(painted.size());
    }
    for (const PixelRect& r : painted) {
        // In bands a few dozen rows high, each painted through all its layers while it is still
        // in the processor's cache, rather than each picture over the whole rectangle in turn.
        int rows = std::clamp(kBandPixels / std::max(1, r.w), kBandMinRows, std::max(kBandMinRows, r.h));
        for (int y = r.y; y < r.bottom(); y += rows) {
            // The next band's pixels (and the backdrop under them) are asked for now, so they
            // arrive while this one is painted.
            PixelRect next{r.x, y + rows, r.w, std::min(rows, r.bottom() - y - rows)};
            if (!next.empty()) out_.Prefetch(next, backdropValid_ ? backdrop_.data() : nullptr, vp.outputW);
            PaintArea({r.x, y, r.w, std::min(rows, r.bottom() - y)}, vp, background, blits_, backdropValid_);
        }
        stats_.pixels += static_cast<long long>(r.w) * r.h;
    }
    std::swap(before_, after_);
    lastViewport_ = vp;
    lastBackground_ = background;
    havePrevious_ = true;
    ++stats_.frames;
    EndPaint();
    sprites_.EndFrame();
    texts_.EndFrame();
    return true;
}

void Painter::PaintAll(const std::vector<DrawCmd>& cmds, const Viewport& vp, Color background, Log& log,
                       std::uint32_t* target, int stride) {
    sprites_.SetLog(&log);
    texts_.SetLog(&log);
    std::vector<Blit> blits;
    std::vector<FrameEntry> entries;
    Resolve(cmds, vp, true, nullptr, blits, entries);
    out_.SetTarget(target, vp.outputW, vp.outputH, stride);
    PaintArea({0, 0, vp.outputW, vp.outputH}, vp, background, blits);
    EndPaint();
}

void Painter::UpdateBackdrop(const Viewport& vp, Color background) {
    chain_.resize(blits_.size() + 1);
    chain_[0] = Hasher().Add(vp.outputW).Add(vp.outputH).Add(vp.screen).Add(background).value();
    for (std::size_t i = 0; i < blits_.size(); ++i)
        chain_[i + 1] = Hasher().Add(chain_[i]).Add(blits_[i].key).value();
    // How many of the bottom pictures are drawn exactly as in the last frame.
    std::size_t same = 0;
    while (same + 1 < chain_.size() && same + 1 < lastChain_.size() &&
           chain_[same + 1] == lastChain_[same + 1])
        ++same;
    if (lastChain_.empty() || chain_[0] != lastChain_[0]) same = 0;
    std::swap(chain_, lastChain_);
    const std::vector<std::uint64_t>& chain = lastChain_;
    // The pictures that held still through the last stretch of frames.
    stillPrefix_ = std::min(stillPrefix_, same);
    std::size_t held = 0;
    if (++stillFrames_ >= kBackdropHeldFrames) {
        held = stillPrefix_;
        stillPrefix_ = SIZE_MAX;
        stillFrames_ = 0;
    }
    backdropValid_ =
        !backdrop_.empty() && backdropCount_ < chain.size() && chain[backdropCount_] == backdropKey_;
    if (!backdrop_.empty() && !backdropValid_) RepairBackdrop(vp, background, chain);
    // Worth baking: more than one picture (one alone is as cheap to paint as to copy), with
    // something above it that changes, and more than the backdrop holds already.
    bool bake = held >= 2 && held < blits_.size() && (!backdropValid_ || held > backdropCount_);
    if (bake) {
        backdrop_.assign(static_cast<std::size_t>(vp.outputW) * vp.outputH, 0xff000000u);
        out_.SetTarget(backdrop_.data(), vp.outputW, vp.outputH, vp.outputW);
        PaintArea({0, 0, vp.outputW, vp.outputH}, vp, background, blits_, false, held);
        backdropCount_ = held;
        backdropKey_ = chain[backdropCount_];
        bakedChain_.assign(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(held) + 1);
        bakedBounds_.resize(held);
        for (std::size_t i = 0; i < held; ++i)
            bakedBounds_[i] = blits_[i].bounds;
        backdropValid_ = true;
        ++stats_.backdrops;
    }
    if (backdropValid_) {
        backdropUnused_ = 0;
    } else if (!backdrop_.empty() && ++backdropUnused_ > kBackdropUnusedFrames) {
        std::vector<std::uint32_t>().swap(backdrop_);
        backdropCount_ = 0;
    }
    stats_.backdropBlits = backdropValid_ ? static_cast<int>(backdropCount_) : 0;
}

void Painter::RepairBackdrop(const Viewport& vp, Color background, const std::vector<std::uint64_t>& chain) {
    // The pictures baked first that are still drawn alike (the chain is a running hash, so they
    // are a prefix); those baked after them are painted out again where they lay.
    std::size_t keep = 0;
    while (keep < backdropCount_ && keep + 1 < chain.size() && chain[keep + 1] == bakedChain_[keep + 1])
        ++keep;
    if (keep < 2 || chain[0] != bakedChain_[0]) return;
    out_.SetTarget(backdrop_.data(), vp.outputW, vp.outputH, vp.outputW);
    PixelRect window{0, 0, vp.outputW, vp.outputH};
    for (std::size_t i = keep; i < backdropCount_; ++i) {
        PixelRect r = bakedBounds_[i].Intersect(window);
        if (!r.empty()) PaintArea(r, vp, background, blits_, false, keep);
    }
    backdropCount_ = keep;
    backdropKey_ = chain[keep];
    bakedChain_.resize(keep + 1);
    bakedBounds_.resize(keep);
    backdropValid_ = true;
    ++stats_.backdropRepairs;
}

void Painter::PaintArea(const PixelRect& area, const Viewport& vp, Color background,
                        const std::vector<Blit>& all, bool useBackdrop, std::size_t count) {
    const std::span<const Blit> blits(all.data(), std::min(count, all.size()));
    PixelRect inside = area.Intersect(vp.screen);
    // Whatever lies under the last opaque picture covering the whole area (the background,
    // usually) would be painted over anyway.
    std::size_t first = 0;
    bool covered = false;
    if (inside == area)
        for (std::size_t i = blits.size(); i-- > 0;) {
            const Blit& b = blits[i];
            bool opaque = b.tint.a == 255 && (b.fill || (!b.under && b.angle == 0 && b.pic->opaque));
            if (opaque && b.dst.Intersect(area) == area) {
                first = i;
                covered = true;
                break;
            }
        }
    if (useBackdrop && first < backdropCount_) {
        // The backdrop holds everything up to its last picture, the clearing included.
        out_.SetClip(area);
        out_.CopyPixels(backdrop_.data(), vp.outputW, area);
        first = backdropCount_;
        covered = true;
    }
    if (!covered) Clear(area, vp, background);
    if (inside.empty()) return;
    out_.SetClip(inside);
    for (std::size_t i = first; i < blits.size(); ++i)
        if (blits[i].bounds.Intersects(inside)) Draw(blits[i]);
}

} // namespace mb::sdl

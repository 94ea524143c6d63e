#include "platform/sdl/DrawList.h"

#include "platform/Ads.h"
#include "platform/Engine.h"
#include "platform/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <typeinfo>

namespace mb::sdl {

namespace {

const std::string kHouseAdSprite = "house_ad";
const std::string kHouseAdHint = "Tap to continue";
const std::string kHouseAdTitle = "Moonbrook";

// The card's picture is fitted into this box; in the picture's own units (its view box), the
// middle of its gold ribbon carries the game's name.
constexpr ScreenRect kCardArtBox{24, 24, kReferenceWidth - 48, 1136};
constexpr float kCardArtW = 720, kCardArtH = 1280;
constexpr ScreenRect kCardRibbon{150, 1008, 420, 90};

// Ids of the overlays; component addresses are never this small.
enum OverlayId : std::uint64_t { kBannerBack = 1, kBannerArt, kCardBack, kCardArt, kCardTitle, kCardHint };

// `c` as a T when it is exactly a T, else null. Called for every component of every object each
// frame, where dynamic_cast's string comparisons of type names showed in the profile; all the
// engine's component types live in this one program, so their type_info objects are unique.
template <class T> const T* As(const Component* c) {
    return &typeid(*c) == &typeid(T) ? static_cast<const T*>(c) : nullptr;
}

const Rect* FirstRect(const Object& o) {
    for (const auto& comp : o.components())
        if (const Rect* r = As<Rect>(comp.get())) return r;
    return nullptr;
}

// Fitted labels kept from frame to frame (a counting score makes a new one each frame).
constexpr std::size_t kFittedKept = 2048;

std::uint64_t IdOf(const void* p, std::uint64_t part = 0) {
    return reinterpret_cast<std::uintptr_t>(p) ^ (part * 0x9E3779B97F4A7C15ULL);
}

// A tiny counter-based generator (splitmix32): the same burst always scatters the same way, and
// the game's own generator is never touched.
std::uint32_t Mix(std::uint32_t x) {
    x += 0x9E3779B9u;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    return x ^ (x >> 16);
}
float Unit(std::uint32_t x) {
    return static_cast<float>(x >> 8) / 16777216.0f;
}

DrawCmd BoxCmd(DrawCmd::Kind kind, std::uint64_t id, const Viewport& vp, ScreenRect r) {
    DrawCmd c;
    c.kind = kind;
    c.id = id;
    c.x = vp.screen.x + r.x * vp.scale;
    c.y = vp.screen.y + r.y * vp.scale;
    c.w = r.w * vp.scale;
    c.h = r.h * vp.scale;
    return c;
}

bool OnScreen(const DrawCmd& c, const Viewport& vp) {
    float pad = 0;
    if (c.angle != 0) pad = 0.5f * std::sqrt(c.w * c.w + c.h * c.h); // any rotation fits this circle
    float cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    float hw = std::max(c.w / 2, pad), hh = std::max(c.h / 2, pad);
    const PixelRect& s = vp.screen;
    return cx + hw > s.x && cx - hw < s.right() && cy + hh > s.y && cy - hh < s.bottom();
}

} // namespace

std::uint32_t BurstSeed(const ParticleEffect& e) {
    Hasher h;
    h.Add(e.startedAt()).Add(e.burstCount).Add(e.startColor.r).Add(e.startColor.g).Add(e.startColor.b);
    h.Add(e.sprite.name);
    std::uint64_t v = h.value();
    return static_cast<std::uint32_t>(v ^ (v >> 32));
}

std::optional<BurstParticle> BurstParticleAt(const ParticleEffect& e, std::uint32_t seed, int i, float age) {
    float life = e.lifetime;
    if (life <= 0 || age < 0 || age >= life || i < 0 || i >= e.burstCount) return std::nullopt;
    float t = age / life;
    std::uint32_t base = seed + static_cast<std::uint32_t>(i) * 0x632BE5ABu;
    float r1 = Unit(Mix(base)), r2 = Unit(Mix(base ^ 0xA511E9B3u)), r3 = Unit(Mix(base ^ 0x2545F491u));
    // Evenly around the circle with some jitter, so a small burst never clumps on one side.
    float angle = 2 * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.8f * r1) /
                  static_cast<float>(std::max(e.burstCount, 1));
    float speed = e.speed * (0.55f + 0.45f * r2);
    float dist = speed * age * (1 - 0.5f * t); // slows down as it flies
    BurstParticle p;
    p.offset = {std::cos(angle) * dist, std::sin(angle) * dist};
    p.size = e.particleSize * (0.7f + 0.6f * r3) * (1 - 0.5f * t);
    p.alpha = 1 - t;
    return p;
}

void DrawListBuilder::Build(Engine& engine, const Viewport& vp, AdOverlay overlay,
                            std::vector<DrawCmd>& out) {
    out.clear();
    if (fitted_.size() > kFittedKept || lastFit_.size() > kFittedKept) {
        fitted_.clear();
        lastFit_.clear();
    }
    sprites_.clear();
    particles_.clear();
    preloadPictures_.clear();
    preloadTexts_.clear();
    pending_.clear();
    canvases_.clear();
    areas_.clear();
    openAreas_.clear();
    camera_ = engine.mainCamera();
    ppu_ = camera_ ? camera_->PixelsPerUnit() : 1;
    if (camera_) {
        screenSize_ = engine.screenSize();
        cameraAt_ = camera_->gameObject().position();
    }

    // Canvases may sit anywhere in the tree (the level's "Canvas" is under "Level", the map's
    // labels under their markers); one inside another is drawn with its outer canvas.
    for (Canvas* c : engine.All<Canvas>()) {
        Object& o = c->gameObject();
        if (!o.activeInHierarchy()) continue;
        bool nested = false;
        for (Object* p = o.parent(); p && !nested; p = p->parent())
            nested = p->GetComponent<Canvas>() != nullptr;
        if (!nested) canvases_.emplace_back(c->sortingOrder, &o);
    }
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // A canvas with a negative sorting order is a backdrop: it is drawn behind the world.
    for (auto& [order, root] : canvases_)
        if (order < 0) CollectUI(*root, vp, out);
    if (camera_) {
        CollectWorld(engine, vp);
        auto less = [](const Sorted& a, const Sorted& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.z != b.z) return a.z > b.z; // farther first
            return a.tree < b.tree;
        };
        ApplyClips();
        std::sort(sprites_.begin(), sprites_.end(), less);
        std::sort(particles_.begin(), particles_.end(), less);
        for (auto& s : sprites_)
            out.push_back(pending_[s.cmd]);
        for (auto& s : particles_)
            out.push_back(pending_[s.cmd]);
    }

    for (auto& [order, root] : canvases_)
        if (order >= 0) CollectUI(*root, vp, out);

    if (overlay.banner) {
        ScreenRect strip{0, kReferenceHeight - kBannerHeight, kReferenceWidth, kBannerHeight};
        DrawCmd back = BoxCmd(DrawCmd::Kind::Fill, kBannerBack, vp, strip);
        back.color = Color::Rgb(0x0c1840);
        out.push_back(back);
        // A band across the ad's picture, as a banner shows a slice of the advertised game.
        DrawCmd art =
            BoxCmd(DrawCmd::Kind::Sprite, kBannerArt, vp, {strip.x, strip.y + 4, strip.w, strip.h - 4});
        art.name = &kHouseAdSprite;
        art.cover = true;
        out.push_back(art);
    }
    if (overlay.houseCard) {
        DrawCmd back = BoxCmd(DrawCmd::Kind::Fill, kCardBack, vp, {0, 0, kReferenceWidth, kReferenceHeight});
        // Opaque: nothing of the level (its labels, the banner strip) shows round the ad.
        back.color = Color::Rgb(0x050a1c);
        out.push_back(back);
        DrawCmd art = BoxCmd(DrawCmd::Kind::Sprite, kCardArt, vp, kCardArtBox);
        art.name = &kHouseAdSprite;
        art.fit = true;
        out.push_back(art);
        // Where the fitted picture puts its ribbon.
        const ScreenRect& box = kCardArtBox;
        const float k = std::min(box.w / kCardArtW, box.h / kCardArtH);
        const float x0 = box.x + (box.w - kCardArtW * k) / 2, y0 = box.y + (box.h - kCardArtH * k) / 2;
        DrawCmd title =
            BoxCmd(DrawCmd::Kind::Text, kCardTitle, vp,
                   {x0 + kCardRibbon.x * k, y0 + kCardRibbon.y * k, kCardRibbon.w * k, kCardRibbon.h * k});
        title.name = &kHouseAdTitle;
        title.fontPx = std::max(1, static_cast<int>(std::lround(60 * k * vp.scale)));
        title.outline = true;
        title.outlineColor = Color::Rgb(0x7a4300); // as the popups' titles on their gold ribbons
        out.push_back(title);
        DrawCmd hint = BoxCmd(DrawCmd::Kind::Text, kCardHint, vp, {0, 1180, kReferenceWidth, 64});
        hint.name = &kHouseAdHint;
        hint.fontPx = std::max(1, static_cast<int>(std::lround(34 * vp.scale)));
        hint.outline = true;
        out.push_back(hint);
    }
}

void DrawListBuilder::ListWorld(Object& o) {
    if (!o.activeSelf()) return;
    std::uint32_t tree = tree_++;
    bool opened = false;
    for (const auto& comp : o.components()) {
        const Component* c = comp.get();
        if (As<ClipArea>(c)) {
            world_.push_back({WorldEntry::Kind::OpenArea, tree, c});
            opened = true;
        } else if (As<SpriteRenderer>(c)) {
            world_.push_back({WorldEntry::Kind::Sprite, tree, c});
        } else if (As<ParticleEffect>(c)) {
            // A burst sorts after everything before it in the tree, as its own entry.
            world_.push_back({WorldEntry::Kind::Particles, tree_++, c});
        } else if (As<Preload>(c)) {
            world_.push_back({WorldEntry::Kind::Preload, tree, c});
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        ListWorld(*o.child(i));
    if (opened) world_.push_back({WorldEntry::Kind::CloseArea, tree, nullptr});
}

void DrawListBuilder::CollectWorld(Engine& engine, const Viewport& vp) {
    if (worldVersion_ != engine.treeVersion()) {
        world_.clear();
        tree_ = 0;
        for (Object* r : engine.roots())
            ListWorld(*r);
        worldVersion_ = engine.treeVersion();
    }
    // After a frame's sleep little of the tree is still in the cache, and each entry's component,
    // object and parents are loaded one after another: asking for the next entries' early lets
    // those loads overlap.
    // Each stage reads only what an earlier one asked for: the component, then its object,
    // then the object's parent.
    constexpr std::size_t kAhead = 6;
    const std::size_t n = world_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 3 * kAhead < n) {
            // A component spans two cache lines: its owner in the first, a picture's fields in
            // the second.
            const char* c = reinterpret_cast<const char*>(world_[i + 3 * kAhead].component);
            __builtin_prefetch(c);
            __builtin_prefetch(c + 64);
        }
        if (i + 2 * kAhead < n)
            if (const Component* c = world_[i + 2 * kAhead].component) {
                const Object& o = c->gameObject();
                __builtin_prefetch(&o.localPosition);
                __builtin_prefetch(reinterpret_cast<const char*>(&o.localScale) + sizeof(Vector3));
            }
        if (i + kAhead < n)
            if (const Component* c = world_[i + kAhead].component)
                if (const Object* p = c->gameObject().parent()) __builtin_prefetch(&p->localPosition);
        const WorldEntry& e = world_[i];
        switch (e.kind) {
        case WorldEntry::Kind::OpenArea: {
            auto* a = static_cast<const ClipArea*>(e.component);
            areas_.push_back({a->layer, a->boundsOrder, a->fromOrder});
            openAreas_.push_back(areas_.size() - 1);
            break;
        }
        case WorldEntry::Kind::CloseArea:
            openAreas_.pop_back();
            break;
        case WorldEntry::Kind::Sprite:
            AddSprite(*static_cast<const SpriteRenderer*>(e.component), e.tree, vp);
            break;
        case WorldEntry::Kind::Particles:
            if (auto* p = static_cast<const ParticleEffect*>(e.component); p->playing())
                AddParticles(*p, e.tree, engine, vp);
            break;
        case WorldEntry::Kind::Preload: {
            auto* p = static_cast<const Preload*>(e.component);
            float k = ppu_ * vp.scale;
            for (const Preload::Picture& pic : p->pictures) {
                int w = static_cast<int>(std::lround(pic.size.x * k)),
                    h = static_cast<int>(std::lround(pic.size.y * k));
                if (!pic.sprite.empty() && w > 0 && h > 0)
                    preloadPictures_.push_back({&pic.sprite.name, w, h});
            }
            for (float px : p->textSizes)
                preloadTexts_.push_back(std::max(1, static_cast<int>(std::lround(px * vp.scale))));
            break;
        }
        }
    }
}

void DrawListBuilder::AddSprite(const SpriteRenderer& r, std::uint32_t tree, const Viewport& vp) {
    if (!r.enabled || r.sprite.empty() || r.color.a <= 0) return;
    const Object::Pose pose = r.gameObject().pose();
    const Vector3 pos = pose.position, scale = pose.scale;
    Vector2 c = vp.ToOutput(ToScreen(pos));
    float k = ppu_ * vp.scale;
    DrawCmd cmd;
    cmd.kind = DrawCmd::Kind::Sprite;
    cmd.id = IdOf(&r);
    cmd.name = &r.sprite.name;
    cmd.w = r.size.x * std::fabs(scale.x) * k;
    cmd.h = r.size.y * std::fabs(scale.y) * k;
    cmd.x = c.x - cmd.w / 2;
    cmd.y = c.y - cmd.h / 2;
    cmd.angle = pose.rotation == 0 ? -0.0f : -std::fmod(pose.rotation, 360.0f);
    cmd.flipX = scale.x < 0;
    cmd.flipY = scale.y < 0;
    cmd.color = r.color;
    if (cmd.w < 0.5f || cmd.h < 0.5f || !OnScreen(cmd, vp)) return;
    sprites_.push_back(
        {r.sortingLayer, r.sortingOrder, pos.z, tree, static_cast<std::uint32_t>(pending_.size())});
    pending_.push_back(cmd);
    for (std::size_t i : openAreas_) {
        Area& area = areas_[i];
        if (area.layer != r.sortingLayer || area.boundsOrder != r.sortingOrder) continue;
        float x1 = cmd.x + cmd.w, y1 = cmd.y + cmd.h;
        area.x0 = area.any ? std::min(area.x0, cmd.x) : cmd.x;
        area.y0 = area.any ? std::min(area.y0, cmd.y) : cmd.y;
        area.x1 = area.any ? std::max(area.x1, x1) : x1;
        area.y1 = area.any ? std::max(area.y1, y1) : y1;
        area.any = true;
    }
}

void DrawListBuilder::ApplyClips() {
    for (const Area& area : areas_) {
        if (!area.any) continue;
        // Whole pixels, rounded as the pictures' own edges are.
        int x0 = static_cast<int>(std::lround(area.x0)), y0 = static_cast<int>(std::lround(area.y0));
        PixelRect box{x0, y0, static_cast<int>(std::lround(area.x1)) - x0,
                      static_cast<int>(std::lround(area.y1)) - y0};
        for (auto* list : {&sprites_, &particles_})
            for (const Sorted& s : *list) {
                DrawCmd& c = pending_[s.cmd];
                if (s.layer == area.layer && s.order >= area.fromOrder && c.clip.empty()) c.clip = box;
            }
    }
}

void DrawListBuilder::AddParticles(const ParticleEffect& e, std::uint32_t tree, Engine& engine,
                                   const Viewport& vp) {
    if (e.sprite.empty() || e.startColor.a <= 0) return;
    auto age = static_cast<float>(engine.time().time - e.startedAt());
    if (age < 0 || age >= e.lifetime) return;
    std::uint32_t seed = BurstSeed(e);
    Vector3 origin = e.gameObject().position();
    float k = ppu_ * vp.scale;
    for (int i = 0; i < e.burstCount; ++i) {
        auto p = BurstParticleAt(e, seed, i, age);
        if (!p) continue;
        Vector2 c = vp.ToOutput(ToScreen(origin + Vector3(p->offset)));
        DrawCmd cmd;
        cmd.kind = DrawCmd::Kind::Sprite;
        cmd.id = IdOf(&e, static_cast<std::uint64_t>(i) + 1);
        cmd.name = &e.sprite.name;
        cmd.w = cmd.h = p->size * k;
        cmd.x = c.x - cmd.w / 2;
        cmd.y = c.y - cmd.h / 2;
        cmd.color = e.startColor;
        cmd.color.a *= p->alpha;
        if (cmd.w < 0.5f || !OnScreen(cmd, vp)) continue;
        particles_.push_back(
            {e.sortingLayer, e.sortingOrder, 0, tree, static_cast<std::uint32_t>(pending_.size())});
        pending_.push_back(cmd);
    }
}

void DrawListBuilder::CollectUI(Object& o, const Viewport& vp, std::vector<DrawCmd>& out,
                                const UiFrame* parent) {
    if (!o.activeSelf()) return;
    UiFrame frame;
    if (!parent) {
        frame = {UIBounds(o), o.lossyScale()};
    } else {
        // As UIBounds does it, from the parent's frame.
        const Rect* r = nullptr;
        bool canvas = false;
        for (const auto& comp : o.components()) {
            if (!r) r = As<Rect>(comp.get());
            canvas = canvas || As<Canvas>(comp.get());
        }
        const Vector3 ps = parent->scale;
        frame.scale = {o.localScale.x * ps.x, o.localScale.y * ps.y, o.localScale.z * ps.z};
        const ScreenRect& pb = parent->bounds;
        if (!r || canvas) {
            frame.bounds = {0, 0, kReferenceWidth, kReferenceHeight};
        } else if (r->stretch) {
            float w = pb.w * o.localScale.x, h = pb.h * o.localScale.y;
            float cx = pb.x + pb.w / 2 + o.localPosition.x * ps.x;
            float cy = pb.y + pb.h / 2 + o.localPosition.y * ps.y;
            frame.bounds = {cx - w / 2, cy - h / 2, w, h};
        } else {
            float w = r->size.x * frame.scale.x, h = r->size.y * frame.scale.y;
            float ax = pb.x + r->anchor.x * pb.w + (r->offset.x + o.localPosition.x) * ps.x;
            float ay = pb.y + r->anchor.y * pb.h + (r->offset.y + o.localPosition.y) * ps.y;
            frame.bounds = {ax - r->pivot.x * w, ay - r->pivot.y * h, w, h};
        }
    }
    for (const auto& comp : o.components()) {
        if (auto* img = As<Image>(comp.get())) {
            if (!img->enabled || img->color.a <= 0) continue;
            float fill = std::clamp(img->fillAmount, 0.0f, 1.0f);
            if (fill <= 0) continue;
            ScreenRect b = frame.bounds;
            if (img->sprite.empty()) {
                // No picture: a plain tinted rectangle, clipped by the fill like a picture would be.
                if (img->fillHorizontal)
                    b.w *= fill;
                else
                    b = {b.x, b.y + b.h * (1 - fill), b.w, b.h * fill};
                DrawCmd cmd = BoxCmd(DrawCmd::Kind::Fill, IdOf(img), vp, b);
                cmd.color = img->color;
                if (OnScreen(cmd, vp)) out.push_back(cmd);
                continue;
            }
            DrawCmd cmd = BoxCmd(DrawCmd::Kind::Sprite, IdOf(img), vp, b);
            cmd.name = &img->sprite.name;
            if (const Rect* r = FirstRect(o); r && !r->stretch) {
                cmd.restW = r->size.x * vp.scale;
                cmd.restH = r->size.y * vp.scale;
            }
            cmd.color = img->color;
            if (img->fillHorizontal)
                cmd.u1 = fill;
            else
                cmd.v0 = 1 - fill;
            if (cmd.w >= 0.5f && cmd.h >= 0.5f && OnScreen(cmd, vp)) out.push_back(cmd);
        } else if (auto* txt = As<Text>(comp.get())) {
            if (!txt->enabled || txt->text.empty() || txt->color.a <= 0 || txt->fontSize <= 0) continue;
            const float sx = std::fabs(frame.scale.x), sy = std::fabs(frame.scale.y);
            const FittedText* fit = measure_ && sx > 0 && sy > 0
                                        ? &Fit(*txt, txt->fontSize, frame.bounds.w / sx, frame.bounds.h / sy)
                                        : nullptr;
            const std::size_t lines = fit ? fit->lines.size() : 1;
            const int px = fit ? fit->px : txt->fontSize;
            // The lines stand one under another about the box's middle (a scaled box's too).
            const float step = static_cast<float>(px) * kLineSpacing * sy;
            for (std::size_t i = 0; i < lines; ++i) {
                ScreenRect box = frame.bounds;
                box.y += (static_cast<float>(i) - static_cast<float>(lines - 1) / 2) * step;
                DrawCmd cmd = BoxCmd(DrawCmd::Kind::Text, IdOf(txt, i), vp, box);
                cmd.name = fit && lines > 1 ? &fit->lines[i] : &txt->text;
                cmd.fontPx = std::max(1, static_cast<int>(std::lround(px * vp.scale)));
                cmd.textScale = sy;
                cmd.color = txt->color;
                cmd.outline = txt->outline;
                cmd.outlineColor = txt->outlineColor;
                cmd.align = txt->align;
                if (cmd.textScale * static_cast<float>(cmd.fontPx) >= 1) out.push_back(cmd);
            }
        }
    }
    for (std::size_t i = 0; i < o.childCount(); ++i)
        CollectUI(*o.child(i), vp, out, &frame);
}

Vector2 DrawListBuilder::ToScreen(Vector3 w) const {
    // Camera::WorldToScreenPoint with the camera's place and the screen read once a frame.
    return {screenSize_.x / 2 + (w.x - cameraAt_.x) * ppu_, screenSize_.y / 2 - (w.y - cameraAt_.y) * ppu_};
}

const FittedText& DrawListBuilder::Fit(const Text& label, int px, float w, float h) {
    // Most labels are the same from frame to frame: each keeps the last fit it was given.
    Fitted& last = lastFit_[&label];
    if (last.fit && last.px == px && last.w == w && last.h == h && last.text == label.text) return *last.fit;
    last = {label.text, px, w, h, &Fit(label.text, px, w, h)};
    return *last.fit;
}

const FittedText& DrawListBuilder::Fit(const std::string& text, int px, float w, float h) {
    // Boxes are whole reference pixels in practice; rounding keeps a scale animation's last
    // fractions from refitting the same label. The key is built in a kept buffer: every label
    // of every frame comes through here.
    fitKey_.assign(text);
    fitKey_ += '\0';
    char numbers[80]; // room for the widest three numbers
    int n = std::snprintf(numbers, sizeof numbers, "%d,%ld,%ld", px, std::lround(w), std::lround(h));
    fitKey_.append(numbers, static_cast<std::size_t>(std::max(n, 0)));
    auto it = fitted_.find(fitKey_);
    if (it == fitted_.end()) it = fitted_.emplace(fitKey_, FitText(text, px, w, h, measure_)).first;
    return it->second;
}

} // namespace mb::sdl

#include "platform/sdl/SpriteCache.h"

#include "platform/Log.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SvgText.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace mb::sdl {

namespace {
constexpr int kMaxSide = 4096;
constexpr std::uint64_t kMaxIdleFrames = 600; // ten seconds at 60 frames a second
// A picture this large (a full-screen background is 3.5 MB) goes two seconds after it was last
// drawn: the screen it belongs to has gone, and it comes back from the picture store in a few
// milliseconds. A large master goes after one second: once its exact sizes exist it only holds
// memory.
constexpr std::size_t kLargeBytes = 512u << 10;
constexpr std::uint64_t kLargeIdleFrames = 120;
constexpr std::uint64_t kLargeMasterIdleFrames = 60;
// From this many pixels a picture seen for the first time is rasterised at its own size rather
// than as a master (up to twice the area) and a resampled copy.
constexpr long long kDirectArea = 256 * 256;
// Pictures from this many pixels are kept between runs (reading one back costs a small part of
// rasterising it), in at most this much disk (a full-screen picture is 3.5 MB).
constexpr long long kStoreArea = 64 * 64;
constexpr std::uintmax_t kStoreBudget = 64u << 20;

// An SDL surface over a buffer's pixels (no copy), for SDL's resampler.
SDL_Surface* Wrap(PixelBuffer& b) {
    return SDL_CreateRGBSurfaceWithFormatFrom(b.px.data(), b.w, b.h, 32, b.w * 4, SDL_PIXELFORMAT_ARGB8888);
}
} // namespace

SpriteCache::SpriteCache(std::filesystem::path spritesFolder, std::size_t budgetBytes, int helpers,
                         std::filesystem::path storeFolder)
    : folder_(std::move(spritesFolder)), budget_(budgetBytes), rasteriser_(helpers),
      store_(std::move(storeFolder), kStoreBudget) {}

bool SpriteCache::Make(const Source& src, int w, int h, PixelBuffer& out) {
    // Tiny pictures rasterise about as fast as a file is opened.
    bool large = static_cast<long long>(w) * h >= kStoreArea && store_.enabled();
    std::uint64_t key = large ? PictureStore::KeyFor(src.svg, w, h) : 0;
    if (large && store_.Load(key, w, h, out)) {
        ++stored_;
        return true;
    }
    if (!rasteriser_.Rasterise(src.svg, w, h, out)) return false;
    ++rasterised_;
    if (large) store_.Save(key, out);
    return true;
}

SpriteCache::~SpriteCache() {
    for (auto& [key, e] : entries_)
        Free(e);
}

bool SpriteCache::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

int SpriteCache::ScaleStep(Vector2 natural, int w, int h) {
    float s = std::max(w / std::max(natural.x, 1.0f), h / std::max(natural.y, 1.0f));
    int k = static_cast<int>(std::ceil(2 * std::log2(std::max(s, 1e-3f)) - 1e-4f));
    // Never larger than the biggest texture we allow.
    float maxScale = kMaxSide / std::max(natural.x, natural.y);
    while (k > -20 && std::pow(2.0f, k / 2.0f) > maxScale)
        --k;
    return std::max(k, -20);
}

std::optional<Vector2> SpriteCache::DeclaredSize(std::string_view svg) {
    auto root = svgtext::RootTag(svg);
    if (!root) return std::nullopt;
    std::string_view tag = svg.substr(root->begin, root->end - root->begin);
    auto w = svgtext::Attribute(tag, "width"), h = svgtext::Attribute(tag, "height");
    if (w && h && w->find('%') == std::string_view::npos && h->find('%') == std::string_view::npos) {
        auto wv = svgtext::Numbers(*w, 1), hv = svgtext::Numbers(*h, 1);
        if (wv && hv && (*wv)[0] > 0 && (*hv)[0] > 0) return Vector2{(*wv)[0], (*hv)[0]};
    }
    if (auto box = Rasteriser::BoxOf(svg)) return Vector2{box->w, box->h};
    return std::nullopt;
}

std::uint64_t SpriteCache::Key(const std::string& name, int a, int b, bool master) {
    return Hasher().Add(name).Add(a).Add(b).Add(master).value();
}

SpriteCache::Source* SpriteCache::SourceOf(const std::string& name) {
    auto it = sources_.find(name);
    if (it == sources_.end()) {
        Source src;
        std::string why;
        if (!IsValidName(name)) {
            why = "the name may hold only letters, digits, '_' and '-'";
        } else {
            std::ifstream in(folder_ / (name + ".svg"), std::ios::binary);
            if (!in) {
                why = "no file " + (folder_ / (name + ".svg")).string();
            } else {
                std::ostringstream text;
                text << in.rdbuf();
                src.svg = text.str();
                if (auto size = DeclaredSize(src.svg)) src.natural = *size;
            }
        }
        src.missing = !why.empty();
        if (src.missing && log_) log_->Write("Sprite '" + name + "' couldn't be loaded: " + why);
        it = sources_.emplace(name, std::move(src)).first;
    }
    return it->second.missing ? nullptr : &it->second;
}

std::optional<Vector2> SpriteCache::NaturalSize(const std::string& name) {
    Source* src = SourceOf(name);
    if (!src) return std::nullopt;
    return src->natural;
}

SpriteCache::Entry& SpriteCache::Store(std::uint64_t key, Entry e) {
    e.bytes = e.pic.pixels.bytes();
    bytes_ += e.bytes;
    e.pic.serial = ++serial_;
    e.lastUsed = frame_;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Free(it->second);
        it->second = std::move(e);
        return it->second;
    }
    return entries_.emplace(key, std::move(e)).first->second;
}

SpriteCache::Entry* SpriteCache::Master(const std::string& name, Source& src, int w, int h) {
    int step = ScaleStep(src.natural, w, h);
    std::uint64_t key = Key(name, step, 0, true);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.master && it->second.name == name && it->second.step == step)
        return &it->second;
    float s = std::pow(2.0f, step / 2.0f);
    int mw = std::clamp(static_cast<int>(std::ceil(src.natural.x * s)), 1, kMaxSide);
    int mh = std::clamp(static_cast<int>(std::ceil(src.natural.y * s)), 1, kMaxSide);
    Entry e;
    if (!Make(src, mw, mh, e.pic.pixels)) {
        if (log_) log_->Write("Sprite '" + name + "' couldn't be drawn: " + SDL_GetError());
        src.missing = true;
        return nullptr;
    }
    e.name = name;
    e.w = mw;
    e.h = mh;
    e.step = step;
    e.master = true;
    return &Store(key, std::move(e));
}

SpriteCache::Entry* SpriteCache::Direct(const std::string& name, Source& src, int w, int h,
                                        std::uint64_t key) {
    Entry e;
    if (!Make(src, w, h, e.pic.pixels)) {
        if (log_) log_->Write("Sprite '" + name + "' couldn't be drawn: " + SDL_GetError());
        src.missing = true;
        return nullptr;
    }
    e.name = name;
    e.w = w;
    e.h = h;
    return &Store(key, std::move(e));
}

SpriteCache::Entry* SpriteCache::Exact(const std::string& name, Entry& master, int w, int h,
                                       std::uint64_t key) {
    Entry e;
    e.name = name;
    e.w = w;
    e.h = h;
    PixelBuffer& b = e.pic.pixels;
    PixelBuffer& m = master.pic.pixels;
    b.w = w;
    b.h = h;
    // Linear resampling of premultiplied pixels: no dark fringes at the edges.
    b.px.resize(static_cast<std::size_t>(w) * h);
    SDL_Surface* from = Wrap(m);
    SDL_Surface* to = Wrap(b);
    int ok = from && to ? SDL_SoftStretchLinear(from, nullptr, to, nullptr) : -1;
    if (from) SDL_FreeSurface(from);
    if (to) SDL_FreeSurface(to);
    if (ok != 0) return nullptr;
    Seal(b);
    return &Store(key, std::move(e));
}

const Picture* SpriteCache::Get(const std::string& name, int w, int h, bool makeExact, bool changing,
                                int restW, int restH) {
    if (w <= 0 || h <= 0) return nullptr;
    w = std::min(w, kMaxSide);
    h = std::min(h, kMaxSide);
    std::uint64_t key = Key(name, w, h, false);
    if (auto it = entries_.find(key); it != entries_.end() && !it->second.master && it->second.w == w &&
                                      it->second.h == h && it->second.name == name) {
        it->second.lastUsed = frame_;
        return &it->second.pic;
    }
    Source* src = SourceOf(name);
    if (!src) return nullptr;
    restW = std::min(restW, kMaxSide);
    restH = std::min(restH, kMaxSide);
    bool large = static_cast<long long>(w) * h >= kDirectArea;
    bool largeAtRest = static_cast<long long>(restW) * restH >= kDirectArea;
    if (changing && (large || largeAtRest)) {
        // A large picture in a scale animation (a popup opening or closing): any picture of it
        // at least this big does, drawn smaller; else its size at rest, which the animation
        // ends on, rather than a new master at every step of the way.
        if (Entry* bigger = Covering(name, w, h)) {
            bigger->lastUsed = frame_;
            return &bigger->pic;
        }
        // A popup's bounce overshoots its rest size for a few frames: a little upscaling of the
        // rest picture is invisible then.
        if (restW > 0 && restH > 0 && restW * 5 >= w * 4 && restH * 5 >= h * 4) {
            std::uint64_t restKey = Key(name, restW, restH, false);
            auto it = entries_.find(restKey);
            Entry* rest = it != entries_.end() && !it->second.master && it->second.name == name &&
                                  it->second.w == restW && it->second.h == restH
                              ? &it->second
                              : Direct(name, *src, restW, restH, restKey);
            if (!rest) return nullptr;
            rest->lastUsed = frame_;
            return &rest->pic;
        }
    } else if (large) {
        // Large and holding its size: its own picture, resampled from one a little bigger when
        // there is one (quicker than rasterising again), else rasterised at this size.
        Entry* from = Covering(name, w, h);
        if (from && static_cast<long long>(from->w) * from->h <= 4LL * w * h) {
            from->lastUsed = frame_;
            if (Entry* exact = Exact(name, *from, w, h, key)) return &exact->pic;
        }
        Entry* direct = Direct(name, *src, w, h, key);
        return direct ? &direct->pic : nullptr;
    }
    Entry* master = Master(name, *src, w, h);
    if (!master) return nullptr;
    master->lastUsed = frame_;
    // A master of exactly the size asked is its own exact picture.
    if (makeExact && !(master->w == w && master->h == h)) {
        if (Entry* exact = Exact(name, *master, w, h, key)) return &exact->pic;
    }
    return &master->pic;
}

SpriteCache::Entry* SpriteCache::Covering(const std::string& name, int w, int h) {
    Entry* best = nullptr;
    for (auto& [key, e] : entries_) {
        if (e.name != name || e.w < w || e.h < h || e.pic.pixels.px.empty()) continue;
        // The same shape, within a pixel or two: a stretched picture would show.
        if (std::abs(e.w * h - e.h * w) > 2 * std::max(w, h)) continue;
        if (!best || e.w * e.h < best->w * best->h) best = &e;
    }
    return best;
}

int SpriteCache::masters() const {
    return static_cast<int>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& kv) { return kv.second.master; }));
}

void SpriteCache::Free(Entry& e) {
    ++generation_;
    e.pic.pixels = {};
    bytes_ -= std::min(bytes_, e.bytes);
    e.bytes = 0;
}

void SpriteCache::EndFrame() {
    ++frame_;
    bool trimIdle = frame_ % kLargeMasterIdleFrames == 0;
    if (bytes_ <= budget_ && !trimIdle) return;
    // Oldest first; what the frame just drawn uses stays.
    scratch_.clear();
    for (auto& [key, e] : entries_)
        if (e.lastUsed + 1 < frame_) scratch_.emplace_back(e.lastUsed, key);
    std::sort(scratch_.begin(), scratch_.end());
    // Once over budget, the oldest go until it is back to 80 %.
    bool over = bytes_ > budget_;
    for (auto& [used, key] : scratch_) {
        auto it = entries_.find(key);
        const Entry& e = it->second;
        std::uint64_t limit = e.bytes < kLargeBytes ? kMaxIdleFrames
                              : e.master            ? kLargeMasterIdleFrames
                                                    : kLargeIdleFrames;
        bool idle = used + limit < frame_;
        if (!idle && !(over && bytes_ > budget_ * 4 / 5)) continue;
        Free(it->second);
        entries_.erase(it);
    }
}

} // namespace mb::sdl

/*
 * Keeps sprites as textures, each found by a hash of its name and pixel size. Get looks for the
 * exact size, then for a texture close enough to stand in, and otherwise queues the size and
 * returns null; MakeQueued then rasterises the queue, and the caller asks Get again. Preload and
 * MakeSome fill the cache ahead of need, within a time allowance. All making goes through Make,
 * which also keeps largest_ and the eviction records in step with entries_. EndFrame is where
 * textures leave, so a Picture pointer must not be kept past it.
 */
#include "platform/sdl/SpriteCache.h"

#include "platform/Log.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/SvgText.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>

namespace mb::sdl {

namespace {
// Two seconds at 60 frames a second: the screen it belonged to has gone, and a picture comes
// back in a few milliseconds.
constexpr std::uint64_t kMaxIdleFrames = 120;
// Beyond this the least recently drawn go first: a phone's screen of backgrounds is about 50 MB.
constexpr std::size_t kBudgetBytes = std::size_t{256} << 20;
// Pictures this small are worth their exact size at once (particles shrink every frame).
constexpr int kAlwaysExactArea = 48 * 48;
// A texture drawn scaled up by more than this is made again at the size drawn.
constexpr float kMostStretch = 1.25f;
constexpr int kMostThreads = 8;

// The threads a batch of pictures is made on. Counted once: the count is read from a file of the
// system's each time it is asked for, and every frame asks.
int RasterThreads() {
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into
    // 1; a machine with 12 threads gets 8.
    static const int threads =
        std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMostThreads);
    return threads;
}

// ARGB8888 with every alpha 255.
bool Opaque(SDL_Surface& s) {
    // Another pixel format or a failed lock counts as not opaque. That answer costs at most some
    // needless drawing underneath, while a wrong "opaque" would leave out what shows through.
    if (s.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_LockSurface(&s) != 0) return false;
    bool all = true;
    for (int y = 0; all && y < s.h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond w * 4.
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch);
        for (int x = 0; all && x < s.w; ++x)
            all = (row[x] >> 24) == 0xff;
    }
    SDL_UnlockSurface(&s);
    return all;
}
} // namespace

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::filesystem::path spritesFolder)
    : renderer_(renderer), scaleMode_(ScaleModeFor(renderer)), folder_(std::move(spritesFolder)),
      eviction_(kMaxIdleFrames, kBudgetBytes) {}

// A null renderer or a failed query falls through to linear sampling; only a driver that reports
// itself as "software" gets nearest.
SDL_ScaleMode SpriteCache::ScaleModeFor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    bool software = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
                    std::string_view(info.name) == "software";
    return software ? SDL_ScaleModeNearest : SDL_ScaleModeLinear;
}

// SDL_DestroyRenderer frees the textures of its renderer itself, so the cache has to be destroyed
// while the renderer still lives.
SpriteCache::~SpriteCache() {
    for (auto& [key, e] : entries_)
        SDL_DestroyTexture(e.pic.texture);
}

// The ranges are spelled out, so the answer doesn't depend on the locale. Dots and slashes fail,
// which rules out names such as "../item3".
bool SpriteCache::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 128) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

std::optional<Vector2> SpriteCache::DeclaredSize(std::string_view svg) {
    auto root = svgtext::RootTag(svg);
    if (!root) return std::nullopt;
    std::string_view tag = svg.substr(root->begin, root->end - root->begin);
    auto w = svgtext::Attribute(tag, "width"), h = svgtext::Attribute(tag, "height");
    // A percentage has no size of its own, and Numbers would read "100%" as 100, so such a tag
    // falls through to the box. Both attributes must be usable: a width without a height isn't
    // enough.
    if (w && h && w->find('%') == std::string_view::npos && h->find('%') == std::string_view::npos) {
        auto wv = svgtext::Numbers(*w, 1), hv = svgtext::Numbers(*h, 1);
        if (wv && hv && (*wv)[0] > 0 && (*hv)[0] > 0) return Vector2{(*wv)[0], (*hv)[0]};
    }
    if (auto box = Rasteriser::BoxOf(svg)) return Vector2{box->w, box->h};
    return std::nullopt;
}

std::uint64_t SpriteCache::Key(const std::string& name, int w, int h) {
    return Hasher().Add(name).Add(w).Add(h).value();
}

// Reads a sprite's file once and remembers the outcome, failures included, so a missing sprite
// costs one file access and one log line. The pointer stays good while other names are added,
// since an unordered_map doesn't move its elements.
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
                // A readable file that declares no size keeps the default of 100 x 100 and isn't
                // counted as missing.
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

// Get hands out existing pictures through here, because the eviction has to hear of each use;
// otherwise a picture still on screen would age as if idle.
const Picture* SpriteCache::Use(std::uint64_t key, Entry& e) {
    eviction_.Use(key);
    return &e.pic;
}

void SpriteCache::Queue(const std::string& name, int w, int h) {
    for (const Wanted& q : queue_)
        if (q.name == name && q.w == w && q.h == h) return;
    queue_.push_back({name, w, h});
}

const Picture* SpriteCache::Get(const std::string& name, int w, int h, Want want, int restW, int restH) {
    if (w <= 0 || h <= 0) return nullptr;
    Source* src = SourceOf(name);
    if (!src) return nullptr;
    w = std::min(w, Rasteriser::kMaxSide);
    h = std::min(h, Rasteriser::kMaxSide);
    // The key is only a hash, so the stored name is compared as well before the entry is believed.
    auto it = entries_.find(Key(name, w, h));
    if (it != entries_.end() && it->second.name == name) return Use(it->first, it->second);
    auto big = largest_.find(name);
    if (want != Want::Now && big != largest_.end() && wishedNames_.count(name)) {
        // Made ahead for this screen: it stands in, and the size wanted comes in a later frame.
        Entry& e = entries_.at(big->second);
        // With a limit of 1.25, a texture 100 pixels wide serves widths up to 125; at 126 this
        // test fails. Both sides must pass.
        if (e.pic.w * kMostStretch >= static_cast<float>(w) &&
            e.pic.h * kMostStretch >= static_cast<float>(h)) {
            // A small one (a particle, an item on its way out) never holds a size for long.
            auto same = [&](const Wanted& q) { return q.name == name && q.w == w && q.h == h; };
            if (want == Want::Exact && w * h > kAlwaysExactArea &&
                std::none_of(later_.begin(), later_.end(), same))
                later_.push_back({name, w, h});
            return Use(big->second, e);
        }
    }
    // An area of exactly 48 * 48 = 2304 still counts as small and is made at its own size.
    if (want == Want::Any && w * h > kAlwaysExactArea) {
        if (big != largest_.end()) {
            Entry& e = entries_.at(big->second);
            if (e.pic.w * kMostStretch >= static_cast<float>(w) &&
                e.pic.h * kMostStretch >= static_cast<float>(h))
                return Use(big->second, e);
        }
        // Too small to stretch this far: one at the size it comes to rest at, when that is larger.
        if (restW >= w && restH >= h) {
            // A picture growing from 60 x 60 to rest at 200 x 200 is made once at 200 x 200 and
            // drawn scaled down on the way, instead of being made again at each step. The new size
            // has its own key, hence the second lookup.
            w = std::min(restW, Rasteriser::kMaxSide);
            h = std::min(restH, Rasteriser::kMaxSide);
            auto rest = entries_.find(Key(name, w, h));
            if (rest != entries_.end() && rest->second.name == name) return Use(rest->first, rest->second);
        }
    }
    Queue(name, w, h);
    return nullptr;
}

void SpriteCache::MakeQueued() {
    if (queue_.empty()) return;
    Make(queue_);
    queue_.clear();
}

// Rasterises a batch on several threads, then makes the textures one by one on the calling thread.
// Each name must have a usable source, as SourceOf's result is dereferenced unchecked; Get and
// MakeSome test for that before they list a picture. jobs[i] belongs to wanted[i] throughout.
void SpriteCache::Make(const std::vector<Wanted>& wanted) {
    if (wanted.empty()) return;
    std::vector<RasterJob> jobs;
    for (const Wanted& q : wanted)
        jobs.push_back({&SourceOf(q.name)->svg, q.w, q.h, nullptr});
    Rasteriser::RasteriseAll(jobs, RasterThreads());
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Wanted& q = wanted[i];
        SDL_Texture* t = jobs[i].out ? SDL_CreateTextureFromSurface(renderer_, jobs[i].out) : nullptr;
        // The alpha test needs the surface, so it comes before the free; the texture holds its own
        // copy of the pixels.
        bool opaque = jobs[i].out && Opaque(*jobs[i].out);
        if (jobs[i].out) SDL_FreeSurface(jobs[i].out);
        if (!t) {
            if (log_) log_->Write("Sprite '" + q.name + "' couldn't be drawn: " + SDL_GetError());
            // From here on Get returns null for this name before it queues anything, so a picture
            // that can't be drawn isn't tried and logged again each frame.
            sources_[q.name].missing = true;
            continue;
        }
        ++rasterised_;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, scaleMode_);
        std::uint64_t key = Key(q.name, q.w, q.h);
        Entry& e = entries_[key];
        if (e.pic.texture) SDL_DestroyTexture(e.pic.texture); // a hash collision: the newer one stays
        e = Entry{q.name, {t, q.w, q.h, ++serial_, opaque}};
        // Four bytes a pixel: 200 x 100 counts as 80,000 bytes. The cast comes first so that the
        // product is worked out in size_t.
        eviction_.Add(key, static_cast<std::size_t>(q.w) * q.h * 4);
        if (wishedKeys_.count(key)) eviction_.Pin(key, true);
        // Largest means by area. On a tie the newer texture wins.
        auto big = largest_.find(q.name);
        if (big == largest_.end() ||
            entries_.at(big->second).pic.w * entries_.at(big->second).pic.h <= q.w * q.h)
            largest_[q.name] = key;
    }
}

// A changed list starts from nothing: all pins are dropped, then put back on the wished pictures
// that already exist, and the others go on the ahead list. Pictures no longer wished for stay
// until the eviction takes them.
void SpriteCache::Preload(const std::vector<Wish>& wishes) {
    auto same = [](const Wish& a, const Wish& b) { return a.name == b.name && a.w == b.w && a.h == b.h; };
    if (std::equal(wishes.begin(), wishes.end(), wishes_.begin(), wishes_.end(), same)) return;
    wishes_ = wishes;
    eviction_.UnpinAll();
    wishedKeys_.clear();
    wishedNames_.clear();
    ahead_.clear();
    for (const Wish& wish : wishes) {
        // Sizes are capped as in Get; otherwise the key made here would never match the one Get
        // looks up.
        int w = std::min(wish.w, Rasteriser::kMaxSide), h = std::min(wish.h, Rasteriser::kMaxSide);
        if (w <= 0 || h <= 0 || !SourceOf(wish.name)) continue;
        std::uint64_t key = Key(wish.name, w, h);
        // A duplicate wish finds its key already in the set and is passed over.
        if (!wishedKeys_.insert(key).second) continue;
        wishedNames_.insert(wish.name);
        auto it = entries_.find(key);
        if (it != entries_.end() && it->second.name == wish.name)
            eviction_.Pin(key, true);
        else
            ahead_.push_back({wish.name, w, h});
    }
}

void SpriteCache::MakeSome(double ms) {
    if (later_.empty() && ahead_.empty()) return;
    // The sizes stood in for last frame go first, as they are on screen now; the ahead list
    // follows.
    std::vector<Wanted> todo = std::move(later_);
    later_.clear();
    todo.insert(todo.end(), ahead_.begin(), ahead_.end());
    ahead_.clear();
    Uint64 start = SDL_GetPerformanceCounter();
    double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1e3;
    std::size_t batch = static_cast<std::size_t>(RasterThreads());
    std::size_t i = 0;
    // The clock is read between batches, not within one, so a call can run past ms by up to a
    // batch. With a counter of 1e9 ticks a second, perMs is 1e6 and 4 ms allows 4e6 ticks. The i
    // == 0 case lets a first batch through even when ms is 0.
    while (i < todo.size() &&
           (i == 0 || static_cast<double>(SDL_GetPerformanceCounter() - start) < ms * perMs)) {
        std::vector<Wanted> some;
        for (; i < todo.size() && some.size() < batch; ++i) {
            const Wanted& q = todo[i];
            auto it = entries_.find(Key(q.name, q.w, q.h));
            // Get may have had the picture made since it was listed, or its source may have turned
            // out unusable; both are dropped here.
            if ((it == entries_.end() || it->second.name != q.name) && SourceOf(q.name)) some.push_back(q);
        }
        Make(some);
    }
    // What is left of the ahead list waits for the next frame; stood-in sizes still drawn come
    // back by themselves.
    for (; i < todo.size(); ++i)
        if (wishedKeys_.count(Key(todo[i].name, todo[i].w, todo[i].h))) ahead_.push_back(todo[i]);
}

bool SpriteCache::EndFrame() {
    // Sizes still queued are forgotten; a later frame that needs one asks Get again.
    queue_.clear();
    auto gone = eviction_.EndFrame();
    if (gone.empty()) return false;
    for (std::uint64_t key : gone) {
        auto it = entries_.find(key);
        SDL_DestroyTexture(it->second.pic.texture);
        entries_.erase(it);
    }
    // Some of these keys may belong to textures just destroyed, and entries_.at would throw on
    // them, so the table is built again from what is left.
    largest_.clear();
    for (auto& [key, e] : entries_) {
        auto big = largest_.find(e.name);
        if (big == largest_.end() ||
            entries_.at(big->second).pic.w * entries_.at(big->second).pic.h < e.pic.w * e.pic.h)
            largest_[e.name] = key;
    }
    return true;
}

} // namespace mb::sdl

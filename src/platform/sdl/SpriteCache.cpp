#include "platform/sdl/SpriteCache.h"

#include "platform/Log.h"
#include "platform/sdl/DrawList.h"

#include <SDL2/SDL.h>

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace mb::sdl {

namespace {
constexpr int kMaxSide = 4096;
constexpr std::uint64_t kMaxIdleFrames = 1800; // half a minute at 60 frames a second
constexpr int kPreviewArea = 400 * 400;        // masters this large are previewed first

// An SDL surface over a buffer's pixels (no copy), for SDL's resampler.
SDL_Surface* Wrap(PixelBuffer& b) {
    return SDL_CreateRGBSurfaceWithFormatFrom(b.px.data(), b.w, b.h, 32, b.w * 4, SDL_PIXELFORMAT_ARGB8888);
}

std::optional<float> Number(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end == s.data()) return std::nullopt;
    return v;
}

// The value of attribute `name` in an element's text, matched as a whole attribute name.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || (tag[at - 1] != ' ' && tag[at - 1] != '\n' && tag[at - 1] != '\t')) continue;
        std::size_t eq = at + name.size();
        if (eq + 1 >= tag.size() || tag[eq] != '=' || (tag[eq + 1] != '"' && tag[eq + 1] != '\'')) continue;
        std::size_t close = tag.find(tag[eq + 1], eq + 2);
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(eq + 2, close - eq - 2);
    }
    return std::nullopt;
}
} // namespace

SpriteCache::SpriteCache(std::filesystem::path spritesFolder, std::size_t budgetBytes)
    : folder_(std::move(spritesFolder)), budget_(budgetBytes) {}

SpriteCache::~SpriteCache() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& [key, e] : entries_)
        Free(e);
}

bool SpriteCache::Rasterise(const std::string& svg, int w, int h, PixelBuffer& b) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
#else
    // Older SDL2_image rasterises at the declared size only; the exact pictures are resampled.
    SDL_Surface* raw = rw ? IMG_LoadSVG_RW(rw) : nullptr;
#endif
    if (rw) SDL_RWclose(rw);
    SDL_Surface* surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!surface || SDL_LockSurface(surface) != 0) {
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    b.w = surface->w;
    b.h = surface->h;
    b.px.resize(static_cast<std::size_t>(b.w) * b.h);
    for (int y = 0; y < b.h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(surface->pixels) +
                                                           y * surface->pitch);
        for (int x = 0; x < b.w; ++x)
            b.px[static_cast<std::size_t>(y) * b.w + x] = Premultiply(row[x]);
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    b.opaque = AllOpaque(b);
    return b.w > 0 && b.h > 0;
}

void SpriteCache::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            ++busy_;
        }
        job.ok = Rasterise(job.svg, job.w, job.h, job.result);
        std::lock_guard lock(mutex_);
        --busy_;
        done_.push_back(std::move(job));
    }
}

int SpriteCache::pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(jobs_.size() + done_.size()) + busy_;
}

void SpriteCache::Flush() {
    for (Poll(); pending() > 0; Poll())
        SDL_Delay(1);
}

void SpriteCache::Poll() {
    std::deque<Job> finished;
    {
        std::lock_guard lock(mutex_);
        if (done_.empty()) return;
        finished.swap(done_);
    }
    for (Job& job : finished) {
        auto it = entries_.find(job.key);
        if (it == entries_.end() || !it->second.preview || it->second.name != job.name || !job.ok) continue;
        Entry& e = it->second;
        bytes_ -= std::min(bytes_, e.bytes);
        e.pic.pixels = std::move(job.result);
        e.w = e.pic.pixels.w;
        e.h = e.pic.pixels.h;
        e.bytes = e.pic.pixels.bytes();
        bytes_ += e.bytes;
        e.pic.serial = ++serial_;
        e.preview = false;
        ++rasterised_;
        // Exact sizes made from the preview are blurred: make them again from the sharp master.
        for (auto x = entries_.begin(); x != entries_.end();) {
            if (!x->second.master && x->second.name == job.name) {
                Free(x->second);
                x = entries_.erase(x);
            } else {
                ++x;
            }
        }
    }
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
    std::size_t open = svg.find("<svg");
    if (open == std::string_view::npos) return std::nullopt;
    std::size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view tag = svg.substr(open, close - open);
    auto w = Attribute(tag, "width"), h = Attribute(tag, "height");
    if (w && h) {
        auto wv = Number(*w), hv = Number(*h);
        if (wv && hv && *wv > 0 && *hv > 0 && w->find('%') == std::string_view::npos)
            return Vector2{*wv, *hv};
    }
    if (auto vb = Attribute(tag, "viewBox")) {
        float v[4];
        std::string_view rest = *vb;
        for (float& x : v) {
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == ','))
                rest.remove_prefix(1);
            auto n = Number(rest);
            if (!n) return std::nullopt;
            x = *n;
            std::size_t skip = rest.find_first_of(" ,");
            rest = skip == std::string_view::npos ? std::string_view{} : rest.substr(skip);
        }
        if (v[2] > 0 && v[3] > 0) return Vector2{v[2], v[3]};
    }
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

SpriteCache::Entry* SpriteCache::Master(const std::string& name, Source& src, int w, int h,
                                        bool allowPreview) {
    int step = ScaleStep(src.natural, w, h);
    std::uint64_t key = Key(name, step, 0, true);
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.master && it->second.name == name && it->second.step == step &&
        (allowPreview || !it->second.preview))
        return &it->second;
    if (it != entries_.end()) {
        Free(it->second);
        entries_.erase(it);
    }
    float s = std::pow(2.0f, step / 2.0f);
    int mw = std::clamp(static_cast<int>(std::ceil(src.natural.x * s)), 1, kMaxSide);
    int mh = std::clamp(static_cast<int>(std::ceil(src.natural.y * s)), 1, kMaxSide);
    bool preview = allowPreview && mw * mh >= kPreviewArea;
    Entry e;
    if (!Rasterise(src.svg, preview ? (mw + 1) / 2 : mw, preview ? (mh + 1) / 2 : mh, e.pic.pixels)) {
        if (log_) log_->Write("Sprite '" + name + "' couldn't be drawn: " + SDL_GetError());
        src.missing = true;
        return nullptr;
    }
    ++rasterised_;
    e.name = name;
    e.w = e.pic.pixels.w;
    e.h = e.pic.pixels.h;
    e.step = step;
    e.master = true;
    e.preview = preview;
    e.bytes = e.pic.pixels.bytes();
    bytes_ += e.bytes;
    e.pic.serial = ++serial_;
    if (preview) {
        {
            std::lock_guard lock(mutex_);
            Job job;
            job.key = key;
            job.name = name;
            job.svg = src.svg;
            job.w = mw;
            job.h = mh;
            jobs_.push_back(std::move(job));
        }
        if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
        wake_.notify_one();
    }
    return &(entries_[key] = std::move(e));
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
    if (w == m.w && h == m.h) {
        b.px = m.px;
    } else {
        // Linear resampling of premultiplied pixels: no dark fringes at the edges.
        b.px.resize(static_cast<std::size_t>(w) * h);
        SDL_Surface* from = Wrap(m);
        SDL_Surface* to = Wrap(b);
        int ok = from && to ? SDL_SoftStretchLinear(from, nullptr, to, nullptr) : -1;
        if (from) SDL_FreeSurface(from);
        if (to) SDL_FreeSurface(to);
        if (ok != 0) return nullptr;
    }
    b.opaque = AllOpaque(b);
    e.bytes = b.bytes();
    bytes_ += e.bytes;
    e.pic.serial = ++serial_;
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Free(it->second);
        entries_.erase(it);
    }
    return &(entries_[key] = std::move(e));
}

const Picture* SpriteCache::Get(const std::string& name, int w, int h, bool makeExact, bool allowPreview) {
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
    Entry* master = Master(name, *src, w, h, allowPreview);
    if (!master) return nullptr;
    master->lastUsed = frame_;
    if (makeExact) {
        if (Entry* exact = Exact(name, *master, w, h, key)) {
            exact->lastUsed = frame_;
            return &exact->pic;
        }
    }
    return &master->pic;
}

void SpriteCache::Free(Entry& e) {
    e.pic.pixels = {};
    bytes_ -= std::min(bytes_, e.bytes);
    e.bytes = 0;
}

void SpriteCache::EndFrame() {
    ++frame_;
    bool trimIdle = frame_ % 300 == 0;
    if (bytes_ <= budget_ && !trimIdle) return;
    // Oldest first; what the frame just drawn uses stays.
    scratch_.clear();
    for (auto& [key, e] : entries_)
        if (e.lastUsed + 1 < frame_) scratch_.emplace_back(e.lastUsed, key);
    std::sort(scratch_.begin(), scratch_.end());
    bool over = bytes_ > budget_;
    for (auto& [used, key] : scratch_) {
        bool idle = used + kMaxIdleFrames < frame_;
        if (!idle && !(over && bytes_ > budget_ * 4 / 5)) break;
        auto it = entries_.find(key);
        Free(it->second);
        entries_.erase(it);
    }
}

} // namespace mb::sdl

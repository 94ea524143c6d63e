#include "platform/sdl/Rasteriser.h"

#include "platform/sdl/SvgText.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace mb::sdl {

namespace {
constexpr int kMaxSide = 4096;
// Below this many pixels a band isn't worth its own parse of the SVG text.
constexpr int kBandArea = 256 * 256;
constexpr int kMaxHelpers = 7;

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// One picture's bands in flight.
struct Batch {
    std::mutex mutex;
    std::condition_variable done;
    int left = 0;
    bool ok = true;
};
} // namespace

Rasteriser::Rasteriser(int helpers) {
    if (helpers < 0) {
        int cores = static_cast<int>(std::thread::hardware_concurrency());
        helpers = std::clamp(cores - 1, 0, kMaxHelpers);
    }
    for (int i = 0; i < helpers; ++i)
        threads_.emplace_back([this] { Work(); });
}

Rasteriser::~Rasteriser() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void Rasteriser::Work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
            if (stop_ && tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

std::optional<SvgBox> Rasteriser::BoxOf(std::string_view svg) {
    auto root = svgtext::RootTag(svg);
    if (!root) return std::nullopt;
    std::string_view tag = svg.substr(root->begin, root->end - root->begin);
    if (auto vb = svgtext::Attribute(tag, "viewBox")) {
        auto v = svgtext::Numbers(*vb, 4);
        if (v && (*v)[2] > 0 && (*v)[3] > 0) return SvgBox{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    }
    auto w = svgtext::Attribute(tag, "width"), h = svgtext::Attribute(tag, "height");
    if (w && h && w->find('%') == std::string_view::npos && h->find('%') == std::string_view::npos) {
        auto wv = svgtext::Numbers(*w, 1), hv = svgtext::Numbers(*h, 1);
        if (wv && hv && (*wv)[0] > 0 && (*hv)[0] > 0) return SvgBox{0, 0, (*wv)[0], (*hv)[0]};
    }
    return std::nullopt;
}

std::optional<std::string> Rasteriser::Framed(std::string_view svg, int w, int h, int top, int rows) {
    auto root = svgtext::RootTag(svg);
    auto box = BoxOf(svg);
    if (!root || !box || w <= 0 || h <= 0 || rows <= 0 || top < 0 || top + rows > h) return std::nullopt;
    std::string_view tag = svg.substr(root->begin, root->end - root->begin);
    std::string out;
    out.reserve(svg.size() + 160);
    out.append(svg.substr(0, root->begin - 4)); // up to "<svg"
    out.append("<svg");
    // Every attribute but the ones that place the picture, which we set ourselves.
    for (const auto& a : svgtext::Attributes(tag))
        if (a.name != "width" && a.name != "height" && a.name != "viewBox" && a.name != "preserveAspectRatio")
            out.append(" ").append(a.text);
    double y = box->y + static_cast<double>(box->h) * top / h;
    double bh = static_cast<double>(box->h) * rows / h;
    out.append(" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(rows) + "\" viewBox=\"" +
               Number(box->x) + " " + Number(y) + " " + Number(box->w) + " " + Number(bh) +
               "\" preserveAspectRatio=\"none\"");
    out.append(svg.substr(root->end)); // from the tag's own ">" (or "/>") on
    return out;
}

int Rasteriser::BandsFor(int w, int h, int helpers) {
    long long area = static_cast<long long>(w) * h;
    return static_cast<int>(std::clamp<long long>(area / kBandArea, 1, std::max(1, helpers + 1)));
}

bool Rasteriser::Band(const std::string& framed, int w, int rows, std::uint32_t* to) {
    SDL_RWops* rw = SDL_RWFromConstMem(framed.data(), static_cast<int>(framed.size()));
#if SDL_IMAGE_VERSION_ATLEAST(2, 6, 0)
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, rows) : nullptr;
#else
    SDL_Surface* raw = rw ? IMG_LoadSVG_RW(rw) : nullptr; // the framed size is its declared size
#endif
    if (rw) SDL_RWclose(rw);
    if (!raw) return false;
    SDL_Surface* s = raw;
    if (raw->format->format != SDL_PIXELFORMAT_RGBA32 && raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!s) return false;
    }
    bool rgba = s->format->format == SDL_PIXELFORMAT_RGBA32;
    bool ok = SDL_LockSurface(s) == 0;
    if (ok) {
        int cw = std::min(w, s->w), ch = std::min(rows, s->h);
        for (int y = 0; y < ch; ++y) {
            const auto* row =
                static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
            std::uint32_t* dst = to + static_cast<std::ptrdiff_t>(y) * w;
            if (rgba) {
                for (int x = 0; x < cw; ++x, row += 4)
                    dst[x] = Premultiply(std::uint32_t{row[3]} << 24 | std::uint32_t{row[0]} << 16 |
                                         std::uint32_t{row[1]} << 8 | row[2]);
            } else {
                const auto* px = reinterpret_cast<const std::uint32_t*>(row);
                for (int x = 0; x < cw; ++x)
                    dst[x] = Premultiply(px[x]);
            }
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return ok;
}

bool Rasteriser::Rasterise(const std::string& svg, int w, int h, PixelBuffer& out) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    // A picture that doesn't say its size is drawn whole at SDL_image's idea of it.
    bool framable = BoxOf(svg).has_value();
    int bands = framable ? BandsFor(w, h, helpers()) : 1;
    std::vector<std::string> framed(static_cast<std::size_t>(bands));
    std::vector<int> tops(static_cast<std::size_t>(bands) + 1);
    for (int i = 0; i <= bands; ++i)
        tops[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<long long>(h) * i / bands);
    for (int i = 0; i < bands; ++i) {
        auto k = static_cast<std::size_t>(i);
        auto text =
            framable ? Framed(svg, w, h, tops[k], tops[k + 1] - tops[k]) : std::optional<std::string>(svg);
        if (!text) return false;
        framed[k] = std::move(*text);
    }
    out.w = w;
    out.h = h;
    out.px.assign(static_cast<std::size_t>(w) * h, 0);
    Batch batch;
    batch.left = bands;
    auto run = [&](int i) {
        auto k = static_cast<std::size_t>(i);
        bool ok =
            Band(framed[k], w, tops[k + 1] - tops[k], out.px.data() + static_cast<std::size_t>(tops[k]) * w);
        std::lock_guard lock(batch.mutex);
        batch.ok = batch.ok && ok;
        if (--batch.left == 0) batch.done.notify_all();
    };
    if (bands > 1) {
        std::lock_guard lock(mutex_);
        for (int i = 1; i < bands; ++i)
            tasks_.emplace_back([&run, i] { run(i); });
    }
    wake_.notify_all();
    run(0);
    // Help with what the helpers haven't started, then wait for the rest.
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
        }
        if (!task) break;
        task();
    }
    std::unique_lock lock(batch.mutex);
    batch.done.wait(lock, [&] { return batch.left == 0; });
    if (!batch.ok) return false;
    Seal(out);
    return true;
}

} // namespace mb::sdl

#include "platform/sdl/Rasteriser.h"

#include "platform/sdl/SvgText.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace mb::sdl {

namespace {
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}
} // namespace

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

std::optional<std::string> Rasteriser::Framed(std::string_view svg, int w, int h) {
    auto root = svgtext::RootTag(svg);
    auto box = BoxOf(svg);
    if (!root || !box || w <= 0 || h <= 0) return std::nullopt;
    std::string_view tag = svg.substr(root->begin, root->end - root->begin);
    std::string out;
    out.reserve(svg.size() + 160);
    out.append(svg.substr(0, root->begin - 4)); // up to "<svg"
    out.append("<svg");
    // Every attribute but the ones that place the picture, which we set ourselves.
    for (const auto& a : svgtext::Attributes(tag))
        if (a.name != "width" && a.name != "height" && a.name != "viewBox" && a.name != "preserveAspectRatio")
            out.append(" ").append(a.text);
    out.append(" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" viewBox=\"" +
               Number(box->x) + " " + Number(box->y) + " " + Number(box->w) + " " + Number(box->h) +
               "\" preserveAspectRatio=\"none\"");
    out.append(svg.substr(root->end)); // from the tag's own ">" (or "/>") on
    return out;
}

SDL_Surface* Rasteriser::Rasterise(const std::string& svg, int w, int h) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    // A picture that doesn't say its size is drawn whole at SDL_image's idea of it.
    auto framed = Framed(svg, w, h);
    const std::string& text = framed ? *framed : svg;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) return nullptr;
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

void Rasteriser::RasteriseAll(std::vector<RasterJob>& jobs, int threads) {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < jobs.size();)
            jobs[i].out = Rasterise(*jobs[i].svg, jobs[i].w, jobs[i].h);
    };
    int helpers = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(jobs.size(), 1))) - 1;
    std::vector<std::thread> pool;
    for (int i = 0; i < helpers; ++i)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
}

} // namespace mb::sdl

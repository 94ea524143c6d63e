/*
 * Rewrites the root tag of an SVG so that its viewBox selects the wanted rows, then has SDL_image
 * draw that text into a surface. BoxOf finds the picture's own box, FramedRows turns it into the
 * new root tag, and RasteriseRows draws the result; Framed and Rasterise are the same steps for
 * all rows. RasteriseAll cuts the jobs into parts, lets threads take them from a shared counter,
 * and joins the bands once all threads are done. The surfaces handed out belong to the caller.
 */
#include "platform/sdl/Rasteriser.h"

#include "platform/sdl/SvgText.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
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
    // A viewBox that can't be read, or whose width or height isn't positive, falls through to the
    // width and height attributes.
    if (auto vb = svgtext::Attribute(tag, "viewBox")) {
        auto v = svgtext::Numbers(*vb, 4);
        if (v && (*v)[2] > 0 && (*v)[3] > 0) return SvgBox{(*v)[0], (*v)[1], (*v)[2], (*v)[3]};
    }
    auto w = svgtext::Attribute(tag, "width"), h = svgtext::Attribute(tag, "height");
    // A percentage is relative to whatever the picture is placed in, so it says nothing about the
    // picture's own size.
    if (w && h && w->find('%') == std::string_view::npos && h->find('%') == std::string_view::npos) {
        auto wv = svgtext::Numbers(*w, 1), hv = svgtext::Numbers(*h, 1);
        if (wv && hv && (*wv)[0] > 0 && (*hv)[0] > 0) return SvgBox{0, 0, (*wv)[0], (*hv)[0]};
    }
    return std::nullopt;
}

std::optional<std::string> Rasteriser::Framed(std::string_view svg, int w, int h) {
    return FramedRows(svg, w, h, 0, h);
}

std::optional<std::string> Rasteriser::FramedRows(std::string_view svg, int w, int h, int top, int rows) {
    auto root = svgtext::RootTag(svg);
    auto box = BoxOf(svg);
    if (!root || !box || w <= 0 || h <= 0 || top < 0 || rows <= 0 || top + rows > h) return std::nullopt;
    std::string_view tag = svg.substr(root->begin, root->end - root->begin);
    std::string out;
    out.reserve(svg.size() + 160);
    out.append(svg.substr(0, root->begin - 4)); // up to "<svg"
    out.append("<svg");
    // Every attribute but the ones that place the picture, which we set ourselves.
    for (const auto& a : svgtext::Attributes(tag))
        if (a.name != "width" && a.name != "height" && a.name != "viewBox" && a.name != "preserveAspectRatio")
            out.append(" ").append(a.text);
    // The rows are mapped back to user space: for a box of 0 0 100 50 at h = 200, top = 50 and
    // rows = 100 give a viewBox of 0 12.5 100 25. Without preserveAspectRatio none, a target of
    // other proportions would get margins instead of a stretched picture.
    out.append(" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(rows) + "\" viewBox=\"" +
               Number(box->x) + " " + Number(box->y + static_cast<double>(box->h) * top / h) + " " +
               Number(box->w) + " " + Number(static_cast<double>(box->h) * rows / h) +
               "\" preserveAspectRatio=\"none\"");
    out.append(svg.substr(root->end)); // from the tag's own ">" (or "/>") on
    return out;
}

SDL_Surface* Rasteriser::Rasterise(const std::string& svg, int w, int h) {
    return RasteriseRows(svg, w, h, 0, h);
}

SDL_Surface* Rasteriser::RasteriseRows(const std::string& svg, int w, int h, int top, int rows) {
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
    // A picture that doesn't say its size is drawn whole at SDL_image's idea of it.
    auto framed = FramedRows(svg, w, h, top, rows);
    if (!framed && rows != h) return nullptr;
    const std::string& text = framed ? *framed : svg;
    // The stream reads text in place without copying it, so text has to stay alive until the
    // stream is closed below.
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, rows) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!raw) return nullptr;
    // RasteriseAll copies bands as four bytes a pixel, so every surface leaves here as ARGB8888.
    // When the conversion fails, the result is null and the raw surface is freed all the same.
    if (raw->format->format == SDL_PIXELFORMAT_ARGB8888) return raw;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

void Rasteriser::RasteriseAll(std::vector<RasterJob>& jobs, int threads) {
    threads = std::max(threads, 1);
    // A big picture alone would keep the frame waiting while the other threads are done: it is
    // made in bands of rows side by side (SDL_image passes over every row once a shape, so a band
    // costs its share of that, plus the parse). The bands go first, so each starts at once.
    struct Part {
        std::size_t job;
        int top, rows;
        SDL_Surface* out = nullptr;
    };
    std::vector<Part> parts;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const RasterJob& job = jobs[j];
        // (A picture that doesn't say its size can only be drawn whole.)
        if (!job.svg || job.w * job.h < kBandArea || !BoxOf(*job.svg)) continue;
        // No band is thinner than 64 rows: with 8 threads a height of 150 gives 2 bands and a
        // height of 1000 gives 4. A single thread never splits a picture.
        int bands = std::min({threads, kMostBands, job.h / 64});
        if (bands < 2) continue;
        for (int b = 0; b < bands; ++b) {
            // Multiplying before dividing makes each band end where the next begins, whatever the
            // remainder: 1000 rows in 3 bands start at 0, 333 and 666, and the last has 334.
            int top = job.h * b / bands;
            parts.push_back({j, top, job.h * (b + 1) / bands - top});
        }
    }
    // Every job without bands gets one part for all its rows, even one with no SVG, so each job
    // has at least one part when the results are gathered.
    for (std::size_t j = 0; j < jobs.size(); ++j)
        if (std::none_of(parts.begin(), parts.end(), [j](const Part& p) { return p.job == j; }))
            parts.push_back({j, 0, jobs[j].h});
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each index is handed out once, so a part is written by one thread only and needs no
        // lock. The parts vector must not grow while the threads run, as they hold references into
        // it.
        for (std::size_t i; (i = next.fetch_add(1)) < parts.size();) {
            Part& p = parts[i];
            const RasterJob& job = jobs[p.job];
            p.out = job.svg ? RasteriseRows(*job.svg, job.w, job.h, p.top, p.rows) : nullptr;
        }
    };
    // The caller works too, hence the minus one: 8 threads and 3 parts make 2 helpers. The inner
    // max keeps the upper bound at 1 when there are no jobs, since clamp needs its bounds in
    // order.
    int helpers = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(parts.size(), 1))) - 1;
    std::vector<std::thread> pool;
    for (int i = 0; i < helpers; ++i)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        RasterJob& job = jobs[j];
        std::vector<Part*> mine;
        for (Part& p : parts)
            if (p.job == j) mine.push_back(&p);
        if (mine.size() == 1) {
            // The surface is passed on without a copy, null included.
            job.out = mine[0]->out;
            continue;
        }
        // One missing band fails the whole picture; the loop below then only frees the bands that
        // were made.
        bool whole = std::all_of(mine.begin(), mine.end(), [](const Part* p) { return p->out != nullptr; });
        job.out =
            whole ? SDL_CreateRGBSurfaceWithFormat(0, job.w, job.h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
        for (Part* p : mine) {
            if (job.out)
                for (int y = 0; y < p->rows; ++y)
                    std::memcpy(static_cast<char*>(job.out->pixels) + (p->top + y) * job.out->pitch,
                                static_cast<const char*>(p->out->pixels) + y * p->out->pitch,
                                static_cast<std::size_t>(job.w) * 4);
            if (p->out) SDL_FreeSurface(p->out);
        }
    }
}

} // namespace mb::sdl

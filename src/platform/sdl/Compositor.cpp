#include "platform/sdl/Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace mb::sdl {

namespace {

// x * k / 255, rounded, for bytes.
inline std::uint32_t Mul255(std::uint32_t x, std::uint32_t k) {
    std::uint32_t t = x * k + 128;
    return (t + (t >> 8)) >> 8;
}

// Source over an opaque destination; s premultiplied.
inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t a = s >> 24;
    if (a == 255) return s | 0xff000000u;
    if (a == 0) return d;
    std::uint32_t ia = 255 - a;
    // Red and blue in one multiply, green in another.
    std::uint32_t rb = (d & 0x00ff00ffu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t g = (d & 0x0000ff00u) * ia + 0x00008000u;
    g = ((g + ((g >> 8) & 0x0000ff00u)) >> 8) & 0x0000ff00u;
    return 0xff000000u | ((s & 0x00ffffffu) + rb + g);
}

// A premultiplied pixel tinted by (r, g, b) and faded by a. The colour factors are folded with
// the alpha first, exactly as the four-pixel path does, so both give the same bytes.
inline std::uint32_t Tinted(std::uint32_t s, const Tint& t) {
    std::uint32_t r = Mul255((s >> 16) & 0xff, Mul255(t.r, t.a));
    std::uint32_t g = Mul255((s >> 8) & 0xff, Mul255(t.g, t.a));
    std::uint32_t b = Mul255(s & 0xff, Mul255(t.b, t.a));
    std::uint32_t a = Mul255(s >> 24, t.a);
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Fading only: all four premultiplied channels scale alike.
inline std::uint32_t Faded(std::uint32_t s, std::uint32_t k) {
    std::uint32_t rb = (s & 0x00ff00ffu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    std::uint32_t ag = ((s >> 8) & 0x00ff00ffu) * k + 0x00800080u;
    ag = ((ag + ((ag >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    return rb | (ag << 8);
}

enum class Mode { Plain, Fade, Tint };
inline Mode ModeOf(const Tint& t) {
    if (t.identity()) return Mode::Plain;
    if (t.r == 255 && t.g == 255 && t.b == 255) return Mode::Fade;
    return Mode::Tint;
}

template <Mode M> inline std::uint32_t Apply(std::uint32_t s, const Tint& t) {
    if constexpr (M == Mode::Plain)
        return s;
    else if constexpr (M == Mode::Fade)
        return Faded(s, t.a);
    else
        return Tinted(s, t);
}

#if defined(__SSE2__)
// Four pixels at a time: channels widened to 16 bits, x * k / 255 rounded as in Mul255.
inline __m128i Div255(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
// Each pixel's alpha in all four of its 16-bit channels (two pixels per register).
inline __m128i Alphas(__m128i px16) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
inline __m128i Over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i ialo = _mm_sub_epi16(full, Alphas(slo)), iahi = _mm_sub_epi16(full, Alphas(shi));
    __m128i dlo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ialo));
    __m128i dhi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), iahi));
    return _mm_or_si128(_mm_add_epi8(s, _mm_packus_epi16(dlo, dhi)),
                        _mm_set1_epi32(static_cast<int>(0xff000000u)));
}
// Tint (premultiplied by its own alpha) as 16-bit factors per channel, for two pixels.
inline __m128i TintFactors(const Tint& t) {
    auto k = [&](std::uint8_t c) { return static_cast<short>(Mul255(c, t.a)); };
    short a = static_cast<short>(t.a);
    return _mm_set_epi16(a, k(t.r), k(t.g), k(t.b), a, k(t.r), k(t.g), k(t.b));
}
inline __m128i Scale4(__m128i s, __m128i k) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), k));
    __m128i hi = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), k));
    return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(__SSE2__)
// Four source pixels (already gathered) tinted and laid over four destination pixels.
template <Mode M> inline void Blend4(std::uint32_t* dst, __m128i s, __m128i k) {
    // Premultiplied: a clear pixel is all zero, tinted or not.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, _mm_setzero_si128())) == 0xffff) return; // all four clear
    if constexpr (M != Mode::Plain) s = Scale4(s, k);
    __m128i alpha = _mm_srli_epi32(s, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xffff) return; // faded out
    auto* d = reinterpret_cast<__m128i*>(dst);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xffff)
        _mm_storeu_si128(d, s);
    else
        _mm_storeu_si128(d, Over4(s, _mm_loadu_si128(d)));
}
#endif

// One destination row: x from x0 to x1, source column from `col(x)`; `Contiguous` when the
// source pixels of a row lie side by side (col(x) == x).
template <Mode M, bool Contiguous = false, class Col>
inline void Row(std::uint32_t* dst, const std::uint32_t* src, int x0, int x1, Col col, const Tint& t) {
    int x = x0;
#if defined(__SSE2__)
    const __m128i k = TintFactors(t);
    for (; x + 4 <= x1; x += 4) {
        __m128i s;
        if constexpr (Contiguous)
            s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        else
            s = _mm_set_epi32(static_cast<int>(src[col(x + 3)]), static_cast<int>(src[col(x + 2)]),
                              static_cast<int>(src[col(x + 1)]), static_cast<int>(src[col(x)]));
        Blend4<M>(dst + x, s, k);
    }
#endif
    for (; x < x1; ++x)
        dst[x] = Over(Apply<M>(src[col(x)], t), dst[x]);
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels at a time where the processor has AVX2 (checked once at run time): the same
// arithmetic as the four-pixel path, in both 128-bit halves at once, so the bytes are the same.
#define MB_HAVE_AVX2_ROWS 1
__attribute__((target("avx2"))) inline __m256i Div255x8(__m256i x) {
    x = _mm256_add_epi16(x, _mm256_set1_epi16(128));
    return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}
__attribute__((target("avx2"))) inline __m256i Alphas8(__m256i px16) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}
__attribute__((target("avx2"))) inline __m256i Scale8(__m256i s, __m256i k) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), k));
    __m256i hi = Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), k));
    return _mm256_packus_epi16(lo, hi);
}
__attribute__((target("avx2"))) inline __m256i Over8(__m256i s, __m256i d) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    __m256i slo = _mm256_unpacklo_epi8(s, zero), shi = _mm256_unpackhi_epi8(s, zero);
    __m256i ialo = _mm256_sub_epi16(full, Alphas8(slo)), iahi = _mm256_sub_epi16(full, Alphas8(shi));
    __m256i dlo = Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), ialo));
    __m256i dhi = Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), iahi));
    return _mm256_or_si256(_mm256_add_epi8(s, _mm256_packus_epi16(dlo, dhi)),
                           _mm256_set1_epi32(static_cast<int>(0xff000000u)));
}
// Returns where it stopped: the whole row, unless it is one pixel long (the caller's then).
template <Mode M>
__attribute__((target("avx2"))) int StraightRowAvx2(std::uint32_t* dst, const std::uint32_t* src, int x,
                                                    int x1, const Tint& t) {
    const __m128i k4 = TintFactors(t);
    const __m256i k = _mm256_broadcastsi128_si256(k4);
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(255);
    const bool several = x1 - x >= 2;
    for (; x + 8 <= x1; x += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, zero)) == -1) continue; // all eight clear
        if constexpr (M != Mode::Plain) s = Scale8(s, k);
        __m256i alpha = _mm256_srli_epi32(s, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) continue; // faded out
        auto* d = reinterpret_cast<__m256i*>(dst + x);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, opaque)) == -1)
            _mm256_storeu_si256(d, s);
        else
            _mm256_storeu_si256(d, Over8(s, _mm256_loadu_si256(d)));
    }
    if (several && x < x1) {
        // The last one to seven pixels of a row in one masked step (a row of one pixel is the
        // one-pixel path's, which the test holds this to). Lanes past the row read as clear.
        const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(x1 - x), lanes);
        __m256i s = _mm256_maskload_epi32(reinterpret_cast<const int*>(src + x), mask);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(s, zero)) != -1) {
            if constexpr (M != Mode::Plain) s = Scale8(s, k);
            int* d = reinterpret_cast<int*>(dst + x);
            _mm256_maskstore_epi32(d, mask, Over8(s, _mm256_maskload_epi32(d, mask)));
        }
        x = x1;
    }
    return x;
}
const bool kAvx2 = __builtin_cpu_supports("avx2");
// A row of a turned picture sampled eight pixels at a time (every one of them inside the
// picture): returns where it stopped, with (u, v) moved on to there.
__attribute__((target("avx2"))) int TurnedRowAvx2(std::uint32_t* row, const std::uint32_t* pic, int stride,
                                                  int x, int x1, std::int32_t& u, std::int32_t& v,
                                                  std::int32_t du, std::int32_t dv) {
    if (x1 - x < 8) return x;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(du)));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(dv)));
    const __m256i stepU = _mm256_set1_epi32(8 * du), stepV = _mm256_set1_epi32(8 * dv);
    const __m256i width = _mm256_set1_epi32(stride);
    int n = 0;
    for (; x + 8 <= x1; x += 8, ++n) {
        __m256i at =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(vs, 16), width), _mm256_srai_epi32(us, 16));
        __m256i px = _mm256_i32gather_epi32(reinterpret_cast<const int*>(pic), at, 4);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), px);
        us = _mm256_add_epi32(us, stepU);
        vs = _mm256_add_epi32(vs, stepV);
    }
    u += 8 * n * du;
    v += 8 * n * dv;
    return x;
}

// Pixels tinted eight at a time (the same arithmetic as Apply); returns how many were done.
__attribute__((target("avx2"))) std::size_t TintRowAvx2(const std::uint32_t* in, std::uint32_t* out,
                                                        std::size_t n, const Tint& t) {
    const __m256i k = _mm256_broadcastsi128_si256(TintFactors(t));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Scale8(s, k));
    }
    return i;
}
#endif

// A destination row from source pixels lying side by side (src[x] lands on dst[x]).
template <Mode M>
inline void StraightRow(std::uint32_t* dst, const std::uint32_t* src, int x0, int x1, const Tint& t) {
#if defined(MB_HAVE_AVX2_ROWS)
    if (kAvx2) x0 = StraightRowAvx2<M>(dst, src, x0, x1, t);
#endif
    Row<M, true>(
        dst, src, x0, x1, [](int x) { return x; }, t);
}

// One destination row of a rotated picture: the source position (u, v) (16.16, from the
// picture's origin, `stride` pixels a row) steps by (du, dv) per pixel, and stays inside the
// picture from x0 to x1.
template <Mode M>
inline void RotatedRow(std::uint32_t* dst, const std::uint32_t* pic, int stride, int x0, int x1,
                       std::int32_t u, std::int32_t v, std::int32_t du, std::int32_t dv, const Tint& t) {
    auto at = [&](std::int32_t uu, std::int32_t vv) {
        return pic[static_cast<std::ptrdiff_t>(vv >> 16) * stride + (uu >> 16)];
    };
    int x = x0;
#if defined(__SSE2__)
    const __m128i k = TintFactors(t);
    for (; x + 4 <= x1; x += 4) {
        std::uint32_t p0 = at(u, v), p1 = at(u + du, v + dv), p2 = at(u + 2 * du, v + 2 * dv),
                      p3 = at(u + 3 * du, v + 3 * dv);
        u += 4 * du;
        v += 4 * dv;
        Blend4<M>(dst + x,
                  _mm_set_epi32(static_cast<int>(p3), static_cast<int>(p2), static_cast<int>(p1),
                                static_cast<int>(p0)),
                  k);
    }
#endif
    for (; x < x1; ++x, u += du, v += dv)
        dst[x] = Over(Apply<M>(at(u, v), t), dst[x]);
}

} // namespace

std::uint32_t Premultiply(std::uint32_t c) {
    std::uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    return (a << 24) | (Mul255((c >> 16) & 0xff, a) << 16) | (Mul255((c >> 8) & 0xff, a) << 8) |
           Mul255(c & 0xff, a);
}

bool AllOpaque(const PixelBuffer& b) {
    return std::all_of(b.px.begin(), b.px.end(), [](std::uint32_t p) { return (p >> 24) == 255; });
}

void Seal(PixelBuffer& b) {
    b.opaque = AllOpaque(b);
    b.spans.clear();
    b.reach = -1;
    if (b.w <= 0 || b.h <= 0 || b.px.size() != static_cast<std::size_t>(b.w) * b.h) return;
    const double cx = b.w / 2.0, cy = b.h / 2.0;
    // Squared distance from the centre to the far corner of the pixels from column x0 to x1 - 1
    // of row y (the farthest point of a row of pixels is a corner of one of its end pixels).
    auto far = [&](int y, int x0, int x1) {
        double dy = std::max(std::fabs(y - cy), std::fabs(y + 1 - cy));
        double dx = std::max(std::fabs(x0 - cx), std::fabs(x1 - cx));
        return dx * dx + dy * dy;
    };
    if (b.opaque) {
        b.reach = static_cast<float>(std::sqrt(far(0, 0, b.w)));
        return;
    }
    b.spans.resize(static_cast<std::size_t>(b.h));
    double reach2 = 0;
    for (int y = 0; y < b.h; ++y) {
        const std::uint32_t* row = b.px.data() + static_cast<std::ptrdiff_t>(y) * b.w;
        int first = 0, last = b.w;
        while (first < last && row[first] == 0)
            ++first;
        while (last > first && row[last - 1] == 0)
            --last;
        b.spans[static_cast<std::size_t>(y)] =
            static_cast<std::uint32_t>(first) | static_cast<std::uint32_t>(last) << 16;
        if (first < last) reach2 = std::max(reach2, far(y, first, last));
    }
    b.reach = static_cast<float>(std::sqrt(reach2));
}

void Compositor::SetTarget(std::uint32_t* pixels, int w, int h, int stride) {
    px_ = pixels;
    w_ = w;
    h_ = h;
    stride_ = stride;
    clip_ = {0, 0, w, h};
}

void Compositor::SetClip(const PixelRect& clip) {
    clip_ = clip.Intersect({0, 0, w_, h_});
}

void Compositor::Fill(const PixelRect& r, Tint c) {
    PixelRect a = r.Intersect(clip_);
    if (a.empty() || c.a == 0) return;
    std::uint32_t s = (static_cast<std::uint32_t>(c.a) << 24) | (Mul255(c.r, c.a) << 16) |
                      (Mul255(c.g, c.a) << 8) | Mul255(c.b, c.a);
    for (int y = a.y; y < a.bottom(); ++y) {
        std::uint32_t* row = px_ + static_cast<std::ptrdiff_t>(y) * stride_;
        if (c.a == 255)
            std::fill(row + a.x, row + a.right(), s | 0xff000000u);
        else
            for (int x = a.x; x < a.right(); ++x)
                row[x] = Over(s, row[x]);
    }
}

void Compositor::CopyPixels(const std::uint32_t* from, int stride, const PixelRect& area) {
    PixelRect a = area.Intersect(clip_);
    for (int y = a.y; y < a.bottom(); ++y)
        std::memcpy(px_ + static_cast<std::ptrdiff_t>(y) * stride_ + a.x,
                    from + static_cast<std::ptrdiff_t>(y) * stride + a.x, sizeof(std::uint32_t) * a.w);
}

void Compositor::Prefetch(const PixelRect& area, const std::uint32_t* from, int stride) const {
    PixelRect a = area.Intersect({0, 0, w_, h_});
    for (int y = a.y; y < a.bottom(); ++y) {
        const std::uint32_t* row = px_ + static_cast<std::ptrdiff_t>(y) * stride_;
        const std::uint32_t* under = from ? from + static_cast<std::ptrdiff_t>(y) * stride : nullptr;
        for (int x = a.x; x < a.right(); x += 16) { // a cache line at a time
            __builtin_prefetch(row + x, 1, 3);
            if (under) __builtin_prefetch(under + x, 0, 3);
        }
    }
}

void Compositor::Copy(const PixelBuffer& pic, SourceRect src, const PixelRect& dst, Tint tint, bool flipX,
                      bool flipY) {
    src.w = std::min(src.w, pic.w - src.x);
    src.h = std::min(src.h, pic.h - src.y);
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || tint.a == 0) return;
    PixelRect a = dst.Intersect(clip_);
    if (a.empty()) return;
    bool oneToOne = src.w == dst.w && src.h == dst.h;
    // Source position of a destination pixel, from the whole rectangle (16.16 fixed point,
    // pixel centres), so clipping never shifts the sampling.
    const std::int64_t sx = (static_cast<std::int64_t>(src.w) << 16) / dst.w;
    const std::int64_t sy = (static_cast<std::int64_t>(src.h) << 16) / dst.h;
    Mode mode = ModeOf(tint);
    bool copyRows = oneToOne && !flipX && mode == Mode::Plain && pic.opaque;
    bool straight = oneToOne && !flipX;
    if (!straight) {
        // The source column of each destination column, worked out once for all the rows.
        cols_.resize(static_cast<std::size_t>(a.w));
        for (int x = a.x; x < a.right(); ++x) {
            int c = oneToOne ? x - dst.x : static_cast<int>(((x - dst.x) * sx + sx / 2) >> 16);
            c = std::min(c, src.w - 1);
            cols_[static_cast<std::size_t>(x - a.x)] = src.x + (flipX ? src.w - 1 - c : c);
        }
        gathered_.resize(static_cast<std::size_t>(a.w));
    }
    for (int y = a.y; y < a.bottom(); ++y) {
        int r = oneToOne ? y - dst.y : static_cast<int>(((y - dst.y) * sy + sy / 2) >> 16);
        r = std::min(r, src.h - 1);
        r = src.y + (flipY ? src.h - 1 - r : r);
        const std::uint32_t* srow = pic.px.data() + static_cast<std::ptrdiff_t>(r) * pic.w;
        std::uint32_t* drow = px_ + static_cast<std::ptrdiff_t>(y) * stride_;
        if (copyRows) {
            std::memcpy(drow + a.x, srow + src.x + (a.x - dst.x), sizeof(std::uint32_t) * a.w);
            continue;
        }
        if (straight) {
            // The common case: straight rows, only the stretch of each that isn't clear.
            const std::uint32_t* s = srow + src.x - dst.x;
            int x0 = a.x, x1 = a.right();
            if (!pic.spans.empty()) {
                std::uint32_t span = pic.spans[static_cast<std::size_t>(r)];
                x0 = std::max(x0, dst.x - src.x + static_cast<int>(span & 0xffff));
                x1 = std::min(x1, dst.x - src.x + static_cast<int>(span >> 16));
                if (x0 >= x1) continue;
            }
            switch (mode) {
            case Mode::Plain:
                StraightRow<Mode::Plain>(drow, s, x0, x1, tint);
                break;
            case Mode::Fade:
                StraightRow<Mode::Fade>(drow, s, x0, x1, tint);
                break;
            case Mode::Tint:
                StraightRow<Mode::Tint>(drow, s, x0, x1, tint);
                break;
            }
            continue;
        }
        // Scaled or mirrored: the columns of the row that land on its stretch that isn't clear
        // (the columns run one way, so they are one run), gathered side by side and blended as
        // a straight row.
        int i0 = 0, i1 = a.w;
        if (!pic.spans.empty()) {
            std::uint32_t span = pic.spans[static_cast<std::size_t>(r)];
            int first = static_cast<int>(span & 0xffff), last = static_cast<int>(span >> 16);
            auto begin = cols_.begin(), end = cols_.end();
            if (!flipX) {
                i0 = static_cast<int>(std::partition_point(begin, end, [&](int c) { return c < first; }) -
                                      begin);
                i1 = static_cast<int>(std::partition_point(begin, end, [&](int c) { return c < last; }) -
                                      begin);
            } else {
                i0 = static_cast<int>(std::partition_point(begin, end, [&](int c) { return c >= last; }) -
                                      begin);
                i1 = static_cast<int>(std::partition_point(begin, end, [&](int c) { return c >= first; }) -
                                      begin);
            }
            if (i0 >= i1) continue;
        }
        std::uint32_t* g = gathered_.data();
        for (int i = i0; i < i1; ++i)
            g[i] = srow[cols_[static_cast<std::size_t>(i)]];
        std::uint32_t* d = drow + a.x;
        switch (mode) {
        case Mode::Plain:
            StraightRow<Mode::Plain>(d, g, i0, i1, tint);
            break;
        case Mode::Fade:
            StraightRow<Mode::Fade>(d, g, i0, i1, tint);
            break;
        case Mode::Tint:
            StraightRow<Mode::Tint>(d, g, i0, i1, tint);
            break;
        }
    }
}

namespace {

// Walks the destination rows a picture turned clockwise by `degrees` about the centre of dst
// covers, inside `clip`: row(y, x0, x1, origin, u, v, du, dv) for each stretch of a row that lands
// on the picture, with the source position (u, v) (16.16, from `origin`, pic.w pixels a row) of
// x0 and its step per pixel. Each row is sampled from the turned rectangle's own left edge and
// stepped from there, so a clipped walk visits exactly the pixels, and positions, of a whole one.
template <class RowFn>
void WalkRotated(const PixelBuffer& pic, SourceRect src, const PixelRect& dst, double degrees, bool flipX,
                 bool flipY, const PixelRect& clip, RowFn&& row) {
    src.w = std::min(src.w, pic.w - src.x);
    src.h = std::min(src.h, pic.h - src.y);
    if (src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || dst.empty()) return;
    PixelRect box = RotatedBox(dst, degrees);
    PixelRect a = box.Intersect(clip);
    if (a.empty()) return;
    double rad = degrees * 3.14159265358979323846 / 180;
    double c = std::cos(rad), s = std::sin(rad);
    double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
    // Inverse map: destination pixel centre -> unrotated rectangle -> source pixel (16.16).
    const double kx = static_cast<double>(src.w) / dst.w, ky = static_cast<double>(src.h) / dst.h;
    // Steps of (u, v) per destination pixel to the right.
    const std::int64_t dux = std::llround(c * kx * 65536), dvx = std::llround(-s * ky * 65536);
    const std::int64_t maxU = static_cast<std::int64_t>(src.w) << 16, maxV = static_cast<std::int64_t>(src.h)
                                                                             << 16;
    const std::uint32_t* origin = pic.px.data() + static_cast<std::ptrdiff_t>(src.y) * pic.w + src.x;
    const double px0 = box.x + 0.5 - cx;
    for (int y = a.y; y < a.bottom(); ++y) {
        double py = y + 0.5 - cy;
        // u along the picture's width, v along its height, measured from its top-left corner;
        // from the box's left edge, then stepped to the clip's.
        std::int64_t u0 = std::llround(((c * px0 + s * py) * kx + src.w / 2.0) * 65536) + dux * (a.x - box.x);
        std::int64_t v0 =
            std::llround(((-s * px0 + c * py) * ky + src.h / 2.0) * 65536) + dvx * (a.x - box.x);
        // Only the stretch of the row the picture crosses: found from the lines u and v run
        // along, then trimmed to the pixels that land inside it (u and v are linear in x, so
        // the inside is one run).
        double lo = 0, hi = a.w;
        auto narrow = [&](std::int64_t start, std::int64_t step, std::int64_t limit) {
            if (step == 0) {
                if (start < 0 || start >= limit) hi = -1;
                return;
            }
            double t0 = -static_cast<double>(start) / static_cast<double>(step);
            double t1 = static_cast<double>(limit - start) / static_cast<double>(step);
            if (t0 > t1) std::swap(t0, t1);
            lo = std::max(lo, std::floor(t0) - 1);
            hi = std::min(hi, std::ceil(t1) + 1);
        };
        narrow(u0, dux, maxU);
        narrow(v0, dvx, maxV);
        if (hi <= lo) continue;
        int first = static_cast<int>(lo), last = static_cast<int>(hi); // offsets from a.x, [first, last)
        auto inside = [&](int i) {
            std::int64_t u = u0 + dux * i, v = v0 + dvx * i;
            return u >= 0 && v >= 0 && u < maxU && v < maxV;
        };
        while (first < last && !inside(first))
            ++first;
        while (last > first && !inside(last - 1))
            --last;
        if (first >= last) continue;
        // Flips read the picture from its far edge: the same steps, reversed.
        std::int64_t u = u0 + dux * first, v = v0 + dvx * first, du = dux, dv = dvx;
        if (flipX) u = maxU - 1 - u, du = -du;
        if (flipY) v = maxV - 1 - v, dv = -dv;
        row(y, a.x + first, a.x + last, origin, static_cast<std::int32_t>(u), static_cast<std::int32_t>(v),
            static_cast<std::int32_t>(du), static_cast<std::int32_t>(dv));
    }
}

} // namespace

PixelRect RotatedBox(const PixelRect& dst, double degrees) {
    double rad = degrees * 3.14159265358979323846 / 180;
    double c = std::cos(rad), s = std::sin(rad);
    double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
    double hw = (std::fabs(c) * dst.w + std::fabs(s) * dst.h) / 2,
           hh = (std::fabs(s) * dst.w + std::fabs(c) * dst.h) / 2;
    PixelRect box{static_cast<int>(std::floor(cx - hw)), static_cast<int>(std::floor(cy - hh)), 0, 0};
    box.w = static_cast<int>(std::ceil(cx + hw)) - box.x;
    box.h = static_cast<int>(std::ceil(cy + hh)) - box.y;
    return box;
}

PixelRect TurnedReach(const PixelBuffer& pic, SourceRect src, const PixelRect& dst) {
    // Far enough for any angle: the turned rectangle's own box at 45 degrees is the largest.
    PixelRect any{dst.x - dst.w, dst.y - dst.h, 3 * dst.w, 3 * dst.h};
    if (pic.reach < 0 || src.x != 0 || src.y != 0 || src.w != pic.w || src.h != pic.h || src.w <= 0 ||
        src.h <= 0 || dst.empty())
        return any;
    // A destination pixel is painted when its centre maps onto a pixel that isn't clear, so its
    // centre is within reach (scaled as far as the copy scales) of dst's centre; then half a
    // pixel's diagonal, and slack for the stepping's rounding.
    double scale = std::max(static_cast<double>(dst.w) / src.w, static_cast<double>(dst.h) / src.h);
    double r = pic.reach * scale + 2;
    double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
    int x0 = static_cast<int>(std::floor(cx - r)), y0 = static_cast<int>(std::floor(cy - r));
    return {x0, y0, static_cast<int>(std::ceil(cx + r)) - x0, static_cast<int>(std::ceil(cy + r)) - y0};
}

void Compositor::CopyRotated(const PixelBuffer& pic, SourceRect src, const PixelRect& dst, double degrees,
                             Tint tint, bool flipX, bool flipY) {
    if (tint.a == 0) return;
    Mode mode = ModeOf(tint);
    WalkRotated(pic, src, dst, degrees, flipX, flipY, clip_,
                [&](int y, int x0, int x1, const std::uint32_t* origin, std::int32_t u, std::int32_t v,
                    std::int32_t du, std::int32_t dv) {
                    std::uint32_t* drow = px_ + static_cast<std::ptrdiff_t>(y) * stride_;
                    switch (mode) {
                    case Mode::Plain:
                        RotatedRow<Mode::Plain>(drow, origin, pic.w, x0, x1, u, v, du, dv, tint);
                        break;
                    case Mode::Fade:
                        RotatedRow<Mode::Fade>(drow, origin, pic.w, x0, x1, u, v, du, dv, tint);
                        break;
                    case Mode::Tint:
                        RotatedRow<Mode::Tint>(drow, origin, pic.w, x0, x1, u, v, du, dv, tint);
                        break;
                    }
                });
}

PixelRect Rotated(const PixelBuffer& pic, SourceRect src, int w, int h, double degrees, bool flipX,
                  bool flipY, PixelBuffer& out) {
    PixelRect dst{0, 0, w, h};
    PixelRect box = RotatedBox(dst, degrees);
    out.w = box.w;
    out.h = box.h;
    out.px.assign(static_cast<std::size_t>(box.w) * box.h, 0);
    // Sealed as it is made: each row is clear outside the stretch the walk fills, trimmed (rows
    // it skips are clear through), and a turned picture is never taken as opaque.
    out.spans.assign(static_cast<std::size_t>(box.h), 0);
    out.opaque = false;
    out.reach = -1;
    WalkRotated(pic, src, dst, degrees, flipX, flipY, box,
                [&](int y, int x0, int x1, const std::uint32_t* origin, std::int32_t u, std::int32_t v,
                    std::int32_t du, std::int32_t dv) {
                    std::uint32_t* row =
                        out.px.data() + static_cast<std::ptrdiff_t>(y - box.y) * box.w - box.x;
                    int x = x0;
#if defined(MB_HAVE_AVX2_ROWS)
                    if (kAvx2) x = TurnedRowAvx2(row, origin, pic.w, x0, x1, u, v, du, dv);
#endif
                    for (; x < x1; ++x, u += du, v += dv)
                        row[x] = origin[static_cast<std::ptrdiff_t>(v >> 16) * pic.w + (u >> 16)];
                    // Trimmed to the picture's own clear ends (a ring's outside).
                    while (x0 < x1 && row[x0] == 0)
                        ++x0;
                    while (x1 > x0 && row[x1 - 1] == 0)
                        --x1;
                    out.spans[static_cast<std::size_t>(y - box.y)] =
                        static_cast<std::uint32_t>(x0 - box.x) | static_cast<std::uint32_t>(x1 - box.x) << 16;
                });
    return box;
}

namespace {
template <Mode M> void TintPixels(const std::uint32_t* in, std::uint32_t* out, std::size_t n, const Tint& t) {
    std::size_t i = 0;
#if defined(MB_HAVE_AVX2_ROWS)
    if (kAvx2) i = TintRowAvx2(in, out, n, t);
#endif
    for (; i < n; ++i)
        out[i] = Apply<M>(in[i], t);
}
} // namespace

void TintInto(const PixelBuffer& in, Tint tint, PixelBuffer& out) {
    out.w = in.w;
    out.h = in.h;
    out.px.resize(in.px.size());
    switch (ModeOf(tint)) {
    case Mode::Plain:
        std::copy(in.px.begin(), in.px.end(), out.px.begin());
        break;
    case Mode::Fade:
        TintPixels<Mode::Fade>(in.px.data(), out.px.data(), in.px.size(), tint);
        break;
    case Mode::Tint:
        TintPixels<Mode::Tint>(in.px.data(), out.px.data(), in.px.size(), tint);
        break;
    }
    // Tinting only ever clears pixels: what was clear stays so, and nothing reaches farther.
    out.spans = in.spans;
    out.reach = in.reach;
    out.opaque = in.opaque && tint.a == 255;
}

} // namespace mb::sdl

// The software rasteriser behind Renderer: convex polygons (quads and triangles) scanned row by
// row, texture coordinates and colours as affine functions of the pixel centre, 16.16 fixed-point
// sampling (nearest or bilinear, clamped to the drawn rectangle), then stencil and blending over
// whole spans. Fast paths: straight blits (no filtering needed), axis-aligned scaling (one
// vertical filter pair per row), turned pictures four pixels at a time (AVX2, when the processor
// has it), skipping transparent texels, and the premultiplied "over" and copy blends.
#include "pixels/Renderer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define SPLASH_SSE2 1
#endif
// Four-pixel kernels for processors with AVX2, chosen when the program starts.
#if SPLASH_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SPLASH_AVX2 1
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/Log.h"
#include "core/WorkerPool.h"
#include "pixels/BlendSpansAvx2.h"
#include "pixels/FragmentProgram.h"
#include "pixels/Image.h"
#include "pixels/RenderTarget.h"
#include "pixels/Texture2D.h"

namespace engine {

namespace {

constexpr uint32_t kMaskRB = 0x00FF00FFu;

// x * a / 255 for the four channels of a packed texel, rounded.
inline uint32_t mulPacked(uint32_t x, uint32_t a) {
    uint32_t rb = (x & kMaskRB) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kMaskRB)) >> 8) & kMaskRB;
    uint32_t ag = ((x >> 8) & kMaskRB) * a + 0x00800080u;
    ag = (ag + ((ag >> 8) & kMaskRB)) & ~kMaskRB;
    return rb | ag;
}

// Channel-wise product of two packed texels / 255.
inline uint32_t mulChannels(uint32_t x, uint32_t c) {
    auto m = [](uint32_t a, uint32_t b) {
        uint32_t t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    };
    return m(x & 255, c & 255) | m((x >> 8) & 255, (c >> 8) & 255) << 8 |
           m((x >> 16) & 255, (c >> 16) & 255) << 16 | m(x >> 24, c >> 24) << 24;
}

// (a * (256 - f) + b * f) / 256 per channel, f in 0..256.
[[maybe_unused]] inline uint32_t lerpPacked(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t g = 256 - f;
    uint32_t rb = ((a & kMaskRB) * g + (b & kMaskRB) * f + 0x00800080u) >> 8;
    uint32_t ag = ((a >> 8) & kMaskRB) * g + ((b >> 8) & kMaskRB) * f + 0x00800080u;
    return (rb & kMaskRB) | (ag & ~kMaskRB);
}

inline uint32_t bilinearPacked(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx,
                               uint32_t fy) {
    if ((t00 | t10 | t01 | t11) == 0) return 0;
#if SPLASH_SSE2
    // Both texel pairs as 16-bit channels: vertical blend of the pairs, then horizontal.
    const __m128i zero = _mm_setzero_si128();
    __m128i top =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t00)), _mm_cvtsi32_si128(int(t10))), zero);
    __m128i bot =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(int(t01)), _mm_cvtsi32_si128(int(t11))), zero);
    __m128i v = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - fy))),
                              _mm_mullo_epi16(bot, _mm_set1_epi16(short(fy))));
    const __m128i half = _mm_set1_epi16(128);
    v = _mm_srli_epi16(_mm_add_epi16(v, half), 8);
    const short gx = short(256 - fx), hx = short(fx);
    v = _mm_mullo_epi16(v, _mm_set_epi16(hx, hx, hx, hx, gx, gx, gx, gx));
    v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_si128(v, 8)), half), 8);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
#else
    return lerpPacked(lerpPacked(t00, t10, fx), lerpPacked(t01, t11, fx), fy);
#endif
}

#if SPLASH_SSE2
// Two bilinear samples at once; aT/aB point at the left texel of pixel A's top and bottom texel
// pairs (the right texel follows), likewise bT/bB for pixel B. Weights are 0..256.
inline void bilinear2(const uint32_t* aT, const uint32_t* aB, uint32_t fxA, uint32_t fyA, const uint32_t* bT,
                      const uint32_t* bB, uint32_t fxB, uint32_t fyB, uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(aT)),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bT)));
    __m128i bot = _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(aB)),
                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bB)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(top, bot), zero)) == 0xFFFF) {
        out[0] = out[1] = 0;
        return;
    }
    const __m128i wyA = _mm_set1_epi16(short(fyA)), wyB = _mm_set1_epi16(short(fyB));
    const __m128i gyA = _mm_set1_epi16(short(256 - fyA)), gyB = _mm_set1_epi16(short(256 - fyB));
    __m128i vA = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), gyA),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(bot, zero), wyA));
    __m128i vB = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), gyB),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(bot, zero), wyB));
    const __m128i half = _mm_set1_epi16(128);
    vA = _mm_srli_epi16(_mm_add_epi16(vA, half), 8);
    vB = _mm_srli_epi16(_mm_add_epi16(vB, half), 8);
    const short gA = short(256 - fxA), hA = short(fxA), gB = short(256 - fxB), hB = short(fxB);
    vA = _mm_mullo_epi16(vA, _mm_set_epi16(hA, hA, hA, hA, gA, gA, gA, gA));
    vB = _mm_mullo_epi16(vB, _mm_set_epi16(hB, hB, hB, hB, gB, gB, gB, gB));
    __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(vA, vB), _mm_unpackhi_epi64(vA, vB));
    sum = _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(sum, sum));
}
#endif

#if SPLASH_AVX2
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
// Whether the AVX2 kernels are used (Renderer::setWideKernels); set between frames only.
std::atomic<bool> gWideKernels{kHasAvx2};
inline bool wideKernels() { return gWideKernels.load(std::memory_order_relaxed); }

// In-lane word picks: each 128-bit lane holds one pixel's pair of texels (pixels 0 and 2 in the
// low unpack, 1 and 3 in the high one); a pick repeats that pixel's weight. Words a0 (four times)
// then a1 (four times) in the low lane, b0 and b1 in the high one.
__attribute__((target("avx2"))) inline __m256i wordPicks(int a0, int a1, int b0, int b1) {
    alignas(32) int8_t bytes[32];
    const int words[4] = {a0, a1, b0, b1};
    for (int q = 0; q < 4; ++q)
        for (int r = 0; r < 4; ++r) {
            bytes[8 * q + 2 * r] = int8_t(2 * words[q]);
            bytes[8 * q + 2 * r + 1] = int8_t(2 * words[q] + 1);
        }
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
}

// (t * (256 - f) + b * f + 128) >> 8 per 16-bit lane, the weights picked from the words of w.
__attribute__((target("avx2"))) inline __m256i verticalBlend(__m256i t, __m256i b, __m256i w, __m256i pickF,
                                                             __m256i pickG) {
    const __m256i v = _mm256_add_epi16(_mm256_mullo_epi16(t, _mm256_shuffle_epi8(w, pickG)),
                                       _mm256_mullo_epi16(b, _mm256_shuffle_epi8(w, pickF)));
    return _mm256_srli_epi16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), 8);
}

// Bilinear samples of a rotated or sheared span, four pixels at a time with the arithmetic of
// bilinear2: pixel k blends the texels around the 16.16 position (S + k dS, T + k dT) of the
// texels `tex` (rows W apart), all four lying inside them. Does the first n - n % 4 pixels and
// returns how many.
__attribute__((target("avx2"))) int transformedRunAvx2(const uint32_t* __restrict tex, int W, int32_t S,
                                                       int32_t T, int32_t dS, int32_t dT,
                                                       uint32_t* __restrict out, int n) {
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(128);
    const __m128i frac = _mm_set1_epi32(0xFFFF), w256 = _mm_set1_epi32(256), stride = _mm_set1_epi32(W);
    // Vertical weights: words 0..3 are fy of pixels 0..3, words 4..7 their 256 - fy.
    const __m256i pickFyLo = wordPicks(0, 0, 2, 2), pickGyLo = wordPicks(4, 4, 6, 6);
    const __m256i pickFyHi = wordPicks(1, 1, 3, 3), pickGyHi = wordPicks(5, 5, 7, 7);
    // Horizontal weights: words 0..3 are 256 - fx, words 4..7 fx; the left texel's channels
    // take the first, the right texel's the second.
    const __m256i pickHxLo = wordPicks(0, 4, 2, 6), pickHxHi = wordPicks(1, 5, 3, 7);
    __m128i Sv =
        _mm_add_epi32(_mm_set1_epi32(S), _mm_mullo_epi32(_mm_set1_epi32(dS), _mm_setr_epi32(0, 1, 2, 3)));
    __m128i Tv =
        _mm_add_epi32(_mm_set1_epi32(T), _mm_mullo_epi32(_mm_set1_epi32(dT), _mm_setr_epi32(0, 1, 2, 3)));
    const __m128i dS4 = _mm_set1_epi32(int32_t(uint32_t(dS) * 4u)),
                  dT4 = _mm_set1_epi32(int32_t(uint32_t(dT) * 4u));
    int k = 0;
    for (; k + 4 <= n; k += 4, Sv = _mm_add_epi32(Sv, dS4), Tv = _mm_add_epi32(Tv, dT4)) {
        const __m128i off =
            _mm_add_epi32(_mm_mullo_epi32(_mm_srai_epi32(Tv, 16), stride), _mm_srai_epi32(Sv, 16));
        const uint32_t* p0 = tex + _mm_cvtsi128_si32(off);
        const uint32_t* p1 = tex + _mm_extract_epi32(off, 1);
        const uint32_t* p2 = tex + _mm_extract_epi32(off, 2);
        const uint32_t* p3 = tex + _mm_extract_epi32(off, 3);
        auto pairs = [](const uint32_t* a, const uint32_t* b) {
            return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                      _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
        };
        const __m256i top = _mm256_set_m128i(pairs(p2, p3), pairs(p0, p1));
        const __m256i bot = _mm256_set_m128i(pairs(p2 + W, p3 + W), pairs(p0 + W, p1 + W));
        const __m256i any = _mm256_or_si256(top, bot);
        if (_mm256_testz_si256(any, any)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_setzero_si128());
            continue;
        }
        const __m128i fy = _mm_srli_epi32(_mm_and_si128(Tv, frac), 8);
        const __m128i fx = _mm_srli_epi32(_mm_and_si128(Sv, frac), 8);
        const __m256i wy = _mm256_broadcastsi128_si256(_mm_packs_epi32(fy, _mm_sub_epi32(w256, fy)));
        const __m256i wx = _mm256_broadcastsi128_si256(_mm_packs_epi32(_mm_sub_epi32(w256, fx), fx));
        const __m256i vLo = verticalBlend(_mm256_unpacklo_epi8(top, zero), _mm256_unpacklo_epi8(bot, zero),
                                          wy, pickFyLo, pickGyLo);
        const __m256i vHi = verticalBlend(_mm256_unpackhi_epi8(top, zero), _mm256_unpackhi_epi8(bot, zero),
                                          wy, pickFyHi, pickGyHi);
        const __m256i mLo = _mm256_mullo_epi16(vLo, _mm256_shuffle_epi8(wx, pickHxLo));
        const __m256i mHi = _mm256_mullo_epi16(vHi, _mm256_shuffle_epi8(wx, pickHxHi));
        __m256i sum = _mm256_add_epi16(_mm256_unpacklo_epi64(mLo, mHi), _mm256_unpackhi_epi64(mLo, mHi));
        sum = _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
        const __m256i packed =
            _mm256_permute4x64_epi64(_mm256_packus_epi16(sum, sum), _MM_SHUFFLE(3, 1, 2, 0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm256_castsi256_si128(packed));
    }
    return k;
}
#endif

// Keeps premultiplied colour valid (no channel above alpha) after arbitrary programs.
inline uint32_t clampPremultiplied(uint32_t p) {
    uint32_t a = p >> 24;
    uint32_t r = std::min(p & 255, a), g = std::min((p >> 8) & 255, a), b = std::min((p >> 16) & 255, a);
    return r | g << 8 | b << 16 | a << 24;
}

// ---- blending -------------------------------------------------------------------------------

using BlendSpanFn = void (*)(uint32_t* __restrict dst, const uint32_t* __restrict src,
                             const uint8_t* __restrict mask, int n);

inline uint32_t div255(uint32_t x) { return (x + 127) / 255; }

template <BlendFactor F>
inline uint32_t factor(uint32_t sc, uint32_t sa, uint32_t dc, uint32_t da) {
    switch (F) {
        case BlendFactor::ZERO:
            return 0;
        case BlendFactor::ONE:
            return 255;
        case BlendFactor::SRC_COLOR:
            return sc;
        case BlendFactor::ONE_MINUS_SRC_COLOR:
            return 255 - sc;
        case BlendFactor::SRC_ALPHA:
            return sa;
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return 255 - sa;
        case BlendFactor::DST_ALPHA:
            return da;
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return 255 - da;
        case BlendFactor::DST_COLOR:
            return dc;
        case BlendFactor::ONE_MINUS_DST_COLOR:
            return 255 - dc;
    }
    return 0;
}

template <BlendFactor S, BlendFactor D>
inline uint32_t blendPixel(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24, da = d >> 24, out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
        uint32_t v = div255(sc * factor<S>(sc, sa, dc, da) + dc * factor<D>(sc, sa, dc, da));
        out |= std::min(v, 255u) << shift;
    }
    return out;
}

template <BlendFactor S, BlendFactor D>
void blendSpanGeneric(uint32_t* __restrict dst, const uint32_t* __restrict src,
                      const uint8_t* __restrict mask, int n) {
    for (int i = 0; i < n; ++i)
        if (!mask || mask[i]) dst[i] = blendPixel<S, D>(src[i], dst[i]);
}

#if SPLASH_SSE2
// x / 255 rounded per 16-bit lane, for x up to 255 * 255: ((x + 128) * 257) >> 16, which is
// (x + 128 + ((x + 128) >> 8)) >> 8 (the scalar mulPacked) for every such x, in fewer steps.
inline __m128i div255Epi16(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels' 16-bit channels times per-lane factors, divided by 255.
inline __m128i scale2(__m128i px, __m128i f) { return div255Epi16(_mm_mullo_epi16(px, f)); }

// Each pixel's alpha lane (lane 3 of each four) copied over its four lanes.
inline __m128i alphaLanes(__m128i px16) {
    px16 = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
}

// Four pixels: d = s + d * (255 - sa) / 255.
inline __m128i over4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(255);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    dlo = scale2(dlo, _mm_sub_epi16(ff, alphaLanes(slo)));
    dhi = scale2(dhi, _mm_sub_epi16(ff, alphaLanes(shi)));
    return _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi));
}

// Four pixels: d = d + s * sa / 255 (saturating).
inline __m128i additive4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    slo = scale2(slo, alphaLanes(slo));
    shi = scale2(shi, alphaLanes(shi));
    return _mm_adds_epu8(d, _mm_packus_epi16(slo, shi));
}

// Four pixels: d = s * sa / 255 + d * (255 - sa) / 255.
inline __m128i alphaBlend4(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi16(255);
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    __m128i alo = alphaLanes(slo), ahi = alphaLanes(shi);
    __m128i lo = _mm_adds_epu16(scale2(slo, alo), scale2(dlo, _mm_sub_epi16(ff, alo)));
    __m128i hi = _mm_adds_epu16(scale2(shi, ahi), scale2(dhi, _mm_sub_epi16(ff, ahi)));
    return _mm_packus_epi16(lo, hi);
}

// Four pixels: d = d + s (saturating).
inline __m128i add4(__m128i s, __m128i d) { return _mm_adds_epu8(s, d); }

// One pixel of alphaBlend4, with its arithmetic: the two products rounded apart, then summed
// (no channel can pass 255). Rounding their sum once, as blendPixel does, can give one more in a
// channel: a pixel would then depend on where its span starts and ends, and a box drawn again
// would not match.
inline uint32_t alphaBlendPixel(uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24;
    return mulPacked(s, sa) + mulPacked(d, 255 - sa);
}

// Four mask bytes (not all 0) as 32-bit lanes, all ones where the pixel is blended.
inline __m128i maskLanes(uint32_t m4) {
    __m128i m = _mm_cvtsi32_si128(int(m4));
    m = _mm_unpacklo_epi8(m, m);
    m = _mm_unpacklo_epi16(m, m);
    return _mm_cmpgt_epi32(m, _mm_setzero_si128());  // mask bytes are 0 or 1
}

// r where the mask lanes are set, d elsewhere.
inline __m128i pick(__m128i m, __m128i r, __m128i d) {
    return _mm_or_si128(_mm_and_si128(m, r), _mm_andnot_si128(m, d));
}

// The eight-pixel AVX2 form of a span (the pixels it did), when the processor has it.
using WideSpanFn = int (*)(uint32_t* __restrict, const uint32_t* __restrict, const uint8_t* __restrict, int);

#if SPLASH_AVX2 && !SPLASH_BLEND_AVX2
#error "the AVX2 blend spans are missing on a processor that has the other AVX2 kernels"
#endif

// A four-pixel blend over a span (eight at a time first with the wide kernels on); masked-out
// pixels keep their value. Runs of transparent source pixels are skipped: every blend routed
// here leaves the target alone for them.
template <__m128i (*Op)(__m128i, __m128i), uint32_t (*One)(uint32_t, uint32_t), WideSpanFn Wide>
void blendSpanSimd(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
                   int n) {
    int i = 0;
#if SPLASH_AVX2
    if (wideKernels()) i = Wide(dst, src, mask, n);
#endif
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i r = Op(s, d);
        if (mask) {
            uint32_t m4;
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) continue;
            r = pick(maskLanes(m4), r, d);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), r);
    }
    for (; i < n; ++i)
        if (!mask || mask[i]) dst[i] = One(src[i], dst[i]);
}

#if SPLASH_AVX2
constexpr WideSpanFn kWideOver = wideblend::over, kWideAdditive = wideblend::additive,
                     kWideAlphaBlend = wideblend::alphaBlend, kWideAdd = wideblend::add;
#else
constexpr WideSpanFn kWideOver = nullptr, kWideAdditive = nullptr, kWideAlphaBlend = nullptr,
                     kWideAdd = nullptr;
#endif

inline uint32_t overPixel(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    return s == 0 ? d : sa == 255 ? s : s + mulPacked(d, 255 - sa);
}
#endif

// (ONE, ONE_MINUS_SRC_ALPHA): the premultiplied "over" of every picture.
void blendSpanOver(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
                   int n) {
#if SPLASH_SSE2
    if (!mask) {
        int i = 0;
#if SPLASH_AVX2
        if (wideKernels()) i = wideblend::over(dst, src, nullptr, n);
#endif
        const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xFFFF) continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
                continue;
            }
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), over4(s, d));
        }
        for (; i < n; ++i) dst[i] = overPixel(src[i], dst[i]);
        return;
    }
    blendSpanSimd<over4, overPixel, kWideOver>(dst, src, mask, n);
    return;
#endif
    if (mask) {
        for (int i = 0; i < n; ++i) {
            uint32_t s = src[i];
            if (!mask[i] || s == 0) continue;
            uint32_t sa = s >> 24;
            dst[i] = sa == 255 ? s : s + mulPacked(dst[i], 255 - sa);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        uint32_t s = src[i];
        if (s == 0) continue;
        uint32_t sa = s >> 24;
        dst[i] = sa == 255 ? s : s + mulPacked(dst[i], 255 - sa);
    }
}

// The premultiplied "over" of one colour c on every pixel of the span (a solid shade): the pixels
// blendSpanOver gives for a source span filled with c, without filling one.
void blendColorOver(uint32_t* __restrict dst, uint32_t c, const uint8_t* __restrict mask, int n) {
    if (c == 0) return;
    const uint32_t ca = c >> 24;
    if (ca == 255 && !mask) {
        std::fill(dst, dst + n, c);
        return;
    }
    int i = 0;
#if SPLASH_SSE2
#if SPLASH_AVX2
    if (wideKernels()) i = wideblend::overColor(dst, c, mask, n);
#endif
    const __m128i zero = _mm_setzero_si128(), color = _mm_set1_epi32(int(c));
    const __m128i k = _mm_set1_epi16(short(255 - ca));
    for (; i + 4 <= n; i += 4) {
        uint32_t m4 = 0;
        if (mask) {
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = scale2(_mm_unpacklo_epi8(d, zero), k), hi = scale2(_mm_unpackhi_epi8(d, zero), k);
        const __m128i r = _mm_adds_epu8(color, _mm_packus_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), mask ? pick(maskLanes(m4), r, d) : r);
    }
#endif
    // As overPixel (and the plain loops of blendSpanOver) for c: c itself when opaque.
    for (; i < n; ++i)
        if (!mask || mask[i]) dst[i] = c + mulPacked(dst[i], 255 - ca);
}

// (ONE, ZERO): copy.
void blendSpanCopy(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
                   int n) {
    if (!mask) {
        std::memcpy(dst, src, std::size_t(n) * 4);
        return;
    }
    for (int i = 0; i < n; ++i)
        if (mask[i]) dst[i] = src[i];
}

template <BlendFactor S, BlendFactor D>
constexpr BlendSpanFn pickBlend() {
    using F = BlendFactor;
    if constexpr (S == F::ONE && D == F::ONE_MINUS_SRC_ALPHA) {
        return blendSpanOver;
    } else if constexpr (S == F::ONE && D == F::ZERO) {
        return blendSpanCopy;
#if SPLASH_SSE2
    } else if constexpr (S == F::SRC_ALPHA && D == F::ONE) {
        return blendSpanSimd<additive4, blendPixel<S, D>, kWideAdditive>;
    } else if constexpr (S == F::SRC_ALPHA && D == F::ONE_MINUS_SRC_ALPHA) {
        return blendSpanSimd<alphaBlend4, alphaBlendPixel, kWideAlphaBlend>;
    } else if constexpr (S == F::ONE && D == F::ONE) {
        return blendSpanSimd<add4, blendPixel<S, D>, kWideAdd>;
#endif
    } else {
        return blendSpanGeneric<S, D>;
    }
}

constexpr int kFactors = 10;

template <int S, int... D>
constexpr void fillRow(BlendSpanFn (&row)[kFactors], std::integer_sequence<int, D...>) {
    ((row[D] = pickBlend<BlendFactor(S), BlendFactor(D)>()), ...);
}

struct BlendTable {
    BlendSpanFn fn[kFactors][kFactors];
    template <int... S>
    constexpr explicit BlendTable(std::integer_sequence<int, S...>) : fn{} {
        (fillRow<S>(fn[S], std::make_integer_sequence<int, kFactors>()), ...);
    }
};

const BlendTable kBlendTable{std::make_integer_sequence<int, kFactors>()};

// A zero source leaves the target unchanged under this blend.
bool zeroSourceIsNoop(const BlendFunc& b) {
    return b.dst == BlendFactor::ONE || b.dst == BlendFactor::ONE_MINUS_SRC_ALPHA ||
           b.dst == BlendFactor::ONE_MINUS_SRC_COLOR;
}

// ---- geometry -------------------------------------------------------------------------------

// value = a * x + b * y + c at pixel-centre coordinates.
struct Linear {
    float a = 0, b = 0, c = 0;
    float at(float x, float y) const { return a * x + b * y + c; }
};

struct Edge {
    float x0, y0, x1, y1;  // y0 < y1
};

// Rows and per-row column ranges of a convex polygon (pixel centres inside, half-open).
struct PolygonScan {
    Edge edges[4];
    int edgeCount = 0;
    float minY = 0, maxY = 0;

    void build(const Vec2* v, int n) {
        edgeCount = 0;
        minY = maxY = v[0].y;
        for (int i = 0; i < n; ++i) {
            Vec2 p = v[i], q = v[(i + 1) % n];
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            if (p.y == q.y) continue;
            // Canonical direction so shared edges of neighbouring shapes give identical crossings.
            if (p.y > q.y || (p.y == q.y && p.x > q.x)) std::swap(p, q);
            edges[edgeCount++] = {p.x, p.y, q.x, q.y};
        }
    }
    // Column range [x0, x1) of row `py`; false when the row is empty.
    bool row(int py, int width, int& x0, int& x1) const {
        float yc = float(py) + 0.5f;
        float lo = 1e30f, hi = -1e30f;
        int hits = 0;
        for (int i = 0; i < edgeCount; ++i) {
            const Edge& e = edges[i];
            if (yc < e.y0 || yc >= e.y1) continue;
            float x = e.x0 + (e.x1 - e.x0) * ((yc - e.y0) / (e.y1 - e.y0));
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            ++hits;
        }
        if (hits < 2) return false;
        // Pixel px is inside when lo <= px + 0.5 < hi.
        float a = std::ceil(lo - 0.5f), b = std::ceil(hi - 0.5f);
        a = std::max(a, 0.0f);
        b = std::min(b, float(width));
        if (!(a < b)) return false;
        x0 = int(a);
        x1 = int(b);
        return true;
    }
};

// The range [lo, hi) of k in [0, n) for which a <= s + k * ds < b.
void linearRange(int64_t s, int64_t ds, int64_t a, int64_t b, int n, int& lo, int& hi) {
    if (ds == 0) {
        lo = 0;
        hi = (s >= a && s < b) ? n : 0;
        return;
    }
    auto floorDiv = [](int64_t x, int64_t y) {
        int64_t q = x / y;
        return (x % y != 0 && ((x < 0) != (y < 0))) ? q - 1 : q;
    };
    int64_t l, h;
    if (ds > 0) {
        l = -floorDiv(-(a - s), ds);  // ceil((a - s) / ds)
        h = -floorDiv(-(b - s), ds);  // k * ds < b - s
    } else {
        h = floorDiv(a - s, ds) + 1;
        l = floorDiv(b - s, ds) + 1;
    }
    l = std::clamp<int64_t>(l, 0, n);
    h = std::clamp<int64_t>(h, 0, n);
    lo = int(l);
    hi = int(std::max(l, h));
}

// Bilinear samples with the same weights for `count` pixels, the n-th reading texels n places
// right of the first (r0/r1: the first pixel's top-left and bottom-left texels); results go to
// out[0], out[stride], ...
void fixedWeightRun(const uint32_t* __restrict r0, const uint32_t* __restrict r1, uint32_t fx, uint32_t fy,
                    uint32_t* __restrict out, int count, int stride) {
    int i = 0;
#if SPLASH_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i wy1 = _mm_set1_epi16(short(fy)), wy0 = _mm_set1_epi16(short(256 - fy));
    const __m128i wx1 = _mm_set1_epi16(short(fx)), wx0 = _mm_set1_epi16(short(256 - fx));
    const __m128i half = _mm_set1_epi16(128);
    auto mix = [&](__m128i p, __m128i wp, __m128i q, __m128i wq) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(p, wp), _mm_mullo_epi16(q, wq)), half), 8);
    };
    auto lerp2 = [&](__m128i a, __m128i b, __m128i c, __m128i e) {
        return mix(mix(a, wy0, c, wy1), wx0, mix(b, wy0, e, wy1), wx1);
    };
    for (; i + 4 <= count; i += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i + 1));
        __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
        __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i + 1));
        __m128i result = zero;
        __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, e));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, zero)) != 0xFFFF) {
            __m128i lo2 = lerp2(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                _mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(e, zero));
            __m128i hi2 = lerp2(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                _mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(e, zero));
            result = _mm_packus_epi16(lo2, hi2);
        }
        if (stride == 1) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), result);
        } else {
            alignas(16) uint32_t four[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(four), result);
            for (int j = 0; j < 4; ++j) out[std::size_t(i + j) * stride] = four[j];
        }
    }
#endif
    for (; i < count; ++i)
        out[std::size_t(i) * stride] = bilinearPacked(r0[i], r0[i + 1], r1[i], r1[i + 1], fx, fy);
}

#if SPLASH_AVX2
// The horizontal half of the separable sampling four pixels at a time, with the arithmetic of
// its two-pixel loop: pixel i blends the 16-bit columns at v + off[i] (left) and the four lanes
// after (right) with the weights at wts + 8 i. Returns the pixels done (a multiple of four).
__attribute__((target("avx2"))) int separableColumnsAvx2(const uint16_t* __restrict v,
                                                         const int32_t* __restrict off,
                                                         const uint16_t* __restrict wts,
                                                         uint32_t* __restrict out, int n) {
    const __m256i half = _mm256_set1_epi16(128), order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    auto at = [&](int k) { return reinterpret_cast<const __m128i*>(v + off[k]); };
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        // Pixels i and i + 1 in the lanes of one register, i + 2 and i + 3 in the other.
        const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(at(i))),
                                                  _mm_loadu_si128(at(i + 1)), 1);
        const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(at(i + 2))),
                                                  _mm_loadu_si128(at(i + 3)), 1);
        const __m256i ma =
            _mm256_mullo_epi16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wts + 8 * i)));
        const __m256i mb =
            _mm256_mullo_epi16(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(wts + 8 * i + 16)));
        // Lane 0: pixels i and i + 2, lane 1: i + 1 and i + 3.
        __m256i sum = _mm256_add_epi16(_mm256_unpacklo_epi64(ma, mb), _mm256_unpackhi_epi64(ma, mb));
        sum = _mm256_srli_epi16(_mm256_add_epi16(sum, half), 8);
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(sum, sum), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(packed));
    }
    return i;
}
#endif

#if SPLASH_AVX2
// Four texels' channels as sixteen 16-bit lanes, in order.
__attribute__((target("avx2"))) inline __m256i wideTexels(const uint32_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The vertical half of the separable sampling eight columns at a time, with the arithmetic of its
// four-column loop: column c of rows a and b blended with weight fy into four 16-bit lanes at
// v + 4 c. Returns the columns done (a multiple of eight).
__attribute__((target("avx2"))) int separableRowsAvx2(const uint32_t* __restrict a,
                                                      const uint32_t* __restrict b, uint32_t fy,
                                                      uint16_t* __restrict v, int cols) {
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i w1 = _mm256_set1_epi16(short(fy)), w0 = _mm256_set1_epi16(short(256 - fy));
    int c = 0;
    for (; c + 8 <= cols; c += 8)
        for (int h = 0; h < 8; h += 4) {
            __m256i x = wideTexels(a + c + h);
            if (fy != 0)
                x = _mm256_srli_epi16(
                    _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(x, w0),
                                                      _mm256_mullo_epi16(wideTexels(b + c + h), w1)),
                                     half),
                    8);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(v + 4 * (c + h)), x);
        }
    return c;
}
#endif

// Scratch of the separable scaling: the blended columns of the current row, and each pixel's
// column and horizontal weights, kept while the next row samples the same columns (every row of
// an axis-aligned picture does).
struct SeparableScratch {
    std::vector<uint16_t> columns;  // four 16-bit channels per column
    // The columns and weights of the last few spans (a row drawn in pieces, around what later
    // draws hide, samples a few spans in turn).
    struct Span {
        std::vector<uint16_t> weights;  // per pixel: 256 - fx four times, then fx four times
        std::vector<int32_t> offsets;   // per pixel: its left column, relative to the first
        int32_t keyS = 0, keyDS = 0;
        int keyN = -1;
    };
    static constexpr int kSpans = 4;
    Span spans[kSpans];
    int nextSpan = 0;  // the one to replace next
};

// Bilinear samples of one axis-aligned span, separably: the two texel rows r0 and r0 + stride are
// blended once per column with the vertical weight fy (rounded to 8 bits, as the four-texel blend
// does first), then each pixel blends its two neighbouring columns with its horizontal weight.
// Pixel n samples at 16.16 column position S0 + n * dS; every column read lies inside the rows.
void separableRun(SeparableScratch& sc, const uint32_t* __restrict r0, int stride, uint32_t fy, int32_t S0,
                  int32_t dS, uint32_t* __restrict out, int n) {
    const int32_t Slast = S0 + (n - 1) * dS;
    const int c0 = std::min(S0, Slast) >> 16, c1 = (std::max(S0, Slast) >> 16) + 1;
    const int cols = c1 - c0 + 1;
    SeparableScratch::Span* span = nullptr;
    for (SeparableScratch::Span& k : sc.spans)
        if (k.keyN == n && k.keyS == S0 && k.keyDS == dS) span = &k;
    if (!span) {
        span = &sc.spans[sc.nextSpan];
        sc.nextSpan = (sc.nextSpan + 1) % SeparableScratch::kSpans;
        span->weights.resize(std::size_t(n) * 8);
        span->offsets.resize(std::size_t(n));
        int32_t Si = S0 - int32_t(uint32_t(c0) << 16);
        for (int i = 0; i < n; ++i, Si += dS) {
            const uint16_t h = uint16_t(uint32_t(Si & 0xFFFF) >> 8), g = uint16_t(256 - h);
            uint16_t* w = &span->weights[std::size_t(i) * 8];
            w[0] = w[1] = w[2] = w[3] = g;
            w[4] = w[5] = w[6] = w[7] = h;
            span->offsets[std::size_t(i)] = 4 * (Si >> 16);
        }
        span->keyS = S0;
        span->keyDS = dS;
        span->keyN = n;
    }
    if (sc.columns.size() < std::size_t(cols) * 4) sc.columns.resize(std::size_t(cols) * 4);
    uint16_t* __restrict v = sc.columns.data();
    const uint32_t* __restrict a = r0 + c0;
    const uint32_t* __restrict b = r0 + stride + c0;
    int c = 0;
#if SPLASH_AVX2
    if (wideKernels()) c = separableRowsAvx2(a, b, fy, v, cols);
#endif
#if SPLASH_SSE2
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    if (fy == 0) {
        for (; c + 4 <= cols; c += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4 * c), _mm_unpacklo_epi8(p, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4 * c + 8), _mm_unpackhi_epi8(p, zero));
        }
    } else {
        const __m128i w1 = _mm_set1_epi16(short(fy)), w0 = _mm_set1_epi16(short(256 - fy));
        for (; c + 4 <= cols; c += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
            __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c));
            __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), w0),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(q, zero), w1));
            __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), w0),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(q, zero), w1));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4 * c),
                             _mm_srli_epi16(_mm_add_epi16(lo, half), 8));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + 4 * c + 8),
                             _mm_srli_epi16(_mm_add_epi16(hi, half), 8));
        }
    }
#endif
    for (; c < cols; ++c)
        for (int ch = 0; ch < 4; ++ch) {
            const uint32_t p = (a[c] >> (8 * ch)) & 255, q = (b[c] >> (8 * ch)) & 255;
            v[4 * c + ch] = uint16_t((p * (256 - fy) + q * fy + 128) >> 8);
        }

    const int32_t* __restrict off = span->offsets.data();
    const uint16_t* __restrict wts = span->weights.data();
    int i = 0;
#if SPLASH_AVX2
    if (wideKernels()) i = separableColumnsAvx2(v, off, wts, out, n);
#endif
#if SPLASH_SSE2
    for (; i + 2 <= n; i += 2) {
        const __m128i pA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + off[i]));
        const __m128i pB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + off[i + 1]));
        const __m128i mA =
            _mm_mullo_epi16(pA, _mm_loadu_si128(reinterpret_cast<const __m128i*>(wts + 8 * i)));
        const __m128i mB =
            _mm_mullo_epi16(pB, _mm_loadu_si128(reinterpret_cast<const __m128i*>(wts + 8 * i + 8)));
        __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(mA, mB), _mm_unpackhi_epi64(mA, mB));
        sum = _mm_srli_epi16(_mm_add_epi16(sum, half), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(sum, sum));
    }
#endif
    for (; i < n; ++i) {
        const uint16_t* p = v + off[i];
        const uint32_t fx = wts[8 * i + 4];
        uint32_t texel = 0;
        for (int ch = 0; ch < 4; ++ch)
            texel |= ((p[ch] * (256 - fx) + p[4 + ch] * fx + 128) >> 8) << (8 * ch);
        out[i] = texel;
    }
}

// ---- occlusion ------------------------------------------------------------------------------
//
// A draw that puts its own source, opaque, on every pixel of a box (an opaque picture, axis-
// aligned, drawn "over" at full opacity, or copied) hides whatever the draws before it put there:
// the bands leave those pixels out of the earlier draws.

// A box of pixels [x0, x1) × [y0, y1), as {x0, y0, x1, y1}.
using PixelBox = std::array<int, 4>;

inline bool boxEmpty(const PixelBox& b) { return b[0] >= b[2] || b[1] >= b[3]; }
inline int64_t boxArea(const PixelBox& b) { return boxEmpty(b) ? 0 : int64_t(b[2] - b[0]) * (b[3] - b[1]); }
inline PixelBox boxMeet(const PixelBox& a, const PixelBox& b) {
    return {std::max(a[0], b[0]), std::max(a[1], b[1]), std::min(a[2], b[2]), std::min(a[3], b[3])};
}
inline bool boxHolds(const PixelBox& outer, const PixelBox& inner) {
    return outer[0] <= inner[0] && outer[1] <= inner[1] && outer[2] >= inner[2] && outer[3] >= inner[3];
}

// Boxes of a band that later draws cover with their opaque pixels (the largest few, none
// inside another), and the box where a draw leaves the pixels as they are.
struct Covered {
    static constexpr int kLater = 3, kBoxes = kLater + 1;
    std::array<PixelBox, kBoxes> box{};
    int n = 0;

    // A box of a later draw.
    void add(const PixelBox& b) {
        for (int i = 0; i < n; ++i)
            if (boxHolds(box[std::size_t(i)], b)) return;
        int m = 0;
        for (int i = 0; i < n; ++i)
            if (!boxHolds(b, box[std::size_t(i)])) box[std::size_t(m++)] = box[std::size_t(i)];
        n = m;
        if (n < kLater) {
            box[std::size_t(n++)] = b;
            return;
        }
        int smallest = 0;
        for (int i = 1; i < n; ++i)
            if (boxArea(box[std::size_t(i)]) < boxArea(box[std::size_t(smallest)])) smallest = i;
        if (boxArea(b) > boxArea(box[std::size_t(smallest)])) box[std::size_t(smallest)] = b;
    }
};

// The runs of row y inside [lo, hi) that no box of `covered` holds, left to right, into `runs`
// (at most kBoxes + 1 of them); returns how many.
inline int uncoveredRuns(const Covered* covered, int y, int lo, int hi, std::array<int, 2>* runs) {
    if (!covered || covered->n == 0) {
        runs[0] = {lo, hi};
        return lo < hi ? 1 : 0;
    }
    std::array<int, 2> cut[Covered::kBoxes];
    int m = 0;
    for (int i = 0; i < covered->n; ++i) {
        const PixelBox& b = covered->box[std::size_t(i)];
        if (y < b[1] || y >= b[3] || b[2] <= lo || b[0] >= hi) continue;
        // In order of their starts.
        int at = m++;
        for (; at > 0 && cut[at - 1][0] > b[0]; --at) cut[at] = cut[at - 1];
        cut[at] = {b[0], b[2]};
    }
    int n = 0, x = lo;
    for (int i = 0; i < m; ++i) {
        if (cut[i][0] > x) runs[n++] = {x, std::min(cut[i][0], hi)};
        x = std::max(x, cut[i][1]);
        if (x >= hi) break;
    }
    if (x < hi) runs[n++] = {x, hi};
    return n;
}

// The rows of a convex polygon inside a band's box [bandX0, bandX1) × [y, y1) and, on each,
// the pieces of its span inside the box that no covered box holds, one after the other.
struct SpanPieces {
    const PolygonScan& scan;
    const Covered* covered;
    int width, row, y1, bandX0, bandX1;
    int x0 = 0, x1 = 0, n = 0, k = 0;
    std::array<int, 2> runs[Covered::kBoxes + 1];
    std::size_t hidden = 0;  // pixels of the spans left out

    SpanPieces(const PolygonScan& s, const Covered* c, int w, int y0, int yEnd, int bx0, int bx1)
        : scan(s),
          covered(c && c->n > 0 ? c : nullptr),
          width(w),
          row(y0 - 1),
          y1(yEnd),
          bandX0(bx0),
          bandX1(bx1) {}
    // The next piece: its row, the row's whole span [spanX0, spanX1) and the piece [px0, px1).
    bool next(int& py, int& spanX0, int& spanX1, int& px0, int& px1) {
        while (k >= n) {
            if (++row >= y1) return false;
            k = n = 0;
            if (!scan.row(row, width, x0, x1)) continue;
            const int lo = std::max(x0, bandX0), hi = std::min(x1, bandX1);
            if (lo >= hi) continue;
            n = uncoveredRuns(covered, row, lo, hi, runs);
            if (covered) {
                int shown = 0;
                for (int i = 0; i < n; ++i) shown += runs[i][1] - runs[i][0];
                hidden += std::size_t(hi - lo - shown);
            }
        }
        py = row;
        spanX0 = x0;
        spanX1 = x1;
        px0 = runs[k][0];
        px1 = runs[k][1];
        ++k;
        return true;
    }
};

}  // namespace

// A scaled picture's pixels as drawn into a target of its size: rows are sampled the first time
// they are drawn and copied from then on when a draw covers the same span of the row (a span's
// pixels depend on where it starts; a draw cut to another span is sampled as usual).
//
// Boxes side by side on the same rows are drawn by different bands at once, so each row is
// claimed by one of them: the band that claims it samples the whole span into it and publishes
// it; a band that finds the row claimed but not yet published shades its own part as usual (the
// same pixels), one that finds it published copies from it.
struct Renderer::ScaledPicture {
    const Texture2D* texture = nullptr;  // retained
    unsigned generation = 0;
    int width = 0, height = 0;  // of the target
    float key[8] = {};          // source rectangle and transform
    unsigned lastFrame = 0;
    // width × height once sampling starts; left uninitialised (a row is read only once sampled),
    // so that starting costs no frame-sized clear on the game thread
    std::unique_ptr<uint32_t[]> pixels;
    enum : uint8_t { UNSAMPLED, SAMPLING, SAMPLED };
    std::unique_ptr<std::atomic<uint8_t>[]> rowState;  // per row; SAMPLED publishes rowSpan
    std::vector<std::array<int, 2>> rowSpan;           // per row the span sampled, once SAMPLED
    void start() {
        pixels.reset(new uint32_t[std::size_t(width) * std::size_t(height)]);
        rowState.reset(new std::atomic<uint8_t>[std::size_t(height)]);
        for (int y = 0; y < height; ++y) rowState[std::size_t(y)].store(UNSAMPLED, std::memory_order_relaxed);
        rowSpan.assign(std::size_t(height), {0, -1});
    }
    // Row py's cached pixels from column x0 when they hold the span [x0, x1), sampling them
    // first (by `sample`, into the pointer it is given) if no band has claimed the row yet; null
    // when the row must be shaded as usual.
    template <class Sample>
    const uint32_t* rowFor(int py, int x0, int x1, const Sample& sample) {
        std::atomic<uint8_t>& state = rowState[std::size_t(py)];
        uint8_t seen = state.load(std::memory_order_acquire);
        uint32_t* row = pixels.get() + std::size_t(py) * std::size_t(width) + x0;
        if (seen == SAMPLED) return rowSpan[std::size_t(py)] == std::array<int, 2>{x0, x1} ? row : nullptr;
        if (seen != UNSAMPLED || !state.compare_exchange_strong(seen, SAMPLING, std::memory_order_relaxed))
            return nullptr;
        sample(row);
        rowSpan[std::size_t(py)] = {x0, x1};
        state.store(SAMPLED, std::memory_order_release);
        return row;
    }
    ~ScaledPicture() {
        if (texture) const_cast<Texture2D*>(texture)->release();
    }
};

struct Renderer::Scratch {
    std::vector<float> u, v;  // fragment programs' texture coordinates
    std::vector<uint32_t> color, out;
    std::vector<uint8_t> keep;
    SeparableScratch separable;
};

// Everything one draw needs per span; filled once per draw.
struct RasterAccess {
    const uint32_t* texels = nullptr;
    int texW = 0, texH = 0;
    int minI = 0, maxI = 0, minJ = 0, maxJ = 0;  // texel index clamp (inclusive)
    bool bilinear = false;
    Linear s, t;  // texel coordinates of a pixel centre
    bool constColor = true;
    uint32_t color = 0xFFFFFFFFu;
    Linear cr, cg, cb, ca;  // colour channels 0..255 (premultiplied) when not constant
    const FragmentProgram* program = nullptr;
    const Texture2D* texture = nullptr;
    BlendSpanFn blend = nullptr;
    bool blendIsOver = false, blendIsCopy = false;
    StencilState stencil;
    RenderTarget* target = nullptr;
    Renderer* renderer = nullptr;
    std::array<int, 4>* stencilBox = nullptr;   // grown by stencil writes
    Renderer::ScaledPicture* scaled = nullptr;  // the picture's rows sampled once, or null

    bool perPixelScaling = false;
    // Draws the polygon's pixels in the box [bandX0, bandX1) × [bandY0, bandY1), counting the
    // pixels considered; those inside a box of `covered` (later draws hide them) are counted
    // into `hidden` and left alone.
    static void run(Renderer::Scratch& sc, std::size_t& pixels, int bandX0, int bandY0, int bandX1,
                    int bandY1, RasterAccess& d, const Vec2* poly, int n, const Covered* covered = nullptr,
                    std::size_t* hidden = nullptr);
    // Pixels [skip, skip + count) of the span of row py that starts at x0 and is `full` pixels
    // long: each pixel comes out as it does when the whole span is shaded.
    static void shadeSpan(Renderer::Scratch& sc, RasterAccess& d, int x0, int skip, int full, int py,
                          int count, uint32_t* out, uint8_t* keep, bool& anyDiscard);
};

void RasterAccess::shadeSpan(Renderer::Scratch& sc, RasterAccess& d, int x0, int skip, int full, int py,
                             int n, uint32_t* __restrict out, uint8_t* keep, bool& anyDiscard) {
    const float X = float(x0) + 0.5f, Y = float(py) + 0.5f;
    anyDiscard = false;
    if (n <= 0) return;

    if (d.program) {
        sc.u.resize(n);
        sc.v.resize(n);
        sc.color.resize(n);
        float* u = sc.u.data();
        float* v = sc.v.data();
        const float invW = d.texW ? 1.0f / float(d.texW) : 1.0f, invH = d.texH ? 1.0f / float(d.texH) : 1.0f;
        float s0 = d.s.at(X, Y), t0 = d.t.at(X, Y);
        for (int i = 0; i < n; ++i) {
            u[i] = (s0 + d.s.a * float(skip + i)) * invW;
            v[i] = (t0 + d.t.a * float(skip + i)) * invH;
        }
        uint32_t* col = sc.color.data();
        if (d.constColor) {
            std::fill(col, col + n, d.color);
        } else {
            for (int i = 0; i < n; ++i) {
                float xi = X + float(skip + i);
                auto ch = [&](const Linear& l) {
                    float c = l.at(xi, Y);
                    return uint32_t(std::clamp(c + 0.5f, 0.0f, 255.0f));
                };
                uint32_t a = ch(d.ca);
                col[i] = std::min(ch(d.cr), a) | std::min(ch(d.cg), a) << 8 | std::min(ch(d.cb), a) << 16 |
                         a << 24;
            }
        }
        FragmentSpan span;
        span.x = x0 + skip;
        span.y = py;
        span.count = n;
        span.u = u;
        span.v = v;
        span.color = col;
        span.texture = d.texture;
        span.bilinear = d.bilinear;
        std::memset(keep, 1, std::size_t(n));
        d.program->run(span, out, keep);
        for (int i = 0; i < n; ++i) {
            out[i] = keep[i] ? clampPremultiplied(out[i]) : 0;
            anyDiscard |= keep[i] == 0;
        }
        return;
    }

    if (!d.texels) {
        if (d.constColor) {
            std::fill(out, out + n, d.color);
        } else {
            for (int i = 0; i < n; ++i) {
                float xi = X + float(skip + i);
                auto ch = [&](const Linear& l) {
                    return uint32_t(std::clamp(l.at(xi, Y) + 0.5f, 0.0f, 255.0f));
                };
                uint32_t a = ch(d.ca);
                out[i] = std::min(ch(d.cr), a) | std::min(ch(d.cg), a) << 8 | std::min(ch(d.cb), a) << 16 |
                         a << 24;
            }
        }
        return;
    }

    const uint32_t* __restrict tex = d.texels;
    const int W = d.texW;
    const int minI = d.minI, maxI = d.maxI, minJ = d.minJ, maxJ = d.maxJ;
    const float sF = d.s.at(X, Y), tF = d.t.at(X, Y);

    if (d.bilinear) {
        // Sample positions relative to texel centres, 16.16 fixed point.
        int32_t S = int32_t(std::floor((sF - 0.5f) * 65536.0f + 0.5f));
        int32_t T = int32_t(std::floor((tF - 0.5f) * 65536.0f + 0.5f));
        const int32_t dS = int32_t(std::floor(d.s.a * 65536.0f + 0.5f));
        const int32_t dT = int32_t(std::floor(d.t.a * 65536.0f + 0.5f));
        // Pixels whose four texels all lie inside the rectangle need no clamping. Indices are of
        // the whole span (the same choices whatever part is shaded); pixel i goes to out[i - w0].
        int lo, hi, tlo, thi;
        linearRange(S, dS, int64_t(minI) << 16, int64_t(maxI) << 16, full, lo, hi);
        linearRange(T, dT, int64_t(minJ) << 16, int64_t(maxJ) << 16, full, tlo, thi);
        lo = std::max(lo, tlo);
        hi = std::min(hi, thi);
        if (hi < lo) hi = lo;
        const int w0 = skip, w1 = skip + n;
        out -= w0;
        auto clamped = [&](int i) {
            int32_t Si = S + i * dS, Ti = T + i * dT;
            int i0 = Si >> 16, j0 = Ti >> 16;
            uint32_t fx = uint32_t(Si & 0xFFFF) >> 8, fy = uint32_t(Ti & 0xFFFF) >> 8;
            int i1 = std::clamp(i0 + 1, minI, maxI), j1 = std::clamp(j0 + 1, minJ, maxJ);
            i0 = std::clamp(i0, minI, maxI);
            j0 = std::clamp(j0, minJ, maxJ);
            const uint32_t* r0 = tex + std::size_t(j0) * W;
            const uint32_t* r1 = tex + std::size_t(j1) * W;
            out[i] = bilinearPacked(r0[i0], r0[i1], r1[i0], r1[i1], fx, fy);
        };
        for (int i = w0; i < std::min(lo, w1); ++i) clamped(i);
        // Axis-aligned spans, unless strongly shrunk (then most blended columns would go unused).
        const int64_t reach = int64_t(std::abs(dS)) * std::max(0, hi - lo - 1);
        const bool separable =
            dT == 0 && hi > lo && !d.perPixelScaling && (reach >> 16) <= 2 * int64_t(hi - lo) + 8;
        // The part of [lo, hi) being shaded.
        const int fullHi = hi;
        lo = std::clamp(lo, w0, w1);
        hi = std::clamp(fullHi, w0, w1);
        if (hi <= lo) {
            // none of the unclamped pixels is shaded
        } else if (separable) {
            separableRun(sc.separable, tex + std::size_t(T >> 16) * W, W, uint32_t(T & 0xFFFF) >> 8,
                         S + lo * dS, dS, out + lo, hi - lo);
        } else if (dT == 0 && dS > 0 && dS <= 65536 && 65536 % dS == 0 && 65536 / dS <= 4) {
            // Unscaled or enlarged 2, 3 or 4 times: every k-th pixel has the same four weights
            // and moves one texel on, so the span is k interleaved fixed-weight runs.
            const int k = 65536 / dS;
            const uint32_t fy = uint32_t(T & 0xFFFF) >> 8;
            const uint32_t* row0 = tex + std::size_t(T >> 16) * W;
            for (int p = 0; p < k && lo + p < hi; ++p) {
                const int first = lo + p;
                const int32_t Sp = S + first * dS;
                fixedWeightRun(row0 + (Sp >> 16), row0 + W + (Sp >> 16), uint32_t(Sp & 0xFFFF) >> 8, fy,
                               out + first, (hi - first + k - 1) / k, k);
            }
        } else if (dT == 0) {
            // Axis-aligned: one pair of rows and one vertical weight for the whole span.
            const uint32_t fy = uint32_t(T & 0xFFFF) >> 8;
            const uint32_t* __restrict r0 = tex + std::size_t(T >> 16) * W;
            const uint32_t* __restrict r1 = r0 + W;
            int32_t Si = S + lo * dS;
            int i = lo;
#if SPLASH_SSE2
            for (; i + 2 <= hi; i += 2, Si += 2 * dS) {
                const int a = Si >> 16, b = (Si + dS) >> 16;
                bilinear2(r0 + a, r1 + a, uint32_t(Si & 0xFFFF) >> 8, fy, r0 + b, r1 + b,
                          uint32_t((Si + dS) & 0xFFFF) >> 8, fy, out + i);
            }
#endif
            for (; i < hi; ++i, Si += dS) {
                const int i0 = Si >> 16;
                out[i] =
                    bilinearPacked(r0[i0], r0[i0 + 1], r1[i0], r1[i0 + 1], uint32_t(Si & 0xFFFF) >> 8, fy);
            }
        } else if (d.perPixelScaling) {
            // The reference: each pixel's four texels blended on their own.
            int32_t Si = S + lo * dS, Ti = T + lo * dT;
            for (int i = lo; i < hi; ++i, Si += dS, Ti += dT) {
                const uint32_t* __restrict r0 = tex + std::size_t(Ti >> 16) * W + (Si >> 16);
                out[i] = bilinearPacked(r0[0], r0[1], r0[W], r0[W + 1], uint32_t(Si & 0xFFFF) >> 8,
                                        uint32_t(Ti & 0xFFFF) >> 8);
            }
        } else {
            int32_t Si = S + lo * dS, Ti = T + lo * dT;
            int i = lo;
#if SPLASH_AVX2
            if (wideKernels()) {
                const int done = transformedRunAvx2(tex, W, Si, Ti, dS, dT, out + i, hi - i);
                i += done;
                Si = int32_t(uint32_t(Si) + uint32_t(done) * uint32_t(dS));
                Ti = int32_t(uint32_t(Ti) + uint32_t(done) * uint32_t(dT));
            }
#endif
#if SPLASH_SSE2
            for (; i + 2 <= hi; i += 2, Si += 2 * dS, Ti += 2 * dT) {
                const uint32_t* a = tex + std::size_t(Ti >> 16) * W + (Si >> 16);
                const int32_t S2 = Si + dS, T2 = Ti + dT;
                const uint32_t* b = tex + std::size_t(T2 >> 16) * W + (S2 >> 16);
                bilinear2(a, a + W, uint32_t(Si & 0xFFFF) >> 8, uint32_t(Ti & 0xFFFF) >> 8, b, b + W,
                          uint32_t(S2 & 0xFFFF) >> 8, uint32_t(T2 & 0xFFFF) >> 8, out + i);
            }
#endif
            for (; i < hi; ++i, Si += dS, Ti += dT) {
                const uint32_t* __restrict r0 = tex + std::size_t(Ti >> 16) * W + (Si >> 16);
                out[i] = bilinearPacked(r0[0], r0[1], r0[W], r0[W + 1], uint32_t(Si & 0xFFFF) >> 8,
                                        uint32_t(Ti & 0xFFFF) >> 8);
            }
        }
        for (int i = std::max(fullHi, w0); i < w1; ++i) clamped(i);
        out += w0;
    } else {
        const int32_t dS = int32_t(std::lround(d.s.a * 65536.0f));
        const int32_t dT = int32_t(std::lround(d.t.a * 65536.0f));
        // Stepped on from the span's start as the whole span would be.
        int32_t S = int32_t(uint32_t(int32_t(std::floor(sF * 65536.0f))) + uint32_t(skip) * uint32_t(dS));
        int32_t T = int32_t(uint32_t(int32_t(std::floor(tF * 65536.0f))) + uint32_t(skip) * uint32_t(dT));
        for (int i = 0; i < n; ++i, S += dS, T += dT) {
            int ii = std::clamp(S >> 16, minI, maxI), jj = std::clamp(T >> 16, minJ, maxJ);
            out[i] = tex[std::size_t(jj) * W + ii];
        }
    }

    // Vertex colour.
    if (!d.constColor) {
        for (int i = 0; i < n; ++i) {
            float xi = X + float(skip + i);
            auto ch = [&](const Linear& l) { return uint32_t(std::clamp(l.at(xi, Y) + 0.5f, 0.0f, 255.0f)); };
            uint32_t a = ch(d.ca);
            out[i] = mulChannels(out[i], std::min(ch(d.cr), a) | std::min(ch(d.cg), a) << 8 |
                                             std::min(ch(d.cb), a) << 16 | a << 24);
        }
        return;
    }
    const uint32_t c = d.color;
    if (c == 0xFFFFFFFFu) return;
    int i0 = 0;
#if SPLASH_SSE2
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i col = _mm_unpacklo_epi8(_mm_set1_epi32(int(c)), zero);  // two pixels' worth of lanes
        for (; i0 + 4 <= n; i0 += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i0));
            __m128i lo = div255Epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), col));
            __m128i hi = div255Epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), col));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i0), _mm_packus_epi16(lo, hi));
        }
    }
#endif
    out += i0;
    n -= i0;
    const uint32_t ca = c >> 24;
    if ((c & 255) == ca && ((c >> 8) & 255) == ca && ((c >> 16) & 255) == ca) {
        for (int i = 0; i < n; ++i) out[i] = mulPacked(out[i], ca);
    } else {
        for (int i = 0; i < n; ++i) out[i] = mulChannels(out[i], c);
    }
}

void RasterAccess::run(Renderer::Scratch& sc, std::size_t& pixels, int bandX0, int bandY0, int bandX1,
                       int bandY1, RasterAccess& d, const Vec2* poly, int n, const Covered* covered,
                       std::size_t* hidden) {
    RenderTarget* target = d.target;
    const int W = target->getWidth(), H = target->getHeight();
    PolygonScan scan;
    scan.build(poly, n);
    int y0 = std::max({0, bandY0, int(std::ceil(scan.minY - 0.5f))});
    int y1 = std::min({H, bandY1, int(std::ceil(scan.maxY - 0.5f))});
    if (y0 >= y1) return;

    const StencilState& st = d.stencil;
    const bool writeStencil = st.mode == StencilState::Mode::WRITE;
    const bool testStencil = st.mode == StencilState::Mode::TEST_EQUAL;
    uint8_t* stencil = target->stencil();

    // Straight blit: texel centres land on pixel centres one to one (mirrored vertically, as
    // texel rows run downwards), colour white, no program, no stencil writing.
    const bool blit = d.texels && !d.program && d.constColor && !writeStencil && d.s.a == 1.0f &&
                      d.s.b == 0.0f && d.t.a == 0.0f && (d.t.b == -1.0f || d.t.b == 1.0f) &&
                      d.s.c == std::floor(d.s.c) && d.t.c == std::floor(d.t.c) && d.color == 0xFFFFFFFFu;
    // A solid colour "over" the target blends the colour itself, no span filled with it.
    const bool colorOver = !d.texels && !d.program && d.constColor && d.blendIsOver && !writeStencil;

    sc.out.resize(std::size_t(W));
    sc.keep.resize(std::size_t(W));
    uint32_t* out = sc.out.data();
    uint8_t* keep = sc.keep.data();

    // Each row's span is [x0, x1); the pieces inside the box that nothing covers later are drawn,
    // each pixel as the whole span would draw it.
    SpanPieces pieces(scan, covered, W, y0, y1, bandX0, bandX1);
    int py, x0, x1, bx0, bx1;
    while (pieces.next(py, x0, x1, bx0, bx1)) {
        const int full = x1 - x0;
        const int skip = bx0 - x0, count = bx1 - bx0;
        uint32_t* dst = target->row(py) + bx0;
        uint8_t* srow = stencil + std::size_t(py) * W + bx0;
        pixels += std::size_t(count);

        const uint32_t* src = out;
        bool anyDiscard = false;
        const uint32_t* cached = nullptr;
        if (d.scaled) {
            cached = d.scaled->rowFor(py, x0, x1, [&](uint32_t* row) {
                // The cached row holds the whole span, whatever part of it this box draws.
                shadeSpan(sc, d, x0, 0, full, py, full, row, keep, anyDiscard);
                if (anyDiscard && skip) std::memmove(keep, keep + skip, std::size_t(count));
            });
        }
        if (cached) {
            src = cached + skip;
        } else if (blit) {
            float X = float(x0) + 0.5f, Y = float(py) + 0.5f;
            int i0 = int(std::floor(d.s.at(X, Y))), j = int(std::floor(d.t.at(X, Y)));
            if (j >= d.minJ && j <= d.maxJ && i0 >= d.minI && i0 + full - 1 <= d.maxI) {
                src = d.texels + std::size_t(j) * d.texW + i0 + skip;
            } else {
                shadeSpan(sc, d, x0, skip, full, py, count, out, keep, anyDiscard);
            }
        } else if (!colorOver) {
            shadeSpan(sc, d, x0, skip, full, py, count, out, keep, anyDiscard);
        }

        if (writeStencil) {
            const float thr = st.alphaThreshold;
            const bool all = thr >= 1.0f;
            const uint32_t limit = all ? 0 : uint32_t(std::max(0.0f, std::floor(thr * 255.0f)));
            int first = count, last = -1;
            int i = 0;
#if SPLASH_SSE2
            if (!anyDiscard) {
                const __m128i ref = _mm_set1_epi8(char(st.ref)), value = _mm_set1_epi8(char(st.value));
                const __m128i above = _mm_set1_epi8(char(std::min<uint32_t>(limit + 1, 255)));
                for (; i + 16 <= count; i += 16) {
                    __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(srow + i));
                    __m128i m = _mm_cmpeq_epi8(sv, ref);
                    if (!all) {
                        auto alpha4 = [&](int k) {
                            return _mm_srli_epi32(
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4 * k)), 24);
                        };
                        __m128i a = _mm_packus_epi16(_mm_packs_epi32(alpha4(0), alpha4(1)),
                                                     _mm_packs_epi32(alpha4(2), alpha4(3)));
                        // alpha > limit  <=>  max(alpha, limit + 1) == alpha
                        m = _mm_and_si128(m, _mm_cmpeq_epi8(_mm_max_epu8(a, above), a));
                        if (limit >= 255) m = _mm_setzero_si128();
                    }
                    int bits = _mm_movemask_epi8(m);
                    if (!bits) continue;
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(srow + i),
                                     _mm_or_si128(_mm_and_si128(m, value), _mm_andnot_si128(m, sv)));
                    first = std::min(first, i + __builtin_ctz(unsigned(bits)));
                    last = i + 31 - __builtin_clz(unsigned(bits));
                }
            }
#endif
            for (; i < count; ++i) {
                if (srow[i] != st.ref) continue;
                if (anyDiscard && !keep[i]) continue;
                if (all || (src[i] >> 24) > limit) {
                    srow[i] = st.value;
                    first = std::min(first, i);
                    last = i;
                }
            }
            if (last >= 0 && d.stencilBox) {
                auto& b = *d.stencilBox;
                b[0] = std::min(b[0], bx0 + first);
                b[1] = std::min(b[1], py);
                b[2] = std::max(b[2], bx0 + last + 1);
                b[3] = std::max(b[3], py + 1);
            }
            continue;
        }

        const uint8_t* mask = nullptr;
        if (testStencil) {
            const uint8_t ref = st.ref;
            int i = 0;
#if SPLASH_SSE2
            const __m128i r = _mm_set1_epi8(char(ref)), one = _mm_set1_epi8(1);
            __m128i all = one;
            for (; i + 16 <= count; i += 16) {
                __m128i m = _mm_and_si128(
                    _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(srow + i)), r), one);
                if (anyDiscard)
                    m = _mm_and_si128(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(keep + i)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(keep + i), m);
                all = _mm_and_si128(all, m);
            }
            uint8_t passes = _mm_movemask_epi8(_mm_cmpeq_epi8(all, one)) == 0xFFFF;
#else
            uint8_t passes = 1;
#endif
            for (; i < count; ++i) {
                keep[i] = uint8_t((srow[i] == ref) & (anyDiscard ? keep[i] : 1));
                passes &= keep[i];
            }
            // A span wholly inside its clip is drawn as an unclipped one.
            mask = passes ? nullptr : keep;
        } else if (anyDiscard) {
            mask = keep;
        }
        if (src != out && d.blendIsOver && !mask && !d.texture->hasAlpha()) {
            std::memcpy(dst, src, std::size_t(count) * 4);
            continue;
        }
        if (colorOver) {
            blendColorOver(dst, d.color, mask, count);
            continue;
        }
        d.blend(dst, src, mask, count);
    }
    pixels += pieces.hidden;
    if (hidden) *hidden += pieces.hidden;
}

namespace {

// The pixels an axis-aligned rectangle draws, as the polygon scan finds them.
PixelBox rectanglePixels(const Vec2* poly) {
    float lx = poly[0].x, hx = lx, ly = poly[0].y, hy = ly;
    for (int i = 1; i < 4; ++i) {
        lx = std::min(lx, poly[i].x);
        hx = std::max(hx, poly[i].x);
        ly = std::min(ly, poly[i].y);
        hy = std::max(hy, poly[i].y);
    }
    auto at = [](float v) { return int(std::clamp(std::ceil(v - 0.5f), -1e9f, 1e9f)); };
    return {at(lx), at(ly), at(hx), at(hy)};
}

// The pixels a draw surely writes with its source at alpha 255, ignoring any stencil test (a
// stencil-writing draw: the pixels it surely counts for the stencil), into `solid`, and those it
// surely leaves as they are (its source there is 0 and it blends "over"), into `clear`; each
// empty when there are none worth knowing. Only axis-aligned quads without a program or vertex
// colours have them: the pixels whose centres lie a pixel inside the quad and, unless every
// pixel counts whatever its source, whose bilinear footprints lie inside the texture's opaque
// (clear) texels, with a margin for the fixed-point stepping across a span. Sampled there,
// every path gives alpha 255 (four texels at 255 blend to 255, times a colour of alpha 255 stays
// 255) and "over" writes the source as it is; four zero texels give 0, which "over" keeps out.
void drawBoxes(const RasterAccess& d, const Vec2* poly, int corners, unsigned frame, PixelBox& solid,
               PixelBox& clear) {
    solid = clear = PixelBox{0, 0, 0, 0};
    if (corners != 4 || d.program || !d.constColor || d.s.b != 0.0f || d.t.a != 0.0f) return;
    const bool stencilWrite = d.stencil.mode == StencilState::Mode::WRITE;
    if (!stencilWrite && !d.blendIsOver && !d.blendIsCopy) return;
    // Pixel centres inside the quad's box, a pixel in from its edges.
    double lx = poly[0].x, hx = lx, ly = poly[0].y, hy = ly;
    for (int i = 1; i < 4; ++i) {
        lx = std::min(lx, double(poly[i].x));
        hx = std::max(hx, double(poly[i].x));
        ly = std::min(ly, double(poly[i].y));
        hy = std::max(hy, double(poly[i].y));
    }
    constexpr double kFar = 1 << 24;
    auto inside = [&](double lo, double hi, int& p0, int& p1) {
        p0 = int(std::clamp(std::ceil(lo - 0.5) + 1, -kFar, kFar));
        p1 = int(std::clamp(std::ceil(hi - 0.5) - 1, -kFar, kFar));
    };
    PixelBox box;
    inside(lx, hx, box[0], box[2]);
    inside(ly, hy, box[1], box[3]);
    constexpr int64_t kWorthIt = 256;
    if (boxArea(box) < kWorthIt) return;
    const bool everyPixel = stencilWrite ? d.stencil.alphaThreshold >= 1.0f : d.blendIsCopy;
    if (everyPixel) {
        solid = box;
        return;
    }
    if (!d.texels) {
        if ((d.color >> 24) == 255) solid = box;
        return;
    }
    // Pixels whose sample positions a * (p + 0.5) + c lie inside the texels [t0, t1), a pixel in.
    const double margin = 1.0 / 32 + double(d.target->getWidth()) / 65536.0;
    auto sampled = [&](const Linear& l, double a, int t0, int t1, int& p0, int& p1) {
        const double lo = t0 + 0.5 + margin, hi = t1 - 0.5 - margin;
        p0 = p1 = 0;
        if (!(lo <= hi)) return;
        double u = (lo - double(l.c)) / a, v = (hi - double(l.c)) / a;
        if (a < 0) std::swap(u, v);
        p0 = int(std::clamp(std::ceil(u - 0.5) + 1, -kFar, kFar));
        p1 = int(std::clamp(std::floor(v - 0.5), -kFar, kFar));
    };
    auto pixelsOf = [&](TexelBox o) {
        // Texels outside the drawn rectangle are never read (indices clamp to it).
        o = {std::max(o.x0, d.minI), std::max(o.y0, d.minJ), std::min(o.x1, d.maxI + 1),
             std::min(o.y1, d.maxJ + 1)};
        PixelBox p{0, 0, 0, 0};
        if (o.empty()) return p;
        sampled(d.s, double(d.s.a), o.x0, o.x1, p[0], p[2]);
        sampled(d.t, double(d.t.b), o.y0, o.y1, p[1], p[3]);
        p = boxMeet(box, p);
        return boxArea(p) < kWorthIt ? PixelBox{0, 0, 0, 0} : p;
    };
    const TexelBoxes texels = d.texture->texelBoxes(frame);
    if ((d.color >> 24) == 255) solid = pixelsOf(texels.opaque);
    // (A stencil drawn with a threshold below 1 counts no pixel of alpha 0 either.)
    if (d.blendIsOver) clear = pixelsOf(texels.clear);
}

}  // namespace

// ---- Renderer -------------------------------------------------------------------------------

Renderer* Renderer::createDefault() { return new Renderer(); }

Renderer* Renderer::getShared() {
    static Renderer* shared = new Renderer();
    return shared;
}

// The frame's draws on the current target, kept until the bands draw them.
struct Renderer::Recording {
    struct Command {
        enum class Kind : uint8_t {
            DRAW,
            CLEAR,
            CLEAR_STENCIL,
            OPEN_CLIP,
            CLIP_CONTENT,
            CLOSE_CLIP,
            STENCIL
        };
        Kind kind = Kind::DRAW;
        RasterAccess draw;
        Vec2 poly[4];
        int corners = 0;
        int rowLo = 0, rowHi = 0;  // rows the draw may touch
        Color4F color;
        float alphaThreshold = 1.0f;
        bool inverted = false;
        StencilState stencil;
        PixelBox solid{}, clear{};  // a draw's pixels of its opaque source and the ones it keeps (drawBoxes)
    };
    // A draw that hides what the draws before it put in its box (in the target's pixels), or,
    // with an empty box, a barrier: nothing after it hides anything before it.
    struct Occluder {
        std::size_t at = 0;  // the command
        PixelBox box{};
    };
    // For a band's commands in order, the boxes that later draws cover.
    struct Cover {
        std::vector<std::size_t> at;  // the band's occluders and barriers, in order
        std::vector<Covered> after;   // per entry: its box and the later ones', up to a barrier
        std::size_t next = 0;
        // From the frame's occluders, for the band's box; `barrier`: a command before which
        // nothing counts as hidden by the draws from it on (SIZE_MAX: none).
        void prepare(const PixelBox& band, const std::vector<Occluder>& occluders, std::size_t barrier);
        // What the draws after command k hide (k rising from call to call), or null.
        const Covered* before(std::size_t k) {
            while (next < at.size() && at[next] <= k) ++next;
            return next < at.size() && after[next].n > 0 ? &after[next] : nullptr;
        }
    };
    // A band owns the box [x0, x1) × [y0, y1) of the target (whole rows unless only part of the
    // screen is drawn again): its colour, stencil and clipping boxes.
    struct Band {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Scratch scratch;
        std::size_t pixels = 0;
        std::size_t restored = 0;  // pixels taken from the leading copy
        bool kept = false;         // its box was copied into the leading copy this time
        std::size_t occluded = 0;  // pixels left out under later opaque draws
        TargetState state;
        Cover cover;
        // A shade over the whole box laid over the leading copy as it is restored (each row
        // while it is at hand), and the boxes of the draws between the cut and it, where it is
        // drawn when it is replayed instead.
        struct Fused {
            static constexpr int kAround = 8;
            const Command* shade = nullptr;
            PixelBox around[kAround];
            int n = 0;
        } fused;
    };

    explicit Recording(int threads) : pool(threads) {}
    // Replays a command over the band, leaving out what a box of `covered` holds.
    void replay(Band& band, const Command& c, const Covered* covered = nullptr) const;
    // The opaque draws (and barriers) among the commands about to be drawn, into `occluders`.
    void findOccluders(const std::vector<Command>& commands);
    std::vector<Occluder> occluders;
    // The band's box as it was at the copy's cut, but for what the draws after the cut hide,
    // with a shade among the first draws after the cut laid over it where the ones before the
    // shade do not reach.
    static void restoreUncovered(const LeadingCopy& copy, Band& b, const std::vector<Command>& commands);
    // Records a command for the current target (a screen command is also noted for comparing).
    void add(const Command& c, Damage* damage);

    // The commands waiting for the bands of one target pushed during the frame, and the textures
    // and programs they draw (retained until drawn).
    struct Queue {
        std::vector<Command> commands;
        std::vector<Ref*> retained;
    };

    WorkerPool pool;
    // Per target pushed during the frame (the screen first): its waiting commands, and its bands
    // (kept between frames for their scratch rows). A target pushed on top gets its own queue, so
    // the targets below keep theirs waiting unless the new one shows in them.
    std::vector<Queue> queues;
    std::vector<std::vector<Band>> levels;
    std::size_t depth = 0;
    // True when a waiting command of a level below `below` draws `texture`.
    bool drawsBelow(const Texture2D* texture, std::size_t below) const {
        for (std::size_t i = 0; i < below && i < queues.size(); ++i)
            for (const Ref* r : queues[i].retained)
                if (r == texture) return true;
        return false;
    }
    bool anyWaiting() const {
        for (std::size_t i = 0; i < depth && i < queues.size(); ++i)
            if (!queues[i].commands.empty()) return true;
        return false;
    }
};

// The screen's commands of this frame and of the last one, compared at the end of the frame to
// find the boxes that have to be drawn again.
//
// Every command acts on each pixel by itself (the bands rely on this too): a draw changes only
// pixels inside its box, the other commands (clearing, opening and closing a clipping level,
// stencil states) act on every pixel alike. So a pixel comes out as it did last frame when the
// commands reaching it are the same, in the same order. The two frames' commands are matched
// (equal in every value that decides their pixels, matched ones in the same order); the box of
// each draw left unmatched, in either frame, is drawn again, and an unmatched command of the
// other kinds makes the whole frame new.
struct Renderer::Damage {
    // Everything that decides a command's pixels, as words (compared whole; zero-padded; a draw
    // takes 44 at most).
    struct Signature {
        static constexpr int kWords = 48;
        std::array<uint32_t, kWords> w{};
        int n = 0;
        void put(uint32_t v) { w[std::size_t(n++)] = v; }
        void put(float f) {
            uint32_t v;
            std::memcpy(&v, &f, 4);
            put(v);
        }
        void put(const void* p) {
            const auto v = uint64_t(reinterpret_cast<uintptr_t>(p));
            put(uint32_t(v));
            put(uint32_t(v >> 32));
        }
        void put(const Linear& l) {
            put(l.a);
            put(l.b);
            put(l.c);
        }
        uint64_t hash() const {
            uint64_t h = 0xcbf29ce484222325ull;
            for (int i = 0; i < n; ++i) h = (h ^ w[std::size_t(i)]) * 0x100000001b3ull;
            return h ^ (h >> 29);
        }
    };
    struct Item {
        uint64_t hash = 0;
        std::array<int, 4> box{};  // pixels a draw may touch: x0, y0, x1, y1
        bool global = false;       // acts on every pixel
        Signature sig;
    };

    std::vector<Item> last, now;  // the last frame's screen commands, this frame's
    bool lastValid = false;       // `last` describes the pixels the screen holds
    bool whole = false;           // this frame is drawn whole
    unsigned screenGeneration = 0;
    uint32_t unique = 0;  // for draws that never equal another (fragment programs)
    // Scratch of compare().
    std::vector<std::pair<uint64_t, int>> order;
    std::vector<uint8_t> used;
    std::vector<std::array<int, 4>> boxes;
    int rows = 0;  // the rows the boxes reach (each counted once)
    // Scratch of cover().
    std::vector<int> edges;
    std::vector<std::array<int, 4>> active, open, cont, drawn;
    std::vector<std::array<int, 2>> spans;

    void note(const Recording::Command& c);
    // The boxes to draw again, none overlapping another, into `boxes` (and the rows they reach
    // into `rows`); false when the frame is new as a whole.
    bool compare(int width, int height);
    // Turns the changed boxes in `boxes` (inside the screen) into boxes none overlapping
    // another that cover them closely.
    void cover(int width, int height);
    // How many of this frame's first commands equal the last frame's, place for place: the
    // screen after them is what it was after them last frame (the leading copy starts there).
    std::size_t leading() const {
        std::size_t i = 0;
        while (i < now.size() && i < last.size() && now[i].hash == last[i].hash &&
               now[i].sig.w == last[i].sig.w)
            ++i;
        return i;
    }
};

void Renderer::Damage::note(const Recording::Command& c) {
    using Kind = Recording::Command::Kind;
    Item item;
    Signature& s = item.sig;
    s.put(uint32_t(c.kind));
    switch (c.kind) {
        case Kind::DRAW: {
            const RasterAccess& d = c.draw;
            float lo = c.poly[0].x, hi = c.poly[0].x;
            for (int i = 1; i < c.corners; ++i) {
                lo = std::min(lo, c.poly[i].x);
                hi = std::max(hi, c.poly[i].x);
            }
            // A pixel of margin either way, as for the rows.
            item.box = {int(std::max(-1.0f, std::floor(lo))) - 1, c.rowLo,
                        int(std::min(1e9f, std::ceil(hi))) + 1, c.rowHi};
            if (d.program) {
                // Its uniforms are not seen here: the draw counts as new every frame.
                s.put(0xFFFFFFFFu);
                s.put(++unique);
                break;
            }
            s.put(static_cast<const void*>(d.texels));
            for (int v : {d.texW, d.texH, d.minI, d.maxI, d.minJ, d.maxJ}) s.put(uint32_t(v));
            s.put(uint32_t(d.bilinear) | uint32_t(d.constColor) << 1 | uint32_t(d.blendIsOver) << 2 |
                  uint32_t(d.blendIsCopy) << 3 | uint32_t(d.perPixelScaling) << 4 |
                  uint32_t(d.texture && d.texture->hasAlpha()) << 5 | uint32_t(d.stencil.mode) << 8 |
                  uint32_t(d.stencil.ref) << 16 | uint32_t(d.stencil.value) << 24);
            s.put(d.stencil.alphaThreshold);
            s.put(d.s);
            s.put(d.t);
            s.put(d.color);
            if (!d.constColor) {
                s.put(d.cr);
                s.put(d.cg);
                s.put(d.cb);
                s.put(d.ca);
            }
            s.put(static_cast<const void*>(d.texture));
            s.put(d.texture ? d.texture->getGeneration() : 0u);
            s.put(reinterpret_cast<const void*>(d.blend));
            s.put(uint32_t(c.corners));
            for (int i = 0; i < c.corners; ++i) {
                s.put(c.poly[i].x);
                s.put(c.poly[i].y);
            }
            break;
        }
        case Kind::CLEAR:
            item.global = true;
            s.put(c.color.r);
            s.put(c.color.g);
            s.put(c.color.b);
            s.put(c.color.a);
            break;
        case Kind::OPEN_CLIP:
            item.global = true;
            s.put(c.alphaThreshold);
            s.put(uint32_t(c.inverted));
            break;
        case Kind::CLIP_CONTENT:
        case Kind::STENCIL:
            item.global = true;
            s.put(uint32_t(c.stencil.mode) | uint32_t(c.stencil.ref) << 8 | uint32_t(c.stencil.value) << 16);
            s.put(c.stencil.alphaThreshold);
            break;
        case Kind::CLEAR_STENCIL:
        case Kind::CLOSE_CLIP:
            item.global = true;
            break;
    }
    item.hash = s.hash();
    now.push_back(item);
}

bool Renderer::Damage::compare(int width, int height) {
    boxes.clear();
    order.clear();
    for (std::size_t i = 0; i < last.size(); ++i) order.emplace_back(last[i].hash, int(i));
    std::sort(order.begin(), order.end());
    used.assign(last.size(), 0);
    int previous = -1;  // the last frame's index of the last match
    for (const Item& item : now) {
        int match = -1;
        for (auto it = std::lower_bound(order.begin(), order.end(), std::make_pair(item.hash, previous + 1));
             it != order.end() && it->first == item.hash; ++it) {
            if (!used[std::size_t(it->second)] && last[std::size_t(it->second)].sig.w == item.sig.w) {
                match = it->second;
                break;
            }
        }
        if (match >= 0) {
            used[std::size_t(match)] = 1;
            previous = match;
            continue;
        }
        if (item.global) return false;
        boxes.push_back(item.box);
    }
    for (std::size_t i = 0; i < last.size(); ++i) {
        if (used[i]) continue;
        if (last[i].global) return false;
        boxes.push_back(last[i].box);
    }
    // Clipped to the screen.
    std::size_t n = 0;
    for (auto b : boxes) {
        b = {std::max(b[0], 0), std::max(b[1], 0), std::min(b[2], width), std::min(b[3], height)};
        if (b[0] < b[2] && b[1] < b[3]) boxes[n++] = b;
    }
    boxes.resize(n);
    cover(width, height);
    return true;
}

// Small changes spread over the screen (a burst of particles) redraw little more than their own
// boxes, not the whole rows between them. The rows are cut where a box starts or ends; over each
// slice of rows the columns of the boxes reaching it become spans (spans fewer than kJoin
// columns apart are joined: every draw reaching a box starts again on each of its rows, which
// costs about what a few dozen pixels more of each draw cost); a span equal to one of the slice
// above carries its box on downwards, any other starts a box.
void Renderer::Damage::cover(int width, int height) {
    constexpr int kJoin = 64;
    // More than a few dozen changed draws (a burst of particles) are first widened to a grid of
    // kGrid pixels, so that their boxes share edges and repeat: the slices stay few and cutting
    // them stays cheap, and every draw is started again on far fewer boxes. Cut exactly, two
    // hundred overlapping hearts made some four hundred thin slices, and the frame cost more
    // than drawing the whole screen.
    constexpr std::size_t kMany = 32;
    constexpr int kGrid = 32;
    if (boxes.size() > kMany) {
        for (auto& b : boxes)
            b = {b[0] / kGrid * kGrid, b[1] / kGrid * kGrid,
                 std::min(width, (b[2] + kGrid - 1) / kGrid * kGrid),
                 std::min(height, (b[3] + kGrid - 1) / kGrid * kGrid)};
        std::sort(boxes.begin(), boxes.end());
        boxes.erase(std::unique(boxes.begin(), boxes.end()), boxes.end());
    }
    rows = 0;
    edges.clear();
    for (const auto& b : boxes) {
        edges.push_back(b[1]);
        edges.push_back(b[3]);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a[1] < b[1]; });
    active.clear();
    open.clear();  // the boxes ending on the slice above, by their first column
    drawn.clear();
    std::size_t next = 0;
    for (std::size_t k = 0; k + 1 < edges.size(); ++k) {
        const int y0 = edges[k], y1 = edges[k + 1];
        active.erase(std::remove_if(active.begin(), active.end(), [y0](const auto& b) { return b[3] <= y0; }),
                     active.end());
        while (next < boxes.size() && boxes[next][1] <= y0) active.push_back(boxes[next++]);
        spans.clear();
        for (const auto& b : active) spans.push_back({b[0], b[2]});
        std::sort(spans.begin(), spans.end());
        std::size_t m = 0;
        for (const auto& s : spans) {
            if (m > 0 && s[0] <= spans[m - 1][1] + kJoin)
                spans[m - 1][1] = std::max(spans[m - 1][1], s[1]);
            else
                spans[m++] = s;
        }
        spans.resize(m);
        if (m > 0) rows += y1 - y0;
        // Both lists run from left to right.
        cont.clear();
        std::size_t o = 0;
        for (const auto& s : spans) {
            while (o < open.size() && open[o][0] < s[0]) drawn.push_back(open[o++]);
            if (o < open.size() && open[o][0] == s[0] && open[o][2] == s[1]) {
                cont.push_back({s[0], open[o][1], s[1], y1});
                ++o;
            } else {
                cont.push_back({s[0], y0, s[1], y1});
            }
        }
        while (o < open.size()) drawn.push_back(open[o++]);
        std::swap(open, cont);
    }
    drawn.insert(drawn.end(), open.begin(), open.end());
    std::swap(boxes, drawn);
}

void Renderer::Recording::add(const Command& c, Damage* damage) {
    queues[depth - 1].commands.push_back(c);
    if (depth == 1 && damage) damage->note(c);
}

void Renderer::Recording::replay(Band& b, const Command& c, const Covered* covered) const {
    RenderTarget* t = b.state.target;
    switch (c.kind) {
        case Command::Kind::DRAW: {
            if (b.fused.shade == &c) {
                // Laid over the copy already, but where the draws before it reach.
                RasterAccess d = c.draw;
                for (int i = 0; i < b.fused.n; ++i) {
                    const PixelBox& o = b.fused.around[i];
                    RasterAccess::run(b.scratch, b.pixels, o[0], o[1], o[2], o[3], d, c.poly, c.corners,
                                      covered, &b.occluded);
                }
                return;
            }
            if (c.rowHi <= b.y0 || c.rowLo >= b.y1) return;
            if (b.x0 > 0 || b.x1 < t->getWidth()) {
                // A box of the screen drawn again: draws left or right of it are passed over
                // (with the pixel of margin their boxes take for damage).
                float lo = c.poly[0].x, hi = c.poly[0].x;
                for (int i = 1; i < c.corners; ++i) {
                    lo = std::min(lo, c.poly[i].x);
                    hi = std::max(hi, c.poly[i].x);
                }
                if (std::ceil(hi) + 1 <= float(b.x0) || std::floor(lo) - 1 >= float(b.x1)) return;
            }
            RasterAccess d = c.draw;
            d.stencilBox = b.state.regions.empty() ? nullptr : &b.state.regions.back();
            // A stencil is drawn whole (the stencil is not hidden), and so is a draw showing the
            // target it draws in (it reads its own pixels as it goes).
            if (d.stencil.mode == StencilState::Mode::WRITE || d.program ||
                (d.texture && d.texture == t->getTexture()))
                covered = nullptr;
            Covered own;
            if (!boxEmpty(c.clear)) {
                // Its clear pixels are left out too.
                if (covered) own = *covered;
                own.box[std::size_t(own.n++)] = c.clear;
                covered = &own;
            }
            RasterAccess::run(b.scratch, b.pixels, b.x0, b.y0, b.x1, b.y1, d, c.poly, c.corners, covered,
                              &b.occluded);
            return;
        }
        case Command::Kind::CLEAR:
            if (covered) {
                std::array<int, 2> runs[Covered::kBoxes + 1];
                for (int y = b.y0; y < b.y1; ++y) {
                    const int n = uncoveredRuns(covered, y, b.x0, b.x1, runs);
                    for (int i = 0; i < n; ++i) t->clearBox(c.color, runs[i][0], y, runs[i][1], y + 1);
                }
                return;
            }
            t->clearBox(c.color, b.x0, b.y0, b.x1, b.y1);
            return;
        case Command::Kind::CLEAR_STENCIL:
            for (int y = b.y0; y < b.y1; ++y)
                std::memset(t->stencil() + std::size_t(y) * t->getWidth() + b.x0, 0,
                            std::size_t(b.x1 - b.x0));
            return;
        case Command::Kind::OPEN_CLIP:
            openClip(b.state, c.alphaThreshold, c.inverted, {b.x0, b.y0, b.x1, b.y1}, true);
            return;
        case Command::Kind::CLIP_CONTENT:
            b.state.stencil = c.stencil;
            return;
        case Command::Kind::CLOSE_CLIP:
            closeClip(b.state, true);
            return;
        case Command::Kind::STENCIL:
            b.state.stencil = c.stencil;
            return;
    }
}

void Renderer::Recording::Cover::prepare(const PixelBox& band, const std::vector<Occluder>& occluders,
                                         std::size_t barrier) {
    at.clear();
    after.clear();
    next = 0;
    constexpr int64_t kWorthIt = 1024;  // pixels of the band a box must hide
    auto entry = [this](std::size_t k, const PixelBox& box) {
        at.push_back(k);
        after.emplace_back();
        if (!boxEmpty(box)) {
            after.back().box[0] = box;
            after.back().n = 1;
        }
    };
    for (const Occluder& o : occluders) {
        if (o.at >= barrier) {
            entry(barrier, PixelBox{});
            barrier = SIZE_MAX;
        }
        if (boxEmpty(o.box)) {
            entry(o.at, o.box);
            continue;
        }
        const PixelBox box = boxMeet(o.box, band);
        if (boxArea(box) >= kWorthIt) entry(o.at, box);
    }
    // From the last: each entry's box joins the later ones', up to a barrier.
    Covered later;
    for (std::size_t i = at.size(); i-- > 0;) {
        if (after[i].n == 0) {
            later = Covered();
            continue;
        }
        later.add(after[i].box[0]);
        after[i] = later;
    }
}

// What is known of the stencil is followed through the commands, so that a draw inside a
// clipping level counts where the level's stencil surely passes it: after the stencil is
// cleared every value is 0 until a stencil state is set directly; the levels opened since then
// each return it to where it was when they close (each of their stencil draws changes a value
// from the level's to the one below or back); and inside the first level, when it is not
// inverted, its stencil draws surely set the pixels of their solid boxes to 1.
void Renderer::Recording::findOccluders(const std::vector<Command>& commands) {
    occluders.clear();
    bool known = false;  // every value is 0 but in the levels opened since
    int depth = 0;       // levels opened since
    bool plain = false;  // the first of them is not inverted
    PixelBox ones{};     // in it: pixels surely holding 1
    for (std::size_t k = 0; k < commands.size(); ++k) {
        const Command& c = commands[k];
        switch (c.kind) {
            case Command::Kind::CLEAR:
                occluders.push_back({k, {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30}});
                break;
            case Command::Kind::CLEAR_STENCIL:
                known = true;
                depth = 0;
                break;
            case Command::Kind::STENCIL:
                known = false;
                break;
            case Command::Kind::OPEN_CLIP:
                if (++depth == 1) {
                    plain = !c.inverted;
                    ones = {};
                }
                break;
            case Command::Kind::CLOSE_CLIP:
                if (--depth < 0) known = false;
                break;
            case Command::Kind::CLIP_CONTENT:
                break;
            case Command::Kind::DRAW: {
                const RasterAccess& d = c.draw;
                if (d.texture && d.texture == d.target->getTexture()) {
                    // It reads the pixels the draws before it left.
                    occluders.push_back({k, {}});
                    break;
                }
                const StencilState& st = d.stencil;
                if (st.mode == StencilState::Mode::WRITE) {
                    if (!known) break;
                    const int from = st.ref, to = st.value;
                    if (depth == 1 && plain && from == 0 && to == 1) {
                        if (boxArea(c.solid) > boxArea(ones)) ones = c.solid;
                    } else if (!(depth >= 1 && std::min(from, to) == depth - 1 &&
                                 std::max(from, to) == depth && (depth > 1 || !plain))) {
                        known = false;
                    }
                    break;
                }
                if (boxEmpty(c.solid)) break;
                if (st.mode == StencilState::Mode::OFF) {
                    occluders.push_back({k, c.solid});
                } else if (known && depth == 1 && plain && st.ref == 1) {
                    const PixelBox box = boxMeet(c.solid, ones);
                    if (!boxEmpty(box)) occluders.push_back({k, box});
                }
                break;
            }
        }
    }
}

// The screen's pixels after the frame's first `cut` commands, kept while those commands stay the
// same from frame to frame and a draw after them keeps changing (a shade fading over a still
// screen): a box drawn again starts from the copy and replays only the commands after the cut.
//
// The cut lies outside every clipping level and before any stencil state set directly, so the
// stencil there is clear and the band's clipping state is the empty one: the copy holds colour
// only. The copy is filled by the bands that drew without it: each copies its own box at the cut
// (the bands' boxes never overlap), and once they are all done the rows learn, in band order,
// which columns they now hold; while the bands draw, those columns are only read.
struct Renderer::LeadingCopy {
    using Band = Recording::Band;
    std::size_t cut = 0;
    int width = 0, height = 0;
    // width × height, bottom row first like the screen; in huge pages where the system has them
    // (a new copy is filled within one frame: thousands of small page faults cost milliseconds)
    struct Free {
        void operator()(uint32_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint32_t[], Free> pixels;
    static uint32_t* allocate(std::size_t count) {
        constexpr std::size_t kHuge = std::size_t(2) << 20;
        const std::size_t bytes = (count * 4 + kHuge - 1) / kHuge * kHuge;
        void* p = std::aligned_alloc(kHuge, bytes);
#if defined(MADV_HUGEPAGE)
        if (p) madvise(p, bytes, MADV_HUGEPAGE);
#endif
        return static_cast<uint32_t*>(p);
    }
    // Per row the runs of columns [x0, x1) the copy holds, from left to right, apart from each
    // other (touching ones are joined); unused ones empty at the end. A few per row: the boxes
    // drawn again side by side on the same rows (separate changes) each keep theirs.
    static constexpr int kRuns = 4;
    using Runs = std::array<std::array<int, 2>, kRuns>;
    std::vector<Runs> columns;
    unsigned lastUsed = 0;  // the last frame that drew with it

    LeadingCopy(std::size_t cutAt, int w, int h)
        : cut(cutAt),
          width(w),
          height(h),
          pixels(allocate(std::size_t(w) * std::size_t(h))),
          columns(std::size_t(h)) {}
    std::size_t bytes() const {
        return std::size_t(width) * std::size_t(height) * 4 + columns.size() * sizeof(Runs);
    }
    // Used again from another cut: it holds nothing yet.
    void start(std::size_t cutAt) {
        cut = cutAt;
        std::fill(columns.begin(), columns.end(), Runs{});
        lastUsed = 0;
    }

    bool holds(const Band& b) const {
        for (int y = b.y0; y < b.y1; ++y) {
            const Runs& runs = columns[std::size_t(y)];
            bool inside = false;
            for (const auto& r : runs) inside |= r[0] < r[1] && r[0] <= b.x0 && b.x1 <= r[1];
            if (!inside) return false;
        }
        return true;
    }
    // The band's box as it was at the cut.
    void restore(Band& b) const {
        RenderTarget* t = b.state.target;
        const std::size_t n = std::size_t(b.x1 - b.x0);
        for (int y = b.y0; y < b.y1; ++y) {
            const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(b.x0);
            std::memcpy(t->pixels() + at, pixels.get() + at, n * 4);
            std::memset(t->stencil() + at, 0, n);
        }
        RenderTarget* keepTarget = t;
        b.state = TargetState();
        b.state.target = keepTarget;
    }
    // Called at the cut by a band that drew from the start: its box is copied and the band
    // remembers it for note() (unless a stencil value was left there after all, which the copy
    // cannot hold).
    void keep(Band& b) {
        const RenderTarget* t = b.state.target;
        if (b.state.clipDepth != 0) return;
        const std::size_t n = std::size_t(b.x1 - b.x0);
        for (int y = b.y0; y < b.y1; ++y) {
            const uint8_t* st = t->stencil() + std::size_t(y) * std::size_t(width) + std::size_t(b.x0);
            uint8_t any = 0;
            for (std::size_t i = 0; i < n; ++i) any |= st[i];
            if (any) return;
        }
        for (int y = b.y0; y < b.y1; ++y) {
            const std::size_t at = std::size_t(y) * std::size_t(width) + std::size_t(b.x0);
            std::memcpy(pixels.get() + at, t->pixels() + at, n * 4);
        }
        b.kept = true;
    }
    // After the bands: the boxes they kept join their rows' runs.
    void note(const Band& b) {
        for (int y = b.y0; y < b.y1; ++y) add(columns[std::size_t(y)], b.x0, b.x1);
    }
    // [x0, x1) joins the runs it touches. A row with no run to spare forgets its narrowest run
    // (maybe the new one): what a row says it holds it always holds.
    static void add(Runs& runs, int x0, int x1) {
        std::array<std::array<int, 2>, kRuns + 1> all;
        int n = 0;
        bool placed = false;
        for (const auto& r : runs) {
            if (r[0] >= r[1]) break;
            if (r[1] < x0) {
                all[std::size_t(n++)] = r;
            } else if (x1 < r[0]) {
                if (!placed) all[std::size_t(n++)] = {x0, x1};
                placed = true;
                all[std::size_t(n++)] = r;
            } else {
                x0 = std::min(x0, r[0]);
                x1 = std::max(x1, r[1]);
            }
        }
        if (!placed) all[std::size_t(n++)] = {x0, x1};
        if (n > kRuns) {
            int narrowest = 0;
            for (int i = 1; i < n; ++i)
                if (all[std::size_t(i)][1] - all[std::size_t(i)][0] <
                    all[std::size_t(narrowest)][1] - all[std::size_t(narrowest)][0])
                    narrowest = i;
            for (int i = narrowest; i + 1 < n; ++i) all[std::size_t(i)] = all[std::size_t(i + 1)];
            --n;
        }
        runs = Runs{};
        for (int i = 0; i < n; ++i) runs[std::size_t(i)] = all[std::size_t(i)];
    }
};

void Renderer::Recording::restoreUncovered(const LeadingCopy& copy, Band& b,
                                           const std::vector<Command>& commands) {
    const Covered* covered = b.cover.before(copy.cut - 1);
    Band::Fused& fused = b.fused;
    fused.shade = nullptr;
    fused.n = 0;
    // The shade: a translucent colour drawn plainly over all of the box, after draws (a few)
    // that touch only boxes of their own.
    const PixelBox box{b.x0, b.y0, b.x1, b.y1};
    for (std::size_t k = copy.cut; k < commands.size() && !fused.shade; ++k) {
        const Command& c = commands[k];
        if (c.kind != Command::Kind::DRAW) break;
        const RasterAccess& d = c.draw;
        // (and none that writes the stencil or reads the screen it draws on)
        if (d.stencil.mode == StencilState::Mode::WRITE || d.program ||
            (d.texture && d.texture == b.state.target->getTexture()))
            break;
        if (!d.texels && d.constColor && d.stencil.mode == StencilState::Mode::OFF && c.corners == 4 &&
            d.s.b == 0.0f && d.t.a == 0.0f && boxHolds(rectanglePixels(c.poly), box)) {
            fused.shade = &c;
            break;
        }
        // (with the pixel of margin the damage boxes take)
        float lo = c.poly[0].x, hi = lo;
        for (int i = 1; i < c.corners; ++i) {
            lo = std::min(lo, c.poly[i].x);
            hi = std::max(hi, c.poly[i].x);
        }
        PixelBox touched = boxMeet(box, {int(std::max(-1e9f, std::floor(lo))) - 1, c.rowLo,
                                         int(std::min(1e9f, std::ceil(hi))) + 1, c.rowHi});
        if (boxEmpty(touched)) continue;
        // Kept apart: a pixel in two boxes would be shaded twice.
        for (int i = 0; i < fused.n;) {
            const PixelBox& o = fused.around[i];
            if (boxEmpty(boxMeet(o, touched))) {
                ++i;
                continue;
            }
            touched = {std::min(o[0], touched[0]), std::min(o[1], touched[1]), std::max(o[2], touched[2]),
                       std::max(o[3], touched[3])};
            fused.around[i] = fused.around[--fused.n];
            i = 0;
        }
        if (fused.n == Band::Fused::kAround) break;
        fused.around[fused.n++] = touched;
    }
    if (!fused.shade) fused.n = 0;
    if (!covered && !fused.shade) {
        copy.restore(b);
        return;
    }
    RenderTarget* t = b.state.target;
    std::vector<uint32_t>& colour = b.scratch.out;
    if (fused.shade) colour.assign(std::size_t(b.x1 - b.x0), fused.shade->draw.color);
    std::array<int, 2> runs[Covered::kBoxes + 1];
    for (int y = b.y0; y < b.y1; ++y) {
        const std::size_t row = std::size_t(y) * std::size_t(copy.width);
        const int n = uncoveredRuns(covered, y, b.x0, b.x1, runs);
        b.occluded += std::size_t(b.x1 - b.x0);
        for (int i = 0; i < n; ++i) {
            b.occluded -= std::size_t(runs[i][1] - runs[i][0]);
            uint32_t* dst = t->pixels() + row;
            std::memcpy(dst + runs[i][0], copy.pixels.get() + row + runs[i][0],
                        std::size_t(runs[i][1] - runs[i][0]) * 4);
            if (!fused.shade) continue;
            // Shaded at once but where a draw before the shade reaches (the shade is drawn
            // there when it is replayed).
            for (int x = runs[i][0]; x < runs[i][1];) {
                int end = runs[i][1], skip = -1;
                for (int k = 0; k < fused.n; ++k) {
                    const PixelBox& o = fused.around[k];
                    if (y < o[1] || y >= o[3] || o[2] <= x || o[0] >= end) continue;
                    if (o[0] <= x) {
                        skip = std::max(skip, o[2]);
                    } else {
                        end = o[0];
                    }
                }
                if (skip > x) {
                    x = std::min(skip, runs[i][1]);
                    continue;
                }
                fused.shade->draw.blend(dst + x, colour.data(), nullptr, end - x);
                b.pixels += std::size_t(end - x);
                x = end;
            }
        }
        std::memset(t->stencil() + row + b.x0, 0, std::size_t(b.x1 - b.x0));
    }
    b.state = TargetState();
    b.state.target = t;
}

namespace {
int gDefaultThreads = 0;  // 0: not set, the cores at most 8
// Twice as many bands as threads, so a busy band does not leave the others waiting, and no band
// larger than a core's cache holds (a frame drawn in one piece streams every draw through memory).
int bandsPerTarget(int threads, int64_t area) {
    constexpr int64_t kBandPixels = 64 * 1024;
    const int64_t byThreads = threads > 1 ? 2 * threads : 1;
    return int(std::clamp<int64_t>((area + kBandPixels - 1) / kBandPixels, byThreads, 4096));
}
// The renderer whose frame is being recorded: drawing into any other target (a render texture
// through the shared renderer) first lets it draw what it recorded, as that may show the target.
Renderer* gRecordingFrame = nullptr;
}  // namespace

bool Renderer::setWideKernels(bool on) {
#if SPLASH_AVX2
    gWideKernels.store(on && kHasAvx2, std::memory_order_relaxed);
    return on && kHasAvx2;
#else
    (void)on;
    return false;
#endif
}

void Renderer::setDefaultThreadCount(int threads) { gDefaultThreads = std::clamp(threads, 1, 64); }

int Renderer::getDefaultThreadCount() {
    return gDefaultThreads > 0 ? gDefaultThreads : std::min(8, WorkerPool::hardwareThreads());
}

void Renderer::setThreadCount(int threads) { _threads = std::clamp(threads, 1, 64); }

Renderer::Renderer() : _threads(getDefaultThreadCount()), _scratch(std::make_unique<Scratch>()) {}

Renderer::~Renderer() {
    flush();
    _scaled.clear();
    _leadingCopy.reset();
    _leadingSpare.reset();
    if (gRecordingFrame == this) gRecordingFrame = nullptr;
    for (auto& s : _stack)
        if (s.target) s.target->release();
    if (_screen) _screen->release();
}

uint32_t Renderer::modulateColor(const Color3B& c, uint8_t opacity) {
    auto m = [opacity](uint8_t v) { return uint32_t((unsigned(v) * opacity + 127) / 255); };
    return m(c.r) | m(c.g) << 8 | m(c.b) << 16 | uint32_t(opacity) << 24;
}

bool Renderer::recording() const {
    return _rec && _inFrame && _rec->depth > 0 && _rec->depth == _stack.size() - _frameDepth;
}

void Renderer::openBands(RenderTarget* target) {
    Recording& rec = *_rec;
    if (rec.depth == rec.levels.size()) rec.levels.emplace_back();
    if (rec.queues.size() < rec.levels.size()) rec.queues.resize(rec.levels.size());
    std::vector<Recording::Band>& bands = rec.levels[rec.depth++];
    const int h = target->getHeight(),
              count = std::min(h, bandsPerTarget(_threads, int64_t(h) * target->getWidth()));
    bands.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Recording::Band& b = bands[std::size_t(i)];
        b.x0 = 0;
        b.x1 = target->getWidth();
        b.y0 = int(int64_t(h) * i / count);
        b.y1 = int(int64_t(h) * (i + 1) / count);
        b.state = TargetState();
        b.state.target = target;
    }
}

bool Renderer::beginFrame(const Size& framePixels) {
    flush();
    if (!_damage) _damage = std::make_unique<Damage>();
    Damage& damage = *_damage;
    if (_inFrame) damage.lastValid = false;  // the last frame never ended
    int w = std::max(1, int(std::lround(framePixels.width)));
    int h = std::max(1, int(std::lround(framePixels.height)));
    if (!_screen || _screen->getWidth() != w || _screen->getHeight() != h) {
        RenderTarget* screen = RenderTarget::create(w, h);
        if (!screen) return false;
        screen->retain();
        if (_screen) _screen->release();
        _screen = screen;
        damage.lastValid = false;
    }
    // Drawn whole unless the screen still holds the last frame, untouched since.
    damage.whole =
        _fullRedraw || !damage.lastValid || damage.screenGeneration != _screen->getTexture()->getGeneration();
    damage.now.clear();
    damage.lastValid = false;  // until this frame ends
    _redrawnRows = 0;
    _redrawnPixels = 0;
    _restoredPixels = 0;
    resetStats();
    // Scaled pictures not drawn in the last frame are let go, and so is a leading copy.
    ++_frameNumber;
    if (_leadingCopy && _leadingCopy->lastUsed + 1 < _frameNumber) dropLeadingCopy();
    if (_leadingSpare && (_leadingSpare->width != w || _leadingSpare->height != h)) _leadingSpare.reset();
    _scaled.erase(std::remove_if(_scaled.begin(), _scaled.end(),
                                 [this](const std::unique_ptr<ScaledPicture>& p) {
                                     return p->lastFrame + 1 < _frameNumber;
                                 }),
                  _scaled.end());
    _frameDepth = _stack.size();
    // The screen's draws are always recorded: they are compared with the last frame's before
    // any is drawn (on one thread the bands run on the calling thread, one after the other).
    if (!_rec || _rec->pool.getThreadCount() != _threads) _rec = std::make_unique<Recording>(_threads);
    _rec->depth = 0;
    _inFrame = true;
    pushTarget(_screen);
    gRecordingFrame = this;
    Recording::Command c;
    c.kind = Recording::Command::Kind::CLEAR;
    c.color = _clearColor;
    _rec->add(c, _damage.get());
    c.kind = Recording::Command::Kind::CLEAR_STENCIL;
    _rec->add(c, _damage.get());
    return true;
}

void Renderer::endFrame() {
    while (_stack.size() > _frameDepth) popTarget();
    if (_inFrame && _damage) {
        Damage& damage = *_damage;
        if (damage.whole) {
            _redrawnRows = _screen->getHeight();
            _redrawnPixels = int64_t(_screen->getWidth()) * _screen->getHeight();
        }
        std::swap(damage.last, damage.now);
        damage.now.clear();
        damage.lastValid = true;
        damage.screenGeneration = _screen->getTexture()->getGeneration();
    }
    _inFrame = false;
    if (gRecordingFrame == this) gRecordingFrame = nullptr;
}

void Renderer::flush() {
    if (!_rec) return;
    // From the bottom: a target pushed later may show one below as it was then.
    for (std::size_t level = 0; level < _rec->depth && level < _rec->queues.size(); ++level)
        flushLevel(level);
}

void Renderer::flushLevel(std::size_t level) {
    Recording& rec = *_rec;
    Recording::Queue& queue = rec.queues[level];
    if (queue.commands.empty()) return;
    std::vector<Recording::Band>& bands = rec.levels[level];
    bool draw = true;
    LeadingCopy* copy = nullptr;
    if (_inFrame && level == 0 && _damage) {
        Damage& damage = *_damage;
        if (!_closingScreen || damage.whole) {
            // Drawn before the frame is complete (the screen may be read now, or shown in
            // another target): the frame is drawn whole, in the bands it started with.
            damage.whole = true;
        } else if (!damage.compare(_screen->getWidth(), _screen->getHeight())) {
            damage.whole = true;
        } else {
            // Only the boxes that changed, cut into bands of rows of about equal area.
            int64_t area = 0;
            for (const auto& b : damage.boxes) area += int64_t(b[2] - b[0]) * (b[3] - b[1]);
            _redrawnRows = damage.rows;
            _redrawnPixels = area;
            draw = area > 0;
            const int pieces = bandsPerTarget(_threads, area);
            const int64_t share = std::max<int64_t>(1, (area + pieces - 1) / pieces);
            std::size_t n = 0;
            for (const auto& box : damage.boxes) {
                const int per = int(std::max<int64_t>(1, share / (box[2] - box[0])));
                for (int y = box[1]; y < box[3]; y += per) {
                    if (n == bands.size()) bands.emplace_back();
                    Recording::Band& b = bands[n++];
                    b.x0 = box[0];
                    b.x1 = box[2];
                    b.y0 = y;
                    b.y1 = std::min(box[3], y + per);
                    b.state = TargetState();
                    b.state.target = _screen;
                }
            }
            bands.resize(std::max<std::size_t>(n, 1));
            copy = leadingCopyFor(area);
        }
        if (damage.whole) {
            // Not compared with the last frame: what the copy holds cannot be told apart.
            dropLeadingCopy();
            _lastLeading = SIZE_MAX;
        }
    }
    if (draw) {
        if (_occlusionOn)
            rec.findOccluders(queue.commands);
        else
            rec.occluders.clear();
        rec.pool.run(int(bands.size()), [&rec, &bands, &queue, copy](int i) {
            Recording::Band& b = bands[std::size_t(i)];
            b.pixels = 0;
            b.restored = 0;
            b.kept = false;
            b.occluded = 0;
            b.fused.shade = nullptr;
            std::size_t from = 0;
            const bool restoring = copy && copy->holds(b);
            // A band that keeps its box in the copy at the cut draws the leading commands whole.
            b.cover.prepare({b.x0, b.y0, b.x1, b.y1}, rec.occluders,
                            copy && !restoring ? copy->cut : SIZE_MAX);
            if (restoring) {
                Recording::restoreUncovered(*copy, b, queue.commands);
                b.restored = std::size_t(b.x1 - b.x0) * std::size_t(b.y1 - b.y0);
                from = copy->cut;
            }
            for (std::size_t k = from; k < queue.commands.size(); ++k) {
                if (copy && from == 0 && k == copy->cut) copy->keep(b);
                rec.replay(b, queue.commands[k], b.cover.before(k));
            }
        });
        for (const auto& b : bands) {
            _stats.pixels += b.pixels;
            _stats.occluded += b.occluded;
            _restoredPixels += int64_t(b.restored);
            if (copy && b.kept) copy->note(b);
        }
    }
    queue.commands.clear();
    for (Ref* r : queue.retained) r->release();
    queue.retained.clear();
    if (draw) bands.front().state.target->getTexture()->touch();
}

Renderer::LeadingCopy* Renderer::leadingCopyFor(int64_t area) {
    Damage& damage = *_damage;
    const std::vector<Recording::Command>& commands = _rec->queues[0].commands;
    const int W = _screen->getWidth(), H = _screen->getHeight();
    const std::size_t lead = damage.leading(), lastLead = _lastLeading;
    _lastLeading = lead;
    // A copy whose commands changed (or of another size) is let go.
    if (_leadingCopy && (_leadingCopy->cut > lead || _leadingCopy->width != W || _leadingCopy->height != H))
        dropLeadingCopy();
    if (!_leadingCopyOn || area == 0 || commands.size() != damage.now.size()) return nullptr;
    if (!_leadingCopy) {
        // Started when two frames running first differ at the same command and much of the
        // screen is drawn again (a full-screen draw changing over a still screen).
        if (lead != lastLead || area * 4 < int64_t(W) * H) return nullptr;
        // The cut: the last place among the unchanged commands outside every clipping level and
        // before a stencil state set directly (where the stencil is clear).
        std::size_t cut = 0;
        int depth = 0;
        std::size_t i = 0;
        for (; i < lead; ++i) {
            if (depth == 0) cut = i;
            const auto kind = commands[i].kind;
            if (kind == Recording::Command::Kind::STENCIL) break;
            if (kind == Recording::Command::Kind::OPEN_CLIP) ++depth;
            if (kind == Recording::Command::Kind::CLOSE_CLIP) --depth;
        }
        if (i == lead && depth == 0) cut = lead;
        // Worth it only with draws before the cut (the frame's two clears come first).
        bool drawsBefore = false;
        for (std::size_t k = 0; k < cut && !drawsBefore; ++k)
            drawsBefore = commands[k].kind == Recording::Command::Kind::DRAW;
        if (!drawsBefore || cut >= commands.size()) return nullptr;
        if (_leadingSpare && _leadingSpare->width == W && _leadingSpare->height == H) {
            _leadingCopy = std::move(_leadingSpare);
            _leadingCopy->start(cut);
        } else {
            _leadingSpare.reset();
            _leadingCopy = std::make_unique<LeadingCopy>(cut, W, H);
            if (!_leadingCopy->pixels) {
                _leadingCopy.reset();
                return nullptr;
            }
        }
    }
    _leadingCopy->lastUsed = _frameNumber;
    return _leadingCopy.get();
}

std::size_t Renderer::getLeadingCopyBytes() const { return _leadingCopy ? _leadingCopy->bytes() : 0; }
std::size_t Renderer::getLeadingSpareBytes() const { return _leadingSpare ? _leadingSpare->bytes() : 0; }

void Renderer::dropLeadingCopy() {
    if (!_leadingCopy) return;
    if (_leadingCopy->pixels && _screen && _leadingCopy->width == _screen->getWidth() &&
        _leadingCopy->height == _screen->getHeight())
        _leadingSpare = std::move(_leadingCopy);
    _leadingCopy.reset();
}

Image* Renderer::captureFrame() {
    flush();
    return _screen ? _screen->newImage() : nullptr;
}

Renderer::TargetState* Renderer::top() { return _stack.empty() ? nullptr : &_stack.back(); }
const Renderer::TargetState* Renderer::top() const { return _stack.empty() ? nullptr : &_stack.back(); }

void Renderer::pushTarget(RenderTarget* target) {
    if (!target) return;
    // The waiting draws are drawn first when they show the target about to change (or draw
    // into it themselves, as a target open below).
    if (_rec && _inFrame && _rec->anyWaiting()) {
        bool open = false;
        for (std::size_t i = _frameDepth; i < _stack.size(); ++i) open = open || _stack[i].target == target;
        if (open || _rec->drawsBelow(target->getTexture(), _rec->depth)) flush();
    }
    if (gRecordingFrame && gRecordingFrame != this) gRecordingFrame->flush();
    target->retain();
    TargetState s;
    s.target = target;
    _stack.push_back(std::move(s));
    if (_rec && _inFrame) openBands(target);
}

void Renderer::popTarget() {
    if (_stack.empty()) return;
    // Unbalanced clipping levels are closed so the stencil is left clean.
    while (_stack.back().clipDepth > 0) endClip();
    // Popping the screen ends its frame: the one flush that may draw only the boxes that changed.
    _closingScreen = _inFrame && _stack.size() == _frameDepth + 1 && _stack.back().target == _screen;
    if (_rec && _inFrame && _rec->depth > 0 && _stack.size() > _frameDepth)
        flushLevel(_rec->depth - 1);  // the targets below keep theirs waiting
    else
        flush();
    _closingScreen = false;
    if (_rec && _inFrame && _rec->depth > 0 && _stack.size() > _frameDepth) --_rec->depth;
    TargetState& s = _stack.back();
    RenderTarget* t = s.target;
    t->getTexture()->touch();
    _stack.pop_back();
    t->release();
}

void Renderer::settleSource(const Texture2D* texture) {
    if (!texture || !recording()) return;
    for (std::size_t level = 0; level + 1 < _rec->depth; ++level) {
        if (_stack[_frameDepth + level].target->getTexture() != texture) continue;
        for (std::size_t below = 0; below <= level; ++below) flushLevel(below);
        return;
    }
}

RenderTarget* Renderer::getTarget() const { return _stack.empty() ? nullptr : _stack.back().target; }

void Renderer::clear(const Color4F& color) {
    TargetState* s = top();
    if (!s) return;
    if (recording()) {
        Recording::Command c;
        c.kind = Recording::Command::Kind::CLEAR;
        c.color = color;
        _rec->add(c, _damage.get());
        return;
    }
    s->target->clear(color);
}

int Renderer::getClipDepth() const { return _stack.empty() ? 0 : _stack.back().clipDepth; }

const StencilState& Renderer::getStencilState() const {
    static const StencilState off;
    return _stack.empty() ? off : _stack.back().stencil;
}

void Renderer::setStencilState(const StencilState& state) {
    TargetState* s = top();
    if (!s) return;
    s->stencil = state;
    if (recording()) {
        Recording::Command c;
        c.kind = Recording::Command::Kind::STENCIL;
        c.stencil = state;
        _rec->add(c, _damage.get());
    }
}

namespace {
// Stencil values `from` become `to` inside the box.
void replaceStencil(RenderTarget* t, const std::array<int, 4>& box, uint8_t from, uint8_t to) {
    const int W = t->getWidth();
    for (int y = box[1]; y < box[3]; ++y) {
        uint8_t* __restrict p = t->stencil() + std::size_t(y) * W;
        int x = box[0];
#if SPLASH_SSE2
        const __m128i f = _mm_set1_epi8(char(from)), v = _mm_set1_epi8(char(to));
        for (; x + 16 <= box[2]; x += 16) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
            __m128i m = _mm_cmpeq_epi8(s, f);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(p + x),
                             _mm_or_si128(_mm_and_si128(m, v), _mm_andnot_si128(m, s)));
        }
#endif
        for (; x < box[2]; ++x) p[x] = p[x] == from ? to : p[x];
    }
}
}  // namespace

void Renderer::openClip(TargetState& s, float alphaThreshold, bool inverted, const std::array<int, 4>& whole,
                        bool pixels) {
    int level = s.clipDepth + 1;
    s.saved.push_back(s.stencil);
    s.inverted.push_back(inverted ? 1 : 0);
    s.clipDepth = level;
    StencilState w;
    w.mode = StencilState::Mode::WRITE;
    w.alphaThreshold = alphaThreshold;
    if (inverted) {
        // Everything inside the enclosing clip starts visible; the stencil shape is taken away.
        const std::array<int, 4> box = level > 1 ? s.regions.back() : whole;
        if (pixels) replaceStencil(s.target, box, uint8_t(level - 1), uint8_t(level));
        s.regions.push_back(box);
        w.ref = uint8_t(level);
        w.value = uint8_t(level - 1);
    } else {
        w.ref = uint8_t(level - 1);
        w.value = uint8_t(level);
        s.regions.push_back({whole[2], whole[3], 0, 0});  // grows as the stencil is drawn
    }
    s.stencil = w;
}

void Renderer::closeClip(TargetState& s, bool pixels) {
    int level = s.clipDepth;
    if (pixels) replaceStencil(s.target, s.regions.back(), uint8_t(level), uint8_t(level - 1));
    s.regions.pop_back();
    s.stencil = s.saved.back();
    s.saved.pop_back();
    s.inverted.pop_back();
    s.clipDepth = level - 1;
}

bool Renderer::beginClipStencil(float alphaThreshold, bool inverted) {
    TargetState* s = top();
    if (!s) return false;
    if (s->clipDepth >= 255) {
        log("Renderer: clipping nested more than 255 levels deep; drawing unclipped");
        return false;
    }
    const bool rec = recording();
    openClip(*s, alphaThreshold, inverted, {0, 0, s->target->getWidth(), s->target->getHeight()}, !rec);
    if (rec) {
        Recording::Command c;
        c.kind = Recording::Command::Kind::OPEN_CLIP;
        c.alphaThreshold = alphaThreshold;
        c.inverted = inverted;
        _rec->add(c, _damage.get());
    }
    return true;
}

void Renderer::beginClipContent() {
    TargetState* s = top();
    if (!s || s->clipDepth == 0) return;
    StencilState t;
    t.mode = StencilState::Mode::TEST_EQUAL;
    t.ref = uint8_t(s->clipDepth);
    s->stencil = t;
    if (recording()) {
        Recording::Command c;
        c.kind = Recording::Command::Kind::CLIP_CONTENT;
        c.stencil = t;
        _rec->add(c, _damage.get());
    }
}

void Renderer::endClip() {
    TargetState* s = top();
    if (!s || s->clipDepth == 0) return;
    const bool rec = recording();
    closeClip(*s, !rec);
    if (rec) {
        Recording::Command c;
        c.kind = Recording::Command::Kind::CLOSE_CLIP;
        _rec->add(c, _damage.get());
    }
}

void Renderer::submit(RasterAccess& d, const Vec2* poly, int corners) {
    d.perPixelScaling = _perPixelScaling;
    if (!recording()) {
        RasterAccess::run(*_scratch, _stats.pixels, 0, 0, INT_MAX, INT_MAX, d, poly, corners);
        return;
    }
    Recording::Command c;
    c.kind = Recording::Command::Kind::DRAW;
    c.draw = d;
    c.corners = corners;
    if (_occlusionOn) drawBoxes(d, poly, corners, _frameNumber, c.solid, c.clear);
    float lo = poly[0].y, hi = poly[0].y;
    for (int i = 0; i < corners; ++i) {
        c.poly[i] = poly[i];
        lo = std::min(lo, poly[i].y);
        hi = std::max(hi, poly[i].y);
    }
    // One row of margin either way: only bands wholly outside are skipped.
    c.rowLo = int(std::floor(lo)) - 1;
    c.rowHi = int(std::ceil(hi)) + 1;
    auto keep = [this](const Ref* r) {
        if (!r) return;
        Ref* m = const_cast<Ref*>(r);
        m->retain();
        _rec->queues[_rec->depth - 1].retained.push_back(m);
    };
    keep(d.texture);
    keep(d.program);
    _rec->add(c, _damage.get());
    // A program's uniforms may change before the frame ends: its draw goes now.
    if (d.program) flushLevel(_rec->depth - 1);
}

namespace {

bool setupCommon(RasterAccess& d, const DrawParams& p, RenderTarget* target, const StencilState& stencil) {
    d.target = target;
    d.stencil = stencil;
    d.program = p.program;
    d.texture = p.texture;
    d.color = p.color;
    if (p.texture && p.texture->getTexels()) {
        d.texels = p.texture->getTexels();
        d.texW = p.texture->getPixelsWide();
        d.texH = p.texture->getPixelsHigh();
        d.bilinear = p.filter == DrawParams::Filter::BILINEAR ||
                     (p.filter == DrawParams::Filter::TEXTURE && p.texture->isAntialias());
    } else if (p.texture) {
        return false;  // an empty texture draws nothing
    }
    d.blend = kBlendTable.fn[int(p.blend.src)][int(p.blend.dst)];
    d.blendIsOver = p.blend == BlendFunc::ALPHA_PREMULTIPLIED;
    d.blendIsCopy = p.blend == BlendFunc::DISABLE;
    // A fully transparent colour changes nothing under blends that keep the target for a zero source.
    if (!d.program && stencil.mode != StencilState::Mode::WRITE && p.color == 0 && zeroSourceIsNoop(p.blend))
        return false;
    return true;
}

}  // namespace

void Renderer::drawQuad(const DrawParams& params, const Rect& sourceRect, const AffineTransform& m) {
    TargetState* s = top();
    if (!s || sourceRect.size.width <= 0 || sourceRect.size.height <= 0) return;
    float det = m.a * m.d - m.b * m.c;
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return;
    RasterAccess d;
    settleSource(params.texture);
    if (!setupCommon(d, params, s->target, s->stencil)) return;
    if (!s->regions.empty()) d.stencilBox = &s->regions.back();
    ++_stats.draws;

    AffineTransform inv = m.inverse();
    // source x = inv.a * X + inv.c * Y + inv.tx; source y = inv.b * X + inv.d * Y + inv.ty.
    d.s = {inv.a, inv.c, inv.tx};
    d.t = {inv.b, inv.d, inv.ty};
    Rect rect = sourceRect;
    if (d.texels) {
        // Only the part of the rectangle that lies on the texture is drawn.
        float rx0 = std::max(0.0f, rect.getMinX()), ry0 = std::max(0.0f, rect.getMinY());
        float rx1 = std::min(float(d.texW), rect.getMaxX()), ry1 = std::min(float(d.texH), rect.getMaxY());
        if (!(rx0 < rx1) || !(ry0 < ry1)) return;
        rect = Rect(rx0, ry0, rx1 - rx0, ry1 - ry0);
        d.minI = int(std::floor(rx0));
        d.maxI = std::max(d.minI, int(std::ceil(rx1)) - 1);
        d.minJ = int(std::floor(ry0));
        d.maxJ = std::max(d.minJ, int(std::ceil(ry1)) - 1);
    }
    Vec2 poly[4] = {
        m.apply(Vec2(rect.getMinX(), rect.getMinY())), m.apply(Vec2(rect.getMaxX(), rect.getMinY())),
        m.apply(Vec2(rect.getMaxX(), rect.getMaxY())), m.apply(Vec2(rect.getMinX(), rect.getMaxY()))};
    for (const Vec2& v : poly)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    // A large scaled picture drawn plainly (a background): sampled once while it stays.
    if (_scaledCacheOn && d.texels && d.bilinear && !d.program && d.color == 0xFFFFFFFFu &&
        s->stencil.mode != StencilState::Mode::WRITE && m.b == 0 && m.c == 0 &&
        !(std::fabs(m.a) == 1.0f && std::fabs(m.d) == 1.0f)) {
        const RenderTarget* t = s->target;
        const double area = std::fabs(double(m.a) * rect.size.width * double(m.d) * rect.size.height);
        if (area * 2 >= double(t->getWidth()) * double(t->getHeight()))
            d.scaled = scaledPictureFor(params.texture, rect, m, s->target);
    }
    submit(d, poly, 4);
}

std::size_t Renderer::getScaledPictureCount() const {
    std::size_t n = 0;
    for (const auto& p : _scaled) n += p->pixels && p->lastFrame == _frameNumber;
    return n;
}

Renderer::ScaledPicture* Renderer::scaledPictureFor(const Texture2D* texture, const Rect& rect,
                                                    const AffineTransform& m, RenderTarget* target) {
    const int W = target->getWidth(), H = target->getHeight();
    const float key[8] = {
        rect.getMinX(), rect.getMinY(), rect.size.width, rect.size.height, m.a, m.d, m.tx, m.ty};
    ScaledPicture* found = nullptr;
    for (auto& p : _scaled) {
        if (p->texture == texture && p->generation == texture->getGeneration() && p->width == W &&
            p->height == H && std::memcmp(p->key, key, sizeof key) == 0) {
            found = p.get();
            break;
        }
    }
    if (!found) {
        // Seen once: remembered, sampled as usual. A few at most; the longest unused goes first,
        // but never one this frame drew (its recorded draws may still be waiting for the bands).
        constexpr std::size_t kMaxPictures = 3;
        if (_scaled.size() >= kMaxPictures) {
            auto oldest = std::min_element(_scaled.begin(), _scaled.end(), [](const auto& a, const auto& b) {
                return a->lastFrame < b->lastFrame;
            });
            if ((*oldest)->lastFrame == _frameNumber) return nullptr;
            _scaled.erase(oldest);
        }
        auto p = std::make_unique<ScaledPicture>();
        const_cast<Texture2D*>(texture)->retain();
        p->texture = texture;
        p->generation = texture->getGeneration();
        p->width = W;
        p->height = H;
        std::memcpy(p->key, key, sizeof key);
        p->lastFrame = _frameNumber;
        _scaled.push_back(std::move(p));
        return nullptr;
    }
    // Drawn in an earlier frame too: from now on sampled once.
    if (!found->pixels && found->lastFrame != _frameNumber) {
        found->start();
    }
    found->lastFrame = _frameNumber;
    return found->pixels ? found : nullptr;
}

void Renderer::drawTriangles(const DrawParams& params, const DrawVertex* v, std::size_t count) {
    if (!v) return;
    for (std::size_t i = 0; i + 2 < count; i += 3) {
        uint16_t idx[3] = {0, 1, 2};
        drawTriangles(params, v + i, idx, 3);
    }
}

void Renderer::drawTriangles(const DrawParams& params, const DrawVertex* verts, const uint16_t* indices,
                             std::size_t indexCount) {
    TargetState* s = top();
    if (!s || !verts || !indices) return;
    for (std::size_t k = 0; k + 2 < indexCount; k += 3) {
        const DrawVertex& A = verts[indices[k]];
        const DrawVertex& B = verts[indices[k + 1]];
        const DrawVertex& C = verts[indices[k + 2]];
        float det = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
        if (!(std::fabs(det) > 1e-9f) || !std::isfinite(det)) continue;
        RasterAccess d;
        settleSource(params.texture);
        if (!setupCommon(d, params, s->target, s->stencil)) return;
        if (!s->regions.empty()) d.stencilBox = &s->regions.back();
        ++_stats.draws;
        // Attribute f as a linear function of (x, y) through the three vertices.
        auto plane = [&](float fa, float fb, float fc) {
            float a = ((fb - fa) * (C.y - A.y) - (fc - fa) * (B.y - A.y)) / det;
            float b = ((fc - fa) * (B.x - A.x) - (fb - fa) * (C.x - A.x)) / det;
            return Linear{a, b, fa - a * A.x - b * A.y};
        };
        d.s = plane(A.u, B.u, C.u);
        d.t = plane(A.v, B.v, C.v);
        if (d.texels) {
            const float lim = 16384.0f;  // keeps 16.16 fixed point in range
            if (!(std::fabs(A.u) < lim && std::fabs(B.u) < lim && std::fabs(C.u) < lim &&
                  std::fabs(A.v) < lim && std::fabs(B.v) < lim && std::fabs(C.v) < lim))
                continue;
            float u0 = std::min({A.u, B.u, C.u}), u1 = std::max({A.u, B.u, C.u});
            float v0 = std::min({A.v, B.v, C.v}), v1 = std::max({A.v, B.v, C.v});
            d.minI = std::clamp(int(std::floor(u0)), 0, d.texW - 1);
            d.maxI = std::clamp(int(std::ceil(u1)) - 1, d.minI, d.texW - 1);
            d.minJ = std::clamp(int(std::floor(v0)), 0, d.texH - 1);
            d.maxJ = std::clamp(int(std::ceil(v1)) - 1, d.minJ, d.texH - 1);
        }
        uint32_t vc = params.color;
        if (A.color == B.color && B.color == C.color) {
            d.color = A.color == 0xFFFFFFFFu ? vc : (vc == 0xFFFFFFFFu ? A.color : mulChannels(A.color, vc));
        } else {
            d.constColor = false;
            auto chan = [&](int shift) {
                auto c = [&](uint32_t col) {
                    return float(((col >> shift) & 255) * ((vc >> shift) & 255)) / 255.0f;
                };
                return plane(c(A.color), c(B.color), c(C.color));
            };
            d.cr = chan(0);
            d.cg = chan(8);
            d.cb = chan(16);
            d.ca = chan(24);
        }
        Vec2 poly[3] = {Vec2(A.x, A.y), Vec2(B.x, B.y), Vec2(C.x, C.y)};
        bool finite = true;
        for (const Vec2& p : poly) finite &= std::isfinite(p.x) && std::isfinite(p.y);
        if (!finite) continue;
        submit(d, poly, 3);
    }
}

}  // namespace engine

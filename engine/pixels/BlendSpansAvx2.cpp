// Eight-pixel blend spans for processors with AVX2 (see BlendSpansAvx2.h). Each 128-bit half
// holds four pixels and does what one step of the four-pixel SSE2 loops does: the same 16-bit
// products, the same rounded division by 255, the same saturation.
#include "pixels/BlendSpansAvx2.h"

#if SPLASH_BLEND_AVX2

#include <immintrin.h>

#include <cstring>

#define SPLASH_WIDE __attribute__((target("avx2")))

namespace engine::wideblend {

namespace {

// Byte picks within each 128-bit half: every pixel's alpha byte into the low byte of the four
// 16-bit lanes of that pixel, the high byte zero (-1 picks nothing), for the pixels the low
// (0, 1) and high (2, 3) byte-to-word unpacks of that half hold.
SPLASH_WIDE inline __m256i alphaPicks(int first) {
    const char a = char(first), b = char(first + 4), z = char(-1);
    return _mm256_setr_epi8(a, z, a, z, a, z, a, z, b, z, b, z, b, z, b, z,  //
                            a, z, a, z, a, z, a, z, b, z, b, z, b, z, b, z);
}

// x / 255 rounded per 16-bit lane, for x up to 255 * 255: ((x + 128) * 257) >> 16 is the
// (x + 128 + ((x + 128) >> 8)) >> 8 of the four-pixel loops for every such x.
SPLASH_WIDE inline __m256i div255(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

struct Lanes {
    __m256i lo, hi;  // the pixels' channels as 16-bit lanes, low and high unpack
};

SPLASH_WIDE inline Lanes widen(__m256i px) {
    const __m256i zero = _mm256_setzero_si256();
    return {_mm256_unpacklo_epi8(px, zero), _mm256_unpackhi_epi8(px, zero)};
}

// Each pixel's alpha (of px, or of 255 - px when inverted) over its four 16-bit lanes.
SPLASH_WIDE inline Lanes alphas(__m256i px) {
    return {_mm256_shuffle_epi8(px, alphaPicks(3)), _mm256_shuffle_epi8(px, alphaPicks(11))};
}

SPLASH_WIDE inline __m256i inverted(__m256i px) { return _mm256_xor_si256(px, _mm256_set1_epi8(-1)); }

struct Over {
    SPLASH_WIDE static __m256i apply(__m256i s, __m256i d) {
        const Lanes dw = widen(d), k = alphas(inverted(s));
        const __m256i lo = div255(_mm256_mullo_epi16(dw.lo, k.lo));
        const __m256i hi = div255(_mm256_mullo_epi16(dw.hi, k.hi));
        return _mm256_adds_epu8(s, _mm256_packus_epi16(lo, hi));
    }
};

struct Additive {
    SPLASH_WIDE static __m256i apply(__m256i s, __m256i d) {
        const Lanes sw = widen(s), a = alphas(s);
        const __m256i lo = div255(_mm256_mullo_epi16(sw.lo, a.lo));
        const __m256i hi = div255(_mm256_mullo_epi16(sw.hi, a.hi));
        return _mm256_adds_epu8(d, _mm256_packus_epi16(lo, hi));
    }
};

struct AlphaBlend {
    SPLASH_WIDE static __m256i apply(__m256i s, __m256i d) {
        const Lanes sw = widen(s), dw = widen(d), a = alphas(s), k = alphas(inverted(s));
        const __m256i lo = _mm256_adds_epu16(div255(_mm256_mullo_epi16(sw.lo, a.lo)),
                                             div255(_mm256_mullo_epi16(dw.lo, k.lo)));
        const __m256i hi = _mm256_adds_epu16(div255(_mm256_mullo_epi16(sw.hi, a.hi)),
                                             div255(_mm256_mullo_epi16(dw.hi, k.hi)));
        return _mm256_packus_epi16(lo, hi);
    }
};

struct Add {
    SPLASH_WIDE static __m256i apply(__m256i s, __m256i d) { return _mm256_adds_epu8(s, d); }
};

// Eight mask bytes as 32-bit lanes, all ones where the pixel is blended: each byte repeated over
// its lane and compared (signed) with zero, as the four-pixel loops do; 0 when all eight are 0.
SPLASH_WIDE inline bool maskLanes(const uint8_t* mask, __m256i& lanes) {
    uint64_t m8;
    std::memcpy(&m8, mask, 8);
    if (m8 == 0) return false;
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3,  //
                                            4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7);
    lanes = _mm256_cmpgt_epi32(_mm256_shuffle_epi8(_mm256_set1_epi64x(int64_t(m8)), spread),
                               _mm256_setzero_si256());
    return true;
}

SPLASH_WIDE inline __m256i load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
SPLASH_WIDE inline void store(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Eight pixels at a time; eight transparent source pixels leave the target alone (every blend
// here keeps it for a zero source).
template <class Op>
SPLASH_WIDE int span(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
                     int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = load(src + i);
        if (_mm256_testz_si256(s, s)) continue;
        __m256i m = _mm256_setzero_si256();
        if (mask && !maskLanes(mask + i, m)) continue;
        const __m256i d = load(dst + i);
        const __m256i r = Op::apply(s, d);
        store(dst + i, mask ? _mm256_blendv_epi8(d, r, m) : r);
    }
    return i;
}

}  // namespace

SPLASH_WIDE int over(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
                     int n) {
    if (mask) return span<Over>(dst, src, mask, n);
    // Unmasked, eight opaque source pixels are copied.
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i s = load(src + i);
        if (_mm256_testz_si256(s, s)) continue;
        if (_mm256_testc_si256(s, opaque)) {
            store(dst + i, s);
            continue;
        }
        store(dst + i, Over::apply(s, load(dst + i)));
    }
    return i;
}

namespace {
// Over with one colour for all eight pixels; k is 255 - its alpha in every 16-bit lane.
SPLASH_WIDE inline __m256i overOne(__m256i color, __m256i k, __m256i d) {
    const Lanes dw = widen(d);
    const __m256i lo = div255(_mm256_mullo_epi16(dw.lo, k)), hi = div255(_mm256_mullo_epi16(dw.hi, k));
    return _mm256_adds_epu8(color, _mm256_packus_epi16(lo, hi));
}
}  // namespace

SPLASH_WIDE int overColor(uint32_t* __restrict dst, uint32_t c, const uint8_t* __restrict mask, int n) {
    const __m256i color = _mm256_set1_epi32(int(c)), k = _mm256_set1_epi16(short(255 - (c >> 24)));
    int i = 0;
    if (mask) {
        for (; i + 8 <= n; i += 8) {
            __m256i m;
            if (!maskLanes(mask + i, m)) continue;
            const __m256i d = load(dst + i);
            store(dst + i, _mm256_blendv_epi8(d, overOne(color, k, d), m));
        }
    } else {
        for (; i + 8 <= n; i += 8) store(dst + i, overOne(color, k, load(dst + i)));
    }
    return i;
}

SPLASH_WIDE int additive(uint32_t* __restrict dst, const uint32_t* __restrict src,
                         const uint8_t* __restrict mask, int n) {
    return span<Additive>(dst, src, mask, n);
}

SPLASH_WIDE int alphaBlend(uint32_t* __restrict dst, const uint32_t* __restrict src,
                           const uint8_t* __restrict mask, int n) {
    return span<AlphaBlend>(dst, src, mask, n);
}

SPLASH_WIDE int add(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
                    int n) {
    return span<Add>(dst, src, mask, n);
}

}  // namespace engine::wideblend

#endif

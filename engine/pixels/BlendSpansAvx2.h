// Eight-pixel blend kernels for processors with AVX2, used by the renderer's blend spans while
// Renderer::setWideKernels leaves the wide kernels on. Each blends the first n - n % 8 pixels of a
// span with exactly the arithmetic of the four-pixel SSE2 loops and returns how many it did; the
// caller finishes the rest, and calls them only where the processor has AVX2. A mask (may be
// null) keeps the target where its byte is 0, read as the four-pixel loops read it.
#pragma once

#include <cstdint>

#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define SPLASH_BLEND_AVX2 1
#endif

namespace engine::wideblend {

#if SPLASH_BLEND_AVX2
// d = s + d * (255 - sa) / 255: the premultiplied "over".
int over(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask, int n);
// The same with the colour c for every source pixel.
int overColor(uint32_t* __restrict dst, uint32_t c, const uint8_t* __restrict mask, int n);
// d = d + s * sa / 255 (saturating).
int additive(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask, int n);
// d = s * sa / 255 + d * (255 - sa) / 255.
int alphaBlend(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
               int n);
// d = d + s (saturating).
int add(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask, int n);
#endif

}  // namespace engine::wideblend

// The software rasteriser behind Renderer: convex polygons (quads and triangles) scanned row by
// row, texture coordinates and colours as affine functions of the pixel centre, 16.16 fixed-point
// sampling (nearest or bilinear, clamped to the drawn rectangle), then stencil and blending over
// whole spans. Fast paths: straight blits (no filtering needed), axis-aligned scaling (one
// vertical filter pair per row), skipping transparent texels, and the premultiplied "over" and
// copy blends.
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Log.h"
#include "render/FragmentProgram.h"
#include "render/Image.h"
#include "render/RenderTarget.h"
#include "render/Texture2D.h"
#include "scene/Node.h"

namespace engine {

namespace {

// Selects the bytes at bits 0-7 and 16-23. Two channels then travel in one word, each with a free
// byte above it to absorb a product or a carry.
constexpr uint32_t kMaskRB = 0x00FF00FFu;

// x * a / 255 for the four channels of a packed texel, rounded.
inline uint32_t mulPacked(uint32_t x, uint32_t a) {
    // The bias of 128 per lane and the (t + (t >> 8)) >> 8 step give a rounded division by 255
    // without dividing. Channel 200 with a = 128: 25600 + 128 = 25728, plus 100 is 25828, and the
    // high byte is 100. The largest lane value is 65407, so nothing spills into the neighbouring
    // lane.
    uint32_t rb = (x & kMaskRB) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & kMaskRB)) >> 8) & kMaskRB;
    uint32_t ag = ((x >> 8) & kMaskRB) * a + 0x00800080u;
    // This pair was shifted down by 8 before multiplying, so its results already sit in the high
    // byte of each lane, where these channels belong. Masking replaces the final shift.
    ag = (ag + ((ag >> 8) & kMaskRB)) & ~kMaskRB;
    return rb | ag;
}

// Channel-wise product of two packed texels / 255.
inline uint32_t mulChannels(uint32_t x, uint32_t c) {
    // The same rounded division as in mulPacked, but one channel at a time, because here each
    // channel has its own multiplier.
    auto m = [](uint32_t a, uint32_t b) {
        uint32_t t = a * b + 128;
        return (t + (t >> 8)) >> 8;
    };
    return m(x & 255, c & 255) | m((x >> 8) & 255, (c >> 8) & 255) << 8 |
           m((x >> 16) & 255, (c >> 16) & 255) << 16 | m(x >> 24, c >> 24) << 24;
}

// (a * (256 - f) + b * f) / 256 per channel, f in 0..256.
inline uint32_t lerpPacked(uint32_t a, uint32_t b, uint32_t f) {
    // The weights sum to 256, so a lane reaches at most 255 * 256 = 65280 and cannot overflow. The
    // result is truncated: 100 and 200 with f = 64 give (19200 + 12800) / 256 = 125.
    uint32_t g = 256 - f;
    uint32_t rb = ((a & kMaskRB) * g + (b & kMaskRB) * f) >> 8;
    uint32_t ag = ((a >> 8) & kMaskRB) * g + ((b >> 8) & kMaskRB) * f;
    return (rb & kMaskRB) | (ag & ~kMaskRB);
}

// Blends horizontally within the upper and lower texel pairs by fx, then vertically between the
// two results by fy. The samplers pass weights of 0..255.
inline uint32_t bilinearPacked(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t fx,
                               uint32_t fy) {
    // Four fully transparent texels blend to zero whatever the weights are, so the three
    // interpolations can be skipped.
    if ((t00 | t10 | t01 | t11) == 0) return 0;
    return lerpPacked(lerpPacked(t00, t10, fx), lerpPacked(t01, t11, fx), fy);
}

// Keeps premultiplied colour valid (no channel above alpha) after arbitrary programs.
inline uint32_t clampPremultiplied(uint32_t p) {
    uint32_t a = p >> 24;
    uint32_t r = std::min(p & 255, a), g = std::min((p >> 8) & 255, a), b = std::min((p >> 16) & 255, a);
    return r | g << 8 | b << 16 | a << 24;
}

// ---- blending -------------------------------------------------------------------------------

using BlendSpanFn = void (*)(uint32_t* __restrict dst, const uint32_t* __restrict src,
                             const uint8_t* __restrict mask, int n);

// Rounds to nearest. blendPixel passes the sum of two products, up to 130050, so the result can
// exceed 255 and has to be limited by the caller.
inline uint32_t div255(uint32_t x) { return (x + 127) / 255; }

// Weight of one channel on a 0..255 scale. F is a template argument, so the choice is settled at
// compile time and costs nothing per pixel. For the alpha channel sc equals sa and dc equals da,
// which makes the colour factors act as alpha factors there.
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

// Treats the four channels alike, alpha included. Both weighted terms are summed before the single
// division, so rounding happens once. With ONE and ONE, 200 over 100 gives 300, which is cut to
// 255 before it could run into the next channel.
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

// (ONE, ONE_MINUS_SRC_ALPHA): the premultiplied "over" of every picture.
void blendSpanOver(uint32_t* __restrict dst, const uint32_t* __restrict src, const uint8_t* __restrict mask,
                   int n) {
    // The addition works on whole packed words, so it relies on source channels not exceeding
    // their alpha: the scaled target is then at most 255 - sa and no channel carries. Alpha 128
    // and red 128 over red 200 give 128 + 100 = 228.
    if (mask) {
        for (int i = 0; i < n; ++i) {
            uint32_t s = src[i];
            // A zero source would scale the target by 255 / 255 and add nothing, so skipping it
            // leaves the same result. An opaque source likewise needs no read of the target.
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

// Maps a factor pair to its span function at compile time. The two special cases have hand-written
// loops; the remaining pairs each instantiate the generic one.
template <BlendFactor S, BlendFactor D>
constexpr BlendSpanFn pickBlend() {
    if constexpr (S == BlendFactor::ONE && D == BlendFactor::ONE_MINUS_SRC_ALPHA)
        return blendSpanOver;
    else if constexpr (S == BlendFactor::ONE && D == BlendFactor::ZERO)
        return blendSpanCopy;
    else
        return blendSpanGeneric<S, D>;
}

// Table size per axis. It has to match the factors handled in factor(), and their integer values
// must lie in 0..9, because setupCommon uses those values directly as indices.
constexpr int kFactors = 10;

// Fills the row for source factor S, with the fold expression assigning one entry per destination
// factor D.
template <int S, int... D>
constexpr void fillRow(BlendSpanFn (&row)[kFactors], std::integer_sequence<int, D...>) {
    ((row[D] = pickBlend<BlendFactor(S), BlendFactor(D)>()), ...);
}

// One span function per source and destination factor pair, indexed fn[src][dst]. A draw looks its
// function up once, so the pixel loops contain no switch on the blend mode.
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
    // With a zero source the source term vanishes under any source factor. These destination
    // factors then all evaluate to 255, which keeps the target as it was.
    return b.dst == BlendFactor::ONE || b.dst == BlendFactor::ONE_MINUS_SRC_ALPHA ||
           b.dst == BlendFactor::ONE_MINUS_SRC_COLOR;
}

// ---- geometry -------------------------------------------------------------------------------

// value = a * x + b * y + c at pixel-centre coordinates.
struct Linear {
    float a = 0, b = 0, c = 0;
    float at(float x, float y) const { return a * x + b * y + c; }
};

// A non-horizontal polygon side, stored from its smaller y to its larger y so that row() can
// divide by y1 - y0.
struct Edge {
    float x0, y0, x1, y1;  // y0 < y1
};

// Rows and per-row column ranges of a convex polygon (pixel centres inside, half-open).
struct PolygonScan {
    // Room for a quad at most, so build() must not be given more than four vertices.
    Edge edges[4];
    int edgeCount = 0;
    float minY = 0, maxY = 0;

    // Expects the vertices in order around the outline, as consecutive ones are joined into sides
    // and the last is joined to the first.
    void build(const Vec2* v, int n) {
        edgeCount = 0;
        minY = maxY = v[0].y;
        for (int i = 0; i < n; ++i) {
            Vec2 p = v[i], q = v[(i + 1) % n];
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            // A horizontal side has no single crossing with a row, and the sides that meet its
            // ends already bound the span. Its y has been included in minY and maxY above.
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
            // Half-open in y: where one side ends and the next continues on a row centre, just one
            // of them counts. Shapes that share a horizontal boundary therefore do not both claim
            // that row.
            if (yc < e.y0 || yc >= e.y1) continue;
            float x = e.x0 + (e.x1 - e.x0) * ((yc - e.y0) / (e.y1 - e.y0));
            lo = std::min(lo, x);
            hi = std::max(hi, x);
            ++hits;
        }
        if (hits < 2) return false;
        // Pixel px is inside when lo <= px + 0.5 < hi.
        float a = std::ceil(lo - 0.5f), b = std::ceil(hi - 0.5f);
        // With lo = 2.3 and hi = 5.5 the range before clipping is [2, 5), columns 2 to 4. Centre
        // 5.5 is left out, and a neighbour starting at 5.5 begins with column 5, so a shared edge
        // is neither drawn twice nor left open.
        a = std::max(a, 0.0f);
        b = std::min(b, float(width));
        // Written as a negated comparison so that a NaN bound also counts as empty.
        if (!(a < b)) return false;
        x0 = int(a);
        x1 = int(b);
        return true;
    }
};

}  // namespace

// Everything one draw needs per span; filled once per draw.
struct RasterAccess {
    // Null means there is no texture, and the span is then filled from the colour alone.
    const uint32_t* texels = nullptr;
    int texW = 0, texH = 0;
    // Set from the part of the texture being drawn, so filtering at its border repeats the border
    // texel instead of picking up neighbouring content.
    int minI = 0, maxI = 0, minJ = 0, maxJ = 0;  // texel index clamp (inclusive)
    bool bilinear = false;
    Linear s, t;  // texel coordinates of a pixel centre
    // Chooses between the single packed colour and the four per-channel planes below.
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

    static void run(Renderer& r, RasterAccess& d, const Vec2* poly, int n);
    static void shadeSpan(Renderer& r, RasterAccess& d, int x0, int py, int count, uint32_t* out,
                          uint8_t* keep, bool& anyDiscard);
};

// Produces n premultiplied pixels in out, starting at column x0. keep is written only when a
// program runs, so callers may read it only if anyDiscard comes back true.
void RasterAccess::shadeSpan(Renderer& r, RasterAccess& d, int x0, int py, int n, uint32_t* __restrict out,
                             uint8_t* keep, bool& anyDiscard) {
    const float X = float(x0) + 0.5f, Y = float(py) + 0.5f;
    anyDiscard = false;
    if (n <= 0) return;

    if (d.program) {
        // The scratch arrays belong to the renderer and are reused from span to span, which saves
        // allocating them for each row.
        r._scratchU.resize(n);
        r._scratchV.resize(n);
        r._scratchColor.resize(n);
        float* u = r._scratchU.data();
        float* v = r._scratchV.data();
        // Programs receive coordinates divided by the texture size. Without texels the size is 0
        // and the factor falls back to 1, which passes the coordinates through and avoids a
        // division by zero.
        const float invW = d.texW ? 1.0f / float(d.texW) : 1.0f, invH = d.texH ? 1.0f / float(d.texH) : 1.0f;
        float s0 = d.s.at(X, Y), t0 = d.t.at(X, Y);
        for (int i = 0; i < n; ++i) {
            // Only x changes along a row, so the step is the x coefficient. Multiplying by i
            // instead of adding repeatedly keeps rounding errors from piling up over long spans.
            u[i] = (s0 + d.s.a * float(i)) * invW;
            v[i] = (t0 + d.t.a * float(i)) * invH;
        }
        uint32_t* col = r._scratchColor.data();
        if (d.constColor) {
            std::fill(col, col + n, d.color);
        } else {
            for (int i = 0; i < n; ++i) {
                float xi = X + float(i);
                auto ch = [&](const Linear& l) {
                    float c = l.at(xi, Y);
                    // Adding 0.5 before truncation rounds to nearest, and the clamp catches
                    // interpolation that lands slightly outside 0..255 at the polygon border.
                    return uint32_t(std::clamp(c + 0.5f, 0.0f, 255.0f));
                };
                uint32_t a = ch(d.ca);
                // Each channel is interpolated and rounded separately, so one could end up above
                // alpha. Limiting it keeps the colour premultiplied, which the blend functions
                // depend on.
                col[i] = std::min(ch(d.cr), a) | std::min(ch(d.cg), a) << 8 | std::min(ch(d.cb), a) << 16 |
                         a << 24;
            }
        }
        FragmentSpan span;
        span.x = x0;
        span.y = py;
        span.count = n;
        span.u = u;
        span.v = v;
        span.color = col;
        span.texture = d.texture;
        span.bilinear = d.bilinear;
        // Pixels start out as kept, so a program has to touch keep only where it discards.
        std::memset(keep, 1, std::size_t(n));
        d.program->run(span, out, keep);
        for (int i = 0; i < n; ++i) {
            // Discarded pixels become zero so that no leftover output is used, and the others are
            // limited to their alpha because a program may write arbitrary values.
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
                float xi = X + float(i);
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
        int32_t S = int32_t(std::lround((sF - 0.5f) * 65536.0f));
        // Texel centres lie at .5, so subtracting half makes the integer part the first texel and
        // the fraction the weight of the second. Position 3.75 becomes 3.25: texels 3 and 4,
        // weight 64 of 256.
        int32_t T = int32_t(std::lround((tF - 0.5f) * 65536.0f));
        const int32_t dS = int32_t(std::lround(d.s.a * 65536.0f));
        const int32_t dT = int32_t(std::lround(d.t.a * 65536.0f));
        if (dT == 0) {
            // Axis-aligned: one pair of rows and one vertical weight for the whole span.
            int j0 = T >> 16;
            uint32_t fy = uint32_t(T & 0xFFFF) >> 8;
            // The second row must be derived before j0 is clamped. At position -0.25 j0 is -1 and
            // both rows become 0, holding the border. Clamping first would give rows 0 and 1 and
            // mix in row 1 with weight 192.
            int j1 = std::clamp(j0 + 1, minJ, maxJ);
            j0 = std::clamp(j0, minJ, maxJ);
            const uint32_t* __restrict r0 = tex + std::size_t(j0) * W;
            const uint32_t* __restrict r1 = tex + std::size_t(j1) * W;
            for (int i = 0; i < n; ++i, S += dS) {
                int i0 = S >> 16;
                uint32_t fx = uint32_t(S & 0xFFFF) >> 8;
                int i1 = std::clamp(i0 + 1, minI, maxI);
                i0 = std::clamp(i0, minI, maxI);
                out[i] = bilinearPacked(r0[i0], r0[i1], r1[i0], r1[i1], fx, fy);
            }
        } else {
            for (int i = 0; i < n; ++i, S += dS, T += dT) {
                int i0 = S >> 16, j0 = T >> 16;
                uint32_t fx = uint32_t(S & 0xFFFF) >> 8, fy = uint32_t(T & 0xFFFF) >> 8;
                int i1 = std::clamp(i0 + 1, minI, maxI), j1 = std::clamp(j0 + 1, minJ, maxJ);
                i0 = std::clamp(i0, minI, maxI);
                j0 = std::clamp(j0, minJ, maxJ);
                const uint32_t* __restrict r0 = tex + std::size_t(j0) * W;
                const uint32_t* __restrict r1 = tex + std::size_t(j1) * W;
                out[i] = bilinearPacked(r0[i0], r0[i1], r1[i0], r1[i1], fx, fy);
            }
        }
    } else {
        // Texel i covers [i, i + 1), so nearest sampling takes the floor without the half-texel
        // shift used for filtering.
        int32_t S = int32_t(std::floor(sF * 65536.0f));
        int32_t T = int32_t(std::floor(tF * 65536.0f));
        const int32_t dS = int32_t(std::lround(d.s.a * 65536.0f));
        const int32_t dT = int32_t(std::lround(d.t.a * 65536.0f));
        for (int i = 0; i < n; ++i, S += dS, T += dT) {
            int ii = std::clamp(S >> 16, minI, maxI), jj = std::clamp(T >> 16, minJ, maxJ);
            out[i] = tex[std::size_t(jj) * W + ii];
        }
    }

    // Vertex colour.
    if (!d.constColor) {
        // The sampled texel is multiplied by the interpolated colour. Both are premultiplied, so
        // the product is as well.
        for (int i = 0; i < n; ++i) {
            float xi = X + float(i);
            auto ch = [&](const Linear& l) { return uint32_t(std::clamp(l.at(xi, Y) + 0.5f, 0.0f, 255.0f)); };
            uint32_t a = ch(d.ca);
            out[i] = mulChannels(out[i], std::min(ch(d.cr), a) | std::min(ch(d.cg), a) << 8 |
                                             std::min(ch(d.cb), a) << 16 | a << 24);
        }
        return;
    }
    const uint32_t c = d.color;
    // White is the neutral factor, so the samples are already final.
    if (c == 0xFFFFFFFFu) return;
    const uint32_t ca = c >> 24;
    // Four equal channels mean white at some opacity, for example 0x80808080. One factor then
    // serves the whole texel and the cheaper packed multiply is enough.
    if ((c & 255) == ca && ((c >> 8) & 255) == ca && ((c >> 16) & 255) == ca) {
        for (int i = 0; i < n; ++i) out[i] = mulPacked(out[i], ca);
    } else {
        for (int i = 0; i < n; ++i) out[i] = mulChannels(out[i], c);
    }
}

// Rasterises one convex polygon row by row. Each span is shaded, or taken straight from the
// texture, and then either updates the stencil or is masked and blended into the target.
void RasterAccess::run(Renderer& r, RasterAccess& d, const Vec2* poly, int n) {
    RenderTarget* target = d.target;
    const int W = target->getWidth(), H = target->getHeight();
    PolygonScan scan;
    scan.build(poly, n);
    // Rows follow the same centre rule as columns: minY = 1.2 gives ceil(0.7) = 1, as centre 1.5
    // is the first one inside.
    int y0 = std::max(0, int(std::ceil(scan.minY - 0.5f)));
    int y1 = std::min(H, int(std::ceil(scan.maxY - 0.5f)));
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

    // row() clips spans to the target width, so W entries are enough for any row.
    r._scratchOut.resize(std::size_t(W));
    r._scratchKeep.resize(std::size_t(W));
    uint32_t* out = r._scratchOut.data();
    uint8_t* keep = r._scratchKeep.data();

    for (int py = y0; py < y1; ++py) {
        int x0, x1;
        if (!scan.row(py, W, x0, x1)) continue;
        int count = x1 - x0;
        uint32_t* dst = target->row(py) + x0;
        uint8_t* srow = stencil + std::size_t(py) * W + x0;
        // Counts covered pixels before the stencil test and discarding, so rejected ones are
        // included.
        r._stats.pixels += std::size_t(count);

        const uint32_t* src = out;
        bool anyDiscard = false;
        if (blit) {
            float X = float(x0) + 0.5f, Y = float(py) + 0.5f;
            int i0 = int(std::floor(d.s.at(X, Y))), j = int(std::floor(d.t.at(X, Y)));
            // A blit reads texels without clamping, so the whole span must lie inside the
            // permitted range. Otherwise shadeSpan takes over for this row and clamps each sample.
            if (j >= d.minJ && j <= d.maxJ && i0 >= d.minI && i0 + count - 1 <= d.maxI) {
                // Points directly into the texture, which saves the copy into the scratch row.
                // From here on src != out marks such a row.
                src = d.texels + std::size_t(j) * d.texW + i0;
            } else {
                shadeSpan(r, d, x0, py, count, out, keep, anyDiscard);
            }
        } else {
            shadeSpan(r, d, x0, py, count, out, keep, anyDiscard);
        }

        if (writeStencil) {
            const float thr = st.alphaThreshold;
            const bool all = thr >= 1.0f;
            // A pixel passes when its alpha is strictly above the limit. Threshold 0.5 gives 127,
            // so alpha 128 passes and 127 does not. From 1.0 upwards alpha is ignored and the
            // whole covered shape is written.
            const uint32_t limit = all ? 0 : uint32_t(std::max(0.0f, std::floor(thr * 255.0f)));
            for (int i = 0; i < count; ++i) {
                // Only pixels at the expected level change, which confines a nested shape to the
                // clip around it. A pixel already switched is also left alone by later overlapping
                // draws.
                if (srow[i] != st.ref) continue;
                if (anyDiscard && !keep[i]) continue;
                if (all || (src[i] >> 24) > limit) srow[i] = st.value;
            }
            // Drawing a clip shape changes the stencil alone and leaves the colours untouched.
            continue;
        }

        // Null tells the blend functions that the whole span is drawn.
        const uint8_t* mask = nullptr;
        if (testStencil || anyDiscard) {
            // keep is turned into the combined mask in place. Its old content is consulted only
            // after a discard, because otherwise no program has set it for this row.
            for (int i = 0; i < count; ++i)
                keep[i] = uint8_t((!testStencil || srow[i] == st.ref) && (!anyDiscard || keep[i]));
            mask = keep;
        }
        // With an opaque texture "over" amounts to a copy, so the row can go straight to the
        // target. src != out implies a blit, which requires texels, so texture is not null here.
        if (src != out && d.blendIsOver && !mask && !d.texture->hasAlpha()) {
            std::memcpy(dst, src, std::size_t(count) * 4);
            continue;
        }
        d.blend(dst, src, mask, count);
    }
}

// ---- Renderer -------------------------------------------------------------------------------

Renderer* Renderer::createDefault() { return new Renderer(); }

// Created on first use and kept for the life of the process. Initialisation of a local static is
// thread-safe.
Renderer* Renderer::getShared() {
    static Renderer* shared = new Renderer();
    return shared;
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    // Targets still on the stack hold the reference taken by pushTarget, which has to be given
    // back here.
    for (auto& s : _stack)
        if (s.target) s.target->release();
    if (_screen) _screen->release();
}

// Builds a premultiplied colour with red in the lowest byte and the opacity as alpha. Red 200 at
// opacity 128 becomes (25600 + 127) / 255 = 100.
uint32_t Renderer::modulateColor(const Color3B& c, uint8_t opacity) {
    auto m = [opacity](uint8_t v) { return uint32_t((unsigned(v) * opacity + 127) / 255); };
    return m(c.r) | m(c.g) << 8 | m(c.b) << 16 | uint32_t(opacity) << 24;
}

void Renderer::renderFrame(Node* root, const AffineTransform& designToFrame, const Size& framePixels) {
    int w = std::max(1, int(std::lround(framePixels.width)));
    int h = std::max(1, int(std::lround(framePixels.height)));
    // The screen target is kept between frames and replaced only when the pixel size changes.
    if (!_screen || _screen->getWidth() != w || _screen->getHeight() != h) {
        RenderTarget* screen = RenderTarget::create(w, h);
        // If the new target cannot be created, the frame is skipped and the previous screen stays
        // in place.
        if (!screen) return;
        screen->retain();
        if (_screen) _screen->release();
        _screen = screen;
    }
    resetStats();
    // Remembering the depth lets the loop at the end remove the screen together with any targets
    // the visit left pushed, without touching entries that were there before.
    std::size_t depth = _stack.size();
    pushTarget(_screen);
    _screen->clear(_clearColor);
    // Clip levels count up from 0, so each frame has to start with an unclipped stencil.
    _screen->clearStencil(0);
    if (root) root->visit(*this, designToFrame);
    while (_stack.size() > depth) popTarget();
}

Image* Renderer::captureFrame() { return _screen ? _screen->newImage() : nullptr; }

// The pointer refers to a vector element, so it must not be kept across pushTarget or popTarget.
Renderer::TargetState* Renderer::top() { return _stack.empty() ? nullptr : &_stack.back(); }
const Renderer::TargetState* Renderer::top() const { return _stack.empty() ? nullptr : &_stack.back(); }

void Renderer::pushTarget(RenderTarget* target) {
    if (!target) return;
    // This reference keeps the target alive while it is on the stack; popTarget gives it back.
    target->retain();
    // The target gets a state of its own instead of a copy of the enclosing one, and the outer
    // clipping resumes when it is popped.
    TargetState s;
    s.target = target;
    _stack.push_back(std::move(s));
}

void Renderer::popTarget() {
    if (_stack.empty()) return;
    TargetState& s = _stack.back();
    // Unbalanced clipping levels are closed so the stencil is left clean.
    while (s.clipDepth > 0) endClip();
    // Copied out first because s refers to the element that pop_back destroys. The release comes
    // last, as it may drop the final reference.
    RenderTarget* t = s.target;
    t->getTexture()->touch();
    _stack.pop_back();
    t->release();
}

RenderTarget* Renderer::getTarget() const { return _stack.empty() ? nullptr : _stack.back().target; }

void Renderer::clear(const Color4F& color) {
    if (auto* s = top()) s->target->clear(color);
}

int Renderer::getClipDepth() const { return _stack.empty() ? 0 : _stack.back().clipDepth; }

const StencilState& Renderer::getStencilState() const {
    // Gives callers a valid reference even when no target is active.
    static const StencilState off;
    return _stack.empty() ? off : _stack.back().stencil;
}

void Renderer::setStencilState(const StencilState& state) {
    if (auto* s = top()) s->stencil = state;
}

namespace {
// Visits the whole target, not just the clipped area, so each call costs width times height.
void replaceStencil(RenderTarget* t, uint8_t from, uint8_t to) {
    uint8_t* __restrict p = t->stencil();
    std::size_t n = std::size_t(t->getWidth()) * t->getHeight();
    for (std::size_t i = 0; i < n; ++i) p[i] = p[i] == from ? to : p[i];
}
}  // namespace

// Opens a clip level: the following draws write its shape into the stencil until beginClipContent
// switches to testing. When it returns false nothing has changed, so no endClip may follow, or it
// would close the enclosing level.
bool Renderer::beginClipStencil(float alphaThreshold, bool inverted) {
    TargetState* s = top();
    if (!s) return false;
    // Levels are stored in 8-bit stencil values, so 255 is the deepest that can be represented.
    if (s->clipDepth >= 255) {
        log("Renderer: clipping nested more than 255 levels deep; drawing unclipped");
        return false;
    }
    int level = s->clipDepth + 1;
    // The enclosing state is restored by endClip, which lets clips nest.
    s->saved.push_back(s->stencil);
    s->inverted.push_back(inverted ? 1 : 0);
    s->clipDepth = level;
    StencilState w;
    w.mode = StencilState::Mode::WRITE;
    w.alphaThreshold = alphaThreshold;
    if (inverted) {
        // Everything inside the enclosing clip starts visible; the stencil shape is taken away.
        replaceStencil(s->target, uint8_t(level - 1), uint8_t(level));
        // Inside one clip, level is 2: the visible pixels were just raised from 1 to 2, and
        // drawing the shape lowers them back to 1.
        w.ref = uint8_t(level);
        w.value = uint8_t(level - 1);
    } else {
        // Inside one clip, level is 2: the shape raises pixels from 1 to 2, and those outside the
        // enclosing clip stay at 0.
        w.ref = uint8_t(level - 1);
        w.value = uint8_t(level);
    }
    s->stencil = w;
    return true;
}

// Call after the clip shape has been drawn. Drawing then reaches only pixels at the current level,
// meaning inside this clip and those around it.
void Renderer::beginClipContent() {
    TargetState* s = top();
    if (!s || s->clipDepth == 0) return;
    StencilState t;
    t.mode = StencilState::Mode::TEST_EQUAL;
    t.ref = uint8_t(s->clipDepth);
    s->stencil = t;
}

void Renderer::endClip() {
    TargetState* s = top();
    if (!s || s->clipDepth == 0) return;
    int level = s->clipDepth;
    // Lowers the pixels of this level so that they match the enclosing clip's test again. Without
    // this they would stay hidden from its remaining content.
    replaceStencil(s->target, uint8_t(level), uint8_t(level - 1));
    s->stencil = s->saved.back();
    s->saved.pop_back();
    s->inverted.pop_back();
    s->clipDepth = level - 1;
}

namespace {

// Fills in what quads and triangles share; false means there is nothing to draw. The shortcut for
// a zero colour leaves out programs, which may produce colour of their own, and stencil writing,
// which can mark pixels regardless of alpha.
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
        // An explicit filter in the draw parameters wins; TEXTURE defers to the texture's own
        // antialias setting.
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

// Draws sourceRect, given in texels, through the transform m. Pixels are mapped back to the source
// by the inverse, so any invertible transform works, including rotation and mirroring.
void Renderer::drawQuad(const DrawParams& params, const Rect& sourceRect, const AffineTransform& m) {
    TargetState* s = top();
    if (!s || sourceRect.size.width <= 0 || sourceRect.size.height <= 0) return;
    float det = m.a * m.d - m.b * m.c;
    // A collapsed transform has no usable inverse. The negated comparison rejects NaN too.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return;
    RasterAccess d;
    if (!setupCommon(d, params, s->target, s->stencil)) return;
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
        // Inclusive texel range touched by the rectangle. From 10.5 to 12.5 it is 10 to 12, as the
        // partly covered texels at both ends belong to it.
        d.minI = int(std::floor(rx0));
        d.maxI = std::max(d.minI, int(std::ceil(rx1)) - 1);
        d.minJ = int(std::floor(ry0));
        d.maxJ = std::max(d.minJ, int(std::ceil(ry1)) - 1);
    }
    // The corners go around the outline, as PolygonScan::build requires.
    Vec2 poly[4] = {
        m.apply(Vec2(rect.getMinX(), rect.getMinY())), m.apply(Vec2(rect.getMaxX(), rect.getMinY())),
        m.apply(Vec2(rect.getMaxX(), rect.getMaxY())), m.apply(Vec2(rect.getMinX(), rect.getMaxY()))};
    for (const Vec2& v : poly)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return;
    RasterAccess::run(*this, d, poly, 4);
}

// Treats each three consecutive vertices as a triangle and passes them to the indexed overload.
// One or two left over at the end are ignored.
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
        // Twice the signed area. Either winding is accepted, and triangles with practically no
        // area are skipped because plane() divides by this value.
        float det = (B.x - A.x) * (C.y - A.y) - (C.x - A.x) * (B.y - A.y);
        if (!(std::fabs(det) > 1e-9f) || !std::isfinite(det)) continue;
        RasterAccess d;
        // Returns instead of continuing because the outcome depends only on the parameters and
        // state shared by all the triangles.
        if (!setupCommon(d, params, s->target, s->stencil)) return;
        ++_stats.draws;
        // Attribute f as a linear function of (x, y) through the three vertices.
        auto plane = [&](float fa, float fb, float fc) {
            // Solves for the slopes from the differences to A. For A (0,0), B (10,0), C (0,10)
            // with u = 0, 20, 0, det is 100, a = 20 * 10 / 100 = 2 and b = 0, so u = 2x.
            float a = ((fb - fa) * (C.y - A.y) - (fc - fa) * (B.y - A.y)) / det;
            float b = ((fc - fa) * (B.x - A.x) - (fb - fa) * (C.x - A.x)) / det;
            return Linear{a, b, fa - a * A.x - b * A.y};
        };
        d.s = plane(A.u, B.u, C.u);
        d.t = plane(A.v, B.v, C.v);
        if (d.texels) {
            const float lim = 16384.0f;  // keeps 16.16 fixed point in range
            // 16384 * 65536 is 2^30, which fits a signed 32-bit integer. NaN coordinates fail the
            // comparison as well.
            if (!(std::fabs(A.u) < lim && std::fabs(B.u) < lim && std::fabs(C.u) < lim &&
                  std::fabs(A.v) < lim && std::fabs(B.v) < lim && std::fabs(C.v) < lim))
                continue;
            float u0 = std::min({A.u, B.u, C.u}), u1 = std::max({A.u, B.u, C.u});
            float v0 = std::min({A.v, B.v, C.v}), v1 = std::max({A.v, B.v, C.v});
            // The clamp range is the box around the triangle's texture coordinates, cut to the
            // texture, so coordinates outside it repeat the border texels.
            d.minI = std::clamp(int(std::floor(u0)), 0, d.texW - 1);
            d.maxI = std::clamp(int(std::ceil(u1)) - 1, d.minI, d.texW - 1);
            d.minJ = std::clamp(int(std::floor(v0)), 0, d.texH - 1);
            d.maxJ = std::clamp(int(std::ceil(v1)) - 1, d.minJ, d.texH - 1);
        }
        uint32_t vc = params.color;
        // Equal vertex colours need no interpolation, which keeps the faster constant-colour paths
        // available.
        if (A.color == B.color && B.color == C.color) {
            d.color = A.color == 0xFFFFFFFFu ? vc : (vc == 0xFFFFFFFFu ? A.color : mulChannels(A.color, vc));
        } else {
            d.constColor = false;
            auto chan = [&](int shift) {
                auto c = [&](uint32_t col) {
                    // The product with the draw colour stays in floating point, so rounding
                    // happens once, at the pixel. The planes can carry it because scaling by a
                    // constant keeps them linear.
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
        RasterAccess::run(*this, d, poly, 3);
    }
}

}  // namespace engine

// Blend spans: the eight-pixel (AVX2) and four-pixel (SSE2) loops and the plain ones give each
// pixel of a span what one pixel blended on its own gives (exactly), for pictures and solid
// colours, masked by the stencil or not, at every span length and start, over edge and random
// pixels; and the wide loops the narrow ones' pixels for any.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/Ref.h"
#include "support/Pictures.h"

using namespace engine;
using namespace testkit;

namespace {

struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed) {}
    uint32_t next() {
        s = s * 1664525u + 1013904223u;
        return s ^ (s >> 15);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// A premultiplied pixel: often an edge alpha (0, 1, 128, 254, 255) with channels at 0 or at the
// alpha, otherwise random; `valid` false lets channels exceed the alpha.
uint32_t edgyPixel(Lcg& rng, bool valid) {
    static const uint32_t alphas[] = {0, 1, 128, 254, 255};
    const uint32_t a = rng.below(3) ? alphas[rng.below(5)] : rng.below(256);
    uint32_t p = a << 24;
    for (int c = 0; c < 3; ++c) {
        const uint32_t top = valid ? a : 255;
        const uint32_t k = rng.below(4);
        const uint32_t v = k == 0 ? 0 : k == 1 ? top : rng.below(top + 1);
        p |= v << (8 * c);
    }
    return a == 0 && valid ? 0 : p;
}

// A row of pixels with runs of eight and more transparent or opaque ones among the mixed ones,
// so that whole steps of four and eight take their shortcuts.
std::vector<uint32_t> pixelRow(Lcg& rng, int n, bool valid) {
    std::vector<uint32_t> row;
    while (int(row.size()) < n) {
        const uint32_t kind = rng.below(6);
        const int run = kind < 2 ? 8 + int(rng.below(9)) : 1 + int(rng.below(6));
        for (int k = 0; k < run; ++k) {
            uint32_t p = edgyPixel(rng, valid);
            if (kind == 0) p = 0;
            if (kind == 1) p |= 0xFF000000u;
            row.push_back(p);
        }
    }
    row.resize(std::size_t(n));
    return row;
}

// Stencil bytes (1 draws, 0 keeps the target), with runs of either.
std::vector<uint8_t> maskRow(Lcg& rng, int n) {
    std::vector<uint8_t> m;
    while (int(m.size()) < n) {
        const uint32_t kind = rng.below(4);
        const int run = kind < 2 ? 8 + int(rng.below(9)) : 1 + int(rng.below(4));
        for (int k = 0; k < run; ++k) m.push_back(uint8_t(kind == 0 ? 0 : kind == 1 ? 1 : rng.below(2)));
    }
    m.resize(std::size_t(n));
    return m;
}

// x / 255 rounded to nearest (no product here lands on a half).
uint32_t div255(uint32_t x) { return (2 * x + 255) / 510; }

// One premultiplied pixel blended on its own, channel by channel.
uint32_t referencePixel(BlendFunc b, uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24;
    uint32_t out = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const uint32_t sc = (s >> sh) & 255, dc = (d >> sh) & 255;
        uint32_t v = 0;
        if (b == BlendFunc::ALPHA_PREMULTIPLIED) v = sc + div255(dc * (255 - sa));
        if (b == BlendFunc::ADDITIVE) v = dc + div255(sc * sa);
        if (b == BlendFunc{BlendFactor::ONE, BlendFactor::ONE}) v = sc + dc;
        // (the two products rounded apart: the same in every place of a span)
        if (b == BlendFunc::ALPHA_NON_PREMULTIPLIED) v = div255(sc * sa) + div255(dc * (255 - sa));
        out |= std::min(v, 255u) << sh;
    }
    return out;
}

constexpr int kW = 72;  // target width: every span fits with room either side

// One span of a draw: `n` pixels from column x0 of its row, the source texels from column `sx`
// of the source row (a solid colour when `color` is set), masked or not.
struct Span {
    int x0, n, sx;
    bool masked;
};

// Spans of every length up to 40 and a few longer ones, at starts that leave the target and the
// source rows unaligned in every way, masked and not.
std::vector<Span> spans(Lcg& rng) {
    std::vector<Span> out;
    for (int n = 1; n <= 40; ++n)
        for (int masked = 0; masked < 2; ++masked)
            out.push_back({int(rng.below(9)), n, int(rng.below(7)), masked != 0});
    for (int n : {61, 63, 64, 65}) {
        out.push_back({int(rng.below(4)), n, int(rng.below(3)), false});
        out.push_back({int(rng.below(4)), n, int(rng.below(3)), true});
    }
    return out;
}

struct Result {
    std::vector<uint32_t> got, want;  // the target rows after the draws, and as expected
    int changed = 0;                  // pixels the draws should change
};

// Draws each span on its own row over a row of pixels and gives the rows and what each pixel
// should be (blended on its own, or kept where masked out or outside the span). With `color`
// 0 the source is a picture of one row of `valid` pixels per span, else that colour.
Result drawSpans(BlendFunc blend, uint32_t color, bool valid, uint32_t seed) {
    Lcg rng(seed);
    const std::vector<Span> list = spans(rng);
    const int H = int(list.size());
    Canvas c(kW, H);
    Result r;
    r.want.resize(std::size_t(kW) * H);
    for (int y = 0; y < H; ++y) {
        const Span& s = list[std::size_t(y)];
        const std::vector<uint32_t> dst = pixelRow(rng, kW, valid);
        std::memcpy(c.target->row(y), dst.data(), sizeof(uint32_t) * kW);
        const std::vector<uint8_t> mask = maskRow(rng, kW);
        std::memcpy(c.target->stencil() + std::size_t(y) * kW, mask.data(), std::size_t(kW));
        StencilState st;
        st.mode = s.masked ? StencilState::Mode::TEST_EQUAL : StencilState::Mode::OFF;
        st.ref = 1;
        c.renderer.setStencilState(st);

        std::vector<uint32_t> src(std::size_t(s.sx + s.n), color);  // each pixel's source
        RefPtr<Texture2D> tex;
        DrawParams p;
        p.blend = blend;
        if (color) {
            p.color = color;
            c.renderer.drawQuad(p, Rect(0, 0, float(s.n), 1),
                                AffineTransform{1, 0, 0, 1, float(s.x0), float(y)});
        } else {
            const std::vector<uint32_t> picture = pixelRow(rng, s.sx + s.n, valid);
            src = picture;
            tex = new Texture2D();
            tex->release();
            std::vector<uint32_t> texels = picture;
            tex->initWithTexels(std::move(texels), s.sx + s.n, 1, true);
            p.texture = tex.get();
            // Texel row 0 on target row y, one to one (the straight blit).
            c.renderer.drawQuad(p, Rect(float(s.sx), 0, float(s.n), 1),
                                AffineTransform{1, 0, 0, -1, float(s.x0 - s.sx), float(y + 1)});
        }
        for (int x = 0; x < kW; ++x) {
            const bool drawn = x >= s.x0 && x < s.x0 + s.n && (!s.masked || mask[std::size_t(x)]);
            const uint32_t want =
                drawn ? referencePixel(blend, src[std::size_t(s.sx + x - s.x0)], dst[std::size_t(x)])
                      : dst[std::size_t(x)];
            r.want[std::size_t(y) * kW + x] = want;
            r.changed += want != dst[std::size_t(x)];
        }
    }
    r.got.assign(c.target->pixels(), c.target->pixels() + std::size_t(kW) * H);
    return r;
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

// Where got and want differ: none, or the first few.
std::string differences(const Result& r, int tolerance = 0) {
    std::string text;
    int count = 0;
    for (std::size_t i = 0; i < r.got.size(); ++i) {
        bool off = false;
        for (int sh = 0; sh < 32; sh += 8)
            off |= std::abs(int((r.got[i] >> sh) & 255) - int((r.want[i] >> sh) & 255)) > tolerance;
        if (!off) continue;
        if (++count <= 4)
            text += " (" + std::to_string(i % kW) + "," + std::to_string(i / kW) + ") got " + hex(r.got[i]) +
                    " want " + hex(r.want[i]);
    }
    return count ? std::to_string(count) + " pixels differ:" + text : "";
}

struct BlendCase {
    const char* name;
    BlendFunc blend;
    uint32_t color;  // 0: a picture
    int tolerance;
};

// The blends with their own span loops, from pictures, and the solid colours of shades.
const BlendCase kCases[] = {
    {"over, picture", BlendFunc::ALPHA_PREMULTIPLIED, 0, 0},
    {"over, faint shade", BlendFunc::ALPHA_PREMULTIPLIED, 0x01000001u, 0},
    {"over, half shade", BlendFunc::ALPHA_PREMULTIPLIED, 0x80102040u, 0},
    {"over, dark shade", BlendFunc::ALPHA_PREMULTIPLIED, 0xFE0A1E3Cu, 0},
    {"over, opaque colour", BlendFunc::ALPHA_PREMULTIPLIED, 0xFF3080C0u, 0},
    {"additive, picture", BlendFunc::ADDITIVE, 0, 0},
    {"add, picture", BlendFunc{BlendFactor::ONE, BlendFactor::ONE}, 0, 0},
    {"alpha blend, picture", BlendFunc::ALPHA_NON_PREMULTIPLIED, 0, 0},
};

// Each comparison runs with the processor's wide (AVX2) kernels and with the narrower ones.
class BlendSpanKernels : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!Renderer::setWideKernels(GetParam()) && GetParam()) GTEST_SKIP() << "no AVX2 here";
    }
    void TearDown() override { Renderer::setWideKernels(true); }
};

}  // namespace

TEST_P(BlendSpanKernels, EveryPixelOfASpanIsBlendedAsOnItsOwn) {
    uint32_t seed = 11;
    for (const BlendCase& k : kCases) {
        SCOPED_TRACE(k.name);
        const Result r = drawSpans(k.blend, k.color, true, seed++);
        EXPECT_EQ(differences(r, k.tolerance), "");
        EXPECT_GT(r.changed, 500);  // the draws blend something
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, BlendSpanKernels, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

// Any pixels at all, premultiplied or not (channels above the alpha saturate in the steps of four
// and eight): the wide kernels give what the narrower ones give, pixel for pixel.
TEST(BlendSpans, WideKernelsGiveTheNarrowOnesPixelsForAnyPixels) {
    if (!Renderer::setWideKernels(true)) GTEST_SKIP() << "no AVX2 here";
    uint32_t seed = 40;
    for (const BlendCase& k : kCases) {
        for (uint32_t color : {k.color, k.color ? 0x80FFFFFFu : 0u}) {
            SCOPED_TRACE(std::string(k.name) + " " + hex(color));
            Renderer::setWideKernels(false);
            const Result narrow = drawSpans(k.blend, color, false, seed);
            Renderer::setWideKernels(true);
            const Result wide = drawSpans(k.blend, color, false, seed);
            ++seed;
            EXPECT_EQ(differences({wide.got, narrow.got, 0}), "");
        }
    }
}

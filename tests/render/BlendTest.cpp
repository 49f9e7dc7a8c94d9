// Blending: every factor pair on known pixels against a reference, and the painting brush types.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Ref.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// Reference: out = clamp(src * Fs + dst * Fd) per premultiplied channel, in floats.
float factorValue(BlendFactor f, int channel, const float* s, const float* d) {
    // Channel 3 is alpha, so the colour factors read a different value for each channel, while the
    // alpha factors use the same one for all four.
    switch (f) {
        case BlendFactor::ZERO:
            return 0;
        case BlendFactor::ONE:
            return 1;
        case BlendFactor::SRC_COLOR:
            return s[channel];
        case BlendFactor::ONE_MINUS_SRC_COLOR:
            return 1 - s[channel];
        case BlendFactor::SRC_ALPHA:
            return s[3];
        case BlendFactor::ONE_MINUS_SRC_ALPHA:
            return 1 - s[3];
        case BlendFactor::DST_ALPHA:
            return d[3];
        case BlendFactor::ONE_MINUS_DST_ALPHA:
            return 1 - d[3];
        case BlendFactor::DST_COLOR:
            return d[channel];
        case BlendFactor::ONE_MINUS_DST_COLOR:
            return 1 - d[channel];
    }
    // Only a value outside the ten named factors gets here, and it then counts as ZERO.
    return 0;
}

// Channel c sits in bits 8c to 8c + 7 of a texel, so alpha is the top byte. Each byte is scaled to
// 0..1, blended and rounded back to the nearest byte.
uint32_t reference(BlendFunc b, uint32_t src, uint32_t dst) {
    float s[4], d[4];
    for (int c = 0; c < 4; ++c) {
        s[c] = float((src >> (8 * c)) & 255) / 255.0f;
        d[c] = float((dst >> (8 * c)) & 255) / 255.0f;
    }
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        // Both factors come from the untouched inputs, and the clamp follows the sum: 200 and 100
        // under ONE, ONE add up to 300 and store 255.
        float v = s[c] * factorValue(b.src, c, s, d) + d[c] * factorValue(b.dst, c, s, d);
        out |= uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) << (8 * c);
    }
    return out;
}

// Draws one solid premultiplied colour over a target filled with `dst`; returns the result.
uint32_t blendOnce(BlendFunc b, uint32_t src, uint32_t dst) {
    // Each call has its own renderer and target, so no blend state or pixel carries over to the
    // next combination.
    Renderer r;
    RefPtr<RenderTarget> t = RenderTarget::create(4, 4);
    // Filling the memory directly puts `dst` there exactly, without going through the blending
    // under test.
    std::fill(t->pixels(), t->pixels() + 16, dst);
    r.pushTarget(t);
    DrawParams p;
    p.color = src;
    p.blend = b;
    r.drawQuad(p, Rect(0, 0, 4, 4), AffineTransform::IDENTITY);
    r.popTarget();
    return t->pixelAt(1, 1);
}

// The same through a texture (texel × white colour) so the texture path blends alike.
uint32_t blendTextured(BlendFunc b, uint32_t src, uint32_t dst) {
    Renderer r;
    RefPtr<RenderTarget> t = RenderTarget::create(4, 4);
    std::fill(t->pixels(), t->pixels() + 16, dst);
    // The raw new leaves a reference this function has to give back, which it does only after the
    // draw is finished.
    auto* tex = new Texture2D();
    tex->initWithSize(4, 4);
    // All 16 texels are equal, so neither filtering nor orientation can change the colour that is
    // sampled.
    std::fill(tex->getMutableTexels(), tex->getMutableTexels() + 16, src);
    r.pushTarget(t);
    DrawParams p;
    p.texture = tex;
    p.blend = b;
    // The negative vertical scale with a shift of 4 maps y to 4 - y, so the flipped quad still
    // covers rows 0 to 4.
    r.drawQuad(p, Rect(0, 0, 4, 4), AffineTransform{1, 0, 0, -1, 0, 4});
    r.popTarget();
    tex->release();
    return t->pixelAt(1, 1);
}

// Compares byte by byte, because a difference of one in the red byte and one in the alpha byte are
// equally small here but far apart as whole integers. The default of 1 absorbs rounding
// differences from the float reference.
bool near(uint32_t a, uint32_t b, int tolerance = 1) {
    for (int c = 0; c < 32; c += 8)
        if (std::abs(int((a >> c) & 255) - int((b >> c) & 255)) > tolerance) return false;
    return true;
}

// Alpha shows in the first two digits and red, channel 0, in the last two.
std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", v);
    return buf;
}

}  // namespace

TEST(Blend, EveryFactorPairMatchesTheReferenceOnKnownPixels) {
    // Premultiplied sources and targets: opaque, half, faint, transparent.
    const uint32_t sources[] = {makeTexel(200, 40, 10, 255), makeTexel(100, 50, 20, 128),
                                makeTexel(30, 0, 12, 40), 0};
    const uint32_t targets[] = {makeTexel(0, 0, 255, 255), makeTexel(60, 120, 30, 180), 0};
    int checked = 0;
    // The casts need the ten factors to be numbered 0 to 9 without gaps.
    for (int fs = 0; fs < 10; ++fs)
        for (int fd = 0; fd < 10; ++fd)
            for (uint32_t s : sources)
                for (uint32_t d : targets) {
                    BlendFunc b{BlendFactor(fs), BlendFactor(fd)};
                    uint32_t want = reference(b, s, d);
                    uint32_t got = blendOnce(b, s, d);
                    ASSERT_TRUE(near(got, want))
                        << "factors " << fs << "," << fd << " src " << hex(s) << " dst " << hex(d) << " got "
                        << hex(got) << " want " << hex(want);
                    // The textured result is held to the reference, not to the plain result, so
                    // each path has to be right by itself.
                    ASSERT_TRUE(near(blendTextured(b, s, d), want))
                        << "textured, factors " << fs << "," << fd;
                    ++checked;
                }
    // 10 × 10 factor pairs × 4 sources × 3 targets; a shortened list or loop shows up here.
    EXPECT_EQ(checked, 1200);
}

// The brush types of the painting canvas, by number, on a red canvas with a half-transparent
// green brush pixel.
TEST(Blend, BrushTypesOfThePaintingCanvas) {
    const uint32_t canvas = makeTexel(255, 0, 0, 255);
    const uint32_t brush = makeTexel(0, 128, 0, 128);  // premultiplied half green
    struct Row {
        const char* what;
        BlendFunc blend;
        uint32_t expected;
    } rows[] = {
        {"type 0, anti-aliased: one, one minus source alpha",
         {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA},
         makeTexel(127, 128, 0, 255)},
        {"type 0, hard: one, zero", {BlendFactor::ONE, BlendFactor::ZERO}, brush},
        {"type 1: one, one minus source alpha",
         {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA},
         makeTexel(127, 128, 0, 255)},
        {"type 2: source alpha, one minus source alpha",
         {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA},
         makeTexel(127, 64, 0, 191)},
        {"type 3: zero, source alpha (keeps the canvas under opaque brush)",
         {BlendFactor::ZERO, BlendFactor::SRC_ALPHA},
         makeTexel(128, 0, 0, 128)},
        {"type 4: zero, zero (clears)", {BlendFactor::ZERO, BlendFactor::ZERO}, 0},
    };
    // With brush alpha 128, one minus source alpha leaves 127 of the red canvas. Type 2 multiplies
    // the brush by its alpha again: green 128 × 128 / 255 = 64, and alpha 64 + 127 = 191. Type 3
    // adds nothing of the brush and scales the canvas to 128.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_TRUE(near(blendOnce(row.blend, brush, canvas), row.expected))
            << hex(blendOnce(row.blend, brush, canvas)) << " want " << hex(row.expected);
    }
    // Type 3 with a fully opaque brush keeps the canvas; with a transparent one it clears.
    EXPECT_EQ(blendOnce({BlendFactor::ZERO, BlendFactor::SRC_ALPHA}, makeTexel(9, 9, 9, 255), canvas),
              canvas);
    // Source alpha 0 makes both products zero, canvas alpha included.
    EXPECT_EQ(blendOnce({BlendFactor::ZERO, BlendFactor::SRC_ALPHA}, 0, canvas), 0u);
}

// Every call passes a fallback that differs from the expected factor, so a number missing from the
// mapping cannot pass by luck. The last call is the exception: 12345 is unknown and has to return
// the fallback itself.
TEST(Blend, NumbersFromContentFilesMapToFactors) {
    EXPECT_EQ(blendFactorFromNumber(0, BlendFactor::ONE), BlendFactor::ZERO);
    EXPECT_EQ(blendFactorFromNumber(1, BlendFactor::ZERO), BlendFactor::ONE);
    EXPECT_EQ(blendFactorFromNumber(0x302, BlendFactor::ONE), BlendFactor::SRC_ALPHA);
    EXPECT_EQ(blendFactorFromNumber(0x303, BlendFactor::ONE), BlendFactor::ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blendFactorFromNumber(0x306, BlendFactor::ONE), BlendFactor::DST_COLOR);
    EXPECT_EQ(blendFactorFromNumber(0x307, BlendFactor::ONE), BlendFactor::ONE_MINUS_DST_COLOR);
    EXPECT_EQ(blendFactorFromNumber(12345, BlendFactor::ONE), BlendFactor::ONE);
}

// Fragment programs: uniforms, discarding, and a painting program that takes its colour from a
// target picture under the brush.
#include <gtest/gtest.h>

#include "core/Ref.h"
#include "pixels/FragmentProgram.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// The painting program: brush texel alpha gates, the colour comes from the target picture at
// (offset + brush coordinate × brush size) / target size.
FragmentProgram* makePaintProgram() {
    // One call handles a run of span.count pixels: a painted pixel gets out[i], a dropped one gets
    // keep[i] = 0. Nothing here sets keep[i] to 1, so a painted pixel relies on the value already
    // there.
    return FragmentProgram::createWithSpanFunction("ScribbleShader_frag", [](const FragmentProgram& p,
                                                                             const FragmentSpan& span,
                                                                             uint32_t* out, uint8_t* keep) {
        // None of these values depend on i, so they are looked up by name once per run and not
        // once per pixel.
        Texture2D* target = p.getUniformTexture("u_target");
        const float brushThreshold = p.getUniformFloat("u_brushAlphaThreshold");
        const float targetThreshold = p.getUniformFloat("u_targetAlphaThreshold");
        const Vec2 offset = p.getUniformVec2("v_texCoord_target");
        const Vec2 brushSize = p.getUniformVec2("u_brushSize"), targetSize = p.getUniformVec2("u_targetSize");
        const bool solid = p.getUniformInt("u_solid") != 0, antiAlias = p.getUniformInt("u_antiAlias") != 0;
        const float rate = p.getUniformFloat("u_solidRate");
        for (int i = 0; i < span.count; ++i) {
            Color4F brush =
                texelToColor4F(FragmentProgram::sampleNearest(span.texture, span.u[i], span.v[i]));
            // With a threshold of 0 this drops exactly the fully transparent brush texels, because
            // the comparison includes equality. Without a target picture every pixel is dropped
            // here, before the target is sampled.
            if (brush.a <= brushThreshold || !target) {
                keep[i] = 0;
                continue;
            }
            // With offset 2, brush size 4 and target size 8, the first brush column has u = 0.125,
            // so tu = (2 + 0.5) / 8 = 0.3125, which is the centre of target column 2.
            float tu = (offset.x + span.u[i] * brushSize.x) / targetSize.x;
            float tv = (offset.y + span.v[i] * brushSize.y) / targetSize.y;
            Color4F t = texelToColor4F(FragmentProgram::sampleNearest(target, tu, tv));
            // Unlike the brush test this one excludes equality, so a threshold of 0 keeps even
            // transparent target texels.
            if (t.a < targetThreshold) {
                keep[i] = 0;
                continue;
            }
            Color4F v = texelToColor4F(span.color[i]);
            Color4F c(v.r * t.r, v.g * t.g, v.b * t.b, v.a * t.a);
            // All four channels are scaled together, so the colour stays premultiplied by its
            // alpha at soft brush edges.
            if (antiAlias) c = Color4F(c.r * brush.a, c.g * brush.a, c.b * brush.a, c.a * brush.a);
            // When not solid, the target's colour is ignored, but the two discards above still
            // decide which pixels are written.
            out[i] = solid ? color4FToTexel(c) : color4FToTexel(Color4F(0, 0, 0, 1 - rate));
        }
    });
}

}  // namespace

TEST(FragmentProgram, UniformsKeepTheirKindAndConvert) {
    // The program is never drawn with, so it needs no pixel function.
    RefPtr<FragmentProgram> p = FragmentProgram::createWithPixelFunction("x", nullptr);
    p->setUniformFloat("f", 2.5f);
    p->setUniformInt("i", 3);
    p->setUniformVec2("v", Vec2(1, 2));
    p->setUniformVec4("c", Color4F(0.1f, 0.2f, 0.3f, 0.4f));
    RefPtr<Texture2D> tex = solidTexture(1, 1, Color4B::WHITE);
    // The RefPtr holds its own reference; giving back the one from creation leaves it the only
    // owner, which the counts below depend on.
    tex->release();
    p->setUniformTexture("t", tex);
    EXPECT_FLOAT_EQ(p->getUniformFloat("f"), 2.5f);
    // Reading a float as an int drops the fraction: 2.5 gives 2.
    EXPECT_EQ(p->getUniformInt("f"), 2);
    EXPECT_FLOAT_EQ(p->getUniformFloat("i"), 3.0f);
    EXPECT_EQ(p->getUniformVec2("v"), Vec2(1, 2));
    EXPECT_FLOAT_EQ(p->getUniformVec4("c").b, 0.3f);
    EXPECT_EQ(p->getUniformTexture("t"), tex.get());
    EXPECT_EQ(p->getUniformFloat("missing", 7), 7);
    // A name set with another kind gives null here, just as a missing texture would.
    EXPECT_EQ(p->getUniformTexture("f"), nullptr);
    // One reference is held by tex and one by the program's uniform.
    EXPECT_EQ(tex->getReferenceCount(), 2u);
    p->setUniformFloat("t", 1);  // replacing a texture releases it
    EXPECT_EQ(tex->getReferenceCount(), 1u);
}

TEST(FragmentProgram, PixelProgramsSeeCoordinatesAndCanDiscard) {
    Renderer r;
    RefPtr<RenderTarget> target = RenderTarget::create(8, 1);
    r.pushTarget(target);
    RefPtr<Texture2D> tex = solidTexture(8, 1, Color4B(0, 0, 255, 255));
    tex->release();
    // Keeps the left half, paints it with u as red; sees the texel it samples.
    RefPtr<FragmentProgram> p = FragmentProgram::createWithPixelFunction(
        "half", [](const FragmentProgram&, const Fragment& f, Color4F& out) {
            // u is taken at pixel centres, (x + 0.5) / 8: pixel 3 has 0.4375 and is kept, pixel 4
            // has 0.5625 and is discarded.
            if (f.u >= 0.5f) return false;
            out = Color4F(f.u, 0, f.texel.b, 1);
            return true;
        });
    DrawParams params;
    params.texture = tex;
    params.program = p;
    // The transform maps y to 1 - y, turning the picture's downward rows into the target's upward
    // ones while the quad still covers row 0.
    r.drawQuad(params, Rect(0, 0, 8, 1), AffineTransform{1, 0, 0, -1, 0, 1});
    r.popTarget();
    for (int x = 0; x < 8; ++x) {
        Color4B c = pixel(target.get(), x, 0);
        if (x < 4) {
            // For x = 3 this is 3.5 / 8 × 255 = 111.6; the tolerance of 1 allows for rounding to 8
            // bits.
            EXPECT_NEAR(c.r, (x + 0.5f) / 8 * 255, 1);
            EXPECT_EQ(c.b, 255);
        } else {
            // A discarded pixel leaves the target as it was created, with alpha 0.
            EXPECT_EQ(c.a, 0);
        }
    }
}

TEST(FragmentProgram, PaintingRevealsTheTargetUnderTheBrush) {
    // Target 8 × 8: red grows with the column, green with the row (counted from the top).
    RefPtr<Texture2D> targetPicture =
        makeTexture(8, 8, [](int x, int y) { return Color4B(uint8_t(x * 30), uint8_t(y * 30), 0, 255); });
    targetPicture->release();
    // Brush 4 × 4: left half opaque, right half transparent.
    RefPtr<Texture2D> brushTexture =
        makeTexture(4, 4, [](int x, int) { return Color4B(255, 255, 255, x < 2 ? 255 : 0); });
    brushTexture->release();
    brushTexture->setAliasTexParameters();

    RefPtr<FragmentProgram> program = makePaintProgram();
    program->setUniformTexture("u_target", targetPicture);
    program->setUniformFloat("u_brushAlphaThreshold", 0);
    program->setUniformFloat("u_targetAlphaThreshold", 0);
    // Both sizes are in texels, the unit of the offset below, so the program's division by the
    // target size gives 0 to 1 coordinates.
    program->setUniformVec2("u_brushSize", Vec2(4, 4));
    program->setUniformVec2("u_targetSize", Vec2(8, 8));
    program->setUniformInt("u_solid", 1);
    program->setUniformFloat("u_solidRate", 1);
    program->setUniformInt("u_antiAlias", 0);
    // The brush's top-left corner over target pixel (2, 2) (rows from the top).
    program->setUniformVec2("v_texCoord_target", Vec2(2, 2));

    Renderer r;
    RefPtr<RenderTarget> canvas = RenderTarget::create(8, 8);
    r.pushTarget(canvas);
    RefPtr<Sprite> brush = Sprite::createWithTexture(brushTexture);
    brush->setFragmentProgram(program);
    brush->setPosition(4, 4);  // covers canvas 2..5 in both directions
    // The canvas starts empty, so with these factors a painted pixel holds exactly what the
    // program wrote.
    brush->setBlendFunc(BlendFunc{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA});
    brush->visit(r, AffineTransform::IDENTITY);
    r.popTarget();

    int painted = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            Color4B c = pixel(canvas.get(), x, y);
            // Only columns 2 and 3 lie under the opaque half of the brush; all four rows do.
            bool inside = x >= 2 && x < 4 && y >= 2 && y < 6;
            if (!inside) {
                EXPECT_EQ(c.a, 0) << x << "," << y;
                continue;
            }
            ++painted;
            int targetRow = 2 + (5 - y);  // canvas row 5 is the brush's top texel row
            // The sprite's left edge and the target offset are both 2, so canvas column x shows
            // target column x: column 3 reads 90.
            EXPECT_EQ(c.r, x * 30) << x << "," << y;
            EXPECT_EQ(c.g, targetRow * 30) << x << "," << y;
        }
    EXPECT_EQ(painted, 8);

    // Not solid: black with alpha 1 - rate.
    program->setUniformInt("u_solid", 0);
    program->setUniformFloat("u_solidRate", 0.75f);
    // A fresh target is used so that the colours painted before cannot show through the
    // translucent black.
    RefPtr<RenderTarget> dim = RenderTarget::create(8, 8);
    r.pushTarget(dim);
    brush->visit(r, AffineTransform::IDENTITY);
    r.popTarget();
    // The alpha is (1 - 0.75) × 255 = 63.75, rounded to 64. The sprite was not given the program
    // again, so the changed uniforms reach it through the shared object.
    EXPECT_EQ(dim->pixelAt(2, 2), makeTexel(0, 0, 0, 64));
}

TEST(FragmentProgram, RegistryByName) {
    // No name is passed: the program is found under the one it was created with.
    FragmentProgram::registerProgram(makePaintProgram());
    ASSERT_NE(FragmentProgram::getProgram("ScribbleShader_frag"), nullptr);
    EXPECT_EQ(FragmentProgram::getProgram("nope"), nullptr);
    // This empties the registry, so the program does not stay behind for later tests.
    FragmentProgram::removeAllPrograms();
    EXPECT_EQ(FragmentProgram::getProgram("ScribbleShader_frag"), nullptr);
}

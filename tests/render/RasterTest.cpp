// Rasterising: pixel-centre coverage, seams, blits, filtering, triangles, sprite transforms.
#include <gtest/gtest.h>

#include "core/Ref.h"
#include "pixels/FragmentProgram.h"
#include "nodes/LayerColor.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// CLEAR is what a canvas pixel reads when nothing has been drawn on it.
const Color4B RED(255, 0, 0, 255), BLUE(0, 0, 255, 255), GREEN(0, 255, 0, 255), CLEAR(0, 0, 0, 0);

// Counts exact matches in all four channels, so a blended or slightly rounded pixel is not
// counted.
int countColor(const RenderTarget* t, Color4B c) {
    int n = 0;
    for (int y = 0; y < t->getHeight(); ++y)
        for (int x = 0; x < t->getWidth(); ++x) n += pixel(t, x, y) == c;
    return n;
}

}  // namespace

TEST(Raster, PixelsAreCoveredWhenTheirCentreIsInside) {
    Canvas c(8, 8);
    DrawParams p;
    p.color = 0xFFFFFFFFu;
    // The centre of column 2 is at 2.5, exactly on the right edge, and that edge does not count as
    // inside. The centre of row 2, also 2.5, is below the top edge at 3 and is covered.
    c.renderer.drawQuad(p, Rect(0, 0, 2.5f, 3.0f), AffineTransform::IDENTITY);
    EXPECT_EQ(countAlpha(c.target.get()), 6);  // columns 0-1, rows 0-2
    EXPECT_EQ(alphaAt(c.target.get(), 1, 2), 255);
    EXPECT_EQ(alphaAt(c.target.get(), 2, 0), 0);
    EXPECT_EQ(alphaAt(c.target.get(), 0, 3), 0);
}

// Neighbouring shapes sharing an edge leave no gap and draw no pixel twice, at any angle.
TEST(Raster, SharedEdgesHaveNoGapsAndNoOverlaps) {
    // 0 and 90 degrees keep the edges parallel to the pixel grid; the others make the shared edge
    // cross pixels at a slant.
    for (float degrees : {0.0f, 13.0f, 45.0f, 90.0f, 137.5f, 211.0f}) {
        SCOPED_TRACE(degrees);
        Canvas c(64, 64);
        float rad = degToRad(degrees);
        // The fractional offset moves the shapes off whole pixel positions.
        AffineTransform m{std::cos(rad), std::sin(rad), -std::sin(rad), std::cos(rad), 31.3f, 30.7f};
        DrawParams p;
        // Alpha 100 leaves room for doubling: a pixel drawn twice reads 200, which is told apart
        // from 100 and does not saturate at 255.
        p.color = makeTexel(100, 0, 0, 100);
        p.blend = {BlendFactor::ONE, BlendFactor::ONE};  // overlaps would add up
        // The first rectangle ends at -20 + 20.4 = 0.4, where the second begins; the second ends
        // at 0.4 + 19.6 = 20.
        c.renderer.drawQuad(p, Rect(-20, -15, 20.4f, 30), m);
        c.renderer.drawQuad(p, Rect(0.4f, -15, 19.6f, 30), m);
        int once = 0, twice = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t a = alphaAt(c.target.get(), x, y);
                once += a == 100;
                twice += a > 100;
            }
        EXPECT_EQ(twice, 0);
        // One quad over the same outline, -20 to 20, gives the expected pixel count. A gap along
        // the seam would make the two halves cover fewer pixels than this.
        Canvas whole(64, 64);
        whole.renderer.drawQuad(p, Rect(-20, -15, 40, 30), m);
        EXPECT_EQ(once, countAlpha(whole.target.get()));
    }
}

TEST(Raster, TrianglesShareEdgesAndInterpolateColour) {
    Canvas c(32, 32);
    DrawParams p;
    p.blend = {BlendFactor::ONE, BlendFactor::ONE};
    DrawVertex v[4];
    const float xy[4][2] = {{2.2f, 3.1f}, {29.7f, 5.3f}, {27.4f, 28.8f}, {4.1f, 26.6f}};
    for (int i = 0; i < 4; ++i) {
        v[i].x = xy[i][0];
        v[i].y = xy[i][1];
        v[i].color = makeTexel(0, 0, 0, 100);
    }
    // The two triangles share the diagonal from corner 0 to corner 2.
    const uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    c.renderer.drawTriangles(p, v, idx, 6);
    int covered = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t a = alphaAt(c.target.get(), x, y);
            // A pixel on the diagonal drawn by both triangles would add up to 200.
            EXPECT_TRUE(a == 0 || a == 100) << x << "," << y;
            covered += a == 100;
        }
    // The four corners enclose an area of about 597 pixels, so 500 is a floor which shows that
    // both triangles were drawn.
    EXPECT_GT(covered, 500);

    // A red-to-blue gradient along x.
    Canvas g(20, 4);
    DrawVertex t[3];
    t[0] = {0, 0, 0, 0, makeTexel(255, 0, 0, 255)};
    t[1] = {20, 0, 0, 0, makeTexel(0, 0, 255, 255)};
    // The third corner is red like the first, so the share of blue is x / 20 whatever the row. The
    // triangle is taller than the canvas, and only its lowest rows are seen.
    t[2] = {0, 40, 0, 0, makeTexel(255, 0, 0, 255)};
    g.renderer.drawTriangles(DrawParams(), t, 3);
    Color4B left = g.at(0, 0), right = g.at(18, 0), mid = g.at(10, 0);
    EXPECT_GT(left.r, 240);
    EXPECT_GT(right.b, 200);
    // The centre of column 10 is 10.5, so blue is 10.5 / 20 × 255 = 134 and red is the remaining
    // 121.
    EXPECT_NEAR(mid.r, 121, 8);
    EXPECT_NEAR(mid.b, 134, 8);
}

// An untransformed picture lands texel for texel (top texel row at the top).
TEST(Raster, StraightBlitIsExact) {
    auto fn = [](int x, int y) {
        // Each texel has its own red and green pair, so a shifted or swapped texel shows up;
        // column 2 is translucent to show that alpha is carried over too.
        return Color4B(uint8_t(x * 50), uint8_t(y * 60), 7, uint8_t(x == 2 ? 128 : 255));
    };
    RefPtr<Texture2D> tex = makeTexture(5, 4, fn);
    tex->release();
    // Without scaling, every pixel centre falls on a texel centre, so bilinear filtering must give
    // the same result as nearest.
    for (bool smooth : {true, false}) {
        smooth ? tex->setAntiAliasTexParameters() : tex->setAliasTexParameters();
        Canvas c(10, 10);
        DrawParams p;
        p.texture = tex;
        // Blending is off so that the translucent column arrives unchanged.
        p.blend = BlendFunc::DISABLE;
        // Texel (u, v) to target (u + 3, 6 - v): the picture's top row is target row 5.
        c.renderer.drawQuad(p, Rect(0, 0, 5, 4), AffineTransform{1, 0, 0, -1, 3, 6});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(c.target->pixelAt(3 + x, 5 - y), tex->texelAt(x, y)) << x << "," << y;
        // The picture has 5 × 4 texels, none with alpha 0, so a count of 20 shows that nothing was
        // drawn outside it.
        EXPECT_EQ(countAlpha(c.target.get()), 20);
    }
}

TEST(Raster, NearestKeepsHardEdgesAndBilinearBlends) {
    RefPtr<Texture2D> tex = makeTexture(
        2, 1, [](int x, int) { return x == 0 ? Color4B(0, 0, 0, 255) : Color4B(255, 255, 255, 255); });
    tex->release();
    // The filter is a setting of the shared texture, so each call sets it again before drawing on
    // a new canvas.
    auto render = [&](bool smooth) {
        smooth ? tex->setAntiAliasTexParameters() : tex->setAliasTexParameters();
        Canvas c(8, 1);
        DrawParams p;
        p.texture = tex;
        // Each of the two texels is stretched over four pixels, so pixel x samples at (x + 0.5) /
        // 4 texels.
        c.renderer.drawQuad(p, Rect(0, 0, 2, 1), AffineTransform{4, 0, 0, -1, 0, 1});
        std::vector<int> reds;
        for (int x = 0; x < 8; ++x) reds.push_back(c.at(x, 0).r);
        return reds;
    };
    EXPECT_EQ(render(false), (std::vector<int>{0, 0, 0, 0, 255, 255, 255, 255}));
    auto smooth = render(true);
    // Pixel 0 samples at 0.125, before the first texel's centre at 0.5, and pixel 7 at 1.875, past
    // the last centre at 1.5. Both are clamped to the edge texel and stay unblended.
    EXPECT_EQ(smooth[0], 0);
    EXPECT_EQ(smooth[7], 255);
    for (int x = 1; x < 8; ++x) EXPECT_GE(smooth[x], smooth[x - 1]);
    // Pixel 4 samples at 1.125, which is 0.625 of the way between the centres, about 159. Pixel 3
    // samples at 0.875 and gets about 96.
    EXPECT_GT(smooth[4], 100);
    EXPECT_LT(smooth[3], 155);
    EXPECT_GT(smooth[3], 0);
}

TEST(Raster, DegenerateOrOffTargetDrawsAreHarmless) {
    Canvas c(8, 8);
    DrawParams p;
    // An all-zero matrix squeezes the quad to a point and has no inverse for finding texture
    // coordinates.
    c.renderer.drawQuad(p, Rect(0, 0, 4, 4), AffineTransform{0, 0, 0, 0, 1, 1});
    c.renderer.drawQuad(p, Rect(0, 0, 4, 4), AffineTransform::translation(-100, 5));
    // These coordinates are far beyond the range of an int, so they must be limited to the target
    // before being turned into pixel positions.
    c.renderer.drawQuad(p, Rect(0, 0, 4, 4), AffineTransform::translation(1e30f, 1e30f));
    c.renderer.drawQuad(p, Rect(0, 0, -4, 4), AffineTransform::IDENTITY);
    // Every ordered comparison with NaN is false, so ordinary range checks can let such a
    // transform through.
    c.renderer.drawQuad(p, Rect(0, 0, 4, 4), AffineTransform{NAN, 0, 0, 1, 0, 0});
    DrawVertex v[3];
    c.renderer.drawTriangles(p, v, 3);
    c.renderer.drawTriangles(p, nullptr, 3);
    EXPECT_EQ(countAlpha(c.target.get()), 0);
    // Partly off the target: only the inside part is drawn.
    c.renderer.drawQuad(p, Rect(-2, -2, 4, 4), AffineTransform::IDENTITY);
    // The quad reaches from -2 to 2, which leaves 2 × 2 pixels inside. The same params are visible
    // here, so the zero count above is due to the shapes and not to the colour.
    EXPECT_EQ(countAlpha(c.target.get()), 4);
}

TEST(SpriteDraw, AnchorPlacesThePicture) {
    RefPtr<Texture2D> tex = solidTexture(4, 4, RED);
    tex->release();
    // The origin is the position minus the anchor times the size: 10 - 0.5 × 4 = 8, 10 - 0 = 10
    // and 10 - 1 × 4 = 6.
    for (auto [anchor, origin] :
         {std::pair{Vec2(0.5f, 0.5f), 8}, std::pair{Vec2(0, 0), 10}, std::pair{Vec2(1, 1), 6}}) {
        Canvas c(20, 20);
        Sprite* s = Sprite::createWithTexture(tex);
        s->setAnchorPoint(anchor);
        s->setPosition(10, 10);
        c.draw(s);
        EXPECT_EQ(countColor(c.target.get(), RED), 16);
        EXPECT_EQ(c.at(origin, origin), RED);
        EXPECT_EQ(c.at(origin + 3, origin + 3), RED);
        // One column past the right edge must be untouched.
        EXPECT_EQ(c.at(origin + 4, origin), CLEAR);
    }
}

// Positive rotation turns clockwise: a bar pointing right ends up pointing down.
TEST(SpriteDraw, RotationIsClockwisePositive) {
    RefPtr<Texture2D> tex = solidTexture(10, 2, RED);
    tex->release();
    Canvas c(40, 40);
    Sprite* s = Sprite::createWithTexture(tex);
    // The anchor is the middle of the bar's left end, so the bar swings about that end, which
    // stays at (20, 20).
    s->setAnchorPoint(Vec2(0, 0.5f));
    s->setPosition(20, 20);
    s->setRotation(90);
    c.draw(s);
    EXPECT_EQ(c.at(20, 14), RED);    // below the anchor
    EXPECT_EQ(c.at(20, 25), CLEAR);  // not above
    EXPECT_EQ(c.at(25, 20), CLEAR);  // not to the right
    // The turned bar is still 10 × 2 pixels, now in columns 19 and 20 and rows 10 to 19.
    EXPECT_EQ(countColor(c.target.get(), RED), 20);
}

TEST(SpriteDraw, FlipsMirrorThePicture) {
    // Left half red, right half blue; top row green.
    RefPtr<Texture2D> tex = makeTexture(4, 4, [](int x, int y) {
        // The green row is tested first, so it runs across both halves. Texel row 0 is the top of
        // the picture and lands on canvas row 3.
        return y == 0 ? GREEN : x < 2 ? RED : BLUE;
    });
    tex->release();
    // The two opposite corners tell the four cases apart. Flipping in y, for example, brings the
    // green row to the bottom left and the lower right texel, blue, to the top right.
    struct Case {
        bool fx, fy;
        Color4B bottomLeft, topRight;
    } cases[] = {{false, false, RED, GREEN},
                 {true, false, BLUE, GREEN},
                 {false, true, GREEN, BLUE},
                 {true, true, GREEN, RED}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.fx) + std::to_string(k.fy));
        Canvas c(4, 4);
        Sprite* s = Sprite::createWithTexture(tex);
        // With the anchor at the corner and no position set, the sprite fills the 4 × 4 canvas
        // exactly.
        s->setAnchorPoint(Vec2());
        s->setFlippedX(k.fx);
        s->setFlippedY(k.fy);
        c.draw(s);
        EXPECT_EQ(c.at(0, 0), k.bottomLeft);
        EXPECT_EQ(c.at(3, 3), k.topRight);
    }
}

TEST(SpriteDraw, ColourOpacityAndTextureRect) {
    RefPtr<Texture2D> tex = makeTexture(4, 2, [](int x, int) { return x < 2 ? Color4B::WHITE : BLUE; });
    tex->release();
    Canvas c(8, 8);
    // The rectangle selects the white left half of the texture, and the sprite takes its size from
    // it.
    Sprite* s = Sprite::createWithTexture(tex, Rect(0, 0, 2, 2));
    EXPECT_EQ(s->getContentSize(), Size(2, 2));
    s->setAnchorPoint(Vec2());
    s->setColor(Color3B(255, 0, 0));
    s->setOpacity(128);
    // Full opacity and white are neutral values to combine with, so the drawn result comes from
    // the sprite's own red and 128.
    s->updateDisplayedOpacity(255);
    s->updateDisplayedColor(Color3B::WHITE);
    c.draw(s);
    // The stored texel is premultiplied: red is 255 × 128 / 255 = 128, equal to the alpha.
    EXPECT_EQ(c.target->pixelAt(0, 0), makeTexel(128, 0, 0, 128));
    EXPECT_EQ(countAlpha(c.target.get()), 4);  // only the white part of the texture
    EXPECT_EQ(alphaAt(c.target.get(), 2, 0), 0);
}

TEST(SpriteDraw, LayerColorFillsItsRectangle) {
    Canvas c(10, 10);
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 6, 3);
    ASSERT_NE(layer, nullptr);
    // The position is the layer's lower left corner, so it covers columns 2 to 7 and rows 1 to 3,
    // which is 6 × 3 = 18 pixels.
    layer->setPosition(2, 1);
    c.draw(layer);
    EXPECT_EQ(countColor(c.target.get(), BLUE), 18);
    EXPECT_EQ(c.at(2, 1), BLUE);
    EXPECT_EQ(c.at(7, 3), BLUE);
    EXPECT_EQ(c.at(8, 1), CLEAR);
}

// Every sampling path (shifted, scaled, rotated; clamped edges and the interior) agrees with a
// plain per-pixel bilinear reference.
TEST(Raster, BilinearPathsMatchTheReference) {
    RefPtr<Texture2D> tex = makeTexture(16, 12, [](int x, int y) {
        return Color4B(uint8_t(x * 16), uint8_t(y * 20), uint8_t((x * y * 7) & 255),
                       uint8_t(x < 3 ? 90 : 255));
    });
    tex->release();
    struct Case {
        const char* name;
        float degrees, scale, x, y;
    } cases[] = {{"shifted", 0, 1, 10.37f, 30.81f},      {"scaled up", 0, 1.7f, 9.2f, 30.4f},
                 {"scaled down", 0, 0.6f, 12.6f, 20.1f}, {"rotated", 30, 1.3f, 20.3f, 21.7f},
                 {"quarter turn", 90, 1, 14.5f, 36.25f}, {"rotated small", 200, 0.8f, 24.9f, 19.3f},
                 {"doubled", 0, 2, 3.3f, 40.6f},         {"quadrupled", 0, 4, 1.7f, 47.2f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        float rad = degToRad(k.degrees);
        // The scale is folded into both terms, so the matrix below turns and scales in one step.
        float c = std::cos(rad) * k.scale, s = std::sin(rad) * k.scale;
        // Texel space (y down) to the target (y up), turned clockwise by `degrees`.
        AffineTransform m{c, -s, -s, -c, k.x, k.y};
        Canvas canvas(48, 48);
        DrawParams p;
        p.texture = tex;
        p.blend = BlendFunc::DISABLE;
        canvas.renderer.drawQuad(p, Rect(0, 0, 16, 12), m);
        AffineTransform inv = m.inverse();
        int compared = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // Takes the pixel's centre back to texel space, where the picture spans 0 to 16 by
                // 0 to 12.
                Vec2 t = inv.apply(Vec2(x + 0.5f, y + 0.5f));
                uint32_t got = canvas.target->pixelAt(x, y);
                // Pixels clearly outside the picture must be untouched. Within 0.01 of its border,
                // rounding may put the centre on either side, so those pixels are not judged at
                // all.
                if (t.x < -0.01f || t.y < -0.01f || t.x > 16.01f || t.y > 12.01f) {
                    EXPECT_EQ(got, 0u) << x << "," << y;
                    continue;
                }
                if (t.x < 0.01f || t.y < 0.01f || t.x > 15.99f || t.y > 11.99f) continue;  // on the border
                // The reference sampler takes coordinates from 0 to 1, hence the division by the
                // texture's width and height.
                uint32_t want = FragmentProgram::sampleBilinear(tex, t.x / 16, t.y / 12);
                for (int ch = 0; ch < 32; ch += 8)
                    ASSERT_NEAR(int((got >> ch) & 255), int((want >> ch) & 255), 2)
                        << x << "," << y << " ch " << ch;
                ++compared;
            }
        // Guards against a case that passes because nothing was compared. The smallest picture, at
        // scale 0.6, is 9.6 by 7.2, or about 69 pixels.
        EXPECT_GT(compared, 60);
    }
}

// The draw colour multiplies every channel (rounded), on long spans as on short ones.
TEST(Raster, DrawColourMultipliesEachChannel) {
    // A width of 37 is not a multiple of 4, 8 or 16, so pixels handled in blocks of such a size
    // would leave a remainder that is checked too.
    RefPtr<Texture2D> tex = makeTexture(37, 1, [](int x, int) {
        return Color4B(uint8_t(x * 7), uint8_t(255 - x * 5), uint8_t(x * 3), uint8_t(x < 30 ? 255 : 99));
    });
    tex->release();
    // The first colour differs in every channel and has a zero, which shows up swapped channels;
    // the second has all four equal.
    for (uint32_t color : {makeTexel(100, 64, 0, 128), makeTexel(77, 77, 77, 77)}) {
        Canvas c(37, 1);
        DrawParams p;
        p.texture = tex;
        p.color = color;
        p.blend = BlendFunc::DISABLE;
        c.renderer.drawQuad(p, Rect(0, 0, 37, 1), AffineTransform{1, 0, 0, -1, 0, 1});
        for (int x = 0; x < 37; ++x) {
            uint32_t t = tex->texelAt(x, 0), got = c.target->pixelAt(x, 0);
            for (int ch = 0; ch < 32; ch += 8) {
                // Integer form of t × colour / 255 rounded to nearest. Red at x = 1 is 7, and with
                // 100 it gives (700 × 2 + 255) / 510 = 3, where plain division, 700 / 255, would
                // give 2.
                unsigned want = (((t >> ch) & 255) * ((color >> ch) & 255) * 2 + 255) / 510;
                EXPECT_EQ((got >> ch) & 255, want) << x << " ch " << ch;
            }
        }
    }
}

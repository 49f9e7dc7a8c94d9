// The opaque and clear boxes of textures, and what drawing makes of them: pixels that a later
// opaque draw covers are left out of the draws before it, and a picture's clear pixels out of
// it. Each fixture (an opaque board over a translucent shade over a background, and what may
// spoil it) gives the pixels of a renderer that leaves nothing out, on one thread and on four,
// and leaves something out exactly when it should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Ref.h"
#include "support/Pictures.h"

using namespace engine;
using namespace testkit;

namespace {

std::string boxText(const TexelBox& b) {
    return std::to_string(b.x0) + "," + std::to_string(b.y0) + " - " + std::to_string(b.x1) + "," +
           std::to_string(b.y1);
}

}  // namespace

// The largest opaque box and the largest clear one, as pictures are made and as render targets
// are drawn into.
TEST(Occlusion, TexturesKnowTheirLargestOpaqueAndClearBoxes) {
    const Color4B white(255, 255, 255, 255), clear(0, 0, 0, 0), half(90, 40, 20, 128);
    struct Case {
        const char* name;
        int w, h;
        PixelFn fn;
        TexelBox opaque, clear;
    };
    const Case cases[] = {
        {"all opaque", 6, 4, solid(white), {0, 0, 6, 4}, {}},
        {"all clear", 5, 3, solid(clear), {}, {0, 0, 5, 3}},
        {"an opaque middle in a translucent margin",
         10,
         8,
         [&](int x, int y) { return x >= 2 && x < 7 && y >= 1 && y < 6 ? white : half; },
         {2, 1, 7, 6},
         {}},
        // (an L: its long leg is the larger box)
        {"an L of opaque texels, clear elsewhere",
         9,
         7,
         [&](int x, int y) { return x < 3 || y >= 5 ? white : clear; },
         {0, 0, 3, 7},
         {3, 0, 9, 5}},
        {"a frame round a clear hole",
         12,
         10,
         [&](int x, int y) { return x >= 3 && x < 10 && y >= 2 && y < 8 ? clear : white; },
         {0, 0, 3, 10},
         {3, 2, 10, 8}},
        {"one translucent texel in the middle",
         9,
         9,
         [&](int x, int y) { return x == 4 && y == 6 ? half : white; },
         {0, 0, 9, 6},
         {}},
        // (large pictures are looked at in cells of texels, then to the texel)
        {"a large picture: an opaque middle, a clear band below it",
         301,
         263,
         [&](int x, int y) {
             return x >= 13 && x < 250 && y >= 7 && y < 201 ? white : y >= 205 && x >= 3 ? clear : half;
         },
         {13, 7, 250, 201},
         {3, 205, 301, 263}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Texture2D> t = makeTexture(c.w, c.h, c.fn);
        t->release();
        const TexelBoxes boxes = t->getTexelBoxes();
        EXPECT_EQ(boxText(boxes.opaque), boxText(c.opaque));
        EXPECT_EQ(boxText(boxes.clear), boxText(c.clear));
        const TexelBoxes found = findTexelBoxes(t->getTexels(), c.w, c.h, t->hasAlpha());
        EXPECT_EQ(boxText(found.opaque), boxText(c.opaque));
    }

    // A render target's texels: unknown once drawn into, looked at when asked about again in
    // another frame while they stay, unknown again when drawn into; drawn into soon after they
    // were looked at, they are waited for longer.
    RefPtr<RenderTarget> target = RenderTarget::create(8, 6);
    Renderer renderer;
    RefPtr<Texture2D> opaque = makeTexture(8, 6, solid(white));
    opaque->release();
    auto paint = [&] {
        renderer.pushTarget(target);
        DrawParams p;
        p.texture = opaque;
        renderer.drawQuad(p, Rect(0, 0, 8, 6), AffineTransform::IDENTITY);
        renderer.popTarget();
    };
    paint();
    const Texture2D* texels = target->getTexture();
    EXPECT_TRUE(texels->getTexelBoxes().opaque.empty());
    EXPECT_TRUE(texels->texelBoxes(1).opaque.empty());
    EXPECT_TRUE(texels->texelBoxes(1).opaque.empty()) << "asked again in the same frame";
    EXPECT_EQ(boxText(texels->texelBoxes(2).opaque), boxText({0, 0, 8, 6}));
    paint();
    EXPECT_TRUE(texels->getTexelBoxes().opaque.empty());
    EXPECT_TRUE(texels->texelBoxes(3).opaque.empty());
    EXPECT_TRUE(texels->texelBoxes(4).opaque.empty());
    EXPECT_TRUE(texels->texelBoxes(6).opaque.empty());
    EXPECT_EQ(boxText(texels->texelBoxes(7).opaque), boxText({0, 0, 8, 6}));
}

// Fixtures drawn for three frames (the shade fading, so that the later frames redraw part of the
// screen over a copy of what lies under the shade) and compared, frame by frame, with a renderer
// that leaves nothing out, drawing every frame whole on one thread.
TEST(Occlusion, HiddenPixelsAreLeftOutAndThePixelsStayTheSame) {
    // Nothing fully opaque or clear but where a fixture wants it.
    RefPtr<Texture2D> back = makeTexture(40, 30, [](int x, int y) {
        return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), 250);
    });
    back->release();
    // Opaque inside a translucent margin of three texels.
    RefPtr<Texture2D> board = makeTexture(40, 30, [](int x, int y) {
        const bool inside = x >= 3 && x < 37 && y >= 3 && y < 27;
        return Color4B(uint8_t(200 - x * 4), uint8_t(60 + y * 5), uint8_t(x * y % 256), inside ? 255 : 128);
    });
    board->release();
    // A frame round a clear hole.
    RefPtr<Texture2D> frame = makeTexture(30, 24, [](int x, int y) {
        const bool hole = x >= 4 && x < 26 && y >= 4 && y < 20;
        return hole ? Color4B(0, 0, 0, 0) : Color4B(uint8_t(x * 8), 90, uint8_t(y * 9), 255);
    });
    frame->release();
    RefPtr<Texture2D> disc = makeTexture(32, 32, testkit::disc(15, Color4B(250, 120, 30, 255)));
    disc->release();

    enum class Twist {
        NONE,
        FADED,
        TURNED,
        TINTED,
        MIRRORED,
        NEAREST,
        COPIED,
        COPIED_HOLE,
        TRANSLUCENT_EDGE,
        CLIPPED,
        CLIPPED_BY_PICTURE,
        INVERTED_CLIP,
        NESTED_CLIP,
        STENCIL_SET,
        IN_TARGET,
        READS_ITS_TARGET,
        CLEAR_HOLE
    };
    enum class Hides { SOME, NOTHING, ANY };
    struct Case {
        const char* name;
        Twist twist;
        Hides hides;
    };
    const Case cases[] = {
        {"an opaque board", Twist::NONE, Hides::SOME},
        {"the board at opacity 200", Twist::FADED, Hides::NOTHING},
        {"the board turned", Twist::TURNED, Hides::NOTHING},
        {"the board tinted, at full opacity", Twist::TINTED, Hides::SOME},
        {"the board mirrored", Twist::MIRRORED, Hides::SOME},
        {"the board sampled nearest", Twist::NEAREST, Hides::SOME},
        {"the board copied (no blending)", Twist::COPIED, Hides::SOME},
        {"a frame round a clear hole copied", Twist::COPIED_HOLE, Hides::SOME},
        {"the board enlarged past its translucent edge", Twist::TRANSLUCENT_EDGE, Hides::SOME},
        {"the board in a clip", Twist::CLIPPED, Hides::SOME},
        {"the board in a clip of a picture's shape", Twist::CLIPPED_BY_PICTURE, Hides::SOME},
        {"the board in an inverted clip", Twist::INVERTED_CLIP, Hides::NOTHING},
        {"the board in a clip in a clip", Twist::NESTED_CLIP, Hides::NOTHING},
        {"the board under a stencil test set directly", Twist::STENCIL_SET, Hides::NOTHING},
        {"the board drawn in a target, the target on the screen", Twist::IN_TARGET, Hides::ANY},
        {"a draw showing the target it draws in, the board after it", Twist::READS_ITS_TARGET, Hides::ANY},
        {"a frame round a clear hole", Twist::CLEAR_HOLE, Hides::SOME},
    };
    const Size size(200, 160);
    for (const Case& c : cases) {
        for (int threads : {1, 4}) {
            // (a target drawn into itself shows what each band drew so far: one band only)
            if (c.twist == Twist::READS_ITS_TARGET && threads > 1) continue;
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            RefPtr<RenderTarget> canvas = RenderTarget::create(120, 100),
                                 shadow = RenderTarget::create(120, 100);
            Renderer renderer, reference;
            renderer.setThreadCount(threads);
            testkit::makeReference(reference);
            auto draw = [&](Renderer& r, RenderTarget* target, int fade) {
                DrawParams under, shade, top;
                under.texture = back;
                shade.color = Renderer::modulateColor(Color3B(10, 20, 60), uint8_t(60 + 30 * fade));
                top.texture = board;
                AffineTransform place{2.3f, 0, 0, 2.1f, 40, 30};
                switch (c.twist) {
                    case Twist::FADED:
                        top.color = Renderer::modulateColor(Color3B(255, 255, 255), 200);
                        break;
                    case Twist::TURNED:
                        place = {2.3f * 0.94f, 2.3f * 0.34f, -2.1f * 0.34f, 2.1f * 0.94f, 60, 20};
                        break;
                    case Twist::TINTED:
                        top.color = Renderer::modulateColor(Color3B(200, 120, 60), 255);
                        break;
                    case Twist::MIRRORED:
                        place = {-2.3f, 0, 0, -2.1f, 140, 100};
                        break;
                    case Twist::NEAREST:
                        top.filter = DrawParams::Filter::NEAREST;
                        break;
                    case Twist::COPIED:
                        top.blend = BlendFunc::DISABLE;
                        top.texture = back;
                        break;
                    case Twist::TRANSLUCENT_EDGE:
                        place = {4.1f, 0, 0, 4.7f, -3.3f, -7.9f};
                        break;
                    case Twist::COPIED_HOLE:
                        top.blend = BlendFunc::DISABLE;
                        [[fallthrough]];
                    case Twist::CLEAR_HOLE:
                        top.texture = frame;
                        place = {4.9f, 0, 0, 4.3f, 13.4f, 6.1f};
                        break;
                    default:
                        break;
                }
                if (c.twist == Twist::READS_ITS_TARGET) r.pushTarget(target);
                r.drawQuad(under, Rect(0, 0, 40, 30), AffineTransform{5.0f, 0, 0, 5.34f, 0, 0});
                r.drawQuad(shade, Rect(0, 0, 200, 160), AffineTransform::IDENTITY);
                if (c.twist == Twist::READS_ITS_TARGET) {
                    DrawParams self;
                    self.texture = target->getTexture();
                    r.drawQuad(self, Rect(0, 0, 120, 100), AffineTransform{0.6f, 0, 0, 0.7f, 50, 33});
                }
                const int clips = c.twist == Twist::NESTED_CLIP ? 2
                                  : c.twist == Twist::CLIPPED || c.twist == Twist::CLIPPED_BY_PICTURE ||
                                          c.twist == Twist::INVERTED_CLIP
                                      ? 1
                                      : 0;
                for (int k = 0; k < clips; ++k) {
                    if (c.twist == Twist::CLIPPED_BY_PICTURE) {
                        r.beginClipStencil(0.5f, false);
                        DrawParams shape;
                        shape.texture = disc;
                        r.drawQuad(shape, Rect(0, 0, 32, 32), AffineTransform{3.5f, 0, 0, 3.1f, 52, 29});
                    } else {
                        r.beginClipStencil(1.0f, c.twist == Twist::INVERTED_CLIP);
                        DrawParams shape;
                        r.drawQuad(shape, Rect(0, 0, 70.0f - 9 * k, 50),
                                   AffineTransform::translation(60, 45));
                    }
                    r.beginClipContent();
                }
                if (c.twist == Twist::STENCIL_SET) {
                    StencilState test;
                    test.mode = StencilState::Mode::TEST_EQUAL;
                    r.setStencilState(test);
                }
                if (c.twist == Twist::IN_TARGET) {
                    r.pushTarget(target);
                    r.clear(Color4F(0, 0, 0, 0));
                    r.drawQuad(top, Rect(0, 0, 40, 30), AffineTransform{2.3f, 0, 0, 2.1f, 10, 5});
                    r.popTarget();
                    DrawParams shown;
                    shown.texture = target->getTexture();
                    r.drawQuad(shown, Rect(0, 0, 120, 100), AffineTransform::translation(30, 25));
                } else {
                    r.drawQuad(top, Rect(0, 0, 40, 30), place);
                }
                for (int k = 0; k < clips; ++k) r.endClip();
                if (c.twist == Twist::STENCIL_SET) r.setStencilState(StencilState());
                // Something small on top, not hiding much.
                DrawParams spot;
                spot.texture = disc;
                r.drawQuad(spot, Rect(0, 0, 32, 32),
                           AffineTransform{0.8f, 0, 0, 0.8f, 150.0f - 7 * fade, 120});
                if (c.twist == Twist::READS_ITS_TARGET) {
                    r.popTarget();
                    DrawParams shown;
                    shown.texture = target->getTexture();
                    r.drawQuad(shown, Rect(0, 0, 120, 100), AffineTransform::translation(20, 30));
                }
            };
            for (int fade = 0; fade < 3; ++fade) {
                ASSERT_TRUE(renderer.beginFrame(size));
                draw(renderer, canvas.get(), fade);
                renderer.endFrame();
                ASSERT_TRUE(reference.beginFrame(size));
                draw(reference, shadow.get(), fade);
                reference.endFrame();
                EXPECT_TRUE(samePixels(renderer.getScreenTarget(), reference.getScreenTarget()))
                    << "frame " << fade;
                const std::size_t hidden = renderer.getStats().occluded;
                if (fade == 0 && c.hides == Hides::SOME) {
                    EXPECT_GT(hidden, 0u);
                } else if (fade == 0 && c.hides == Hides::NOTHING) {
                    EXPECT_EQ(hidden, 0u);
                }
                EXPECT_EQ(reference.getStats().occluded, 0u);
            }
        }
    }
}

// A board shrinking over a fading shade: the screen under the shade is kept in a copy (made by
// drawing the leading draws whole while the board still hid much of them) and the board shows
// more of it every frame; the shade is laid over the copy as it is restored. Each frame equals a
// renderer's that leaves nothing out.
TEST(Occlusion, ABoardShrinkingOverAFadingShadeShowsWhatTheCopyKeptUnderIt) {
    RefPtr<Texture2D> picture = makeTexture(40, 30, [](int x, int y) {
        return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), 255);
    });
    picture->release();
    RefPtr<Texture2D> disc = makeTexture(16, 16, testkit::disc(7, Color4B(30, 200, 90, 255)));
    disc->release();
    for (int threads : {1, 4}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Renderer renderer, reference;
        renderer.setThreadCount(threads);
        testkit::makeReference(reference);
        auto draw = [&](Renderer& r, int frame) {
            DrawParams back, spot, shade;
            back.texture = picture;
            r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{4.8f, 0, 0, 5.4f, 0, 0});
            spot.texture = disc;
            for (int i = 0; i < 5; ++i)
                r.drawQuad(spot, Rect(0, 0, 16, 16),
                           AffineTransform{2.6f, 0.8f, -0.8f, 2.6f, 14.0f + 34 * i, 10.0f + 22 * i});
            // Two spots moving under the shade, one over the other (the shade is laid over the copy
            // where they do not reach, and drawn over them where they do).
            for (int i = 0; i < 2; ++i)
                r.drawQuad(spot, Rect(0, 0, 16, 16),
                           AffineTransform{1.5f, 0, 0, 1.5f, 20.0f + 3 * frame + 9 * i, 100.0f + 5 * i});
            shade.color = Renderer::modulateColor(Color3B(10, 20, 60), uint8_t(20 + 15 * frame));
            r.drawQuad(shade, Rect(0, 0, 192, 160), AffineTransform::IDENTITY);
            // (from most of the screen down to a third of it across)
            const float s = 4.6f - 0.25f * frame;
            r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{s, 0, 0, s, 96 - 20 * s, 80 - 15 * s});
        };
        int restored = 0, hid = 0;
        for (int frame = 0; frame < 12; ++frame) {
            const Size size(192, 160);
            ASSERT_TRUE(renderer.beginFrame(size));
            draw(renderer, frame);
            renderer.endFrame();
            ASSERT_TRUE(reference.beginFrame(size));
            draw(reference, frame);
            reference.endFrame();
            EXPECT_TRUE(samePixels(renderer.getScreenTarget(), reference.getScreenTarget()))
                << "frame " << frame;
            restored += renderer.getRestoredPixels() > 0;
            hid += renderer.getStats().occluded > 0;
        }
        EXPECT_GE(restored, 8);
        EXPECT_EQ(hid, 12);
    }
}

// Seeded scenes of every kind of draw this may get wrong (pictures opaque inside soft edges or
// round clear holes, scaled, mirrored, enlarged a lot or shrunk, at fractional places, nearest or
// bilinear, copied, faded, inside plain and inverted clips), played for a few frames with a
// fading shade, each frame compared with a renderer that leaves nothing out.
TEST(Occlusion, SeededScenesGiveThePixelsOfARendererThatLeavesNothingOut) {
    std::vector<RefPtr<Texture2D>> pictures;
    for (int k = 0; k < 4; ++k) {
        const int w = 12 + 9 * k, h = 10 + 7 * k, edge = 1 + k % 3;
        RefPtr<Texture2D> t = makeTexture(w, h, [=](int x, int y) {
            const int in = std::min({x, y, w - 1 - x, h - 1 - y});
            const bool hole = k % 2 == 1 && in > edge + 2;
            const auto a = uint8_t(hole ? 0 : in >= edge ? 255 : 60 + 60 * in);
            return Color4B(uint8_t(x * 19 + k * 40), uint8_t(y * 23), uint8_t(200 - x * 5), a);
        });
        t->release();
        pictures.push_back(t);
    }
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % uint32_t(n));
    };
    const Size size(160, 120);
    int frames = 0, hiding = 0;  // frames that left something out
    for (int scene = 0; scene < 40; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        struct Draw {
            int picture, clip;  // clip: 0 none, 1 plain, 2 inverted
            AffineTransform place;
            uint8_t opacity;
            bool nearest, copied;
        };
        std::vector<Draw> draws;
        for (int i = 0, n = 4 + next(8); i < n; ++i) {
            Draw d;
            d.picture = next(4);
            d.clip = next(5) == 0 ? 1 + next(2) : 0;
            const float sx = (0.3f + float(next(50)) / 10) * (next(6) == 0 ? -1.0f : 1.0f);
            const float sy = (0.3f + float(next(50)) / 10) * (next(6) == 0 ? -1.0f : 1.0f);
            d.place = {sx, 0, 0, sy, float(next(1600)) / 10 - 20, float(next(1200)) / 10 - 20};
            d.opacity = next(4) == 0 ? uint8_t(100 + next(155)) : 255;
            d.nearest = next(5) == 0;
            d.copied = next(9) == 0;
            draws.push_back(d);
        }
        for (int threads : {1, 3}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            Renderer renderer, reference;
            renderer.setThreadCount(threads);
            testkit::makeReference(reference);
            auto draw = [&](Renderer& r, int frame) {
                for (std::size_t i = 0; i < draws.size(); ++i) {
                    const Draw& d = draws[i];
                    if (i == draws.size() / 2) {
                        DrawParams shade;
                        shade.color = Renderer::modulateColor(Color3B(10, 20, 60), uint8_t(40 + 50 * frame));
                        r.drawQuad(shade, Rect(0, 0, 160, 120), AffineTransform::IDENTITY);
                    }
                    DrawParams p;
                    p.texture = pictures[std::size_t(d.picture)];
                    p.color = Renderer::modulateColor(Color3B(255, 255, 255), d.opacity);
                    if (d.nearest) p.filter = DrawParams::Filter::NEAREST;
                    if (d.copied) p.blend = BlendFunc::DISABLE;
                    const Rect all(0, 0, float(p.texture->getPixelsWide()),
                                   float(p.texture->getPixelsHigh()));
                    if (d.clip) {
                        r.beginClipStencil(1.0f, d.clip == 2);
                        DrawParams shape;
                        r.drawQuad(shape, Rect(0, 0, 60, 45),
                                   AffineTransform::translation(d.place.tx, d.place.ty));
                        r.beginClipContent();
                    }
                    r.drawQuad(p, all, d.place);
                    if (d.clip) r.endClip();
                }
            };
            for (int frame = 0; frame < 4; ++frame) {
                ASSERT_TRUE(renderer.beginFrame(size));
                draw(renderer, frame);
                renderer.endFrame();
                ASSERT_TRUE(reference.beginFrame(size));
                draw(reference, frame);
                reference.endFrame();
                ASSERT_TRUE(samePixels(renderer.getScreenTarget(), reference.getScreenTarget()))
                    << "frame " << frame;
                hiding += renderer.getStats().occluded > 0;
                ++frames;
            }
        }
    }
    EXPECT_GT(hiding, frames / 2);
}

// Scaled pictures: the separable sampling gives exactly the pixels of the per-pixel four-texel
// blend, at whole and fractional scales, shrunk and enlarged, mirrored, from texture rectangles
// (their edge texels clamped), tinted and blended over a background.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Ref.h"
#include "support/Pictures.h"

using namespace engine;
using namespace testkit;

namespace {

// Varied texels with soft and fully transparent areas (the zero-skipping paths) and hard edges.
PixelFn busyPicture(uint32_t seed) {
    return [seed](int x, int y) {
        uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(y) * 19349663u) ^ (seed * 83492791u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        const bool hole = (x / 5 + y / 4) % 3 == 0;
        const uint8_t a = hole ? 0 : (x % 7 == 0 ? uint8_t(h >> 24) : 255);
        return Color4B(uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), a);
    };
}

std::vector<uint32_t> drawBoth(bool perPixel, Texture2D* tex, const Rect& rect, const AffineTransform& m,
                               uint32_t color, int w, int h) {
    Canvas c(w, h);
    c.target->clear(Color4F(0.2f, 0.5f, 0.7f, 1));
    c.renderer.setPerPixelScaling(perPixel);
    DrawParams p;
    p.texture = tex;
    p.color = color;
    p.filter = DrawParams::Filter::BILINEAR;
    c.renderer.drawQuad(p, rect, m);
    return std::vector<uint32_t>(c.target->pixels(), c.target->pixels() + std::size_t(w) * h);
}

}  // namespace

TEST(Scaling, SeparableSamplingMatchesThePerPixelBlend) {
    RefPtr<Texture2D> big = makeTexture(53, 41, busyPicture(1));
    big->release();
    RefPtr<Texture2D> tiny = makeTexture(3, 2, [](int x, int y) {
        return Color4B(uint8_t(40 + 90 * x), uint8_t(200 - 70 * y), 90, uint8_t(x == 1 ? 128 : 255));
    });
    tiny->release();
    struct Case {
        const char* name;
        Texture2D* tex;
        Rect rect;  // texel rectangle drawn
        float sx, sy, x, y;
        uint32_t color;
    } cases[] = {
        {"unscaled, half-texel offset", big, Rect(0, 0, 53, 41), 1, 1, 3.5f, 50.25f, 0xFFFFFFFFu},
        {"doubled", big, Rect(0, 0, 53, 41), 2, 2, 1.3f, 90.6f, 0xFFFFFFFFu},
        {"tripled, tinted", big, Rect(0, 0, 53, 41), 3, 3, -7.1f, 126.2f, makeTexel(200, 120, 40, 200)},
        {"quadrupled", big, Rect(0, 0, 53, 41), 4, 4, -40.3f, 160.9f, 0xFFFFFFFFu},
        {"one and a half", big, Rect(0, 0, 53, 41), 1.5f, 1.5f, 0.7f, 70.1f, 0xFFFFFFFFu},
        {"2.13 times", big, Rect(0, 0, 53, 41), 2.13f, 2.13f, 2.2f, 99.7f, 0xFFFFFFFFu},
        {"2.4 by 1.7", big, Rect(0, 0, 53, 41), 2.4f, 1.7f, 0.1f, 80.3f, makeTexel(90, 90, 90, 90)},
        {"5.3 times", big, Rect(0, 0, 53, 41), 5.3f, 5.3f, -100.6f, 170.4f, 0xFFFFFFFFu},
        {"shrunk to 0.75", big, Rect(0, 0, 53, 41), 0.75f, 0.75f, 9.9f, 40.2f, 0xFFFFFFFFu},
        {"shrunk to 0.5", big, Rect(0, 0, 53, 41), 0.5f, 0.5f, 4.4f, 30.6f, 0xFFFFFFFFu},
        {"shrunk to 0.37", big, Rect(0, 0, 53, 41), 0.37f, 0.37f, 5.0f, 20.0f, 0xFFFFFFFFu},
        {"mirrored, 1.8", big, Rect(0, 0, 53, 41), -1.8f, 1.8f, 100.4f, 80.8f, 0xFFFFFFFFu},
        {"mirrored both, 2.6", big, Rect(0, 0, 53, 41), -2.6f, -2.6f, 130.7f, 5.2f, 0xFFFFFFFFu},
        {"texture rectangle", big, Rect(7.5f, 3.25f, 21, 17.5f), 2.7f, 2.7f, -10.2f, 70.3f, 0xFFFFFFFFu},
        {"tiny picture enlarged", tiny, Rect(0, 0, 3, 2), 31.3f, 47.1f, 5.6f, 99.9f, 0xFFFFFFFFu},
        {"one texel row", big, Rect(0, 20, 53, 1), 2.2f, 9.5f, 3.3f, 250.5f, 0xFFFFFFFFu},
    };
    const int W = 128, H = 112;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Texel space (y down) to the target (y up).
        const AffineTransform m{k.sx, 0, 0, -k.sy, k.x, k.y};
        const auto want = drawBoth(true, k.tex, k.rect, m, k.color, W, H);
        const auto got = drawBoth(false, k.tex, k.rect, m, k.color, W, H);
        const uint32_t background = drawBoth(true, k.tex, Rect(), m, k.color, 1, 1)[0];
        int differing = 0, drawn = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            differing += want[i] != got[i];
            drawn += want[i] != background;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(drawn, 20);  // the case draws something
    }
}

// Rotated and sheared pictures: the four-pixel sampling gives exactly the pixels of the per-pixel
// four-texel blend, at many angles and scales, from texture rectangles (their border texels
// clamped), partly off the target, tinted, and drawn in bands (each band's span cut by its box).
TEST(Scaling, TransformedSamplingMatchesThePerPixelBlend) {
    RefPtr<Texture2D> big = makeTexture(53, 41, busyPicture(3));
    big->release();
    RefPtr<Texture2D> tiny = makeTexture(2, 3, [](int x, int y) {
        return Color4B(uint8_t(30 + 150 * x), uint8_t(220 - 60 * y), 70, uint8_t(y == 1 ? 100 : 255));
    });
    tiny->release();
    struct Case {
        const char* name;
        Texture2D* tex;
        Rect rect;
        float degrees, sx, sy, shear, x, y;
        uint32_t color;
    } cases[] = {
        {"a slight turn", big, Rect(0, 0, 53, 41), 3, 1, 1, 0, 30.2f, 90.4f, 0xFFFFFFFFu},
        {"30 degrees, 2.4 times", big, Rect(0, 0, 53, 41), 30, 2.4f, 2.4f, 0, 60.5f, 20.3f, 0xFFFFFFFFu},
        {"45 degrees, faint", big, Rect(0, 0, 53, 41), 45, 1.7f, 1.7f, 0, 64.1f, 10.7f,
         makeTexel(2, 2, 2, 2)},
        {"90 degrees", big, Rect(0, 0, 53, 41), 90, 1.3f, 1.3f, 0, 100.6f, 40.2f, 0xFFFFFFFFu},
        {"135 degrees, tinted", big, Rect(0, 0, 53, 41), 135, 2, 1.5f, 0, 90.3f, 70.9f,
         makeTexel(180, 90, 30, 200)},
        {"200 degrees, shrunk", big, Rect(0, 0, 53, 41), 200, 0.6f, 0.7f, 0, 70.2f, 80.6f, 0xFFFFFFFFu},
        {"-75 degrees, mirrored", big, Rect(0, 0, 53, 41), -75, -2.2f, 2.2f, 0, 40.8f, 10.1f, 0xFFFFFFFFu},
        {"sheared", big, Rect(0, 0, 53, 41), 0, 1.8f, 1.8f, 0.6f, 5.4f, 95.5f, 0xFFFFFFFFu},
        {"sheared and turned", big, Rect(0, 0, 53, 41), 20, 1.4f, 2.1f, -0.4f, 50.1f, 30.3f, 0xFFFFFFFFu},
        {"texture rectangle", big, Rect(6.5f, 4.25f, 30, 22.5f), 33, 2.6f, 2.6f, 0, 60.7f, 5.2f, 0xFFFFFFFFu},
        {"mostly off the target", big, Rect(0, 0, 53, 41), 50, 3.1f, 3.1f, 0, -90.3f, -20.8f, 0xFFFFFFFFu},
        {"tiny picture enlarged", tiny, Rect(0, 0, 2, 3), 17, 29.3f, 23.1f, 0, 40.6f, 20.4f, 0xFFFFFFFFu},
    };
    const int W = 128, H = 112;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const float r = k.degrees * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
        // Texel space (y down) scaled, sheared, turned and placed on the target (y up).
        const float a = k.sx, b = 0, cc = k.shear * k.sy, dd = -k.sy;
        const AffineTransform m{c * a - s * b, s * a + c * b, c * cc - s * dd, s * cc + c * dd, k.x, k.y};
        for (int threads : {1, 4}) {
            SCOPED_TRACE(threads);
            std::vector<uint32_t> shots[2];
            for (int i = 0; i < 2; ++i) {
                Renderer renderer;
                renderer.setThreadCount(threads);
                renderer.setPerPixelScaling(i == 0);
                ASSERT_TRUE(renderer.beginFrame(Size(W, H)));
                renderer.clear(Color4F(0.2f, 0.5f, 0.7f, 1));
                DrawParams p;
                p.texture = k.tex;
                p.color = k.color;
                p.filter = DrawParams::Filter::BILINEAR;
                renderer.drawQuad(p, k.rect, m);
                renderer.endFrame();
                renderer.flush();
                RenderTarget* screen = renderer.getScreenTarget();
                shots[i].assign(screen->pixels(), screen->pixels() + std::size_t(W) * H);
            }
            int differing = 0, drawn = 0;
            for (std::size_t i = 0; i < shots[0].size(); ++i) {
                differing += shots[0][i] != shots[1][i];
                drawn += shots[0][i] != shots[0][0] || i == 0;
            }
            EXPECT_EQ(differing, 0);
            EXPECT_GT(drawn, 20);  // the case draws something
        }
    }
}

// A background scaled to fill the frame is sampled once and copied in later frames: every frame
// is the same as with sampling each time, on one thread and in bands, through a picture change
// (a new texel version), a move, a partly transparent picture and a stencil-tested draw.
TEST(Scaling, ABackgroundSampledOnceGivesTheSamePixelsEveryFrame) {
    RefPtr<Texture2D> opaque = makeTexture(
        40, 60, [](int x, int y) { return Color4B(uint8_t(x * 6), uint8_t(y * 4), uint8_t(x ^ y), 255); });
    opaque->release();
    RefPtr<Texture2D> soft = makeTexture(40, 60, busyPicture(5));
    soft->release();
    const int W = 96, H = 142;
    struct Frame {
        Texture2D* tex;
        float x;           // left edge of the picture
        bool repaint;      // the picture's texels are rewritten first
        bool clipped;      // drawn inside a clipping stencil
        std::size_t held;  // pictures the frame drew from the cache
    } frames[] = {
        {opaque, 0, false, false, 0},   {opaque, 0, false, false, 1}, {opaque, 0, false, false, 1},
        {opaque, 0, true, false, 0},    {opaque, 0, false, false, 1}, {opaque, 0.5f, false, false, 0},
        {opaque, 0.5f, false, true, 1}, {soft, 0, false, false, 0},   {soft, 0, false, false, 1},
    };
    const AffineTransform stencilPlace{20, 0, 0, 30, 10, 20};
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        Renderer cached, plain;
        plain.setScaledPictureCache(false);
        for (Renderer* r : {&cached, &plain}) r->setThreadCount(threads);
        int n = 0;
        for (const Frame& f : frames) {
            SCOPED_TRACE(n++);
            if (f.repaint) {
                // New colours, as a render target drawing into it leaves them: a new version.
                uint32_t* texels = f.tex->getMutableTexels();
                for (int i = 0; i < 40 * 60; ++i) texels[i] = (~texels[i] & 0x00FFFFFFu) | 0xFF000000u;
                f.tex->touch();
            }
            std::vector<uint32_t> shots[2];
            for (int i = 0; i < 2; ++i) {
                Renderer& r = i == 0 ? cached : plain;
                ASSERT_TRUE(r.beginFrame(Size(W, H)));
                DrawParams p;
                p.texture = f.tex;
                p.filter = DrawParams::Filter::BILINEAR;
                if (f.clipped) {
                    ASSERT_TRUE(r.beginClipStencil(1.0f, false));
                    DrawParams solidParams;
                    r.drawQuad(solidParams, Rect(0, 0, 1, 1), stencilPlace);
                    r.beginClipContent();
                }
                // Texel space (y down) onto the whole frame, 2.4 × 2.37 times.
                r.drawQuad(p, Rect(0, 0, 40, 60),
                           AffineTransform{2.4f, 0, 0, -142.0f / 60.0f, f.x, float(H)});
                if (f.clipped) r.endClip();
                r.endFrame();
                RenderTarget* screen = r.getScreenTarget();
                r.flush();
                shots[i].assign(screen->pixels(), screen->pixels() + std::size_t(W) * H);
            }
            EXPECT_TRUE(shots[0] == shots[1]);
            EXPECT_EQ(cached.getScaledPictureCount(), f.held);
            EXPECT_EQ(plain.getScaledPictureCount(), 0u);
        }
    }
}

// More large pictures in one frame than the cache keeps: the pictures this frame drew stay until
// their recorded draws are done, and every frame is the same as with sampling each time.
TEST(Scaling, MoreBackgroundsInAFrameThanTheCacheKeepsGiveTheSamePixels) {
    std::vector<RefPtr<Texture2D>> layers;
    for (uint32_t k = 0; k < 5; ++k) {
        layers.emplace_back(makeTexture(30 + int(k), 44, busyPicture(10 + k)));
        layers.back()->release();
    }
    const int W = 80, H = 120;
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        Renderer cached, plain;
        plain.setScaledPictureCache(false);
        for (Renderer* r : {&cached, &plain}) r->setThreadCount(threads);
        for (int frame = 0; frame < 4; ++frame) {
            SCOPED_TRACE(frame);
            std::vector<uint32_t> shots[2];
            for (int i = 0; i < 2; ++i) {
                Renderer& r = i == 0 ? cached : plain;
                ASSERT_TRUE(r.beginFrame(Size(W, H)));
                for (const RefPtr<Texture2D>& t : layers) {
                    DrawParams p;
                    p.texture = t.get();
                    p.filter = DrawParams::Filter::BILINEAR;
                    const float sx = float(W) / float(t->getPixelsWide()), sy = float(H) / 44.0f;
                    r.drawQuad(p, Rect(0, 0, float(t->getPixelsWide()), 44),
                               AffineTransform{sx, 0, 0, -sy, 0, float(H)});
                }
                r.endFrame();
                r.flush();
                RenderTarget* screen = r.getScreenTarget();
                shots[i].assign(screen->pixels(), screen->pixels() + std::size_t(W) * H);
            }
            EXPECT_TRUE(shots[0] == shots[1]);
        }
        EXPECT_GT(cached.getScaledPictureCount(), 0u);
    }
}

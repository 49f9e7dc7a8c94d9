// Renderer benchmarks: our rasteriser against pixman on the same sprite scene, a full-screen
// blit against memcpy, a turned enlarged picture, a typical game screen at two resolutions,
// small changes spread over a still screen, and the eaten-share count (render a full-screen node
// off-screen, read it back, count the opaque non-black pixels).
// Set SPLASH_BENCH_SCENE_PNG=path to save a screenshot of the typical screen.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ConfettiBurst.h"
#include "core/Ref.h"
#include "nodes/ClippingNode.h"
#include "nodes/LayerColor.h"
#include "nodes/ParticleSystem.h"
#include "nodes/RenderTexture.h"
#include "nodes/Sprite.h"
#include "pixels/Image.h"
#include "pixels/RenderTarget.h"
#include "pixels/Renderer.h"
#include "pixels/Texture2D.h"
#include "scene/Node.h"
#include "stage/Director.h"
#include "support/Pictures.h"

using namespace engine;

namespace {

// The scene size that both renderers draw at; a 4-byte-per-pixel buffer of it is 640 × 960 × 4 =
// 2,457,600 bytes.
constexpr int kW = 640, kH = 960;

// Small deterministic generator (no global random state).
struct Lcg {
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed) {}
    // The state wraps modulo 2^32 by unsigned arithmetic. Dropping its low 8 bits leaves 24, which
    // a float holds exactly, and dividing by 2^24 gives a value from 0 up to but not including 1.
    float next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / 16777216.0f;
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

// A 128 × 128 sprite picture: a striped disc with a soft edge, transparent outside.
std::vector<uint8_t> spritePicture(int size, uint32_t hue) {
    // The result is straight RGBA, not premultiplied, so a caller that needs premultiplied colour
    // must convert it. The size is a parameter: the typical screen also asks for 64 and 32.
    std::vector<uint8_t> rgba(std::size_t(size) * size * 4);
    const float r = size * 0.47f, c = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c, d = std::sqrt(dx * dx + dy * dy);
            // Coverage falls from 1 to 0 over the last pixel of the radius. For size 128 the
            // radius is 60.16, so a pixel is full up to a distance of 59.16 and empty from 60.16
            // outwards.
            float a = std::clamp(r - d, 0.0f, 1.0f);
            uint8_t* p = &rgba[(std::size_t(y) * size + x) * 4];
            bool stripe = ((x + y) / 12) % 2 == 0;
            // The low byte of hue is red, the next green, the third blue: 0x3050E0 gives stripes
            // of (224, 80, 48) between stripes of (250, 230, 120).
            p[0] = uint8_t(stripe ? (hue & 255) : 250);
            p[1] = uint8_t(stripe ? ((hue >> 8) & 255) : 230);
            p[2] = uint8_t(stripe ? ((hue >> 16) & 255) : 120);
            // The middle 30% of the radius gets alpha 160, so the sprite has truly translucent
            // pixels as well as opaque ones and a soft rim.
            p[3] = uint8_t(a * (d < r * 0.3f ? 160 : 255));
        }
    return rgba;
}

using testkit::makeTexture;

// Position is the sprite's centre with y pointing up, rotation is in degrees, and scale applies to
// both axes.
struct SpriteSpec {
    float x, y, rotation, scale;
};

// Equal count and seed give an equal scene, which is what makes the two sprite benchmarks
// comparable. The draws inside the braces run left to right, so x, y, rotation and scale take the
// generator's values in a fixed order.
std::vector<SpriteSpec> spriteScene(int count, uint32_t seed) {
    Lcg rng(seed);
    std::vector<SpriteSpec> specs;
    for (int i = 0; i < count; ++i)
        specs.push_back({rng.range(0, kW), rng.range(0, kH), rng.range(0, 360), rng.range(0.6f, 1.4f)});
    return specs;
}

// Sum of the sprites' areas on the target (the pixels both renderers are asked to draw).
double scenePixels(const std::vector<SpriteSpec>& specs, int size) {
    // Each sprite counts as its whole scaled square, transparent corners and parts beyond the
    // target's edge included. At size 128, scale 1 adds 16,384 pixels and scale 0.6 adds about
    // 5,898.
    double total = 0;
    for (const auto& s : specs) total += double(size) * size * s.scale * s.scale;
    return total;
}

// ---- ours: 200 sprites, rotated, scaled, alpha-blended, bilinear ------------------------------

void BM_Sprites200_Ours(benchmark::State& state) {
    // (drawn straight into a target outside a frame: always on the calling thread)
    auto rgba = spritePicture(128, 0x3050E0);
    RefPtr<Texture2D> tex = makeTexture(rgba, 128, 128);
    tex->release();
    auto specs = spriteScene(200, 7);
    RefPtr<Node> root = Node::create();
    for (const auto& s : specs) {
        Sprite* sprite = Sprite::createWithTexture(tex);
        sprite->setPosition(s.x, s.y);
        sprite->setRotation(s.rotation);
        sprite->setScale(s.scale);
        root->addChild(sprite);
    }
    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(kW, kH);
    // The tree is built before the loop, so an iteration covers the clear and the drawing.
    // Clearing each time keeps one iteration's blending from piling up on the last, and matches
    // the fill in the pixman loop.
    for (auto _ : state) {
        renderer.pushTarget(target);
        target->clear(Color4F(0.2f, 0.3f, 0.4f, 1));
        root->visit(renderer, AffineTransform::IDENTITY);
        renderer.popTarget();
        benchmark::DoNotOptimize(target->pixels());
    }
    double px = scenePixels(specs, 128);
    // kIsRate divides the total by the measured time, so the total of megapixels over all
    // iterations becomes megapixels per second.
    state.counters["Mpx/s"] =
        benchmark::Counter(px * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sprites200_Ours)->Unit(benchmark::kMillisecond);

// ---- pixman: the same scene, one affine bilinear OVER composite per sprite --------------------

// The pixels whose centres lie inside the convex polygon `corners` (y down), one box per row,
// inside a w × h target: exactly the pixels our rasteriser draws for the sprite.
std::vector<pixman_box32_t> coveredRows(const float (*corners)[2], int n, int w, int h) {
    float top = corners[0][1], bottom = corners[0][1];
    for (int i = 1; i < n; ++i) {
        top = std::min(top, corners[i][1]);
        bottom = std::max(bottom, corners[i][1]);
    }
    std::vector<pixman_box32_t> rows;
    const int y0 = std::max(0, int(std::ceil(top - 0.5f))), y1 = std::min(h, int(std::ceil(bottom - 0.5f)));
    for (int y = y0; y < y1; ++y) {
        const float yc = float(y) + 0.5f;
        float left = 1e30f, right = -1e30f;
        for (int i = 0; i < n; ++i) {
            const float* a = corners[i];
            const float* b = corners[(i + 1) % n];
            if ((a[1] <= yc) == (b[1] <= yc)) continue;  // the edge does not cross the row's centre
            const float x = a[0] + (yc - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        const int x0 = std::max(0, int(std::ceil(left - 0.5f))),
                  x1 = std::min(w, int(std::ceil(right - 0.5f)));
        if (x1 > x0) rows.push_back({x0, y, x1, y + 1});
    }
    return rows;
}

void BM_Sprites200_Pixman(benchmark::State& state) {
    const int size = 128;
    auto rgba = spritePicture(size, 0x3050E0);
    // Premultiplied a8r8g8b8 (pixman's native 32-bit format).
    std::vector<uint32_t> src(std::size_t(size) * size);
    for (std::size_t i = 0; i < src.size(); ++i) {
        uint32_t a = rgba[i * 4 + 3];
        auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
        src[i] = a << 24 | m(rgba[i * 4]) << 16 | m(rgba[i * 4 + 1]) << 8 | m(rgba[i * 4 + 2]);
    }
    std::vector<uint32_t> dst(std::size_t(kW) * kH);
    pixman_image_t* srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, size, size, src.data(), size * 4);
    pixman_image_t* dstImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, dst.data(), kW * 4);
    pixman_image_set_filter(srcImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(srcImage, PIXMAN_REPEAT_NONE);
    auto specs = spriteScene(200, 7);
    // Each composite covers the tight box of the pixels the sprite covers (argument 0) or is
    // clipped to exactly those pixels (argument 1: a region of one box per row, the pixels our
    // rasteriser visits, at the cost of one composite step per row).
    const bool exact = state.range(0) != 0;
    struct Prepared {
        pixman_transform_t transform;
        int x0, y0, w, h;
        pixman_region32_t covered;
    };
    std::vector<Prepared> prepared;
    double covered = 0, boxed = 0;  // pixels covered by the sprites, and inside their boxes
    for (const auto& s : specs) {
        // Destination (y down) from source: translate to centre, rotate clockwise on screen, scale.
        float rad = degToRad(s.rotation), cs = std::cos(rad) * s.scale, sn = std::sin(rad) * s.scale;
        float cx = s.x, cy = float(kH) - s.y;
        pixman_f_transform_t forward;
        pixman_f_transform_init_identity(&forward);
        forward.m[0][0] = cs;
        forward.m[0][1] = -sn;
        forward.m[1][0] = sn;
        forward.m[1][1] = cs;
        forward.m[0][2] = cx - (cs * size / 2 - sn * size / 2);
        forward.m[1][2] = cy - (sn * size / 2 + cs * size / 2);
        pixman_f_transform_t inverse;
        pixman_f_transform_invert(&inverse, &forward);
        Prepared p;
        pixman_transform_from_pixman_f_transform(&p.transform, &inverse);
        float corners[4][2];
        const float fsize = float(size),
                    sourceCorners[4][2] = {{0, 0}, {fsize, 0}, {fsize, fsize}, {0, fsize}};
        for (int i = 0; i < 4; ++i) {
            const float u = sourceCorners[i][0], v = sourceCorners[i][1];
            corners[i][0] = float(forward.m[0][0] * u + forward.m[0][1] * v + forward.m[0][2]);
            corners[i][1] = float(forward.m[1][0] * u + forward.m[1][1] * v + forward.m[1][2]);
        }
        const std::vector<pixman_box32_t> rows = coveredRows(corners, 4, kW, kH);
        for (const pixman_box32_t& r : rows) covered += double(r.x2 - r.x1);
        pixman_region32_init_rects(&p.covered, rows.data(), int(rows.size()));
        const pixman_box32_t* extents = pixman_region32_extents(&p.covered);
        p.x0 = extents->x1;
        p.y0 = extents->y1;
        p.w = rows.empty() ? 0 : extents->x2 - extents->x1;
        p.h = rows.empty() ? 0 : extents->y2 - extents->y1;
        boxed += double(p.w) * double(p.h);
        prepared.push_back(p);
    }
    const uint32_t clearColour = 0xFF000000u | uint32_t(0.2f * 255 + 0.5f) << 16 |
                                 uint32_t(0.3f * 255 + 0.5f) << 8 | uint32_t(0.4f * 255 + 0.5f);
    for (auto _ : state) {
        std::fill(dst.begin(), dst.end(), clearColour);
        for (auto& p : prepared) {
            if (p.w == 0 || p.h == 0) continue;
            pixman_image_set_transform(srcImage, &p.transform);
            if (exact) pixman_image_set_clip_region32(dstImage, &p.covered);
            pixman_image_composite32(PIXMAN_OP_OVER, srcImage, nullptr, dstImage, p.x0, p.y0, 0, 0, p.x0,
                                     p.y0, p.w, p.h);
        }
        benchmark::DoNotOptimize(dst.data());
    }
    pixman_image_unref(srcImage);
    pixman_image_unref(dstImage);
    for (auto& p : prepared) pixman_region32_fini(&p.covered);
    // Per frame: the pixels pixman composites, and the share of them the sprites cover.
    state.counters["composited_px"] = exact ? covered : boxed;
    state.counters["covered_share"] = covered / std::max(1.0, exact ? covered : boxed);
    double px = scenePixels(specs, size);
    state.counters["Mpx/s"] =
        benchmark::Counter(px * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sprites200_Pixman)->ArgName("exact_pixels")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- the physical limit: a full-screen opaque blit against memcpy ----------------------------

void BM_FullScreenOpaqueBlit(benchmark::State& state) {
    std::vector<uint8_t> rgba(std::size_t(kW) * kH * 4);
    // Each fourth byte is alpha 255, which makes the picture fully opaque; the colour bytes just
    // vary, wrapping at 256.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 255 : uint8_t(i * 7);
    RefPtr<Texture2D> tex = makeTexture(rgba, kW, kH);
    tex->release();
    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(kW, kH);
    renderer.pushTarget(target);
    DrawParams p;
    p.texture = tex;
    // Mirrors y within the target's height (y becomes 960 - y) at scale 1, so the quad covers the
    // whole target with one texel per pixel.
    const AffineTransform m{1, 0, 0, -1, 0, float(kH)};
    for (auto _ : state) {
        renderer.drawQuad(p, Rect(0, 0, kW, kH), m);
        benchmark::DoNotOptimize(target->pixels());
        benchmark::ClobberMemory();
    }
    renderer.popTarget();
    // The same byte count per iteration as the memcpy benchmark, so the two throughputs can be
    // read side by side.
    state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 4);
}
BENCHMARK(BM_FullScreenOpaqueBlit)->Unit(benchmark::kMicrosecond);

void BM_Memcpy2_4MB(benchmark::State& state) {
    // Constructing both vectors writes to all their bytes, so first-touch page costs fall outside
    // the timed loop.
    std::vector<uint8_t> a(std::size_t(kW) * kH * 4, 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.size()));
}
BENCHMARK(BM_Memcpy2_4MB)->Unit(benchmark::kMicrosecond);

// ---- a full-screen opaque picture scaled to the frame ------------------------------------------

// The 640 x 960 background bilinearly scaled to the frame: range(0) the frame (0: 1280 x 1920,
// 1: 1536 x 2048), range(1) 1 for the per-pixel reference sampling, 0 for the separable one.
void BM_ScaledBackground(benchmark::State& state) {
    const int fw = state.range(0) ? 1536 : 1280, fh = state.range(0) ? 2048 : 1920;
    std::vector<uint8_t> rgba(std::size_t(kW) * kH * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 255 : uint8_t(i * 7);
    RefPtr<Texture2D> tex = makeTexture(rgba, kW, kH);
    tex->release();
    Renderer renderer;
    renderer.setPerPixelScaling(state.range(1) != 0);
    RefPtr<RenderTarget> target = RenderTarget::create(fw, fh);
    renderer.pushTarget(target);
    DrawParams p;
    p.texture = tex;
    p.filter = DrawParams::Filter::BILINEAR;
    const AffineTransform m{float(fw) / kW, 0, 0, -float(fh) / kH, 0, float(fh)};
    for (auto _ : state) {
        renderer.drawQuad(p, Rect(0, 0, kW, kH), m);
        benchmark::DoNotOptimize(target->pixels());
        benchmark::ClobberMemory();
    }
    renderer.popTarget();
    state.counters["ns_per_px"] =
        benchmark::Counter(double(state.iterations()) * fw * fh * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaledBackground)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"frame", "per_pixel"})
    ->Unit(benchmark::kMillisecond);

// ---- a turned picture ------------------------------------------------------------------------

// A 340 x 340 batter picture (a soft-edged disc) enlarged 2.4 times and turned on a 1536 x 2048
// frame, as the mixing screens stir it: range(0) its opacity (255 plain, 128 faded), range(1) 1
// for the per-pixel reference sampling, 0 for the fast one, range(2) the turn in degrees (0: the
// separable sampling of a bowl standing still).
void BM_TurnedPicture(benchmark::State& state) {
    const int fw = 1536, fh = 2048, size = 340;
    RefPtr<Texture2D> tex = makeTexture(spritePicture(size, 0x3060C0u), size, size);
    tex->release();
    Renderer renderer;
    renderer.setPerPixelScaling(state.range(1) != 0);
    RefPtr<RenderTarget> target = RenderTarget::create(fw, fh);
    renderer.pushTarget(target);
    DrawParams p;
    p.texture = tex;
    p.filter = DrawParams::Filter::BILINEAR;
    const uint32_t a = uint32_t(state.range(0));
    p.color = a | a << 8 | a << 16 | a << 24;
    const float k = 2.4f, r = float(state.range(2)) * 3.14159265f / 180.0f, c = std::cos(r), s = std::sin(r);
    // Texel space (y down) scaled about the picture's centre, turned and centred on the frame.
    const float h = size * k / 2;
    const AffineTransform m{
        k * c, k * s, k * s, -k * c, fw / 2.0f - h * c - h * s, fh / 2.0f + h * c - h * s};
    for (auto _ : state) {
        renderer.drawQuad(p, Rect(0, 0, size, size), m);
        benchmark::DoNotOptimize(target->pixels());
        benchmark::ClobberMemory();
    }
    renderer.popTarget();
    state.counters["ns_per_px"] =
        benchmark::Counter(double(state.iterations()) * double(size * k) * double(size * k) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TurnedPicture)
    ->ArgsProduct({{255, 128}, {1, 0}, {30, 0}})
    ->ArgNames({"opacity", "per_pixel", "degrees"})
    ->Unit(benchmark::kMillisecond);

// ---- a typical screen ------------------------------------------------------------------------

struct TypicalScreen {
    RefPtr<Node> root;
    // Not an owning pointer: it stays valid only while root keeps the system as its child.
    ParticleSystem* particles = nullptr;  // a child of root
    std::vector<RefPtr<Texture2D>> textures;
};

// 60 sprites (a full-screen background, 10 of them rotated and scaled), 2 clipping nodes and one
// particle system of 200 particles, stepped and drawn each frame.
TypicalScreen makeTypicalScreen() {
    TypicalScreen s;
    s.root = Node::create();
    std::vector<uint8_t> bg(std::size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &bg[(std::size_t(y) * kW + x) * 4];
            // The gradients stay within a byte: red reaches 120 + 119 = 239, green falls to 200 -
            // 95 = 105 and blue to 230 - 79 = 151.
            p[0] = uint8_t(120 + y / 8);
            p[1] = uint8_t(200 - y / 10);
            p[2] = uint8_t(230 - x / 8);
            p[3] = 255;
        }
    // The vector takes a reference before the creation reference is released, so the returned raw
    // pointer is good for as long as s.textures holds it.
    auto add = [&](Texture2D* t) {
        s.textures.emplace_back(t);
        t->release();
        return t;
    };
    Texture2D* background = add(makeTexture(bg, kW, kH));
    Texture2D* item = add(makeTexture(spritePicture(128, 0x2080F0), 128, 128));
    Texture2D* small = add(makeTexture(spritePicture(64, 0xF04080), 64, 64));
    Texture2D* spark = add(makeTexture(spritePicture(32, 0xFFFFFF), 32, 32));
    Sprite* back = Sprite::createWithTexture(background);
    back->setAnchorPoint(Vec2());
    s.root->addChild(back);
    Lcg rng(11);
    // With the background and the five sprites in each clip this makes 1 + 49 + 10 = 60; the
    // stencils are not counted.
    for (int i = 0; i < 49; ++i) {
        Sprite* sp = Sprite::createWithTexture(i % 2 ? item : small);
        sp->setPosition(rng.range(0, kW), rng.range(0, kH));
        // Only these sprites draw two more random values, so changing the limit also moves the
        // sprites that come after.
        if (i < 10) {
            sp->setRotation(rng.range(0, 360));
            sp->setScale(rng.range(0.7f, 1.3f));
        }
        s.root->addChild(sp);
    }
    for (int c = 0; c < 2; ++c) {
        Sprite* stencil = Sprite::createWithTexture(item);
        stencil->setScale(2.0f);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.05f);
        // The first clip shows its sprites inside the stencil, the second outside it, so both
        // modes are measured.
        clip->setInverted(c == 1);
        clip->setPosition(160 + 320 * c, 480);
        for (int k = 0; k < 5; ++k) {
            Sprite* inside = Sprite::createWithTexture(item);
            inside->setPosition(rng.range(-100, 100), rng.range(-100, 100));
            clip->addChild(inside);
        }
        s.root->addChild(clip);
    }
    // One particle system of 200 particles (a confetti burst, spinning, additive).
    RefPtr<ParticleSystem> burst = confettiBurst(spark);
    ParticleSystem* ps = burst.get();
    ps->setBlendFunc(BlendFunc::ADDITIVE);
    // The root must take the system before burst goes out of scope, or s.particles would be left
    // dangling.
    s.root->addChild(ps);
    s.particles = ps;
    return s;
}

void BM_TypicalScreen(benchmark::State& state) {
    const float scale = float(state.range(0));
    TypicalScreen screen = makeTypicalScreen();
    Renderer renderer;
    renderer.setThreadCount(int(state.range(1)));
    const Size frame(kW * scale, kH * scale);
    const AffineTransform designToFrame = AffineTransform::scaling(scale, scale);
    for (auto _ : state) {
        screen.particles->update(1.0f / 60.0f);
        Director::drawFrame(renderer, screen.root, designToFrame, frame);
        benchmark::DoNotOptimize(renderer.getScreenTarget()->pixels());
    }
    if (scale == 1) {
        if (const char* path = std::getenv("SPLASH_BENCH_SCENE_PNG")) {
            Image* shot = renderer.captureFrame();
            if (shot) shot->saveToFile(path, false);
        }
    }
    state.counters["frame_share"] = benchmark::Counter(
        double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    PoolManager::instance().drain();
}
BENCHMARK(BM_TypicalScreen)
    ->ArgsProduct({{1, 2}, {1, 4}})
    ->ArgNames({"scale", "threads"})
    ->Unit(benchmark::kMillisecond);

// ---- small changes spread over a still screen -------------------------------------------------

// A still full-screen background and 200 small turned sparks spread over all of it, each moved a
// little every frame (as a burst scattered over the screen): only their places are drawn again.
// redrawn_share: the part of the screen redrawn each frame.
void BM_ScatteredSparks(benchmark::State& state) {
    const float scale = 1536.0f / kW;
    TypicalScreen screen = makeTypicalScreen();
    screen.particles->removeFromParent();
    Texture2D* spark = screen.textures[3];
    Lcg rng(5);
    std::vector<Sprite*> sparks;
    for (int i = 0; i < 200; ++i) {
        Sprite* sp = Sprite::createWithTexture(spark);
        sp->setPosition(rng.range(0, kW), rng.range(0, kH));
        sp->setRotation(rng.range(0, 360));
        screen.root->addChild(sp);
        sparks.push_back(sp);
    }
    Renderer renderer;
    renderer.setThreadCount(int(state.range(0)));
    const Size frame(kW * scale, kH * scale);
    const AffineTransform designToFrame = AffineTransform::scaling(scale, scale);
    Director::drawFrame(renderer, screen.root, designToFrame, frame);
    int64_t redrawn = 0;
    int step = 0;
    for (auto _ : state) {
        ++step;
        for (std::size_t i = 0; i < sparks.size(); ++i) {
            const float a = float(step + int(i)) * 0.05f;
            sparks[i]->setPosition(sparks[i]->getPosition() + Vec2(std::cos(a), std::sin(a)) * 1.5f);
            sparks[i]->setRotation(sparks[i]->getRotation() + 3.0f);
        }
        Director::drawFrame(renderer, screen.root, designToFrame, frame);
        redrawn += renderer.getRedrawnPixels();
        benchmark::DoNotOptimize(renderer.getScreenTarget()->pixels());
    }
    state.counters["redrawn_share"] =
        double(redrawn) / (double(state.iterations()) * double(frame.width) * double(frame.height));
    PoolManager::instance().drain();
}
BENCHMARK(BM_ScatteredSparks)->ArgName("threads")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// ---- a screenshot: the typical screen at 640 x 960 read back and encoded as PNG -------------

void BM_ScreenshotPng(benchmark::State& state) {
    TypicalScreen screen = makeTypicalScreen();
    Renderer renderer;
    Director::drawFrame(renderer, screen.root, AffineTransform::IDENTITY, Size(kW, kH));
    std::size_t bytes = 0;
    for (auto _ : state) {
        Image* shot = renderer.captureFrame();
        bytes = shot->encodePNG(false).size();
        PoolManager::instance().drain();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = double(bytes);
}
BENCHMARK(BM_ScreenshotPng)->Unit(benchmark::kMillisecond);

// ---- the eaten-share measurement ----------------------------------------------------------

void BM_EatenShare(benchmark::State& state) {
    // A full-screen food picture with a transparent margin, bitten by an inverted clip.
    std::vector<uint8_t> food(std::size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t* p = &food[(std::size_t(y) * kW + x) * 4];
            // Dividing by the half-axes, 288 and 432 pixels, turns the ellipse into a unit circle.
            // It covers about 64% of the canvas before the bites.
            float dx = (x - kW / 2.0f) / (kW * 0.45f), dy = (y - kH / 2.0f) / (kH * 0.45f);
            bool inside = dx * dx + dy * dy < 1;
            p[0] = 200;
            p[1] = 140;
            p[2] = 60;
            p[3] = inside ? 255 : 0;
        }
    RefPtr<Texture2D> tex = makeTexture(food, kW, kH);
    tex->release();
    RefPtr<Texture2D> bite = makeTexture(spritePicture(128, 0), 128, 128);
    bite->release();
    RefPtr<Node> eat = Node::create();
    eat->setContentSize(Size(kW, kH));
    ClippingNode* clip = ClippingNode::create();
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    Node* bites = Node::create();
    for (int i = 0; i < 6; ++i) {
        Sprite* b = Sprite::createWithTexture(bite);
        // The centres run from (100, 300) to (550, 600), about 108 pixels apart. The discs are
        // about 120 wide, so neighbours overlap and the eaten area is less than six discs.
        b->setPosition(100 + 90 * i, 300 + 60 * i);
        bites->addChild(b);
    }
    clip->setStencil(bites);
    Sprite* picture = Sprite::createWithTexture(tex);
    picture->setAnchorPoint(Vec2());
    clip->addChild(picture);
    eat->addChild(clip);
    RefPtr<RenderTexture> rt = RenderTexture::create(kW, kH);
    // Lives outside the loop so that the last count is still there for the counter below.
    std::size_t opaque = 0;
    for (auto _ : state) {
        // Clearing to transparent black makes the margin and the bites fail the test in the count.
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitNode(eat);
        rt->end();
        Image* image = rt->newImage();
        const uint8_t* p = image->getData();
        std::size_t n = 0;
        // A pixel counts when its alpha is at least 11 and some colour channel is not zero; the
        // comparison adds 1 or 0 without a branch in the source.
        for (std::size_t i = 0, total = std::size_t(kW) * kH; i < total; ++i, p += 4)
            n += p[3] > 10 && (p[0] | p[1] | p[2]) != 0;
        opaque = n;
        // Empties the pool each iteration so that temporary objects do not pile up. It must follow
        // the count, which still reads the image's data through p.
        PoolManager::instance().drain();
        benchmark::DoNotOptimize(opaque);
    }
    state.counters["opaque_share"] = double(opaque) / (double(kW) * kH);
    state.counters["frame_share"] = benchmark::Counter(
        double(state.iterations()) / 60.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EatenShare)->Unit(benchmark::kMillisecond);

// ---- a shade fading over a busy screen ---------------------------------------------------------

// A frame of a translucent full-screen shade fading over a still, busy 1536 x 2048 screen (a scaled
// background and many turned pictures), a board growing above it: range(0) 1 keeps the screen
// under the shade in a copy (the default), 0 redraws it under the shade every frame; range(1)
// the drawing threads.
void BM_FadingShade(benchmark::State& state) {
    constexpr int fw = 1536, fh = 2048;
    std::vector<uint8_t> rgba(std::size_t(kW) * kH * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = (i % 4 == 3) ? 255 : uint8_t(i * 7);
    RefPtr<Texture2D> back = makeTexture(rgba, kW, kH);
    back->release();
    RefPtr<Texture2D> disc = makeTexture(96, 96, testkit::disc(46, Color4B(250, 120, 30, 255)));
    disc->release();
    Renderer renderer;
    renderer.setLeadingCopy(state.range(0) != 0);
    renderer.setThreadCount(int(state.range(1)));
    int frame = 0;
    for (auto _ : state) {
        renderer.beginFrame(Size(fw, fh));
        DrawParams p;
        p.texture = back;
        renderer.drawQuad(p, Rect(0, 0, kW, kH), AffineTransform{float(fw) / kW, 0, 0, float(fh) / kH, 0, 0});
        p.texture = disc;
        for (int i = 0; i < 60; ++i) {
            const float a = 0.37f * i, s = 1.5f + 0.05f * (i % 7);
            renderer.drawQuad(p, Rect(0, 0, 96, 96),
                              AffineTransform{s * std::cos(a), s * std::sin(a), -s * std::sin(a),
                                              s * std::cos(a), float(i * 97 % fw), float(i * 331 % fh)});
        }
        DrawParams shade;
        shade.color = Renderer::modulateColor(Color3B(10, 20, 60), uint8_t(40 + frame % 150));
        renderer.drawQuad(shade, Rect(0, 0, fw, fh), AffineTransform::IDENTITY);
        p.texture = back;
        const float b = 1.0f + 0.002f * float(frame % 150);
        renderer.drawQuad(p, Rect(0, 0, kW, kH), AffineTransform{b, 0, 0, b, 300, 500});
        renderer.endFrame();
        ++frame;
        benchmark::DoNotOptimize(renderer.getScreenTarget()->pixels());
    }
}
BENCHMARK(BM_FadingShade)
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->ArgNames({"copy", "threads"})
    ->Unit(benchmark::kMillisecond);

// ---- blend spans ------------------------------------------------------------------------------

// One draw over the whole of a busy 1536-wide target blended "over" it, drawn at once on the
// calling thread: range(0) the source (0: a solid translucent shade, 1: a translucent picture
// blitted one to one), range(1) 1 to draw through a stencil mask (a clipping node's content),
// range(2) 1 for the wide (AVX2) blend kernels, 0 for the SSE2 ones, range(3) the target's rows:
// 2048 (a whole screen, beyond the processor's caches) or 64 (a band that stays in them).
void BM_BlendSpans(benchmark::State& state) {
    const int fw = 1536, fh = int(state.range(3));
    if (!Renderer::setWideKernels(state.range(2) != 0) && state.range(2)) {
        state.SkipWithError("no AVX2 here");
        return;
    }
    Renderer renderer;
    RefPtr<RenderTarget> target = RenderTarget::create(fw, fh);
    uint32_t* px = target->pixels();
    for (std::size_t i = 0; i < std::size_t(fw) * fh; ++i)
        px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    // Stripes of the mask: most of each row drawn, some gaps.
    uint8_t* stencil = target->stencil();
    for (std::size_t i = 0; i < std::size_t(fw) * fh; ++i) stencil[i] = uint8_t((i % 97) < 80);
    // A translucent picture: soft alpha across the row, a transparent stretch, an opaque one.
    std::vector<uint32_t> texels(std::size_t(fw) * fh);
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const uint32_t a = x % 512 < 64 ? 0 : x % 512 < 128 ? 255 : uint32_t(x * 7 + y) % 255;
            const uint32_t c = a * 3 / 4;
            texels[std::size_t(y) * fw + x] = a == 0 ? 0 : c | c / 2 << 8 | c / 3 << 16 | a << 24;
        }
    RefPtr<Texture2D> picture = new Texture2D();
    picture->release();
    picture->initWithTexels(std::move(texels), fw, fh, true);
    renderer.pushTarget(target);
    StencilState st;
    st.mode = state.range(1) ? StencilState::Mode::TEST_EQUAL : StencilState::Mode::OFF;
    st.ref = 1;
    renderer.setStencilState(st);
    DrawParams p;
    AffineTransform m = AffineTransform::IDENTITY;
    Rect rect(0, 0, fw, fh);
    if (state.range(0)) {
        p.texture = picture;
        m = AffineTransform{1, 0, 0, -1, 0, float(fh)};
    } else {
        p.color = Renderer::modulateColor(Color3B(10, 20, 60), 120);
    }
    for (auto _ : state) {
        renderer.drawQuad(p, rect, m);
        benchmark::DoNotOptimize(target->pixels());
        benchmark::ClobberMemory();
    }
    renderer.popTarget();
    Renderer::setWideKernels(true);
    state.counters["ns_per_px"] =
        benchmark::Counter(double(state.iterations()) * fw * fh * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BlendSpans)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 0}, {2048, 64}})
    ->ArgNames({"picture", "masked", "wide", "rows"})
    ->Unit(benchmark::kMillisecond);

// The photo panel of the eating screens at 1536 × 2048: a still screen under a fading shade, a
// board growing over it (opaque but for a soft edge), on it a white plain clip holding an opaque
// photo, and a frame round a clear hole. Arguments: occlusion (1: what later opaque draws cover
// and a picture's clear pixels are left out), threads. Counter: pixels left out per frame.
void BM_PhotoPanel(benchmark::State& state) {
    constexpr int fw = 1536, fh = 2048;
    auto picture = [](int w, int h, auto alpha) {
        std::vector<uint8_t> rgba(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
                p[0] = uint8_t(x * 7 + y);
                p[1] = uint8_t(y * 3);
                p[2] = uint8_t(200 - x % 150);
                p[3] = alpha(x, y);
            }
        RefPtr<Texture2D> t = makeTexture(rgba, w, h);
        t->release();
        return t;
    };
    const RefPtr<Texture2D> back = picture(kW, kH, [](int, int) { return uint8_t(255); });
    const RefPtr<Texture2D> board = picture(560, 800, [](int x, int y) {
        const int edge = std::min({x, y, 559 - x, 799 - y});
        return uint8_t(edge >= 12 ? 255 : 20 * edge);
    });
    const RefPtr<Texture2D> photo = picture(720, 960, [](int, int) { return uint8_t(255); });
    const RefPtr<Texture2D> frame = picture(470, 590, [](int x, int y) {
        const int edge = std::min({x, y, 469 - x, 589 - y});
        return uint8_t(edge >= 40 ? 0 : edge >= 30 ? 25 * (40 - edge) : 255);
    });
    RefPtr<Texture2D> disc = makeTexture(96, 96, testkit::disc(46, Color4B(250, 120, 30, 255)));
    disc->release();
    Renderer renderer;
    renderer.setOcclusion(state.range(0) != 0);
    renderer.setThreadCount(int(state.range(1)));
    int n = 0;
    std::size_t hidden = 0;
    for (auto _ : state) {
        renderer.beginFrame(Size(fw, fh));
        DrawParams p;
        p.texture = back;
        renderer.drawQuad(p, Rect(0, 0, kW, kH), AffineTransform::scaling(float(fw) / kW, float(fh) / kH));
        p.texture = disc;
        for (int i = 0; i < 20; ++i)
            renderer.drawQuad(p, Rect(0, 0, 96, 96),
                              AffineTransform{1.6f, 0, 0, 1.6f, float(i * 197 % fw), float(i * 331 % fh)});
        DrawParams shade;
        shade.color = Renderer::modulateColor(Color3B(20, 40, 60), uint8_t(60 + n % 100));
        renderer.drawQuad(shade, Rect(0, 0, fw, fh), AffineTransform::IDENTITY);
        const float s = 2.4f * (0.8f + 0.01f * float(n % 20));
        const AffineTransform onBoard{s, 0, 0, s, fw / 2 - 280 * s, fh / 2 - 400 * s};
        p.texture = board;
        renderer.drawQuad(p, Rect(0, 0, 560, 800), onBoard);
        renderer.beginClipStencil(1.0f, false);
        DrawParams white;
        renderer.drawQuad(white, Rect(0, 0, 420, 540), onBoard * AffineTransform::translation(70, 175));
        renderer.beginClipContent();
        renderer.drawQuad(white, Rect(0, 0, 420, 540), onBoard * AffineTransform::translation(70, 175));
        p.texture = photo;
        const float cover = 540.0f / 960;
        renderer.drawQuad(p, Rect(0, 0, 720, 960),
                          onBoard * AffineTransform{cover, 0, 0, cover, 280 - 360 * cover, 175});
        renderer.endClip();
        p.texture = frame;
        renderer.drawQuad(p, Rect(0, 0, 470, 590), onBoard * AffineTransform::translation(45, 150));
        renderer.endFrame();
        hidden += renderer.getStats().occluded;
        ++n;
        benchmark::DoNotOptimize(renderer.getScreenTarget()->pixels());
    }
    state.counters["hidden_mpx"] = double(hidden) / 1e6 / double(std::max(n, 1));
}
BENCHMARK(BM_PhotoPanel)
    ->ArgsProduct({{0, 1}, {1, 4}})
    ->ArgNames({"occlusion", "threads"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

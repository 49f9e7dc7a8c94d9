// The opaque and clear boxes of textures (where drawing may leave out what lies under a picture,
// or the picture itself).
#include <gtest/gtest.h>

#include <cstring>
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
    // another frame while they stay, unknown again when drawn into.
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
}

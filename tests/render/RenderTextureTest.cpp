// Render to texture: drawing, read-back orientation, the flipped sprite, saving.
#include <gtest/gtest.h>

#include <cstdio>

#include "core/Ref.h"
#include "nodes/RenderTexture.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {
// Draws small pictures into an off-screen target and checks the stored pixels, the images read
// back, the texture shown through a sprite and the files saved. The drawing tests share one path:
// hold a texture, begin with a clear, visit a sprite, end, then inspect. Targets count rows from
// the bottom and images from the top, so one texel has a different y in each.
const Color4B RED(255, 0, 0, 255), BLUE(0, 0, 255, 255);

// 4 × 3 picture: red top-left texel, blue bottom-right texel, the rest transparent.
Texture2D* cornersTexture() {
    // Two colours in opposite corners make a flip visible: upside down, red moves from (0, 0) to
    // (0, 2).
    return makeTexture(4, 3, [](int x, int y) {
        if (x == 0 && y == 0) return RED;
        if (x == 3 && y == 2) return BLUE;
        return Color4B(0, 0, 0, 0);
    });
}
}  // namespace

TEST(RenderTexture, ReadBackIsTopRowFirst) {
    RefPtr<Texture2D> tex = cornersTexture();
    // The RefPtr holds its own reference, so the one that came with creation is given up here.
    tex->release();
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 3);
    ASSERT_TRUE(rt);
    Sprite* s = Sprite::createWithTexture(tex);
    // With the anchor at its corner, the sprite at the origin covers the 4 × 3 target exactly;
    // centred, it would hang partly outside.
    s->setAnchorPoint(Vec2());
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(s);
    rt->end();

    // Stored bottom row first: the picture's top row is the target's last row.
    EXPECT_EQ(pixel(rt->getTarget(), 0, 2), RED);
    EXPECT_EQ(pixel(rt->getTarget(), 3, 0), BLUE);

    Image* image = rt->newImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(image->getHeight(), 3);
    // Red is the lowest byte and alpha the highest, so opaque red reads 0xFF0000FF and opaque blue
    // 0xFFFF0000.
    EXPECT_EQ(image->getPixelRGBA(0, 0), 0xFF0000FFu);  // red, top-left
    EXPECT_EQ(image->getPixelRGBA(3, 2), 0xFFFF0000u);  // blue, bottom-right
    // Passing false keeps the stored row order, so red is found in row 2 instead of row 0.
    Image* raw = rt->newImage(false);
    EXPECT_EQ(raw->getPixelRGBA(0, 2), 0xFF0000FFu);
}

// Its own sprite is flipped vertically, so showing the texture gives the picture upright;
// a plain sprite of the same texture shows it upside down.
TEST(RenderTexture, SpriteShowsTheDrawingUpright) {
    RefPtr<Texture2D> tex = cornersTexture();
    tex->release();
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 3);
    Sprite* s = Sprite::createWithTexture(tex);
    s->setAnchorPoint(Vec2());
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(s);
    rt->end();
    EXPECT_TRUE(rt->getSprite()->isFlippedY());

    Renderer r;
    RefPtr<RenderTarget> screen = RenderTarget::create(4, 3);
    r.pushTarget(screen);
    rt->setPosition(2, 1.5f);  // the sprite is centred on the node
    rt->visit(r, AffineTransform::IDENTITY);
    r.popTarget();
    EXPECT_EQ(pixel(screen.get(), 0, 2), RED);
    EXPECT_EQ(pixel(screen.get(), 3, 0), BLUE);

    RefPtr<RenderTarget> plain = RenderTarget::create(4, 3);
    r.pushTarget(plain);
    // Without the flip, the texture's last row, which holds red, lands at the bottom of the
    // target.
    Sprite* direct = Sprite::createWithTexture(rt->getSprite()->getTexture());
    direct->setAnchorPoint(Vec2());
    direct->visit(r, AffineTransform::IDENTITY);
    r.popTarget();
    EXPECT_EQ(pixel(plain.get(), 0, 0), RED);
}

TEST(RenderTexture, NodeTransformAppliesButNotItsParents) {
    RefPtr<RenderTexture> rt = RenderTexture::create(8, 8);
    RefPtr<Node> parent = Node::create();
    // If this offset were applied, the sprite would fall outside the 8 × 8 target and no pixel
    // would be covered.
    parent->setPosition(100, 100);
    RefPtr<Texture2D> tex = solidTexture(2, 2, RED);
    tex->release();
    Sprite* s = Sprite::createWithTexture(tex);
    s->setPosition(3, 3);  // centred: covers 2..4
    parent->addChild(s);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(s);
    rt->end();
    EXPECT_EQ(pixel(rt->getTarget(), 2, 2), RED);
    EXPECT_EQ(pixel(rt->getTarget(), 3, 3), RED);
    EXPECT_EQ(countAlpha(rt->getTarget()), 4);
}

TEST(RenderTexture, BeginWithClearAndClear) {
    RefPtr<RenderTexture> rt = RenderTexture::create(3, 3);
    rt->beginWithClear(0, 0, 1, 0.5f);
    rt->end();
    // The stored colour is multiplied by its alpha: blue 1 × 0.5 and alpha 0.5 both give 127.5,
    // rounded to 128.
    EXPECT_EQ(rt->getTarget()->pixelAt(1, 1), makeTexel(0, 0, 128, 128));
    rt->clear(1, 1, 1, 1);
    EXPECT_EQ(rt->getTarget()->pixelAt(2, 0), 0xFFFFFFFFu);
}

TEST(RenderTexture, SavesPngWithAndWithoutAlphaAndJpeg) {
    RefPtr<Texture2D> tex = cornersTexture();
    tex->release();
    RefPtr<RenderTexture> rt = RenderTexture::create(4, 3);
    Sprite* s = Sprite::createWithTexture(tex);
    s->setAnchorPoint(Vec2());
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(s);
    rt->end();
    const std::string png = tempPath("rt.png"), rgb = tempPath("rt_rgb.png"), jpg = tempPath("rt.jpg");
    ASSERT_TRUE(rt->saveToFile(png, true));
    ASSERT_TRUE(rt->saveToFile(rgb, false));
    ASSERT_TRUE(rt->saveToFile(jpg));
    Image a, b, c;
    ASSERT_TRUE(a.initWithImageFile(png));
    ASSERT_TRUE(b.initWithImageFile(rgb));
    ASSERT_TRUE(c.initWithImageFile(jpg));
    Image* expected = rt->newImage();
    // PNG is lossless, so the file saved with alpha must load byte for byte as the read-back
    // image.
    EXPECT_TRUE(std::equal(a.getData(), a.getData() + a.getDataLen(), expected->getData()));
    EXPECT_FALSE(b.hasAlpha());
    EXPECT_EQ(b.getPixelRGBA(0, 0), 0xFF0000FFu);
    // This texel was transparent in the drawing; saved without alpha it loads as opaque.
    EXPECT_EQ(b.getPixelRGBA(1, 1) >> 24, 255u);
    // JPEG is lossy, so only the size is compared, not colours.
    EXPECT_EQ(c.getWidth(), 4);
    for (const auto& p : {png, rgb, jpg}) std::remove(p.c_str());
}

TEST(RenderTexture, MisuseDoesNotCrash) {
    LogCapture logs;
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(100000, 10), nullptr);
    RefPtr<RenderTexture> rt = RenderTexture::create(2, 2);
    rt->end();                      // without begin
    rt->visitNode(Node::create());  // outside begin/end
    rt->visitNode(nullptr);
    rt->begin();
    rt->begin();  // twice
    rt->end();
    rt->end();
    // Unpaired calls must leave the shared renderer's target stack balanced, or later drawing
    // would go to the wrong target.
    EXPECT_EQ(Renderer::getShared()->getTargetDepth(), 0u);
    EXPECT_FALSE(rt->saveToFile(tempPath("bad.bmp")));
}

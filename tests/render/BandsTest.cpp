// Drawing in bands on several threads gives the pixels of one thread: a scene of every kind of
// draw (scaled and turned pictures, nested and inverted clips, triangles, a render target drawn
// into in the middle of the frame), and the shell screens as the game draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ChooseLayer.h"
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "core/Ref.h"
#include "nodes/ClippingNode.h"
#include "nodes/LayerColor.h"
#include "nodes/Sprite.h"
#include "pixels/Image.h"
#include "stage/Director.h"
#include "support/Pictures.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

std::vector<uint32_t> pixelsOf(const RenderTarget* t) {
    return std::vector<uint32_t>(t->pixels(), t->pixels() + std::size_t(t->getWidth()) * t->getHeight());
}

struct BusyScene {
    RefPtr<Node> root = Node::create();
    RefPtr<Texture2D> picture, disc;

    BusyScene() {
        picture = makeTexture(40, 30, [](int x, int y) {
            return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), uint8_t(x % 9 ? 255 : 70));
        });
        picture->release();
        disc = makeTexture(32, 32, testkit::disc(15, Color4B(250, 120, 30, 255)));
        disc->release();
        Sprite* back = Sprite::createWithTexture(picture);
        back->setAnchorPoint(Vec2());
        back->setScale(5.1f, 5.3f);  // past the frame on both sides
        root->addChild(back);
        LayerColor* veil = LayerColor::create(Color4B(20, 40, 200, 90), 150, 60);
        veil->setPosition(20, 40);
        root->addChild(veil);
        for (int i = 0; i < 12; ++i) {
            Sprite* s = Sprite::createWithTexture(i % 2 ? disc : picture);
            s->setPosition(17.0f * i + 3.3f, 11.0f * i + 9.7f);
            s->setRotation(29.0f * i);
            s->setScale(0.6f + 0.17f * i);
            s->setOpacity(uint8_t(120 + 11 * i));
            root->addChild(s);
        }
        // A clip inside an inverted clip, each with pictures in it.
        Sprite* outerShape = Sprite::createWithTexture(disc);
        outerShape->setScale(4.0f);
        ClippingNode* outer = ClippingNode::create(outerShape);
        outer->setInverted(true);
        outer->setAlphaThreshold(0.3f);
        outer->setPosition(100, 80);
        Sprite* innerShape = Sprite::createWithTexture(picture);
        innerShape->setScale(2.0f);
        innerShape->setRotation(17);
        ClippingNode* inner = ClippingNode::create(innerShape);
        inner->setAlphaThreshold(0.05f);
        for (int k = 0; k < 4; ++k) {
            Sprite* s = Sprite::createWithTexture(disc);
            s->setPosition(-50.0f + 30 * k, 20.0f - 13 * k);
            s->setScale(1.5f);
            inner->addChild(s);
            Sprite* o = Sprite::createWithTexture(picture);
            o->setPosition(-70.0f + 45 * k, -40.0f + 25 * k);
            outer->addChild(o);
        }
        outer->addChild(inner);
        root->addChild(outer);
    }
};

}  // namespace

TEST(Bands, AFrameOfEveryKindOfDrawIsTheSameOnOneAndOnSeveralThreads) {
    BusyScene scene;
    std::vector<uint32_t> want;
    std::size_t wantPixels = 0;
    // Odd sizes put band edges through the middle of shapes; more threads than rows too.
    for (Size frame : {Size(203, 157), Size(64, 5)}) {
        for (int threads : {1, 2, 4, 7}) {
            SCOPED_TRACE(threads);
            Renderer renderer;
            renderer.setThreadCount(threads);
            Director::drawFrame(renderer, scene.root, AffineTransform::scaling(frame.width / 203.0f, 1),
                                frame);
            const auto got = pixelsOf(renderer.getScreenTarget());
            if (threads == 1) {
                want = got;
                wantPixels = renderer.getStats().pixels;
                continue;
            }
            EXPECT_TRUE(got == want);
            EXPECT_EQ(renderer.getStats().pixels, wantPixels);
        }
    }
}

// A target drawn on the screen, then drawn into (by another renderer, as render textures are),
// then drawn again: each draw on the screen shows the target as it was at that moment.
TEST(Bands, ATargetChangedInTheMiddleOfTheFrameShowsEachState) {
    RefPtr<Texture2D> disc = makeTexture(16, 16, testkit::disc(7, Color4B(30, 200, 90, 255)));
    disc->release();
    std::vector<uint32_t> want;
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        RefPtr<RenderTarget> canvas = RenderTarget::create(16, 16);
        canvas->clear(1, 0, 0, 1);
        Renderer renderer, other;
        renderer.setThreadCount(threads);
        ASSERT_TRUE(renderer.beginFrame(Size(48, 40)));
        DrawParams show;
        show.texture = canvas->getTexture();
        renderer.drawQuad(show, Rect(0, 0, 16, 16), AffineTransform{1.5f, 0, 0, 1.5f, 1, 2});
        other.pushTarget(canvas);
        other.clear(Color4F(0, 0, 1, 1));
        DrawParams d;
        d.texture = disc;
        other.drawQuad(d, Rect(0, 0, 16, 16), AffineTransform::IDENTITY);
        other.popTarget();
        renderer.drawQuad(show, Rect(0, 0, 16, 16), AffineTransform{1.5f, 0, 0, 1.5f, 24, 14});
        renderer.endFrame();
        const auto got = pixelsOf(renderer.getScreenTarget());
        if (threads == 1)
            want = got;
        else
            EXPECT_TRUE(got == want);
    }
    // (the first copy red, the second blue with the disc)
    EXPECT_EQ(want[std::size_t(5) * 48 + 5] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(want[std::size_t(15) * 48 + 25] & 0xFFFFFFu, 0xFF0000u);
}

namespace {

class BandsOnScreens : public ScreenTest {
protected:
    BandsOnScreens() : ScreenTest(true, Size(640, 960)) {}

    // The running scene drawn on one thread and on four, compared byte for byte.
    void expectSameOnFourThreads() {
        Renderer* renderer = director()->getRenderer();
        ASSERT_NE(renderer, nullptr);
        renderer->setThreadCount(1);
        RefPtr<Image> one(game().screenshot());
        renderer->setThreadCount(4);
        RefPtr<Image> four(game().screenshot());
        ASSERT_NE(one.get(), nullptr);
        ASSERT_NE(four.get(), nullptr);
        const std::size_t bytes = std::size_t(one->getWidth()) * one->getHeight() * 4;
        EXPECT_EQ(std::memcmp(one->getData(), four->getData(), bytes), 0);
    }
};

}  // namespace

TEST_F(BandsOnScreens, TheShellScreensAreTheSameOnOneAndFourThreads) {
    {
        SCOPED_TRACE("loading");
        const double t0 = runFirst(LoadingLayer::create());
        runUntil(t0 + 2.0);
        expectSameOnFourThreads();
    }
    {
        SCOPED_TRACE("home");
        const double t0 = show(HomeLayer::create());
        runUntil(t0 + 1.0);  // in the middle of the entrance
        expectSameOnFourThreads();
    }
    {
        SCOPED_TRACE("food choice");
        const double t0 = show(ChooseLayer::create());
        runUntil(t0 + 3.2);
        expectSameOnFourThreads();
    }
}

// The scribble canvas on real pixels: the target's colours revealed under the brush, the
// brush types' blending, stamp positions along a stroke, and what painting does without a
// brush or a target.
#include "PaintStage.h"
#include "common/ScribbleNode.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace testkit;

namespace {

const Color4B kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255), kYellow(255, 255, 0, 255);
const Color4B kNone(0, 0, 0, 0);

class ScribbleNodeTest : public PaintStage {
protected:
    // A canvas of `size` whose lower-left corner is at world `origin` (node points = canvas pixels).
    ScribbleNode* canvas(const Size& size, const Vec2& origin = Vec2(100, 200)) {
        ScribbleNode* n = ScribbleNode::create(size);
        n->setPosition(origin + Vec2(size.width / 2, size.height / 2));
        scene->addChild(n);
        return n;
    }
    // A target of the canvas's size in four quarters: top-left red, top-right blue,
    // bottom-left green, bottom-right yellow.
    void quarters(const std::string& name, int w, int h) {
        cachePicture(name, w, h, [w, h](int x, int row) {
            const bool left = x < w / 2, top = row < h / 2;
            return top ? (left ? kRed : kBlue) : (left ? kGreen : kYellow);
        });
    }
    // Fills the whole canvas with a colour.
    static void fill(ScribbleNode* n, const Color4F& c) { n->getCanvas()->clear(c.r, c.g, c.b, c.a); }
    // An 8 x 8 brush: opaque 4 x 4 middle, a ring of alpha 128, transparent corners.
    void ringBrush() {
        cachePicture("sn_ring.png", 8, 8, [](int x, int row) {
            const bool corner = (x == 0 || x == 7) && (row == 0 || row == 7);
            const bool middle = x >= 2 && x < 6 && row >= 2 && row < 6;
            return corner ? kNone : middle ? Color4B::WHITE : Color4B(255, 255, 255, 128);
        });
    }
    static const RenderTarget* pixels(ScribbleNode* n) { return n->getCanvas()->getTarget(); }
    // Canvas pixels with any alpha.
    static std::vector<std::pair<int, int>> painted(ScribbleNode* n) {
        std::vector<std::pair<int, int>> out;
        const RenderTarget* t = pixels(n);
        for (int y = 0; y < t->getHeight(); ++y)
            for (int x = 0; x < t->getWidth(); ++x)
                if (alphaAt(t, x, y)) out.push_back({x, y});
        return out;
    }
};

TEST_F(ScribbleNodeTest, CanvasCoversTheContentRectangle) {
    ScribbleNode* n = canvas(Size(40.7f, 30.2f));
    EXPECT_EQ(n->getContentSize(), Size(40, 30));
    EXPECT_EQ(n->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(n->getCanvas(), nullptr);
    EXPECT_EQ(n->getCanvas()->getParent(), n);
    EXPECT_EQ(pixels(n)->getWidth(), 40);
    EXPECT_EQ(pixels(n)->getHeight(), 30);
    EXPECT_EQ(ScribbleNode::create(Size(0, 10)), nullptr);
}

TEST_F(ScribbleNodeTest, PaintingRevealsTheTargetUnderTheBrush) {
    quarters("sn_target.png", 40, 40);
    cacheSolid("sn_brush8.png", 8, 8, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(40, 40));
    ASSERT_TRUE(n->useTarget("sn_target.png"));
    ASSERT_TRUE(n->useBrush("sn_brush8.png", Scribble::eBrush));
    // One stamp in each quarter (world points; canvas origin at (100, 200)).
    struct Case {
        Vec2 at;
        Color4B want;
    };
    const Case cases[] = {{{10, 30}, kRed}, {{30, 30}, kBlue}, {{10, 10}, kGreen}, {{30, 10}, kYellow}};
    for (const Case& c : cases) n->paint(Vec2(100, 200) + c.at);
    const RenderTarget* t = pixels(n);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stamp at " << c.at.x << "," << c.at.y);
        for (int dy = -4; dy < 4; ++dy)
            for (int dx = -4; dx < 4; ++dx) EXPECT_EQ(pixel(t, int(c.at.x) + dx, int(c.at.y) + dy), c.want);
        EXPECT_EQ(alphaAt(t, int(c.at.x) - 5, int(c.at.y)), 0);  // just outside the brush
    }
    EXPECT_EQ(painted(n).size(), 4u * 64u);
}

TEST_F(ScribbleNodeTest, TargetOffsetFollowsTheTargetsPosition) {
    quarters("sn_target.png", 40, 40);
    cacheSolid("sn_brush2.png", 2, 2, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(40, 40));
    ASSERT_TRUE(n->useTarget("sn_target.png"));
    ASSERT_TRUE(n->useBrush("sn_brush2.png", Scribble::eBrush));
    Sprite* target = n->getTarget("sn_target.png");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getPosition(), Vec2(20, 20));
    // The brush's top-left corner in the target's pixel rows (from the top).
    EXPECT_EQ(n->getScribble()->targetOffset(Vec2(10, 30)), Vec2(9, 9));
    // The target moved right by 20: canvas x 25 samples target x 5 (red at the top).
    target->setPosition(Vec2(40, 20));
    EXPECT_EQ(n->getScribble()->targetOffset(Vec2(25, 30)), Vec2(4, 9));
    n->paint(Vec2(125, 230));
    EXPECT_EQ(pixel(pixels(n), 25, 30), kRed);
    n->paint(Vec2(105, 230));  // samples left of the target: its edge texel (clamped) is red too
    EXPECT_EQ(pixel(pixels(n), 5, 30), kRed);
}

TEST_F(ScribbleNodeTest, BrushTypesBlendAsTabled) {
    using F = BlendFactor;
    struct Case {
        int type;
        bool antiAlias;
        BlendFunc want;
    };
    const Case cases[] = {
        {0, false, {F::ONE, F::ZERO}},
        {0, true, {F::ONE, F::ONE_MINUS_SRC_ALPHA}},
        {1, false, {F::ONE, F::ONE_MINUS_SRC_ALPHA}},
        {2, false, {F::SRC_ALPHA, F::ONE_MINUS_SRC_ALPHA}},
        {3, false, {F::ZERO, F::SRC_ALPHA}},
        {4, true, {F::ZERO, F::ZERO}},
    };
    cacheSolid("sn_brush2.png", 2, 2, Color4B::WHITE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Scribble::blendFor(c.type, c.antiAlias), c.want);
        ScribbleNode* n = ScribbleNode::create(Size(4, 4));
        n->getScribble()->setAntiAliasingBrush(c.antiAlias);
        ASSERT_TRUE(n->useBrush("sn_brush2.png", c.type));
        EXPECT_EQ(n->getScribble()->getBrush()->getBlendFunc(), c.want);
        EXPECT_EQ(n->getScribble()->getBrush()->getFragmentProgram()->getName(), "ScribbleShader_frag");
    }
}

enum class Zone { Middle, Ring, Corner, Outside };
Zone zoneOf(int x, int y, int cx, int cy) {  // stamp centred at (cx, cy): brush pixels cx-4 .. cx+3
    const int bx = x - (cx - 4), by = y - (cy - 4);
    if (bx < 0 || bx > 7 || by < 0 || by > 7) return Zone::Outside;
    if ((bx == 0 || bx == 7) && (by == 0 || by == 7)) return Zone::Corner;
    if (bx >= 2 && bx < 6 && by >= 2 && by < 6) return Zone::Middle;
    return Zone::Ring;
}

TEST_F(ScribbleNodeTest, EraserClearsUnderEveryVisibleBrushPixel) {
    ringBrush();
    cacheSolid("sn_white.png", 20, 20, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(20, 20));
    fill(n, Color4F(1, 0, 0, 1));
    ASSERT_TRUE(n->useTarget("sn_white.png"));
    ASSERT_TRUE(n->useBrush("sn_ring.png", Scribble::eEraser));
    n->paint(Vec2(110, 210));
    const RenderTarget* t = pixels(n);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const Zone z = zoneOf(x, y, 10, 10);
            const bool erased = z == Zone::Middle || z == Zone::Ring;
            EXPECT_EQ(pixel(t, x, y), erased ? kNone : kRed) << x << "," << y;
        }
}

TEST_F(ScribbleNodeTest, KeepBrushScalesTheCanvasByTheStampsAlpha) {
    ringBrush();
    cacheSolid("sn_white.png", 20, 20, Color4B::WHITE);
    // Right half of this target is transparent.
    cachePicture("sn_half.png", 20, 20, [](int x, int) { return x < 10 ? Color4B::WHITE : kNone; });
    struct Case {
        const char* target;
        bool antiAlias;
        // Canvas alpha left in the middle / ring of the stamp, left and right of x = 10.
        int middleLeft, ringLeft, middleRight, ringRight;
    };
    const Case cases[] = {
        {"sn_white.png", true, 255, 128, 255, 128},   // opaque target: the brush's own alpha
        {"sn_white.png", false, 255, 255, 255, 255},  // without anti-aliasing the target's alpha only
        {"sn_half.png", false, 255, 255, 0, 0},       // kept only where the target is opaque
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target << " aa=" << c.antiAlias);
        ScribbleNode* n = canvas(Size(20, 20));
        fill(n, Color4F(1, 0, 0, 1));
        n->getScribble()->setAntiAliasingBrush(c.antiAlias);
        ASSERT_TRUE(n->useTarget(c.target));
        ASSERT_TRUE(n->useBrush("sn_ring.png", Scribble::eBrushKeep));
        n->paint(Vec2(110, 210));
        const RenderTarget* t = pixels(n);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const Zone z = zoneOf(x, y, 10, 10);
                int want = 255;
                if (z == Zone::Middle) want = x < 10 ? c.middleLeft : c.middleRight;
                if (z == Zone::Ring) want = x < 10 ? c.ringLeft : c.ringRight;
                EXPECT_NEAR(alphaAt(t, x, y), want, 1) << x << "," << y;
                if (alphaAt(t, x, y)) {
                    EXPECT_EQ(pixel(t, x, y).r, 255);  // still red where kept
                }
            }
        n->removeFromParent();
    }
}

TEST_F(ScribbleNodeTest, AntiAliasedBrushOverPaintsWithTheBrushAlpha) {
    ringBrush();
    cacheSolid("sn_blue.png", 20, 20, kBlue);
    ScribbleNode* n = canvas(Size(20, 20));
    fill(n, Color4F(1, 0, 0, 1));
    n->getScribble()->setAntiAliasingBrush(true);
    ASSERT_TRUE(n->useTarget("sn_blue.png"));
    ASSERT_TRUE(n->useBrush("sn_ring.png", Scribble::eBrush));
    n->paint(Vec2(110, 210));
    const RenderTarget* t = pixels(n);
    EXPECT_EQ(pixel(t, 10, 10), kBlue);
    const Color4B ring = pixel(t, 6, 10);  // half blue over red
    EXPECT_NEAR(ring.r, 127, 2);
    EXPECT_NEAR(ring.b, 128, 2);
    EXPECT_EQ(ring.a, 255);
    EXPECT_EQ(pixel(t, 6, 6), kRed);  // transparent corner: discarded
}

TEST_F(ScribbleNodeTest, NotSolidPaintsBlackWithTheRemainingAlpha) {
    cacheSolid("sn_brush2.png", 2, 2, Color4B::WHITE);
    cacheSolid("sn_blue.png", 20, 20, kBlue);
    ScribbleNode* n = canvas(Size(20, 20));
    ASSERT_TRUE(n->useTarget("sn_blue.png"));
    ASSERT_TRUE(n->useBrush("sn_brush2.png", Scribble::eBrush));
    n->getScribble()->setTargetSolid(false);
    n->getScribble()->setTargetSolidRate(0.75f);
    n->paint(Vec2(110, 210));
    EXPECT_EQ(pixels(n)->pixelAt(10, 10), makeTexel(0, 0, 0, 64));
}

TEST_F(ScribbleNodeTest, AlphaThresholdsHoldPixelsBack) {
    ringBrush();
    cachePicture("sn_faint.png", 20, 20, [](int x, int) { return x < 10 ? Color4B(0, 0, 255, 100) : kBlue; });
    ScribbleNode* n = canvas(Size(20, 20));
    ASSERT_TRUE(n->useTarget("sn_faint.png"));
    ASSERT_TRUE(n->useBrush("sn_ring.png", Scribble::eBrush));
    n->getScribble()->setBrushAlphaThreshold(0.6f);   // the ring (alpha 128) is held back
    n->getScribble()->setTargetAlphaThreshold(0.5f);  // the faint left half of the target too
    n->paint(Vec2(110, 210));
    const RenderTarget* t = pixels(n);
    EXPECT_EQ(alphaAt(t, 8, 10), 0);  // middle, faint target
    EXPECT_EQ(pixel(t, 11, 10), kBlue);
    EXPECT_EQ(alphaAt(t, 13, 10), 0);  // ring
    // A new brush attaches the program afresh: no thresholds any more.
    ASSERT_TRUE(n->useBrush("sn_ring.png", Scribble::eBrush));
    n->paint(Vec2(110, 210));
    EXPECT_EQ(alphaAt(t, 13, 10), 255);
    EXPECT_EQ(alphaAt(t, 8, 10), 100);
}

TEST_F(ScribbleNodeTest, StrokeStampsEveryQuarterBrushWidth) {
    // A 40 x 40 brush whose only visible texel is (20, 20): each stamp paints the one pixel at
    // its centre.
    cachePicture("sn_dot40.png", 40, 40,
                 [](int x, int row) { return x == 20 && row == 20 ? Color4B::WHITE : kNone; });
    cacheSolid("sn_white.png", 200, 60, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(200, 60));
    ASSERT_TRUE(n->useTarget("sn_white.png"));
    ASSERT_TRUE(n->useBrush("sn_dot40.png", Scribble::eBrush));
    EXPECT_EQ(n->stampSpacing(), 10);
    n->paint(Vec2(150, 230), Vec2(250, 230));  // canvas (50, 30) to (150, 30)
    std::vector<std::pair<int, int>> want;
    for (int k = 0; k < 100; k += 10) want.push_back({50 + k, 30 - 1});
    // Texel row 20 from the top of a 40-high brush centred at y = 30 is canvas row 29.
    EXPECT_EQ(painted(n), want);
}

TEST_F(ScribbleNodeTest, StrokePointsSpacingAndShortStrokes) {
    struct Case {
        Vec2 from, to;
        int spacing;
        std::vector<float> along;  // distances from `from` along the stroke
    };
    const Case cases[] = {
        {{0, 0}, {100, 0}, 10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {{0, 0}, {0, -7.9f}, 3, {0, 3 * 7.9f / 7, 6 * 7.9f / 7}},  // d truncated to 7
        {{5, 5}, {8, 9}, 0, {0, 1, 2, 3, 4}},                      // spacing at least 1
        {{5, 5}, {5.5f, 5.5f}, 1, {}},                             // below 1 point: nothing
        {{1, 1}, {2, 1}, 4, {0}},
    };
    for (const Case& c : cases) {
        auto points = ScribbleNode::strokePoints(c.from, c.to, c.spacing);
        ASSERT_EQ(points.size(), c.along.size());
        const Vec2 dir = (c.to - c.from).getNormalized();
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.from.x + dir.x * c.along[i], 1e-4);
            EXPECT_NEAR(points[i].y, c.from.y + dir.y * c.along[i], 1e-4);
        }
    }
}

TEST_F(ScribbleNodeTest, NarrowBrushStampsEveryPoint) {
    cacheSolid("sn_brush2.png", 2, 2, Color4B::WHITE);
    cacheSolid("sn_white.png", 40, 10, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(40, 10));
    ASSERT_TRUE(n->useTarget("sn_white.png"));
    ASSERT_TRUE(n->useBrush("sn_brush2.png", Scribble::eBrush));
    EXPECT_EQ(n->stampSpacing(), 1);
    n->paint(Vec2(105, 205), Vec2(125, 205));
    // Stamps at x = 5 .. 24 cover pixels 4 .. 24 on rows 4 and 5, without a gap.
    const RenderTarget* t = pixels(n);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(alphaAt(t, x, 4) != 0, x >= 4 && x <= 24) << x;
}

TEST_F(ScribbleNodeTest, ScaledBrushIsDrawnOnceAtThatScale) {
    cacheSolid("sn_brush8w.png", 8, 8, Color4B::WHITE);
    cacheSolid("sn_white.png", 20, 20, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(20, 20));
    ASSERT_TRUE(n->useTarget("sn_white.png"));
    ASSERT_TRUE(n->useBrush("sn_brush8w.png", Scribble::eBrush, 0.5f));
    Sprite* brush = n->getScribble()->getBrush();
    EXPECT_EQ(brush->getContentSize(), Size(4, 4));
    EXPECT_FALSE(brush->getTexture()->isAntialias());
    EXPECT_EQ(n->stampSpacing(), 1);
    n->paint(Vec2(110, 210));
    EXPECT_EQ(painted(n).size(), 16u);
    // Within 0.001 of 1: the picture itself.
    ASSERT_TRUE(n->useBrush("sn_brush8w.png", Scribble::eBrush, 1.0005f));
    EXPECT_EQ(n->getScribble()->getBrush()->getTexture(),
              TextureCache::getInstance()->getTextureForKey("sn_brush8w.png"));
}

TEST_F(ScribbleNodeTest, PaintingOutsideTheCanvasChangesNothing) {
    cacheSolid("sn_brush8.png", 8, 8, Color4B::WHITE);
    cacheSolid("sn_white.png", 20, 20, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(20, 20));
    ASSERT_TRUE(n->useTarget("sn_white.png"));
    ASSERT_TRUE(n->useBrush("sn_brush8.png", Scribble::eBrush));
    n->paint(Vec2(99, 210));   // one point left of the canvas: the stamp would reach inside
    n->paint(Vec2(110, 221));  // above
    n->paint(std::vector<Vec2>{Vec2(90, 190), Vec2(130, 230)});
    n->paint(Vec2(80, 200), Vec2(99, 200));
    EXPECT_TRUE(painted(n).empty());
    n->paint(std::vector<Vec2>{Vec2(90, 190), Vec2(110, 210)});  // the inside point is kept
    EXPECT_EQ(painted(n).size(), 64u);
}

TEST_F(ScribbleNodeTest, MissingBrushOrTargetLeavesPaintingWithoutEffect) {
    LogCapture logs;
    cacheSolid("sn_brush8.png", 8, 8, Color4B::WHITE);
    cacheSolid("sn_white.png", 20, 20, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(20, 20));
    EXPECT_FALSE(n->useBrush("", Scribble::eBrush));
    n->paint(Vec2(110, 210));  // no brush, no target
    ASSERT_TRUE(n->useBrush("sn_brush8.png", Scribble::eBrush));
    n->paint(Vec2(110, 210));  // no target
    EXPECT_FALSE(n->useTarget("sn_missing_target.png"));
    n->paint(Vec2(110, 210));
    EXPECT_TRUE(painted(n).empty());
    ASSERT_TRUE(n->useTarget("sn_white.png"));
    EXPECT_FALSE(n->useBrush("sn_missing_brush.png", Scribble::eBrush));
    EXPECT_EQ(n->getScribble()->getBrush(), nullptr);
    EXPECT_FALSE(n->useBrush("sn_brush8.png", Scribble::eBrush, 0));
    n->paint(Vec2(110, 210));
    EXPECT_TRUE(painted(n).empty());
    EXPECT_GE(logs.count("sn_missing_brush.png"), 1);
    EXPECT_GE(logs.count("sn_missing_target.png"), 1);
}

TEST_F(ScribbleNodeTest, TargetsAreLoadedOnceAndSwitched) {
    cacheSolid("sn_brush2.png", 2, 2, Color4B::WHITE);
    cacheSolid("sn_red.png", 20, 20, kRed);
    cacheSolid("sn_blue.png", 20, 20, kBlue);
    ScribbleNode* n = canvas(Size(20, 20));
    ASSERT_TRUE(n->useBrush("sn_brush2.png", Scribble::eBrushOver));
    ASSERT_TRUE(n->useTarget("sn_red.png"));
    Sprite* red = n->getCurrentTarget();
    n->paint(Vec2(105, 205));
    ASSERT_TRUE(n->useTarget("sn_blue.png"));
    n->paint(Vec2(115, 215));
    ASSERT_TRUE(n->useTarget("sn_red.png"));
    EXPECT_EQ(n->getCurrentTarget(), red);
    EXPECT_EQ(pixel(pixels(n), 5, 5), kRed);
    EXPECT_EQ(pixel(pixels(n), 15, 15), kBlue);
}

TEST_F(ScribbleNodeTest, ResetCanvasClearsAndShowsItPlain) {
    cacheSolid("sn_brush8.png", 8, 8, Color4B::WHITE);
    cacheSolid("sn_white.png", 20, 20, Color4B::WHITE);
    ScribbleNode* n = canvas(Size(20, 20));
    ASSERT_TRUE(n->useTarget("sn_white.png"));
    ASSERT_TRUE(n->useBrush("sn_brush8.png", Scribble::eBrush));
    n->paint(Vec2(110, 210));
    n->getCanvas()->getSprite()->setOpacity(10);
    n->getCanvas()->getSprite()->setColor(Color3B(1, 2, 3));
    n->resetCanvas();
    EXPECT_TRUE(painted(n).empty());
    EXPECT_EQ(n->getCanvas()->getSprite()->getOpacity(), 255);
    EXPECT_EQ(n->getCanvas()->getSprite()->getColor(), Color3B(255, 255, 255));
}

TEST_F(ScribbleNodeTest, TheCanvasShowsOnScreenWhereTheNodeIs) {
    cacheSolid("sn_brush8.png", 8, 8, Color4B::WHITE);
    cacheSolid("sn_red.png", 20, 20, kRed);
    ScribbleNode* n = canvas(Size(20, 20));
    ASSERT_TRUE(n->useTarget("sn_red.png"));
    ASSERT_TRUE(n->useBrush("sn_brush8.png", Scribble::eBrush));
    n->paint(Vec2(104, 216));  // canvas (4, 16): the stamp covers x 0..7, y 12..19
    RefPtr<Image> shot = harness.screenshot();
    ASSERT_TRUE(shot);
    // Screenshot rows count from the top of the 960-high frame.
    auto at = [&](int x, int y) { return shot->getPixelRGBA(x, 959 - y); };
    const uint32_t red = at(103, 215);
    EXPECT_EQ(red & 0xFFFFFFu, 0x0000FFu);  // R in the low byte
    EXPECT_NE(at(110, 205) & 0xFFu, 0xFFu);
}

}  // namespace

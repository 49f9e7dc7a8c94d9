// Stencil clipping: thresholds, inverted clipping, nesting, and a clean stencil afterwards.
#include <gtest/gtest.h>

#include "core/Ref.h"
#include "nodes/ClippingNode.h"
#include "nodes/LayerColor.h"
#include "nodes/Sprite.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// Stencil picture: five columns of 2 pixels with alpha 0, 5, 20, 100, 200.
const uint8_t kColumnAlpha[5] = {0, 5, 20, 100, 200};

// Integer division by 2 gives each alpha two neighbouring pixels. The caller receives a reference
// it has to release.
Texture2D* columnsTexture() {
    Texture2D* t = makeTexture(10, 4, [](int x, int) { return Color4B(255, 255, 255, kColumnAlpha[x / 2]); });
    // Nearest sampling keeps each alpha exact; a mix of neighbours such as 20 and 100 could land
    // on the other side of a threshold.
    t->setAliasTexParameters();
    return t;
}

// Which of the five columns show the green content.
std::vector<bool> visibleColumns(float threshold, bool inverted) {
    RefPtr<Texture2D> tex = columnsTexture();
    // The RefPtr holds its own reference, so the one from creation is dropped here and the texture
    // lives until `tex` goes out of scope.
    tex->release();
    Renderer r;
    RefPtr<RenderTarget> target = RenderTarget::create(10, 4);
    r.pushTarget(target);
    ClippingNode* clip = ClippingNode::create();
    Sprite* stencil = Sprite::createWithTexture(tex);
    // With the anchor at zero the sprite starts at the origin, so column i covers target pixels 2i
    // and 2i + 1.
    stencil->setAnchorPoint(Vec2());
    clip->setStencil(stencil);
    clip->setAlphaThreshold(threshold);
    clip->setInverted(inverted);
    // The content is opaque and fills the target, so alpha 255 means the clip let a pixel through.
    clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 10, 4));
    clip->visit(r, AffineTransform::IDENTITY);
    r.popTarget();
    std::vector<bool> shown;
    for (int col = 0; col < 5; ++col) {
        // Both pixels of a column are read, on different rows, and have to agree; a clip edge
        // inside a column would fail here.
        bool a = alphaAt(target.get(), col * 2, 1) == 255, b = alphaAt(target.get(), col * 2 + 1, 2) == 255;
        EXPECT_EQ(a, b);
        shown.push_back(a);
    }
    // The stencil itself is never drawn in colour, and the stencil buffer is left clean.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(target->stencil()[i], 0);
    return shown;
}

}  // namespace

TEST(Clipping, AlphaThresholdDecidesWhichStencilPixelsCount) {
    using V = std::vector<bool>;
    // The column alphas are about 0, 0.02, 0.08, 0.39 and 0.78 as fractions, and a pixel counts
    // when it is above the threshold. At 0.01 only the empty column drops out.
    EXPECT_EQ(visibleColumns(0.01f, false), (V{false, true, true, true, true}));
    // 5 / 255 is about 0.02 and falls below 0.05, while 20 / 255, about 0.08, stays above it.
    EXPECT_EQ(visibleColumns(0.05f, false), (V{false, false, true, true, true}));
    EXPECT_EQ(visibleColumns(0.5f, false), (V{false, false, false, false, true}));
    // Threshold 1 (the default): the stencil's whole rectangle counts, transparent or not.
    EXPECT_EQ(visibleColumns(1.0f, false), (V{true, true, true, true, true}));
}

TEST(Clipping, InvertedShowsContentWhereTheStencilIsNot) {
    using V = std::vector<bool>;
    // Each row is the exact complement of the normal result at the same threshold.
    EXPECT_EQ(visibleColumns(0.01f, true), (V{true, false, false, false, false}));
    EXPECT_EQ(visibleColumns(0.05f, true), (V{true, true, false, false, false}));
    EXPECT_EQ(visibleColumns(0.5f, true), (V{true, true, true, true, false}));
}

namespace {
// One sampled pixel stands for each 10 × 10 quarter of the target.
struct Quadrants {
    bool bottomLeft, bottomRight, topLeft, topRight;
    bool operator==(const Quadrants& o) const {
        return bottomLeft == o.bottomLeft && bottomRight == o.bottomRight && topLeft == o.topLeft &&
               topRight == o.topRight;
    }
};

// Outer clip by the left half, inner clip (normal or inverted) by the top half, blue content.
Quadrants nested(bool outerInverted, bool innerInverted) {
    Renderer r;
    RefPtr<RenderTarget> target = RenderTarget::create(20, 20);
    r.pushTarget(target);
    // The outer stencil covers x 0 to 9 and the inner one y 10 to 19, so each of the four
    // inverted/normal combinations leaves a different quarter visible.
    ClippingNode* outer = ClippingNode::create(LayerColor::create(Color4B::WHITE, 10, 20));
    outer->setInverted(outerInverted);
    LayerColor* top = LayerColor::create(Color4B::WHITE, 20, 10);
    top->setPosition(0, 10);
    ClippingNode* inner = ClippingNode::create(top);
    inner->setInverted(innerInverted);
    inner->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 20, 20));
    outer->addChild(inner);
    // Something drawn by the outer clip alone, after the inner one, still sees the outer clip.
    LayerColor* after = LayerColor::create(Color4B(255, 0, 0, 255), 20, 1);
    // Order 5 draws this strip after the inner clip, so it shows whether leaving that clip brought
    // the outer one back. It is one pixel high and stays clear of the sampled points.
    outer->addChild(after, 5);
    outer->visit(r, AffineTransform::IDENTITY);
    r.popTarget();
    auto blue = [&](int x, int y) { return pixel(target.get(), x, y) == Color4B(0, 0, 255, 255); };
    int redOutside = 0;
    // The comparison is true exactly for columns the outer clip hides: x from 10 up when normal, x
    // below 10 when inverted. Red found there has leaked.
    for (int x = 0; x < 20; ++x)
        redOutside += (x < 10) == outerInverted && pixel(target.get(), x, 0).r == 255;
    EXPECT_EQ(redOutside, 0);
    for (std::size_t i = 0; i < 400; ++i) EXPECT_EQ(target->stencil()[i], 0);
    // The order has to follow the fields of Quadrants; y grows upwards, so y = 15 is the top half.
    return {blue(5, 5), blue(15, 5), blue(5, 15), blue(15, 15)};
}
}  // namespace

TEST(Clipping, NestedClipsIntersect) {
    EXPECT_EQ(nested(false, false), (Quadrants{false, false, true, false}));
    // Inside the left half and outside the top half leaves the bottom left quarter.
    EXPECT_EQ(nested(false, true), (Quadrants{true, false, false, false}));
    EXPECT_EQ(nested(true, false), (Quadrants{false, false, false, true}));
    EXPECT_EQ(nested(true, true), (Quadrants{false, true, false, false}));
}

TEST(Clipping, WithoutStencilNormalShowsNothingInvertedShowsAll) {
    // An absent stencil marks no pixel as inside, so the normal clip hides all 16 pixels and the
    // inverted one shows them all.
    for (bool inverted : {false, true}) {
        Renderer r;
        RefPtr<RenderTarget> target = RenderTarget::create(4, 4);
        r.pushTarget(target);
        ClippingNode* clip = ClippingNode::create();
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(Color4B::WHITE, 4, 4));
        clip->visit(r, AffineTransform::IDENTITY);
        r.popTarget();
        EXPECT_EQ(countAlpha(target.get()), inverted ? 16 : 0);
    }
}

// A bite: an inverted clip whose stencil is a disc takes a round hole out of the food.
TEST(Clipping, InvertedBiteCutsAHole) {
    // Texel centres closer than 3 to the middle are opaque, which makes 8 per quarter and 32 in
    // total.
    RefPtr<Texture2D> disc = makeTexture(8, 8, [](int x, int y) {
        float dx = x + 0.5f - 4, dy = y + 0.5f - 4;
        return Color4B(0, 0, 0, dx * dx + dy * dy < 9 ? 255 : 0);
    });
    disc->release();
    Renderer r;
    RefPtr<RenderTarget> target = RenderTarget::create(16, 16);
    r.pushTarget(target);
    ClippingNode* clip = ClippingNode::create();
    clip->setInverted(true);
    clip->setAlphaThreshold(0.05f);
    // The sprite hangs below a plain node, so the stencil has to be drawn with its children, and
    // the alpha threshold has to reach them too.
    Node* bites = Node::create();
    Sprite* bite = Sprite::createWithTexture(disc);
    // Centred on (8, 8), the sprite spans 4 to 12. The check at (8, 13) therefore lies just above
    // it and has to keep its food.
    bite->setPosition(8, 8);
    bites->addChild(bite);
    clip->setStencil(bites);
    clip->addChild(LayerColor::create(Color4B(200, 150, 50, 255), 16, 16));
    clip->visit(r, AffineTransform::IDENTITY);
    r.popTarget();
    EXPECT_EQ(alphaAt(target.get(), 8, 8), 0);
    EXPECT_EQ(alphaAt(target.get(), 0, 0), 255);
    EXPECT_EQ(alphaAt(target.get(), 8, 13), 255);
    // The disc has 32 opaque texels; the bounds below allow for some difference at its edge.
    int holes = 256 - countAlpha(target.get());
    EXPECT_GT(holes, 20);
    EXPECT_LT(holes, 36);
}

// Wide rows (the vectorised stencil paths): every alpha value 0..255 against each threshold,
// normal and inverted, through a stencil drawn with a program-free picture.
TEST(Clipping, EveryAlphaAgainstEachThresholdOnWideRows) {
    // The alpha of each texel equals its column, so the x of a target pixel names the alpha being
    // tested.
    RefPtr<Texture2D> ramp =
        makeTexture(256, 2, [](int x, int) { return Color4B(255, 255, 255, uint8_t(x)); });
    ramp->release();
    ramp->setAliasTexParameters();
    for (float threshold : {0.01f, 0.05f, 0.5f, 1.0f}) {
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(std::to_string(threshold) + (inverted ? " inverted" : ""));
            Renderer r;
            RefPtr<RenderTarget> target = RenderTarget::create(256, 2);
            r.pushTarget(target);
            Sprite* stencil = Sprite::createWithTexture(ramp);
            stencil->setAnchorPoint(Vec2());
            ClippingNode* clip = ClippingNode::create(stencil);
            clip->setAlphaThreshold(threshold);
            clip->setInverted(inverted);
            clip->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 256, 2));
            clip->visit(r, AffineTransform::IDENTITY);
            r.popTarget();
            for (int a = 0; a < 256; ++a) {
                // The comparison is strict: 0.05 corresponds to 12.75, so alpha 12 is out and 13
                // is in. Threshold 1 accepts even alpha 0, which a plain comparison would refuse.
                // The check below flips the answer when the clip is inverted.
                bool counts = threshold >= 1.0f || a / 255.0f > threshold;
                EXPECT_EQ(alphaAt(target.get(), a, 0) == 255, counts != inverted) << "alpha " << a;
            }
            // 256 × 2 stencil entries; the assertion stops at the first one left over instead of
            // reporting hundreds.
            for (int i = 0; i < 512; ++i) ASSERT_EQ(target->stencil()[i], 0);
        }
    }
}

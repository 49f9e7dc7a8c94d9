// Node transforms: anchors, scale, rotation (clockwise), skew, conversions and bounding boxes.
#include <gtest/gtest.h>

#include "platform/Headless.h"
#include "scene/Node.h"

using namespace engine;

namespace {

::testing::AssertionResult near(const Vec2& a, const Vec2& b, float eps = 1e-3f) {
    // Returning an AssertionResult instead of a bool makes EXPECT_TRUE print both points when they
    // differ. The default tolerance of 0.001 absorbs the float rounding that rotation and skew
    // bring in.
    if (a.fuzzyEquals(b, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

class NodeTransform : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so this is set up before the test body
    // creates its first node and torn down after it.
    Headless app;
};

}  // namespace

TEST_F(NodeTransform, AnchorLandsOnThePositionUnlessIgnored) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(50, 25)), Vec2(200, 300)));
    // Half of 100 x 50 puts the anchor at local (50, 25). With that point on (200, 300), the local
    // origin lies at 200 - 50 = 150 and 300 - 25 = 275.
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(0, 0)), Vec2(150, 275)));
    EXPECT_TRUE(n->getBoundingBox() == Rect(150, 275, 100, 50));
    // From here the position places the lower-left corner. The AR conversion still measures from
    // the anchor, so its origin is 50 right of and 25 above the position, at (250, 325).
    n->setIgnoreAnchorPointForPosition(true);
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(0, 0)), Vec2(200, 300)));
    EXPECT_TRUE(near(n->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(250, 325)));
}

TEST_F(NodeTransform, RotationIsClockwiseAboutTheAnchor) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 100));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(0, 0);
    n->setRotation(90);
    // The right-middle point turns down, the top-middle point turns right.
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(100, 50)), Vec2(0, -50)));
    // Seen from the anchor this point is (0, 50). A clockwise quarter turn maps (x, y) to (y, -x),
    // which gives (50, 0).
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(50, 100)), Vec2(50, 0)));
    EXPECT_TRUE(near(n->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(0, 0)));
}

TEST_F(NodeTransform, RotationSkewsTurnOneAxisEach) {
    Node* n = Node::create();
    n->setRotationSkewX(90);  // turns the y axis
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(0, 1)), Vec2(1, 0)));
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(1, 0)), Vec2(1, 0)));
    // Back to zero first, so that the second half measures the other skew alone.
    n->setRotationSkewX(0);
    n->setRotationSkewY(90);  // turns the x axis
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(1, 0)), Vec2(0, -1)));
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(0, 1)), Vec2(0, 1)));
}

TEST_F(NodeTransform, SkewLeansAxesClockwise) {
    Node* n = Node::create();
    n->setSkewX(45);
    // The tangent of 45 degrees is 1, so a point at height 10 shifts sideways by 10 and keeps its
    // height.
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(0, 10)), Vec2(10, 10)));  // the top moves right
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(10, 0)), Vec2(10, 0)));
    n->setSkewX(0);
    n->setSkewY(45);
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(10, 0)), Vec2(10, -10)));  // the right side moves down
}

TEST_F(NodeTransform, SkewWithAnchorKeepsTheAnchorFixed) {
    Node* n = Node::create();
    n->setContentSize(Size(40, 20));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(100, 100);
    n->setSkewX(30);
    n->setScale(2, 3);
    // Local (20, 10) is the anchor of the 40 x 20 node. Skew and uneven scale both work about it,
    // so it stays on the position whatever their values.
    EXPECT_TRUE(near(n->convertToWorldSpace(Vec2(20, 10)), Vec2(100, 100)));
}

TEST_F(NodeTransform, ConversionsRoundTripThroughAScaledRotatedParentChain) {
    Node* root = Node::create();
    root->setPosition(30, -20);
    root->setScale(2);
    Node* mid = Node::create();
    mid->setContentSize(Size(60, 40));
    mid->setAnchorPoint(Vec2(0.25f, 0.75f));
    mid->setRotation(33);
    // Uneven scale together with rotation shears what hangs below, so the chain cannot be reduced
    // to one position, angle and scale.
    mid->setScale(0.5f, 1.5f);
    mid->setPosition(10, 80);
    Node* leaf = Node::create();
    leaf->setSkewY(12);
    leaf->setPosition(5, 6);
    root->addChild(mid);
    mid->addChild(leaf);
    for (Vec2 p : {Vec2(0, 0), Vec2(123, -45), Vec2(-7.5f, 300)}) {
        // The leaf goes from world to node and back, while the middle node goes the other way
        // round with anchor-relative points, so both directions are covered.
        EXPECT_TRUE(near(leaf->convertToWorldSpace(leaf->convertToNodeSpace(p)), p));
        EXPECT_TRUE(near(mid->convertToNodeSpaceAR(mid->convertToWorldSpaceAR(p)), p));
    }
    // World = root ∘ mid ∘ leaf.
    Vec2 local(3, 4);
    // The innermost call comes first: leaf to mid, mid to root, root to world. The order matters
    // because rotation and uneven scale do not commute.
    Vec2 manual = root->getNodeToParentTransform().apply(
        mid->getNodeToParentTransform().apply(leaf->getNodeToParentTransform().apply(local)));
    EXPECT_TRUE(near(leaf->convertToWorldSpace(local), manual));
}

TEST_F(NodeTransform, BoundingBoxOfARotatedNodeCoversIt) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setRotation(90);
    Rect box = n->getBoundingBox();
    // Turning clockwise about the origin takes the corner (100, 0) to (0, -100) and (0, 50) to
    // (50, 0). The box is therefore 50 wide, 100 high and has its top edge at y = 0.
    EXPECT_NEAR(box.size.width, 50, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
    EXPECT_NEAR(box.getMaxY(), 0, 1e-3);
}

TEST_F(NodeTransform, ZeroScaleNodeConvertsToNowhere) {
    Node* n = Node::create();
    n->setContentSize(Size(10, 10));
    n->setScale(0);
    // A zero scale has no inverse. The point asked for is the node's own position, where a
    // fallback that returned (0, 0) would look like a hit on the node's corner.
    Vec2 p = n->convertToNodeSpace(Vec2(0, 0));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint(p));
}

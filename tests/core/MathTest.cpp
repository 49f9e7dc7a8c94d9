// Geometry values: rectangle border rules, transform algebra, angles and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Math.h"

using namespace engine;

// Checks the geometry and colour values with small cases worked out by hand; the tests share no
// fixture and don't depend on one another. Exact comparison is used where the arithmetic comes out
// exactly, and a tolerance where rotation or inversion rounds. The cases pin down conventions that
// are easy to reverse: closed rectangle borders, operand order of transforms and the sign of
// angles.
TEST(Rect, BordersCountAsInside) {
    // Spans x from 10 to 110 and y from 20 to 70, both ends included.
    const Rect r(10, 20, 100, 50);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{10, 20}, true},       {{110, 70}, true},     {{10, 70}, true},
        {{110, 20}, true},      {{60, 45}, true},      {{9.99f, 45}, false},
        {{110.01f, 45}, false}, {{60, 19.99f}, false}, {{60, 70.01f}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, TouchingRectanglesIntersect) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.intersectsRect(Rect(10, 0, 5, 5)));   // shares the right edge
    EXPECT_TRUE(r.intersectsRect(Rect(10, 10, 5, 5)));  // shares one corner
    EXPECT_TRUE(r.intersectsRect(Rect(2, 2, 1, 1)));    // inside
    EXPECT_FALSE(r.intersectsRect(Rect(10.5f, 0, 5, 5)));
    // This one ends at y = -1, one unit short of the other rectangle.
    EXPECT_FALSE(r.intersectsRect(Rect(0, -6, 5, 5)));
    // The union runs over x from 0 to 25 and y from -5 to 10, hence 25 by 15.
    EXPECT_TRUE(r.unionWithRect(Rect(20, -5, 5, 5)) == Rect(0, -5, 25, 15));
}

TEST(AffineTransform, CompositionAppliesTheRightOperandFirst) {
    AffineTransform move = AffineTransform::translation(10, 0);
    AffineTransform scale = AffineTransform::scaling(2, 3);
    // Scaling takes (1, 1) to (2, 3) and the move to (12, 3). The other way round, the move gives
    // (11, 1) and scaling (22, 3).
    EXPECT_EQ((move * scale).apply(Vec2(1, 1)), Vec2(12, 3));  // scale, then move
    EXPECT_EQ((scale * move).apply(Vec2(1, 1)), Vec2(22, 3));  // move, then scale
}

TEST(AffineTransform, InverseUndoesAndFlatTransformsHitNothing) {
    // The determinant is 0.8 * 1.2 + 0.6 * 0.9 = 1.5, so an inverse exists.
    AffineTransform t{0.8f, -0.6f, 0.9f, 1.2f, 15, -7};
    Vec2 p(3.5f, -2);
    EXPECT_TRUE(t.inverse().apply(t.apply(p)).fuzzyEquals(p, 1e-4f));
    EXPECT_TRUE((t * t.inverse()).apply(p).fuzzyEquals(p, 1e-4f));
    // Zero scale on x flattens the plane to a line, which can't be undone. The result must still
    // lie outside a rectangle two million units wide, so that a hit test on a flat node misses.
    Vec2 q = AffineTransform::scaling(0, 1).inverse().apply(p);
    EXPECT_FALSE(Rect(-1e6f, -1e6f, 2e6f, 2e6f).containsPoint(q));
}

TEST(AffineTransform, ApplyRectGivesTheBoundingBox) {
    AffineTransform rot{0, -1, 1, 0, 0, 0};  // 90 degrees clockwise
    Rect r = rot.applyRect(Rect(0, 0, 4, 2));
    // Corner (4, 2) goes to (2, -4), so the box spans x 0 to 2 and y -4 to 0.
    EXPECT_TRUE(r == Rect(0, -4, 2, 4));
}

TEST(Vec2, AnglesAndRotation) {
    EXPECT_NEAR(Vec2(1, 0).getAngle(Vec2(0, 1)), kPi / 2, 1e-6);
    EXPECT_NEAR(Vec2(0, 1).getAngle(Vec2(1, 0)), -kPi / 2, 1e-6);
    EXPECT_EQ(Vec2(2, 0).getAngle(Vec2(5, 0)), 0.0f);
    // Relative to the pivot (1, 1) the point is (1, 0); a quarter turn makes it (0, 1), which is
    // (1, 2) again in plain coordinates.
    EXPECT_TRUE(Vec2(2, 1).rotateByAngle(Vec2(1, 1), kPi / 2).fuzzyEquals(Vec2(1, 2), 1e-5f));
    // A vector of length zero stays zero instead of being divided by its length.
    EXPECT_EQ(Vec2().getNormalized(), Vec2());
}

TEST(Colors, ConversionsAndConstants) {
    Color4F f(Color4B(255, 0, 51, 102));
    // Channels are divided by 255: 51 gives 0.2 and 102 gives 0.4.
    EXPECT_FLOAT_EQ(f.r, 1.0f);
    EXPECT_FLOAT_EQ(f.b, 0.2f);
    EXPECT_FLOAT_EQ(f.a, 0.4f);
    EXPECT_EQ(Color4B(Color3B::RED, 7), Color4B(255, 0, 0, 7));
    EXPECT_EQ(Color4B::TRANSPARENT.a, 0);
}

TEST(Random, StaysInRangeAndFollowsTheSeed) {
    std::srand(42);
    float first = rand0To1();
    for (int i = 0; i < 10000; ++i) {
        float a = rand0To1(), b = randMinus1To1();
        ASSERT_GE(a, 0.0f);
        ASSERT_LT(a, 1.0f);
        ASSERT_GE(b, -1.0f);
        ASSERT_LT(b, 1.0f);
    }
    std::srand(42);
    // The same seed brings back the same first value, however many numbers were drawn in between.
    EXPECT_EQ(rand0To1(), first);
}

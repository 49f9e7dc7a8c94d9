// Hit shapes: the crossing rule of the polygon test, rectangles, ellipses and the empty polygon.
#include <gtest/gtest.h>

#include "common/LQPolygon.h"
#include "common/PolygonHelp.h"

namespace {

using engine::Vec2;

// Checks point-in-shape answers with tables of points, where `what` names the failing row. The
// first tests pass bare point lists to PolygonHelp, and the later ones ask shape objects through
// containsPoint. The two differ on empty input: an empty point list contains nothing, while an
// LQPolygon without points contains everything.
struct PointCase {
    Vec2 point;
    bool inside;
    const char* what;
};

TEST(PolygonHelp, CrossingRuleOnARectangle) {
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // Left and bottom edges count as inside, right and top edges as outside. With a neighbour
    // spanning x 10 to 20, the point (10, 5) therefore belongs to the neighbour alone.
    const PointCase cases[] = {
        {{5, 5}, true, "centre"},
        {{0, 5}, true, "left edge"},
        {{10, 5}, false, "right edge"},
        {{5, 0}, true, "bottom edge"},
        {{5, 10}, false, "top edge"},
        {{0, 0}, true, "lower-left corner"},
        {{10, 10}, false, "upper-right corner"},
        {{-0.01f, 5}, false, "just left"},
        {{9.99f, 9.99f}, true, "just inside the upper-right corner"},
        {{5, -1}, false, "below"},
        {{15, 5}, false, "right of it"},
    };
    for (const auto& c : cases) EXPECT_EQ(PolygonHelp::isPointInPolygon(c.point, square), c.inside) << c.what;
}

TEST(PolygonHelp, ConcavePolygonAndEmptyList) {
    // A "U": the notch between x 4..6 above y 4 is outside.
    const std::vector<Vec2> u = {{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}};
    // An odd number of edges to one side means inside. Looking right from (2, 8) there are edges
    // at x 4, 6 and 10, so it is inside; from (5, 8) only 6 and 10, so it is outside.
    const PointCase cases[] = {
        {{2, 8}, true, "left arm"},
        {{8, 8}, true, "right arm"},
        {{5, 8}, false, "notch"},
        {{5, 2}, true, "base"},
        {{5, 4}, false, "notch floor (a top edge)"},
    };
    for (const auto& c : cases) EXPECT_EQ(PolygonHelp::isPointInPolygon(c.point, u), c.inside) << c.what;
    EXPECT_FALSE(PolygonHelp::isPointInPolygon({0, 0}, {}));
}

TEST(PolygonHelp, PolygonInPolygonNeedsEveryPointInside) {
    const std::vector<Vec2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({{1, 1}, {9, 1}, {5, 9}}, square));
    EXPECT_FALSE(PolygonHelp::isPolygonInPolygon({{1, 1}, {11, 1}, {5, 9}}, square));
    // An empty inner polygon has no point that could fail, so it passes; an empty outer one holds
    // no point, so the next check fails.
    EXPECT_TRUE(PolygonHelp::isPolygonInPolygon({}, square));
    EXPECT_FALSE(PolygonHelp::isPolygonInPolygon({{1, 1}}, {}));
}

TEST(LQPolygon, ShapesAnswerContainsPoint) {
    LQRect* rect = LQRect::create(engine::Rect(100, 200, 50, 20));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->getPolygonPoits(), (std::vector<Vec2>{{100, 200}, {150, 200}, {150, 220}, {100, 220}}));
    EXPECT_TRUE(rect->containsPoint({100, 210}));
    EXPECT_FALSE(rect->containsPoint({150, 210}));
    EXPECT_EQ(rect->distanceToPoint({0, 0}), 0.0f);

    LQEllipse* ellipse = LQEllipse::create({0, 0}, 20, 10);
    ASSERT_NE(ellipse, nullptr);
    EXPECT_TRUE(ellipse->getPolygonPoits().empty());
    // With half-axes 20 and 10, a point is inside when x²/400 + y²/100 is at most 1. (14, 7) gives
    // 0.98, (15, 7) gives about 1.05, and (20, 0) gives exactly 1, so the rim counts as inside.
    const PointCase cases[] = {
        {{0, 0}, true, "centre"},    {{20, 0}, true, "end of the x half-axis"},
        {{0, 10}, true, "end of y"}, {{0, 10.5f}, false, "beyond y"},
        {{15, 7}, false, "corner"},  {{14, 7}, true, "inside near the rim"},
    };
    for (const auto& c : cases) EXPECT_EQ(ellipse->containsPoint(c.point), c.inside) << c.what;
    EXPECT_FALSE(LQEllipse::create({0, 0}, 0, 10)->containsPoint({0, 0}));  // flat: no inside

    LQPolygon* triangle = LQPolygon::create({{0, 0}, {10, 0}, {0, 10}});
    EXPECT_TRUE(triangle->containsPoint({2, 2}));
    // (8, 8) lies within the triangle's bounding box but beyond the slanted side x + y = 10.
    EXPECT_FALSE(triangle->containsPoint({8, 8}));
    // No harness steps here, so the pool is drained by hand; the shapes created above must not be
    // used after this.
    engine::PoolManager::instance().drain();
}

TEST(LQPolygon, ZeroContainsEveryPoint) {
    ASSERT_NE(LQPolygon::ZERO, nullptr);
    EXPECT_TRUE(LQPolygon::ZERO->getPolygonPoits().empty());
    for (const Vec2& p : {Vec2(0, 0), Vec2(-1e6f, 3), Vec2(640, 960)})
        EXPECT_TRUE(LQPolygon::ZERO->containsPoint(p));
    // A polygon created without points behaves like the shared ZERO.
    EXPECT_TRUE(LQPolygon::create()->containsPoint({1, 2}));
    engine::PoolManager::instance().drain();
}

}  // namespace

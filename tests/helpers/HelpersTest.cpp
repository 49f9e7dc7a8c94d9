// Slide-ins and slide-outs by screen edge, the demonstration moves, tree helpers and fitting.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/ActionHelper.h"
#include "common/CMVisibleRect.h"
#include "common/TramaHelper.h"
#include "engine.h"
#include "support/Stage.h"

using namespace engine;
using namespace testkit;

namespace {

// These tests run the slide, prompt and tree helpers on plain nodes and check position, scale,
// visibility and callbacks at chosen moments. The fixture fits a 640 by 960 design before the
// stage comes up, and the edge positions expected below rest on those numbers. Nodes are anchored
// in their middle and measure 100 by 50 unless told otherwise, so one resting against an edge from
// outside has its centre 50 or 25 points beyond it. Time moves only when the harness advances, so
// most checks come in pairs, just before and just after a duration ends.
struct Screen : Stage {
    void SetUp() override {
        CMVisibleRect::setupVisibleRect(640, 960);
        Stage::SetUp();
    }
    Node* box(Node* parent, const Vec2& at, const Size& size = Size(100, 50)) {
        Node* n = Node::create();
        n->setContentSize(size);
        n->setAnchorPoint(Vec2(0.5f, 0.5f));
        n->setPosition(at);
        parent->addChild(n);
        return n;
    }
};

}  // namespace

TEST_F(Screen, StartPositionIsJustOutsideEachEdgeEvenUnderAMovedScaledParent) {
    Node* parent = box(scene, Vec2(100, 200), Size(10, 10));
    parent->setScale(2.0f);
    Node* n = box(parent, Vec2(0, 0));
    const Vec2 target(30, 40);
    // The parent's lower left corner is its origin and its scale is 2, so (30, 40) lands at 100 +
    // 2 * (30 - 5) = 150 and 200 + 2 * (40 - 5) = 270.
    const Vec2 worldTarget = parent->convertToWorldSpace(target);
    struct Case {
        int direction;
        float worldX, worldY;  // NaN = level with the target
    };
    // Directions 0 to 3 mean top, bottom, left and right. The margin is half the node's own
    // content size, giving a centre at y 985, y -25, x -50 or x 690, level with the target on the
    // other axis.
    const Case cases[] = {
        {0, worldTarget.x, 960 + 0.5f * 50},
        {1, worldTarget.x, -0.5f * 50},
        {2, -0.5f * 100, worldTarget.y},
        {3, 640 + 0.5f * 100, worldTarget.y},
    };
    for (const auto& c : cases) {
        ActionHelper::setStartPostion(n, target, c.direction);
        // The helper sets a position in the parent's space, so it is turned back into world points
        // before comparing.
        Vec2 world = parent->convertToWorldSpace(n->getPosition());
        EXPECT_NEAR(world.x, c.worldX, 1e-3) << "direction " << c.direction;
        EXPECT_NEAR(world.y, c.worldY, 1e-3) << "direction " << c.direction;
    }
}

TEST_F(Screen, ShowBackInOutArrivesOnTimeAndCallsBack) {
    Node* n = box(scene, Vec2(320, 480));
    int called = 0;
    ActionHelper::showBackInOut(
        n, Vec2(320, 480), 0, [&] { ++called; }, 0.9f);
    // Checked before any time passes: the call itself puts the node at its start, so it is not
    // drawn at the target first.
    EXPECT_GT(n->getPositionY(), 960.f);
    harness.advance(0.5f);
    EXPECT_EQ(called, 0);
    // The total is 0.95 s, just past the 0.9 s slide.
    harness.advance(0.45f);
    EXPECT_EQ(called, 1);
    EXPECT_NEAR(n->getPositionX(), 320, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 480, 1e-3);
}

TEST_F(Screen, EveryEdgeSlideStartsOutsideArrivesOnTimeAndCallsBackOnce) {
    using Slide = std::function<void(Node*, const Vec2&, int, std::function<void()>, float)>;
    struct Case {
        const char* name;
        Slide slide;
    };
    // The lambdas give the helpers one signature, since show takes a further argument after the
    // duration.
    const Case cases[] = {
        {"showBackInOut", [](Node* n, const Vec2& t, int d, std::function<void()> cb,
                             float s) { ActionHelper::showBackInOut(n, t, d, std::move(cb), s); }},
        {"showBouce", [](Node* n, const Vec2& t, int d, std::function<void()> cb,
                         float s) { ActionHelper::showBouce(n, t, d, std::move(cb), s); }},
        {"show", [](Node* n, const Vec2& t, int d, std::function<void()> cb,
                    float s) { ActionHelper::show(n, t, d, std::move(cb), s, 0.3f); }},
    };
    const Vec2 target(200, 300);
    for (const auto& c : cases) {
        for (int direction = 0; direction < 4; ++direction) {
            Node* n = box(scene, Vec2(0, 0));
            int called = 0;
            c.slide(
                n, target, direction, [&] { ++called; }, 0.8f);
            const Rect outside = TramaHelper::getNodeRectInWorld(n);
            // A node resting against an edge touches it exactly, for example 985 - 25 = 960 at the
            // top, so rounding must not count as being inside.
            const float eps = 1e-3f;
            EXPECT_TRUE(outside.getMaxX() <= eps || outside.getMinX() >= 640 - eps ||
                        outside.getMaxY() <= eps || outside.getMinY() >= 960 - eps)
                << c.name << " direction " << direction;
            // The checks fall at 0.7 s and 0.85 s, either side of the 0.8 s slide. The extra
            // second further down shows that the callback does not repeat.
            harness.advance(0.7f);
            EXPECT_EQ(called, 0) << c.name << " direction " << direction;
            harness.advance(0.15f);
            EXPECT_EQ(called, 1) << c.name << " direction " << direction;
            EXPECT_NEAR(n->getPositionX(), target.x, 1e-3) << c.name << " direction " << direction;
            EXPECT_NEAR(n->getPositionY(), target.y, 1e-3) << c.name << " direction " << direction;
            harness.advance(1.0f);
            EXPECT_EQ(called, 1) << c.name << " direction " << direction;
            // Taking the node out also ends its actions, before the counter that its callback
            // refers to goes out of scope.
            n->removeFromParent();
        }
    }
}

TEST_F(Screen, PromptLoopsPassThroughTheirStepsAndRepeat) {
    Node* bob = box(scene, Vec2(100, 100));
    Node* squash = box(scene, Vec2(300, 100));
    bob->runAction(ActionHelper::createUpDownPrompt());
    squash->runAction(ActionHelper::createRollScaleAction());
    struct Step {
        float at;  // seconds since the start
        float bobY, scaleX, scaleY;
    };
    // NAN marks a value that is not checked at that moment. The bob repeats every 0.7 s with its
    // top at 0.35 s, the squash every 0.6 s, so 1.05 s is the second top of the bob and 1.2 s the
    // end of the second squash. Rows must stay in rising time.
    const Step steps[] = {{0.2f, NAN, 1.08f, 0.9f}, {0.35f, 110, NAN, NAN}, {0.4f, NAN, 0.9f, 1.08f},
                          {0.6f, NAN, 1.0f, 1.0f},  {0.7f, 100, NAN, NAN},  {1.05f, 110, NAN, NAN},
                          {1.2f, NAN, 1.0f, 1.0f},  {1.4f, 100, NAN, NAN}};
    float now = 0;
    for (const auto& s : steps) {
        // The times in the table count from the start while advance takes a span, so only the
        // difference is passed: 0.2 s, then 0.15 s.
        harness.advance(s.at - now);
        now = s.at;
        if (!std::isnan(s.bobY)) {
            EXPECT_NEAR(bob->getPositionY(), s.bobY, 0.5f) << "at " << s.at;
        }
        if (!std::isnan(s.scaleX)) {
            EXPECT_NEAR(squash->getScaleX(), s.scaleX, 0.01f) << "at " << s.at;
            EXPECT_NEAR(squash->getScaleY(), s.scaleY, 0.01f) << "at " << s.at;
        }
    }
}

TEST_F(Screen, BezierDemonstrationArcsOverTheHigherEndAndFadesBetweenRounds) {
    Node* hand = box(scene, Vec2(0, 0));
    hand->setVisible(false);
    const Vec2 from(100, 200), to(300, 100);
    ActionHelper::runBezierMoveHideAction(hand, from, to, 1.0f);
    // The node was hidden above; the helper shows it at once, before the first step.
    EXPECT_TRUE(hand->isVisible());
    harness.step();
    EXPECT_EQ(hand->getOpacity(), 255);
    // Takes off the frame already stepped, so the hand is checked at 0.5 s of its 1 s move.
    harness.advance(0.5f - 1.0f / 60);
    // Both control points at ((100 + 300) / 2, max(200, 100) + 160): halfway is 3/4 of the way up.
    const Vec2 c(200, 360);
    // A cubic curve at its middle weighs the ends 1/8 each and the control points 3/8 each. Here
    // that is x 12.5 + 150 + 37.5 = 200 and y 25 + 270 + 12.5 = 307.5, above both ends.
    const Vec2 half = from * 0.125f + c * 0.75f + to * 0.125f;
    EXPECT_NEAR(hand->getPositionX(), half.x, 2.0f);
    EXPECT_NEAR(hand->getPositionY(), half.y, 2.0f);
    harness.advance(0.55f);
    EXPECT_NEAR(hand->getPositionX(), to.x, 1e-3);
    EXPECT_EQ(hand->getOpacity(), 0);
    harness.advance(2.7f);  // the next round starts back at `from`
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_LT(hand->getPositionX(), 120);
}

TEST_F(Screen, HideToTheLeftRemovesAndCallsBackOnce) {
    Node* n = box(scene, Vec2(320, 480));
    // The slide-out takes the node off the scene, and the checks after that still read it.
    n->retain();
    int called = 0;
    ActionHelper::hide(
        n, 2, [&] { ++called; }, true, 0.6f);
    harness.advance(0.3f);
    EXPECT_EQ(n->getParent(), scene);
    harness.advance(0.35f);
    EXPECT_EQ(n->getParent(), nullptr);
    EXPECT_EQ(called, 1);
    // The node stops half its width beyond the left edge.
    EXPECT_NEAR(n->getPositionX(), -50, 1e-3);
    harness.advance(1.0f);
    EXPECT_EQ(called, 1);
    n->release();
}

TEST_F(Screen, DelayFuncIsCancelledWithTheNodesActions) {
    Node* n = box(scene, Vec2(0, 0));
    int called = 0;
    // The delay runs as an action on the node, so it lives and dies with the node's other actions:
    // stopped at 0.4 s, it never reaches 0.5 s.
    ActionHelper::delayFunc(0.5f, n, [&] { ++called; });
    ActionHelper::delayFunc(0.5f, n, nullptr);  // an empty callback adds no step and no crash
    harness.advance(0.4f);
    n->stopAllActions();
    harness.advance(1.0f);
    EXPECT_EQ(called, 0);
    // Stopping cancels only what was pending; a new delay on the same node works as before.
    ActionHelper::delayFunc(0.5f, n, [&] { ++called; });
    harness.advance(0.55f);
    EXPECT_EQ(called, 1);
}

TEST_F(Screen, ScaleButtonWobbleEndsAtPointNineNine) {
    Node* n = box(scene, Vec2(0, 0));
    n->runAction(ActionHelper::getScaleBtnAction());
    harness.advance(0.59f);
    // The two axes end differently: the width rests at 0.99 and does not return to 1, while the
    // height does.
    EXPECT_FLOAT_EQ(n->getScaleX(), 0.99f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 1.0f);
}

TEST_F(Screen, ShakeReturnsHomeAndRoteWobbleEndsUpright) {
    Node* n = box(scene, Vec2(50, 60));
    n->runAction(ActionHelper::createShakeAction(4, 0.05f));
    // Both actions run together because one changes the position and the other the rotation.
    n->runAction(ActionHelper::createRoteAction(10, 0.1f));
    harness.advance(0.35f);
    EXPECT_NEAR(n->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 60, 1e-3);
    harness.advance(0.5f);
    EXPECT_NEAR(n->getRotation(), 0, 1e-3);
}

TEST_F(Screen, MoveHideRepeatsEvery2Point7SecondsAfterTheMove) {
    Node* hand = box(scene, Vec2(0, 0));
    ActionHelper::runMoveHideAction(hand, Vec2(10, 10), Vec2(110, 10), 1.0f);
    harness.step();
    EXPECT_TRUE(hand->isVisible());
    harness.advance(1.0f);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_NEAR(hand->getPositionX(), 110, 1e-3);
    // One frame, 1 s and 2.75 s make about 3.77 s, some 0.07 s into the round that began at 3.7 s.
    // At an even pace the hand is then near x 17, under the limit of 20.
    harness.advance(2.75f);  // next round started
    EXPECT_TRUE(hand->isVisible());
    EXPECT_LT(hand->getPositionX(), 20);
}

TEST_F(Screen, BezierEntranceStartsBelowTheCorner) {
    Node* n = box(scene, Vec2(0, 0));
    ActionHelper::showBezier(n, Vec2(300, 400), 2, nullptr, 1.0f);
    // Half the size beyond both the left and the bottom edge, so this entrance starts diagonally
    // off the corner and not level with its target.
    EXPECT_NEAR(n->getPositionX(), -50, 1e-3);
    EXPECT_NEAR(n->getPositionY(), -25, 1e-3);
    // Otherwise the first entrance would go on setting the position while the second one runs.
    n->stopAllActions();
    ActionHelper::showBezier(n, Vec2(300, 400), 3, nullptr, 1.0f);
    EXPECT_NEAR(n->getPositionX(), 640 + 50, 1e-3);
    harness.advance(1.05f);
    EXPECT_NEAR(n->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 400, 1e-3);
}

TEST_F(Screen, TitleBobsAfterArrivalAndLeavesOnTheFirstTouch) {
    Node* title = box(scene, Vec2(320, 800));
    title->retain();
    ActionHelper::showTitle(title, 0);
    harness.advance(0.95f);
    // The slide is over and the title is at its target; the tagged action checked next is the
    // bobbing.
    EXPECT_NEAR(title->getPositionY(), 800, 1e-3);
    EXPECT_NE(title->getActionByTag(ActionHelper::titleActionTag), nullptr);
    // The tap is far from the title at (320, 800): a touch anywhere sends it away. The bobbing
    // stops at once, the removal follows after the slide-out.
    harness.tap(Vec2(10, 10));
    EXPECT_EQ(title->getActionByTag(ActionHelper::titleActionTag), nullptr);
    harness.advance(0.65f);
    EXPECT_EQ(title->getParent(), nullptr);
    title->release();
}

TEST_F(Screen, ReAddNodeKeepsTheWorldPositionAndActions) {
    Node* a = box(scene, Vec2(100, 100), Size(10, 10));
    Node* b = box(scene, Vec2(400, 300), Size(10, 10));
    b->setScale(2);
    Node* n = box(a, Vec2(20, 30));
    n->runAction(MoveBy::create(1.0f, Vec2(10, 0)));
    // The anchor point in world space, here (95 + 20, 95 + 30) = (115, 125). Under b, scaled by 2,
    // the same spot is (-137.5, -82.5), so the helper must rewrite the local position.
    const Vec2 before = n->convertToWorldSpaceAR(Vec2::ZERO);
    TramaHelper::reAddNode(n, b);
    EXPECT_EQ(n->getParent(), b);
    Vec2 after = n->convertToWorldSpaceAR(Vec2::ZERO);
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    // An ordinary removal with cleanup would have stopped the move; changing parents must not.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // With either argument null the call does nothing, and the node stays under b.
    TramaHelper::reAddNode(nullptr, b);
    TramaHelper::reAddNode(n, nullptr);
    EXPECT_EQ(n->getParent(), b);
}

TEST_F(Screen, TreeWalksAndWorldRect) {
    Node* root = box(scene, Vec2(100, 100), Size(40, 20));
    Node* c1 = box(root, Vec2(0, 0));
    c1->setName("c1");
    Node* c2 = box(root, Vec2(0, 0));
    c2->setName("c2");
    box(c1, Vec2(0, 0))->setName("c1a");
    std::vector<std::string> order;
    TramaHelper::visitAllNode(root, [&](Node* n) { order.push_back(n->getName()); });
    // A parent comes before its children, and c1's whole branch before c2. The empty name is the
    // root, which was never given one.
    EXPECT_EQ(order, (std::vector<std::string>{"", "c1", "c1a", "c2"}));
    int visited = 0;
    EXPECT_EQ(TramaHelper::findNode_if(root,
                                       [&](Node*) {
                                           ++visited;
                                           return true;
                                       }),
              root);
    // The root already matches, so the search ends there without going to the children.
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(TramaHelper::findNode_if(root, [](Node* n) { return n->getName() == "c1a"; })->getName(),
              "c1a");
    EXPECT_EQ(TramaHelper::findNode_if(root, [](Node*) { return false; }), nullptr);
    Rect r = TramaHelper::getNodeRectInWorld(root);
    // The centre (100, 100) less half of 40 by 20 gives the corner (80, 90).
    EXPECT_EQ(r, Rect(80, 90, 40, 20));
}

TEST(Fitting, RealDesignSizeAndOffset) {
    struct Case {
        float fw, fh, w, h, ox, oy, scale;
    };
    // The design always fits whole and the spare length is split over both sides. 1280 by 2048 is
    // taller than 2:3, so the width stays 640, the scale is 640 / 1280 = 0.5, the height becomes
    // 1024 and the offset 64 / 2 = 32. 1440 by 1920 is wider, so the height stays 960 and the 80
    // extra points of width give 40.
    const Case cases[] = {
        {1280, 2048, 640, 1024, 0, 32, 0.5f},
        {1440, 1920, 720, 960, 40, 0, 0.5f},
        {640, 960, 640, 960, 0, 0, 1.0f},
    };
    for (const auto& c : cases) {
        // Each window size needs its own application, which is gone again at the end of the round.
        Headless app{Size(c.fw, c.fh)};
        CMVisibleRect::setupVisibleRect(640, 960);
        EXPECT_EQ(CMVisibleRect::getRealDesignSize(), Size(c.w, c.h));
        EXPECT_FLOAT_EQ(CMVisibleRect::getDesignOffset().x, c.ox);
        EXPECT_FLOAT_EQ(CMVisibleRect::getDesignOffset().y, c.oy);
        EXPECT_FLOAT_EQ(CMVisibleRect::getRealDesignScale(), c.scale);
        EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(c.w, c.h));
    }
}

TEST_F(Screen, EntrancesToTheNodesOwnPositionArriveThere) {
    // Passing the node's own position (a reference into the node) must still mean "come back here".
    Node* a = box(scene, Vec2(300, 400));
    // The helper moves the node to its start off screen. A target read through the reference after
    // that would be the start, (-50, -25), and the node would never come back to (300, 400).
    ActionHelper::showBezier(a, a->getPosition(), 2, nullptr, 1.0f);
    Node* b = box(scene, Vec2(200, 500));
    ActionHelper::showBackInOut(b, b->getPosition(), 3, nullptr, 0.9f);
    harness.advance(1.05f);
    EXPECT_NEAR(a->getPositionX(), 300, 1e-3);
    EXPECT_NEAR(a->getPositionY(), 400, 1e-3);
    EXPECT_NEAR(b->getPositionX(), 200, 1e-3);
    EXPECT_NEAR(b->getPositionY(), 500, 1e-3);
}

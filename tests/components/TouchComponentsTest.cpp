// Touch components on nodes of a running scene, driven by real touches at world points.
#include <gtest/gtest.h>

#include "ComponentStage.h"
#include "common/MoveHideShade.h"
#include "common/TouchMoveComponent.h"
#include "common/TouchNodeComponent.h"

namespace {

using engine::Rect;
using engine::Vec2;

// Touches are sent at world points, so a node is found by where it lies and by what lies above it.
// One recorder takes the events of a component, and tests with a table clear it for each row.
class Touches : public ComponentStage {
protected:
    // Steps frames until `done` holds (at most `limit` frames); returns the frames stepped.
    int stepUntil(const std::function<bool()>& done, int limit = 600) {
        int frames = 0;
        while (!done() && frames < limit) {
            harness.step();
            ++frames;
        }
        return frames;
    }

    // The move types, as the tests use them: 0 drags freely but springs back unless it is dropped
    // on a target; 1 follows only while its check point or polygon is inside a target; 2 drags
    // freely and needs no target.
    TouchMoveComponent* dragOn(engine::Node* node, int moveType) {
        auto* component = make<TouchMoveComponent>("TouchMoveComponent");
        component->setMoveType(moveType);
        node->addComponent(component);
        return component;
    }

    static constexpr const char* kAll[] = {ComponentTouchBegan,     ComponentTouchMove, ComponentTouchMoveALL,
                                           ComponentTouchMoveStand, ComponentTouchEnd,  ComponentTouchCancle};
    Recorder recorder;
    void listenAll(LQComponent* c) {
        for (const char* name : kAll) recorder.listen(c, {name});
    }
};

// ---- TouchNodeComponent and TouchLineComonent ----------------------------------------------

TEST_F(Touches, TouchNodeReportsWhereTheFingerStartsMovesAndLifts) {
    struct Case {
        const char* what;
        Vec2 start;
        Vec2 end;
        bool cancelled;
        std::vector<std::string> events;
    };
    // The node covers 100 to 200 on both axes. Its left and top edges count as inside, as (100,
    // 200) shows. Where the finger lifts decides between end and cancel, so (400, 400) cancels. A
    // touch that starts outside gets no events, even when it moves onto the node.
    const Case cases[] = {
        {"lifted on the node",
         {120, 120},
         {150, 150},
         false,
         {ComponentTouchBegan, ComponentTouchMove, ComponentTouchEnd}},
        {"lifted outside",
         {120, 120},
         {400, 400},
         false,
         {ComponentTouchBegan, ComponentTouchMove, ComponentTouchCancle}},
        {"cancelled",
         {120, 120},
         {150, 150},
         true,
         {ComponentTouchBegan, ComponentTouchMove, ComponentTouchCancle}},
        {"started outside", {90, 120}, {150, 150}, false, {}},
        {"started on the border",
         {100, 200},
         {100, 200},
         false,
         {ComponentTouchBegan, ComponentTouchMove, ComponentTouchEnd}},
    };
    for (const Case& c : cases) {
        engine::Node* node = addNode({100, 100, 100, 100});
        auto* component = make<TouchNodeComponent>("TouchNodeComponent");
        node->addComponent(component);
        recorder.clear();
        listenAll(component);
        down(c.start);
        move(c.end);
        if (c.cancelled)
            cancel(c.end);
        else
            up(c.end);
        EXPECT_EQ(recorder.names(), c.events) << c.what;
        if (recorder.count(ComponentTouchMove)) {
            EXPECT_EQ(recorder.last(ComponentTouchMove)->data.value<Vec2>(), c.end) << c.what;
        }
        if (const auto* end = recorder.last(ComponentTouchEnd)) {
            EXPECT_EQ(end->data.value<Vec2>(), c.end) << c.what;
        }
        EXPECT_EQ(node->getPosition(), Vec2(100, 100)) << c.what;  // it never moves the node
        // Removed so that the next row's touch at the same place cannot reach this node's
        // component.
        node->removeFromParent();
    }
}

TEST_F(Touches, TouchLineProjectsTheMovementOnItsDirection) {
    struct Case {
        Vec2 direction;
        Vec2 step;
        Vec2 projected;
    };
    // The result is direction x (step . direction) / (direction . direction), so the length of the
    // direction does not matter. For (1, 1) that is 15 / 2 = 7.5 on both axes, for (0, 2) it is 10
    // / 4 x 2 = 5. A zero direction would divide by zero and has to give (0, 0) instead.
    const Case cases[] = {{{1, 0}, {10, 5}, {10, 0}},
                          {{0, 2}, {10, 5}, {0, 5}},
                          {{1, 1}, {10, 5}, {7.5f, 7.5f}},
                          {{-1, 0}, {-6, 3}, {-6, 0}},
                          {{0, 0}, {10, 5}, {0, 0}}};
    for (const Case& c : cases) {
        engine::Node* node = addNode({100, 100, 100, 100});
        auto* line = make<TouchLineComonent>("TouchLineComonent");
        line->setDirection(c.direction);
        EXPECT_EQ(line->getDirection(), c.direction);
        node->addComponent(line);
        recorder.clear();
        listenAll(line);
        down({150, 150});
        move(Vec2(150, 150) + c.step);
        up(Vec2(150, 150) + c.step);
        const auto* moved = recorder.last(ComponentTouchMove);
        ASSERT_NE(moved, nullptr);
        const Vec2 got = moved->data.value<Vec2>();
        EXPECT_NEAR(got.x, c.projected.x, 1e-4);
        EXPECT_NEAR(got.y, c.projected.y, 1e-4);
        node->removeFromParent();
    }
}

// The nodes overlap from 150 to 200 on both axes, and the touch at (175, 175) lies in both. The
// node added later is on top while the z-orders are equal.
TEST_F(Touches, TopmostNodeGetsTheTouchFirstAndSwallowsIt) {
    engine::Node* below = addNode({100, 100, 100, 100});
    engine::Node* above = addNode({150, 150, 100, 100});
    auto* lower = make<TouchNodeComponent>("TouchNodeComponent");
    auto* upper = make<TouchNodeComponent>("TouchNodeComponent");
    below->addComponent(lower);
    above->addComponent(upper);
    Recorder lowerSeen, upperSeen;
    lowerSeen.listen(lower, {ComponentTouchBegan});
    upperSeen.listen(upper, {ComponentTouchBegan});

    struct Case {
        const char* what;
        std::function<void()> setup;
        int lowerBegan;
        int upperBegan;
    };
    // The rows build on each other: each setup changes the state left by the row before, so their
    // order matters. Priority -1 puts the lower node first whatever the drawing order; priority 0
    // returns it to drawing order, where z-order 10 wins. The last row shows that a disabled
    // component on top neither reports nor swallows.
    const Case cases[] = {
        {"upper swallows", [] {}, 0, 1},
        {"upper lets it through", [&] { upper->setSwallowTouches(false); }, 1, 1},
        {"lower first by fixed priority",
         [&] {
             upper->setSwallowTouches(true);
             lower->setTouchPorit(-1);
         },
         1, 0},
        {"reordered: lower node drawn on top",
         [&] {
             lower->setTouchPorit(0);
             below->setLocalZOrder(10);
         },
         1, 0},
        {"disabled lower", [&] { lower->setEnabled(false); }, 0, 1},
    };
    for (const Case& c : cases) {
        c.setup();
        lowerSeen.clear();
        upperSeen.clear();
        down({175, 175});
        up({175, 175});
        EXPECT_EQ(lowerSeen.count(ComponentTouchBegan), c.lowerBegan) << c.what;
        EXPECT_EQ(upperSeen.count(ComponentTouchBegan), c.upperBegan) << c.what;
    }
}

TEST_F(Touches, NodeOutsideTheRunningSceneGetsNoTouches) {
    engine::Node* loose = engine::Node::create();
    loose->setContentSize({100, 100});
    // The node has no parent to hold it, so this reference does. The point (50, 50) lies within
    // its 100 x 100; it is the missing scene that keeps the touch away.
    engine::RefPtr<engine::Node> keep(loose);
    auto* component = make<TouchNodeComponent>("TouchNodeComponent");
    loose->addComponent(component);
    listenAll(component);
    down({50, 50});
    up({50, 50});
    EXPECT_TRUE(recorder.seen.empty());
}

TEST_F(Touches, AnotherDispatcherTakesTheListenerAlong) {
    engine::Node* node = addNode({100, 100, 100, 100});
    auto* component = make<TouchNodeComponent>("TouchNodeComponent");
    node->addComponent(component);
    listenAll(component);
    engine::EventDispatcher* main = engine::Director::getInstance()->getEventDispatcher();
    const std::size_t mainListeners = main->getListenerCount();
    component->setDispatche(nullptr);  // ignored
    component->setDispatche(main);     // the same one: ignored
    EXPECT_EQ(component->getDispatche(), main);
    EXPECT_EQ(main->getListenerCount(), mainListeners);

    engine::RefPtr<engine::EventDispatcher> other(new engine::EventDispatcher());
    other->release();  // the holder keeps the only reference
    component->setDispatche(other.get());
    EXPECT_EQ(component->getDispatche(), other.get());
    EXPECT_EQ(other->getListenerCount(), 1u);
    EXPECT_EQ(main->getListenerCount(), mainListeners - 1);
    down({150, 150});
    up({150, 150});
    EXPECT_TRUE(recorder.seen.empty());
    // The holder gives up its reference at the end of this body, before the fixture is torn down,
    // so the node and its listener go first, while the dispatcher still exists.
    node->removeFromParent();
}

// ---- TouchMoveComponent ----------------------------------------------------------------------------

TEST_F(Touches, FreeDragMovesByTheFingerAndRaisesTheNode) {
    engine::Node* node = addNode({100, 100, 100, 100}, nullptr, 3);
    TouchMoveComponent* drag = dragOn(node, 2);
    listenAll(drag);
    // An unset start also reads (0, 0), so hasOrnagnalPos() is needed to tell it from a real one.
    // The first move fills it with the position the node had before that move.
    EXPECT_EQ(drag->getOrnagnalPos(), Vec2(0, 0));
    EXPECT_FALSE(drag->hasOrnagnalPos());
    down({150, 150});
    EXPECT_TRUE(drag->isTouching());
    move({170, 160});
    EXPECT_EQ(node->getLocalZOrder(), TouchMoveComponent::kBringTopZOrder);
    EXPECT_EQ(drag->getOldZorder(), 3);
    EXPECT_EQ(drag->getOrnagnalPos(), Vec2(100, 100));
    move({200, 200});
    up({200, 200});
    EXPECT_FALSE(drag->isTouching());
    EXPECT_EQ(node->getPosition(), Vec2(150, 150));
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{ComponentTouchBegan, ComponentTouchMove,
                                                          ComponentTouchMove, ComponentTouchEnd}));
    // The data is the finger's movement since its previous point, not its place: (170, 160) -
    // (150, 150), then (200, 200) - (170, 160).
    EXPECT_EQ(recorder.seen[1].data.value<Vec2>(), Vec2(20, 10));
    EXPECT_EQ(recorder.seen[2].data.value<Vec2>(), Vec2(30, 40));
    EXPECT_EQ(node->getLocalZOrder(), TouchMoveComponent::kBringTopZOrder);  // it stays on top
    // A normal end drops the saved z-order of 3 without putting it back, whereas a cancelled touch
    // restores it.
    EXPECT_EQ(drag->getOldZorder(), 0);
}

// The finger moves (40, 20) in the world, which is (20, 10) in a parent scaled by 2. Adding the
// world distance unchanged would put the node at (90, 70), ahead of the finger.
TEST_F(Touches, FreeDragInAScaledParentStaysUnderTheFinger) {
    engine::Node* layer = addNode({0, 0, 640, 960});
    layer->setScale(2);
    engine::Node* node = addNode({50, 50, 20, 20}, layer);  // world (100, 100, 40, 40)
    dragOn(node, 2);
    down({110, 110});
    move({150, 130});
    up({150, 130});
    EXPECT_EQ(node->getPosition(), Vec2(70, 60));
}

TEST_F(Touches, DropOnTargetsReportsTheFirstTargetHit) {
    struct Case {
        const char* what;
        std::vector<engine::RefPtr<LQPolygon>> targets;  // held: the frames drain the release pool
        Vec2 drop;                                       // where the finger (and the node's centre) ends
        int index;                                       // -1: the node springs back
    };
    // The finger takes the node at its centre, so both end at the drop point. When several targets
    // are hit, the lowest index wins. A rectangle includes its left edge but not its right one: x
    // = 350 is inside 350 to 450 and outside 250 to 350. For the ellipse, 100 / 900 + 100 / 400 =
    // 0.36 is below 1, so the point is inside.
    const Case cases[] = {
        {"only the zero polygon", {LQPolygon::ZERO}, {600, 900}, 0},
        {"two targets both hit",
         {LQRect::create({300, 300, 100, 100}), LQRect::create({250, 250, 200, 200})},
         {350, 350},
         0},
        {"second target hit",
         {LQRect::create({0, 600, 50, 50}), LQRect::create({300, 300, 100, 100})},
         {350, 350},
         1},
        {"ellipse", {LQEllipse::create({350, 350}, 30, 20)}, {360, 360}, 0},
        {"left edge of a rectangle", {LQRect::create({350, 300, 100, 100})}, {350, 350}, 0},
        {"right edge of a rectangle", {LQRect::create({250, 300, 100, 100})}, {350, 350}, -1},
        {"outside every target", {LQRect::create({0, 0, 10, 10})}, {350, 350}, -1},
    };
    for (const Case& c : cases) {
        engine::Node* node = addNode({80, 80, 40, 40});
        TouchMoveComponent* drag = dragOn(node, 0);
        std::vector<LQPolygon*> targets(c.targets.begin(), c.targets.end());
        drag->setTargets(targets);
        recorder.clear();
        listenAll(drag);
        down({100, 100});
        move(c.drop);
        up(c.drop);
        if (c.index >= 0) {
            ASSERT_EQ(recorder.count(ComponentTouchEnd), 1) << c.what;
            EXPECT_EQ(recorder.last(ComponentTouchEnd)->data.value<int>(-5), c.index) << c.what;
            EXPECT_EQ(recorder.count(ComponentTouchCancle), 0) << c.what;
            EXPECT_EQ(node->getLocalZOrder(), TouchMoveComponent::kBringTopZOrder) << c.what;
        } else {
            harness.advance(0.5f);
            EXPECT_EQ(recorder.count(ComponentTouchEnd), 0) << c.what;
            EXPECT_EQ(recorder.count(ComponentTouchCancle), 1) << c.what;
            EXPECT_EQ(node->getPosition(), Vec2(80, 80)) << c.what;
        }
        node->removeFromParent();
    }
}

TEST_F(Touches, FailedDropSpringsBackAndOnlyThenCancels) {
    engine::Node* node = addNode({80, 80, 40, 40}, nullptr, 7);
    TouchMoveComponent* drag = dragOn(node, 0);
    drag->setTarget(LQRect::create({500, 500, 50, 50}));
    // The listener notes the node's state at the moment of the event, since checks made afterwards
    // could not tell whether cancel came before or after the return. No z-order here is -1, so a
    // listener that never ran would show.
    Vec2 positionAtCancel;
    int zAtCancel = -1;
    drag->addListners(ComponentTouchCancle, [&](LQComponent*, OperateListner*) {
        positionAtCancel = node->getPosition();
        zAtCancel = node->getLocalZOrder();
    });
    listenAll(drag);
    down({100, 100});
    move({300, 300});
    // Lifting only starts the way back: the node keeps its raised z-order and no cancel is sent
    // until the tagged action has brought it home.
    harness.touchUp({300, 300});
    EXPECT_EQ(recorder.count(ComponentTouchCancle), 0);
    EXPECT_EQ(node->getLocalZOrder(), TouchMoveComponent::kBringTopZOrder);
    EXPECT_NE(node->getActionByTag(TouchMoveComponent::kBackToStartTag), nullptr);
    const int frames = stepUntil([&] { return recorder.count(ComponentTouchCancle) > 0; });
    // 0.2 s of 1/60 s frames.
    EXPECT_GE(frames, 11);
    EXPECT_LE(frames, 13);
    EXPECT_EQ(positionAtCancel, Vec2(80, 80));
    EXPECT_EQ(zAtCancel, 7);
    EXPECT_EQ(recorder.count(ComponentTouchEnd), 0);
    EXPECT_EQ(recorder.count(ComponentTouchCancle), 1);
}

TEST_F(Touches, StartPositionIsKeptAcrossDrags) {
    engine::Node* node = addNode({80, 80, 40, 40});
    TouchMoveComponent* drag = dragOn(node, 0);
    drag->setTarget(LQRect::create({500, 500, 100, 100}));
    down({100, 100});
    move({550, 550});
    up({550, 550});  // dropped on the target: it stays
    EXPECT_EQ(node->getPosition(), Vec2(530, 530));
    // The second drag begins at (530, 530), but the start recorded by the first drag stays, so the
    // missed drop goes back to (80, 80).
    down({550, 550});
    move({300, 300});
    up({300, 300});
    harness.advance(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(80, 80));  // back where it stood at its first move
    drag->setOrnagnalPos({200, 200});
    down({100, 100});
    move({300, 300});
    up({300, 300});
    harness.advance(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(200, 200));
}

TEST_F(Touches, CancelledTouchRestoresOrReturns) {
    struct Case {
        int moveType;
        bool returns;
    };
    // The zero polygon accepts any point, so a lift at the same place would count as a hit; a
    // cancelled touch does not. Types 1 and 2 send cancel at once, type 0 after its way back, and
    // all three restore z-order 4.
    for (const Case c : {Case{2, false}, Case{1, false}, Case{0, true}}) {
        engine::Node* node = addNode({80, 80, 40, 40}, nullptr, 4);
        TouchMoveComponent* drag = dragOn(node, c.moveType);
        drag->setTarget(LQPolygon::ZERO);
        recorder.clear();
        listenAll(drag);
        down({100, 100});
        move({200, 200});
        cancel({200, 200});
        if (c.returns) {
            EXPECT_EQ(recorder.count(ComponentTouchCancle), 0);
            harness.advance(0.5f);
            EXPECT_EQ(node->getPosition(), Vec2(80, 80));
        }
        EXPECT_EQ(recorder.count(ComponentTouchCancle), 1) << c.moveType;
        EXPECT_EQ(recorder.count(ComponentTouchEnd), 0) << c.moveType;
        EXPECT_EQ(node->getLocalZOrder(), 4) << c.moveType;
        EXPECT_FALSE(drag->isTouching());
        node->removeFromParent();
    }
}

TEST_F(Touches, BringToTopCanBeSwitchedOff) {
    engine::Node* node = addNode({80, 80, 40, 40}, nullptr, 2);
    TouchMoveComponent* drag = dragOn(node, 2);
    drag->setBrintTop(false);
    EXPECT_FALSE(drag->getBrintTop());
    down({100, 100});
    move({150, 150});
    EXPECT_EQ(node->getLocalZOrder(), 2);
    up({150, 150});
}

TEST_F(Touches, FollowOnlyInsideTargetsByCheckPoint) {
    engine::Node* node = addNode({50, 50, 20, 20});
    TouchMoveComponent* drag = dragOn(node, 1);
    drag->setTarget(LQRect::create({0, 0, 300, 300}));
    listenAll(drag);
    down({55, 55});
    move({100, 100});  // the node's corner follows the finger; its centre is at (110, 110)
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    move({295, 100});  // the centre would be at (305, 110): refused
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    move({280, 120});
    EXPECT_EQ(node->getPosition(), Vec2(280, 120));
    up({280, 120});
    // Move is sent for accepted positions, MoveALL for refused ones too. When a move sends both,
    // Move comes first.
    EXPECT_EQ(recorder.count(ComponentTouchMove), 2);
    EXPECT_EQ(recorder.count(ComponentTouchMoveALL), 3);
    EXPECT_EQ(recorder.seen[2].name, ComponentTouchMoveALL);
    EXPECT_EQ(recorder.seen[2].data.value<Vec2>(), Vec2(45, 45));
    // This is (280, 120) - (295, 100), measured from the refused point: the finger's path stays
    // complete although the node did not follow.
    EXPECT_EQ(recorder.last(ComponentTouchMoveALL)->data.value<Vec2>(), Vec2(-15, 20));
    EXPECT_EQ(recorder.count(ComponentTouchEnd), 1);
    EXPECT_TRUE(recorder.last(ComponentTouchEnd)->data.empty());

    // With the check point at the node's corner, the tested point is the position itself.
    // checkInlimit() tests the node where it stands, (280, 120), inside 300 x 300.
    drag->setCheckPoint({0, 0});
    EXPECT_EQ(drag->getCheckPointInPoints({10, 20}), Vec2(10, 20));
    EXPECT_TRUE(drag->checkInlimit());
}

TEST_F(Touches, CheckPolygonMustLieInsideAPointListTarget) {
    struct Case {
        const char* what;
        engine::RefPtr<LQPolygon> target;
        bool follows;
    };
    // At the new position the polygon covers x from 110 to 150, so a target 120 wide is too small.
    // The ellipse surrounds it and the zero polygon accepts any single point, yet both are
    // refused: the check needs a target given by corner points.
    const Case cases[] = {
        {"rectangle around it", LQRect::create({0, 0, 640, 960}), true},
        {"rectangle too small", LQRect::create({0, 0, 120, 960}), false},
        {"ellipse around it", LQEllipse::create({300, 300}, 1000, 1000), false},
        {"zero polygon", LQPolygon::ZERO, false},
    };
    for (const Case& c : cases) {
        engine::Node* node = addNode({50, 50, 40, 40});
        TouchMoveComponent* drag = dragOn(node, 1);
        drag->setTarget(c.target.get());
        drag->setCheckPolygon(LQRect::create({0, 0, 40, 40}));
        down({70, 70});
        move({110, 70});
        up({110, 70});
        EXPECT_EQ(node->getPosition() == Vec2(110, 70), c.follows) << c.what;
        node->removeFromParent();
    }
}

TEST_F(Touches, SmallStepsForAWhileMeanStandingStill) {
    struct Case {
        const char* what;
        int lastMoveFrame;
        bool lastStepIsLong;
        int stands;
    };
    // The wait is 0.8 s, or 48 frames. In the first row small steps go on until frame 39; if each
    // restarted the wait, the event would come near frame 87. In the second, a step of 5 at frame
    // 30 falls inside the wait and ends it. The loop runs for 90 frames, long enough for a wait
    // restarted there (30 + 48 = 78) to show.
    const Case cases[] = {{"small steps only", 39, false, 1}, {"a long step cancels the wait", 30, true, 0}};
    for (const Case& c : cases) {
        engine::Node* node = addNode({100, 100, 40, 40});
        TouchMoveComponent* drag = dragOn(node, 1);
        drag->setTarget(LQPolygon::ZERO);
        recorder.clear();
        listenAll(drag);
        down({120, 120});
        Vec2 finger(120, 120);
        int firstStandFrame = -1;
        for (int frame = 0; frame < 90; ++frame) {
            if (frame <= c.lastMoveFrame) {
                finger += (frame == c.lastMoveFrame && c.lastStepIsLong) ? Vec2(5, 0) : Vec2(1, 1);
                harness.touchMove(finger);
            }
            harness.step();
            if (firstStandFrame < 0 && recorder.count(ComponentTouchMoveStand)) firstStandFrame = frame;
        }
        EXPECT_EQ(recorder.count(ComponentTouchMoveStand), c.stands) << c.what;
        EXPECT_EQ(drag->isMoved(), c.lastStepIsLong) << c.what;
        if (c.stands) {
            // 0.8 s after the first small step; later small steps did not restart the wait.
            EXPECT_GE(firstStandFrame, 47) << c.what;
            EXPECT_LE(firstStandFrame, 49) << c.what;
        }
        up(finger);
        node->removeFromParent();
    }
}

TEST_F(Touches, TimedReturnReachesTheStartAndCancels) {
    engine::Node* node = addNode({80, 80, 40, 40}, nullptr, 1);
    TouchMoveComponent* drag = dragOn(node, 2);
    listenAll(drag);
    drag->setOrnagnalPos({80, 80});
    node->setPosition({380, 480});
    // The test schedules moveBackSchedle itself, after setting the start that no drag has
    // recorded. On arrival the method sends cancel and takes its own key off; otherwise the event
    // would be sent again on later frames.
    drag->schedule(
        TouchMoveComponent::kMoveBackKey, [drag](float dt) { drag->moveBackSchedle(dt); }, 0.0f);
    const int frames = stepUntil([&] { return recorder.count(ComponentTouchCancle) > 0; });
    EXPECT_LE(frames, 13);
    EXPECT_EQ(node->getPosition(), Vec2(80, 80));
    EXPECT_FALSE(drag->isSchedule(TouchMoveComponent::kMoveBackKey));
    harness.step(5);
    EXPECT_EQ(recorder.count(ComponentTouchCancle), 1);

    // A touch in progress stops it at once.
    down({100, 100});
    drag->schedule(
        TouchMoveComponent::kMoveBackKey, [drag](float dt) { drag->moveBackSchedle(dt); }, 0.0f);
    harness.step(2);
    EXPECT_FALSE(drag->isSchedule(TouchMoveComponent::kMoveBackKey));
    up({100, 100});
}

TEST_F(Touches, TargetListEditing) {
    engine::Node* node = addNode({0, 0, 10, 10});
    TouchMoveComponent* drag = dragOn(node, 0);
    LQPolygon* a = LQRect::create({0, 0, 10, 10});
    LQPolygon* b = LQRect::create({20, 0, 10, 10});
    // The same polygon is listed twice, and a search returns the first match. Removing it by
    // pointer leaves {b, a}, so it is found at 1; removing index 0 then leaves {a}, and b is no
    // longer found.
    drag->setTargets({a, b, a});
    EXPECT_EQ(drag->getTargetIndex({25, 5}), 1);
    EXPECT_EQ(drag->getTargetIndex({5, 5}), 0);
    drag->removeTargets(a);  // the first occurrence only
    EXPECT_EQ(drag->getTargetIndex({5, 5}), 1);
    drag->removeTargets(7);  // out of range: ignored
    drag->removeTargets(-1);
    drag->removeTargets(0);
    EXPECT_EQ(drag->getTargets().size(), 1u);
    EXPECT_EQ(drag->getTargetIndex({25, 5}), -1);
    drag->setTarget(b);
    EXPECT_EQ(drag->getTargets(), std::vector<LQPolygon*>{b});
    EXPECT_EQ(drag->getTargetIndex({100, 100}), -1);
}

// ---- MoveHideShade -------------------------------------------------------------------------------

TEST_F(Touches, MovingLookWhileDraggedAndBackAfterwards) {
    engine::Node* node = addNode({80, 80, 40, 40});
    engine::Node* moving = addNode({0, 0, 40, 40}, node);
    moving->setName("moving");
    moving->setOpacity(0);
    auto* shade = make<MoveHideShade>("MoveHideShade");
    shade->setMoveType(0);
    shade->setTarget(LQRect::create({500, 500, 10, 10}));
    node->addComponent(shade);
    down({100, 100});
    move({200, 200});
    EXPECT_EQ(node->getOpacity(), 0);
    // With cascading left on, the node's opacity of 0 would hide the "moving" child as well.
    EXPECT_FALSE(node->isCascadeOpacityEnabled());
    EXPECT_EQ(moving->getOpacity(), 255);
    up({200, 200});
    // The drop misses the small target, and 0.5 s covers the 0.2 s return, after which the two
    // looks have changed places again.
    harness.advance(0.5f);
    EXPECT_EQ(moving->getOpacity(), 0);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(Touches, ShadowedLookFadesBackAfterCancel) {
    engine::Node* node = addNode({80, 80, 40, 40});
    // The child's name selects this look: without a "moving" child, a "noshade" one is enough for
    // the node to be hidden during the drag.
    addNode({0, 0, 40, 40}, node)->setName("noshade");
    auto* shade = make<MoveHideShade>("MoveHideShade");
    node->addComponent(shade);
    down({100, 100});
    move({200, 200});
    EXPECT_EQ(node->getOpacity(), 0);
    harness.touchCancel({200, 200});
    // The hiding is complete after the move, but the look returns over time: below 255 right after
    // the cancel, full within 0.2 s.
    EXPECT_LT(node->getOpacity(), 255);
    harness.advance(0.2f);
    EXPECT_EQ(node->getOpacity(), 255);
}

// Without a child named "moving" or "noshade" there is no look to change to, so dragging leaves
// the opacity alone.
TEST_F(Touches, PlainNodeKeepsItsLook) {
    engine::Node* node = addNode({80, 80, 40, 40});
    node->addComponent(make<MoveHideShade>("MoveHideShade"));
    down({100, 100});
    move({200, 200});
    EXPECT_EQ(node->getOpacity(), 255);
    up({200, 200});
}

TEST_F(Touches, RemovingTheNodeInACallbackIsSafe) {
    engine::Node* node = addNode({80, 80, 40, 40});
    TouchMoveComponent* drag = dragOn(node, 2);
    // The callback takes the node out of the scene while its component is still handling the lift.
    // Two more frames follow, so that anything left running gets its turn. The node was the
    // scene's only child, so the count must be 0.
    drag->addListners(ComponentTouchEnd, [node](LQComponent*, OperateListner*) { node->removeFromParent(); });
    down({100, 100});
    move({150, 150});
    up({150, 150});
    harness.step(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace

// Interval action timing and the action manager: exact ends, leftovers, safe removal, pausing.
#include <gtest/gtest.h>

#include <vector>

#include "actions/Action.h"
#include "platform/Headless.h"
#include "stage/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// Each test gets its own harness with a running scene and one node already in it, so an action
// started on the node advances with each app.step. The scene and node pointers hold no reference
// themselves.
class ActionBase : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // A 0-to-`distance` move along x made of a custom action.
    static ActionCustom* moveX(float duration, float distance) {
        // The lambda keeps only the distance and moves whichever node it is handed, which is why a
        // clone of this action can drive another node. At t = 0.5 with distance 10 it sets x to 5.
        return ActionCustom::create(duration, nullptr,
                                    [distance](Node* n, float t) { n->setPositionX(distance * t); });
    }
    Headless app;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

}  // namespace

TEST_F(ActionBase, IntervalEndsExactlyAfterItsDuration) {
    for (float duration : {0.3f, 0.35f, 0.7f, 1.2f, 2.7f, 13.5f}) {
        node->setPositionX(0);
        node->runAction(moveX(duration, 100));
        // Rounded rather than cut off, because a float product can land just under the whole
        // number. 0.35 s gives 21 frames and 13.5 s gives 810.
        int frames = static_cast<int>(std::lround(duration * 60));
        // One frame short of the end the action must still be running, so time error that adds up
        // over many steps and finishes it early is caught here.
        app.step(frames - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << duration;
        EXPECT_LT(node->getPositionX(), 100.0f);
        app.step(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << duration;
        // Exact equality holds only if the last step passes a progress of exactly 1, since x is
        // 100 * t.
        EXPECT_EQ(node->getPositionX(), 100.0f) << duration;  // exactly at the target
    }
}

TEST_F(ActionBase, ZeroDurationFinishesOnTheFirstStep) {
    std::vector<float> progress;
    node->runAction(ActionCustom::create(0, nullptr, [&](Node*, float t) { progress.push_back(t); }));
    app.step(3);
    // Three frames ran but the callback was called once, straight with 1, so no in-between
    // progress is reported for a zero duration.
    EXPECT_EQ(progress, std::vector<float>{1.0f});
}

TEST_F(ActionBase, ElapsedAccumulatesAndTheOvershootIsKept) {
    auto* a = moveX(0.1f, 1);
    // The action is read after it has finished, when the manager no longer needs it, so the test
    // holds its own reference until the release at the end.
    a->retain();
    node->runAction(a);
    // The main loop is driven directly to choose the time step. 0.04 s of 0.1 s is a progress of
    // 0.4, which is also x because the distance is 1.
    Director::getInstance()->mainLoop(0.04f);
    EXPECT_FLOAT_EQ(a->getElapsed(), 0.04f);
    EXPECT_NEAR(node->getPositionX(), 0.4f, 1e-6);
    Director::getInstance()->mainLoop(0.09f);
    EXPECT_TRUE(a->isDone());
    // 0.04 + 0.09 = 0.13 s have passed, 0.03 s more than the duration.
    EXPECT_NEAR(a->getOvershoot(), 0.03f, 1e-6);
    a->release();
}

TEST_F(ActionBase, ActionsStartedByTimersBeginInTheNextFrame) {
    // Started at the end of a frame's time, a 0.5 s action must take 30 more frames.
    node->scheduleOnce([&](float) { node->runAction(moveX(0.5f, 1)); }, 0, "start");
    app.step(1);
    // The timer has fired in this frame, but the new action has not been given any of its time.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    app.step(29);
    EXPECT_LT(node->getPositionX(), 1.0f);
    app.step(1);
    EXPECT_EQ(node->getPositionX(), 1.0f);
}

// The late counter is shared by two actions that start after the stopping one, on the same node
// and on another. Zero means that a stop takes hold within the same frame, before those actions
// get their first step.
TEST_F(ActionBase, StoppingCancelsPendingWorkAndIsSafeInsideSteps) {
    int late = 0;
    Node* other = Node::create();
    scene->addChild(other);
    // The first action stops everything on both nodes from inside its step.
    node->runAction(ActionCustom::create(0.1f, nullptr, [&](Node* n, float) {
        // This removes the action whose callback is running at this moment, along with the one
        // queued behind it.
        n->stopAllActions();
        other->stopAllActions();
    }));
    node->runAction(ActionCustom::create(0.1f, nullptr, [&](Node*, float) { ++late; }));
    other->runAction(ActionCustom::create(0.1f, nullptr, [&](Node*, float) { ++late; }));
    app.step(10);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->stopAllActions();  // nothing running: fine
}

TEST_F(ActionBase, TagsFindAndStopActions) {
    for (int tag : {5, 5, 9}) {
        auto* a = moveX(1, 1);
        a->setTag(tag);
        node->runAction(a);
    }
    EXPECT_EQ(node->getActionByTag(9)->getTag(), 9);
    EXPECT_EQ(node->getActionByTag(42), nullptr);
    // Two actions carry tag 5 and just one of them goes, leaving 3 - 1 = 2. Stopping all by tag
    // then takes the other and leaves the one tagged 9.
    node->stopActionByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    node->stopAllActionsByTag(5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopActionByTag(42);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionBase, PausedActionsResumeWhereTheyWere) {
    // 60 points in one second is one point per frame, so x reads as the number of frames the
    // action has had: 15 before the pause, 60 after 45 more.
    node->runAction(moveX(1.0f, 60));
    app.step(15);
    node->pauseActions();
    // Long enough to finish the action if the pause did not hold it.
    app.step(100);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    node->resumeActions();
    app.step(45);
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(ActionBase, TargetsAreRetainedWhileTheyHaveActions) {
    Node* loose = Node::create();
    loose->runAction(moveX(0.5f, 1));
    // No frame runs in this test, so the pool has not yet let go of its reference and the counts
    // are exact.
    EXPECT_EQ(loose->getReferenceCount(), 2u);  // the pool and the action manager
    loose->stopAllActions();
    EXPECT_EQ(loose->getReferenceCount(), 1u);
}

TEST_F(ActionBase, ProgressDriverAppliesRelativeToWhereTheTargetStands) {
    node->setRotation(10);
    auto* turn = ActionCustom::create(0, nullptr, nullptr);
    float start = 0;
    auto* rotateBy = ActionCustom::create(
        0, [&](Node* n) { start = n->getRotation(); },
        [&](Node* n, float t) { n->setRotation(start + 60 * t); });
    // Each apply calls the start callback again, so the turn adds to the current angle: 10 + 60 *
    // 0.5 = 40, then 40 + 30 = 70.
    ProgressDriver::apply(rotateBy, node, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 40);
    ProgressDriver::apply(rotateBy, node, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 70);
    // A null action and a null target are both accepted and change nothing.
    ProgressDriver::apply(nullptr, node, 1);
    ProgressDriver::apply(turn, nullptr, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);  // never run as an action
}

TEST_F(ActionBase, CloneRunsIndependently) {
    auto* a = moveX(0.5f, 10);
    a->setTag(3);
    Node* twin = Node::create();
    scene->addChild(twin);
    node->runAction(a);
    // The copy is not started until 15 frames later, so it needs this reference to outlive the
    // pool's.
    RefPtr<Action> copy = a->clone();
    EXPECT_EQ(copy->getTag(), 3);
    app.step(15);
    twin->runAction(copy);
    app.step(15);
    EXPECT_EQ(node->getPositionX(), 10.0f);
    // The twin has had 15 of its 30 frames, half of 10, while the first action has finished.
    // Neither clock affects the other.
    EXPECT_NEAR(twin->getPositionX(), 5.0f, 1e-3);
}

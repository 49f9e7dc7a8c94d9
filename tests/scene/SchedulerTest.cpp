// Timers driven by the headless frame loop: intervals, repeat, delay, once, pause, time scale.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Headless.h"
#include "scene/Component.h"
#include "stage/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "scene/Scheduler.h"

using namespace engine;

namespace {

// Each test sets timers on a node of the running scene, steps Headless by whole frames and
// compares how often the callbacks ran. SetUp runs the scene before it adds the node, so the
// node's timers are live from the first step. The callbacks write to locals captured by reference,
// so a timer must be gone before its counter is. The expected numbers rest on 60 frames a second:
// 0.5 s is 30 frames.
class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    // Frame numbers (1-based, counted from now) at which `fire` was called within `frames`.
    std::vector<int> framesOf(int frames, int& counter) {
        // The counter is read before and after each step, so two calls in one frame put that frame
        // number in the list twice instead of hiding the second call.
        std::vector<int> hits;
        for (int f = 1; f <= frames; ++f) {
            int before = counter;
            app.step();
            for (int i = before; i < counter; ++i) hits.push_back(f);
        }
        return hits;
    }
    Headless app;
    Scene* scene = nullptr;
    Node* node = nullptr;
};

}  // namespace

TEST_F(SchedulerTest, IntervalRepeatAndDelayFireOnExactFrames) {
    // An interval of 0.7 s is 42 frames, so three calls come at 42, 84 and 126. With a delay, the
    // first call comes when the delay ends: 1.0 s gives frame 60, and 0.25 s later frame 75.
    struct Case {
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<int> expected;
    } cases[] = {
        {0.5f, kRepeatForever, 0, 95, {30, 60, 90}},
        {0.7f, 2, 0, 200, {42, 84, 126}},  // repeat 2 = three calls
        {0.25f, 1, 1.0f, 200, {60, 75}},   // after the delay, then one more interval
        {0, 3, 0, 10, {1, 2, 3, 4}},       // every frame
        {0, 0, 0.5f, 100, {30}},           // once
    };
    int n = 0;
    for (const auto& c : cases) {
        int counter = 0;
        node->schedule([&](float) { ++counter; }, c.interval, c.repeat, c.delay, "k" + std::to_string(n++));
        EXPECT_EQ(framesOf(c.frames, counter), c.expected)
            << "interval " << c.interval << " delay " << c.delay;
        // The callback refers to this row's counter, which ends with the loop body, so the timer
        // has to go before the next row starts.
        node->unscheduleAllCallbacks();
    }
}

TEST_F(SchedulerTest, ScheduleOnceAndReschedulingRestarts) {
    int counter = 0;
    node->scheduleOnce([&](float) { ++counter; }, 0.1f, "once");
    EXPECT_TRUE(node->isScheduled("once"));
    app.step(5);
    EXPECT_EQ(counter, 0);
    // 0.1 s is six frames and five have passed. The same key replaces both the callback and the
    // wait, so the sixth new frame gives 10, not 1 or 11.
    node->scheduleOnce([&](float) { counter += 10; }, 0.1f, "once");  // restarts the wait
    app.step(5);
    EXPECT_EQ(counter, 0);
    app.step(1);
    EXPECT_EQ(counter, 10);
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(SchedulerTest, BigFramesCatchUpIntervals) {
    int counter = 0;
    node->schedule([&](float) { ++counter; }, 0.1f, "catch");
    // One frame of 0.35 s holds three whole intervals, so the callback runs three times within it.
    Director::getInstance()->mainLoop(0.35f);
    EXPECT_EQ(counter, 3);
    Director::getInstance()->mainLoop(0.05f);  // the 0.05 s left over counts
    EXPECT_EQ(counter, 4);
}

TEST_F(SchedulerTest, PausedTargetsKeepTheirProgress) {
    int counter = 0;
    node->schedule([&](float) { ++counter; }, 0.5f, "p");
    app.step(20);
    node->pause();
    app.step(100);
    EXPECT_EQ(counter, 0);
    // 20 of the 30 frames had passed before the pause, so ten are left: nine give no call and the
    // tenth does.
    node->resume();
    app.step(9);
    EXPECT_EQ(counter, 0);
    app.step(1);
    EXPECT_EQ(counter, 1);
}

TEST_F(SchedulerTest, NodeOutsideTheRunningSceneStartsPaused) {
    // The RefPtr keeps the node alive while it has no parent, since a step drains the creation
    // reference.
    RefPtr<Node> loose = Node::create();
    int counter = 0;
    loose->schedule([&](float) { ++counter; }, "loose");
    app.step(3);
    EXPECT_EQ(counter, 0);
    scene->addChild(loose);
    app.step(3);
    EXPECT_EQ(counter, 3);
}

TEST_F(SchedulerTest, TimeScaleStretchesTime) {
    int counter = 0;
    node->schedule([&](float) { ++counter; }, 1.0f, "slow");
    // At half speed 60 frames add only 0.5 s, so the 1 s interval needs 120.
    Director::getInstance()->getScheduler()->setTimeScale(0.5f);
    app.step(60);
    EXPECT_EQ(counter, 0);
    app.step(60);
    EXPECT_EQ(counter, 1);
    Director::getInstance()->getScheduler()->setTimeScale(-1);  // nonsense: time stands still
    app.step(120);
    EXPECT_EQ(counter, 1);
    Director::getInstance()->getScheduler()->setTimeScale(2);
    app.step(30);
    EXPECT_EQ(counter, 2);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleAndScheduleFreely) {
    std::vector<std::string> calls;
    // All three changes happen inside a running callback: "a" removes itself, adds "b" and removes
    // "c" before its turn in the same frame. Three steps therefore give a, b, b.
    node->schedule(
        [&](float) {
            calls.push_back("a");
            node->unschedule("a");
            node->schedule([&](float) { calls.push_back("b"); }, "b");  // starts next frame
            node->unschedule("c");
        },
        "a");
    node->schedule([&](float) { calls.push_back("c"); }, "c");
    app.step(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
}

TEST_F(SchedulerTest, PerFrameUpdatesRunByPriorityAndStopWhenTheNodeGoes) {
    std::vector<int> order;
    auto* s = Director::getInstance()->getScheduler();
    // Only the addresses of these ints matter, as keys for the updates. Lower priorities run
    // first, and equal ones in the order they were scheduled; the value 6 marks the second target
    // of priority 5.
    int targets[3];
    s->scheduleUpdate(&targets[0], 5, false, [&](float) { order.push_back(5); });
    s->scheduleUpdate(&targets[1], -3, false, [&](float) { order.push_back(-3); });
    s->scheduleUpdate(&targets[2], 5, false, [&](float) { order.push_back(6); });
    app.step();
    EXPECT_EQ(order, (std::vector<int>{-3, 5, 6}));
    s->unscheduleUpdate(&targets[0]);
    s->unscheduleUpdate(&targets[1]);
    s->unscheduleUpdate(&targets[2]);

    struct Counter : Node {
        // The count lives outside the node, so it can still be read once the node has been
        // removed.
        int* updates = nullptr;
        void update(float) override { ++*updates; }
    };
    int updates = 0;
    auto* c = createPooled<Counter>();
    c->updates = &updates;
    scene->addChild(c);
    c->scheduleUpdate();
    app.step(2);
    c->removeFromParent();
    app.step(2);
    EXPECT_EQ(updates, 2);
}

TEST_F(SchedulerTest, FunctionsForTheMainThreadRunOnceOnTheNextUpdate) {
    int calls = 0;
    Director::getInstance()->getScheduler()->performFunctionInMainThread([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    app.step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, NodeReleasedFromItsOwnTimerGoesSafely) {
    Node* n = Node::create();
    n->retain();
    int calls = 0;
    // Scheduled unpaused although the node is not in a scene; its destructor unschedules it.
    Director::getInstance()->getScheduler()->schedule(
        [&, n](float) {
            ++calls;
            n->release();  // the last reference once the pool has drained
        },
        n, 0, kRepeatForever, 0, false, "die");
    app.step();  // drains the creation reference: only ours is left
    app.step(3);
    // The timer repeats forever, so a count of 1 after four frames shows that it ended with its
    // node.
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, ComponentsUpdateWithTheirOwner) {
    struct Ticker : Component {
        int ticks = 0;
        void update(float) override { ++ticks; }
    };
    auto* t = createPooled<Ticker>();
    t->setName("ticker");
    node->addComponent(t);
    // The component is not scheduled itself; its updates come through the owner's, so the node
    // must be scheduled.
    node->scheduleUpdate();
    app.step(2);
    t->setEnabled(false);
    app.step(2);
    EXPECT_EQ(t->ticks, 2);
}

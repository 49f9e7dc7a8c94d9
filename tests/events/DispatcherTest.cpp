// Touch, key, tilt and custom event dispatch on nodes of a running scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/Events.h"
#include "platform/Headless.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "support/Stage.h"

using namespace engine;
using namespace testkit;

namespace {

// These tests push touches, keys, tilts and custom events through the dispatcher and compare what
// each listener heard, and in what order, with a written expectation. Nodes go into the running
// scene, a listener is tied to each, and every callback made by the shared helper appends its
// node's name and the touch phase to one log. The harness then feeds input in, and the log is the
// result. Because the log lives in the fixture and keeps growing, a test with several rounds
// clears it between them. A touch stays open until its release, so a test that presses again
// releases first unless the double press is the point.
struct EventDispatch : Stage {
    std::vector<std::string> log;

    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    Node* addNode(Node* parent, int z, const std::string& name) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }

    // A listener that records its name for every event and claims touches if asked.
    EventListenerTouchOneByOne* listen(Node* node, bool claim, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        // The callbacks hold their own copy of the name, taken here, so a node renamed after this
        // call still logs its old name.
        const std::string name = node->getName();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        // The listener takes its place from the node's drawing position, not from the order of
        // these calls.
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(EventDispatch, NodesDrawnOnTopHearTouchesFirst) {
    Node* a = addNode(scene, 0, "a");
    Node* b = addNode(scene, 1, "b");
    Node* c = addNode(scene, 0, "c");  // same z as a, added later: drawn after a
    Node* child = addNode(a, 0, "a.child");
    Node* under = addNode(a, -1, "a.under");  // negative z: drawn before its parent
    // Nobody claims the touch, so it travels the whole list and the log shows the full order.
    for (Node* n : {a, b, c, child, under}) listen(n, false, false);

    harness.touchDown({10, 10});
    // The drawing order is a.under, a, a.child, c, b, and touches run through it backwards.
    EXPECT_EQ(log, (Log{"b:began", "c:began", "a.child:began", "a:began", "a.under:began"}));
}

TEST_F(EventDispatch, ReorderingChangesWhoHearsFirst) {
    Node* a = addNode(scene, 0, "a");
    Node* b = addNode(scene, 0, "b");
    listen(a, false, false);
    listen(b, false, false);
    // Both started at z 0, where b, added later, would hear first. The change comes after the
    // listeners were registered, so the dispatcher has to sort them again.
    a->setLocalZOrder(5);
    harness.touchDown({0, 0});
    EXPECT_EQ(log, (Log{"a:began", "b:began"}));
}

TEST_F(EventDispatch, ClaimingAndSwallowing) {
    struct Case {
        bool topClaims, topSwallows;
        Log expected;
    };
    // Swallowing counts only together with a claim. In the first row top keeps the touch to
    // itself; in the second both claim it and hear each phase, top first; in the third top refuses
    // it, so bottom gets it and top hears no move or end despite its swallow flag.
    const Case cases[] = {
        {true, true, {"top:began", "top:moved", "top:ended"}},
        {true,
         false,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {false, true, {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
    };
    for (const auto& c : cases) {
        // Clearing the scene takes the last round's nodes out, so their listeners cannot write
        // into this round's log.
        scene->removeAllChildren();
        log.clear();
        Node* bottom = addNode(scene, 0, "bottom");
        Node* top = addNode(scene, 1, "top");
        listen(bottom, true, false);
        listen(top, c.topClaims, c.topSwallows);
        harness.touchDown({1, 1});
        harness.touchMove({2, 2});
        harness.touchUp({3, 3});
        EXPECT_EQ(log, c.expected) << "claims=" << c.topClaims << " swallows=" << c.topSwallows;
    }
}

TEST_F(EventDispatch, TouchCarriesStartPreviousAndLocation) {
    Node* n = addNode(scene, 0, "n");
    Vec2 start, previous, location;
    auto* l = listen(n, true, true);
    // This replaces the recording callback. Each move overwrites the three values, so the checks
    // see the second move: start stays at (10, 20), previous is the first move's (15, 25).
    l->onTouchMoved = [&](Touch* t, Event*) {
        start = t->getStartLocation();
        previous = t->getPreviousLocation();
        location = t->getLocation();
    };
    harness.touchDown({10, 20});
    harness.touchMove({15, 25});
    harness.touchMove({30, 40});
    EXPECT_EQ(start, Vec2(10, 20));
    EXPECT_EQ(previous, Vec2(15, 25));
    EXPECT_EQ(location, Vec2(30, 40));
}

TEST_F(EventDispatch, NodesOutsideTheRunningSceneOrPausedHearNothing) {
    Node* n = addNode(scene, 0, "n");
    listen(n, false, false);
    // This node never joins the scene, so its listener stays silent in both halves of the test,
    // even after n is resumed.
    Node* loose = Node::create();
    loose->setName("loose");
    listen(loose, false, false);

    n->pause();
    harness.touchDown({0, 0});
    // Closes the unheard touch, so that the press after resume counts as a new one.
    harness.touchUp({0, 0});
    EXPECT_TRUE(log.empty());

    n->resume();
    harness.touchDown({0, 0});
    EXPECT_EQ(log, (Log{"n:began"}));
}

TEST_F(EventDispatch, RemovedNodeStopsHearingAndDestroyedNodeIsForgotten) {
    Node* n = addNode(scene, 0, "n");
    listen(n, true, false);
    // The extra reference keeps the node alive after its parent lets go, so the first half tests a
    // detached node and the release below tests a destroyed one.
    n->retain();
    n->removeFromParent();
    harness.touchDown({0, 0});
    EXPECT_TRUE(log.empty());
    n->release();  // destroyed: its listener goes with it
    harness.step();
    harness.touchUp({0, 0});
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(EventDispatch, FixedPrioritiesAroundSceneGraphListeners) {
    Node* n = addNode(scene, 0, "node");
    listen(n, false, false);
    // Registered out of order on purpose. Negative priorities run before the scene graph listeners
    // and positive ones after, each group in rising order: -10, -3, node, 1, 5.
    for (int p : {5, -3, 1, -10}) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, p](Touch*, Event*) {
            log.push_back(std::to_string(p));
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, p);
    }
    harness.touchDown({0, 0});
    EXPECT_EQ(log, (Log{"-10", "-3", "node:began", "1", "5"}));
}

TEST_F(EventDispatch, ListenersAddedOrRemovedDuringDispatch) {
    Node* a = addNode(scene, 1, "a");
    Node* b = addNode(scene, 0, "b");
    auto* la = listen(a, false, false);
    auto* lb = listen(b, false, false);
    Node* c = addNode(scene, 2, "c");
    la->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a:began");
        dispatcher()->removeEventListener(lb);  // b must not hear this touch any more
        listen(c, false, false);                // c hears only the next touch
        return false;
    };
    harness.touchDown({0, 0});
    EXPECT_EQ(log, (Log{"a:began"}));
    // Ends the first touch. The log is then cleared so that only the second press is compared.
    harness.touchUp({0, 0});
    log.clear();
    harness.touchDown({0, 0});
    // c has z 2 against a's 1, so it now leads. a's callback adds a further listener on c during
    // this touch too, and that one is not heard yet: c appears once.
    EXPECT_EQ(log, (Log{"c:began", "a:began"}));
}

TEST_F(EventDispatch, DisabledDispatcherDropsInputButNotCustomEvents) {
    Node* n = addNode(scene, 0, "n");
    listen(n, true, false);
    int custom = 0, keys = 0;
    dispatcher()->addCustomEventListener("ping", [&](EventCustom*) { ++custom; });
    auto* kl = EventListenerKeyboard::create();
    kl->onKeyReleased = [&](KeyCode, Event*) { ++keys; };
    dispatcher()->addEventListenerWithFixedPriority(kl, 1);

    dispatcher()->setEnabled(false);
    harness.touchDown({0, 0});
    harness.backKey();
    dispatcher()->dispatchCustomEvent("ping");
    // Touch and key were dropped while disabled, yet the custom event got through. The later
    // counts show that the dropped input is not replayed on enabling.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(custom, 1);

    dispatcher()->setEnabled(true);
    // Releases the press made while disabled. n never claimed that touch, so no end is logged and
    // the log holds only the new start.
    harness.touchUp({0, 0});
    harness.touchDown({0, 0});
    harness.backKey();
    EXPECT_EQ(log, (Log{"n:began"}));
    EXPECT_EQ(keys, 1);
}

TEST_F(EventDispatch, CustomEventsFollowDrawingOrderAndStop) {
    Node* low = addNode(scene, 0, "low");
    Node* high = addNode(scene, 1, "high");
    for (Node* n : {low, high}) {
        auto* l = EventListenerCustom::create("onBack", [this, n](EventCustom* e) {
            log.push_back(n->getName());
            // Only the presence of user data matters here, not its value. Without it the event
            // goes from high on to low; with it high ends the round.
            if (n->getName() == "high" && e->getUserData()) e->stopPropagation();
        });
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    }
    dispatcher()->dispatchCustomEvent("onBack");
    EXPECT_EQ(log, (Log{"high", "low"}));
    log.clear();
    int stop = 1;
    dispatcher()->dispatchCustomEvent("onBack", &stop);
    EXPECT_EQ(log, (Log{"high"}));
    log.clear();
    dispatcher()->dispatchCustomEvent("other");
    EXPECT_TRUE(log.empty());
}

TEST_F(EventDispatch, BackKeyPressAndRelease) {
    std::vector<std::pair<KeyCode, bool>> keys;
    auto* kl = EventListenerKeyboard::create();
    kl->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back({k, true}); };
    kl->onKeyReleased = [&](KeyCode k, Event*) { keys.push_back({k, false}); };
    dispatcher()->addEventListenerWithFixedPriority(kl, 1);
    harness.backKey();
    // A fatal check, because the lines below index both entries.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], std::make_pair(KeyCode::Back, true));
    EXPECT_EQ(keys[1], std::make_pair(KeyCode::Back, false));
}

TEST_F(EventDispatch, AccelerometerSamplesOnlyWhileTheSensorIsOn) {
    std::vector<double> xs;
    Node* n = addNode(scene, 0, "n");
    auto* l = EventListenerAcceleration::create([&](Acceleration* a, Event*) { xs.push_back(a->x); });
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    InputQueue::instance().setAccelerometerEnabled(false);
    harness.tilt(0.5, 0, -1);
    // The sample is discarded rather than held back: 0.5 does not turn up after the sensor is
    // switched on.
    EXPECT_TRUE(xs.empty());
    InputQueue::instance().setAccelerometerEnabled(true);
    harness.tilt(0.25, 0, -1);
    EXPECT_EQ(xs, (std::vector<double>{0.25}));
}

TEST_F(EventDispatch, EndWithoutStartAndDoubleStartAreHarmless) {
    Node* n = addNode(scene, 0, "n");
    listen(n, true, false);
    // With no touch open, a release and a move have no one who claimed them, so nothing is logged.
    harness.touchUp({0, 0});
    harness.touchMove({0, 0});
    EXPECT_TRUE(log.empty());
    harness.touchDown({0, 0});
    harness.touchDown({1, 1});  // the first release was lost: the old touch is cancelled
    // The listener claims its touches, which is why it is told of the cancel, and it hears that
    // before the new start.
    EXPECT_EQ(log, (Log{"n:began", "n:cancelled", "n:began"}));
}

TEST_F(EventDispatch, ListenerRemovedAndAddedAgainDuringDispatchHearsOnce) {
    Node* a = addNode(scene, 1, "a");
    Node* b = addNode(scene, 0, "b");
    listen(a, false, false);
    auto* lb = listen(b, false, false);
    int moves = 0;
    auto* la = EventListenerTouchOneByOne::create();
    la->onTouchBegan = [&](Touch*, Event*) {
        dispatcher()->removeEventListener(lb);
        dispatcher()->addEventListenerWithSceneGraphPriority(lb, b);
        return false;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(la, a);
    // Replaces b's recording callback with a counter. Despite its name, it counts touch starts.
    lb->onTouchBegan = [&](Touch*, Event*) {
        ++moves;
        return false;
    };
    harness.touchDown({0, 0});
    harness.touchUp({0, 0});
    const std::size_t listeners = dispatcher()->getListenerCount();
    // From here a's callback leaves b's listener alone, so the second touch runs on whatever list
    // the remove and re-add left behind. One call and an unchanged listener count show that no
    // second entry stayed in it.
    la->onTouchBegan = [](Touch*, Event*) { return false; };
    moves = 0;
    harness.touchDown({0, 0});
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(dispatcher()->getListenerCount(), listeners);
}

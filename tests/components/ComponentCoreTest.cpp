// The component protocol: event dispatch with its snapshot rules, listener removal, enabled
// state, sub-components, attach and detach, and timed updates that follow the running state.
#include <gtest/gtest.h>

#include "ComponentStage.h"
#include "common/TouchNodeComponent.h"

namespace {

using engine::Vec2;

// Each test starts with a node in the scene that carries one plain component. The node owns that
// component, so a test that detaches it and goes on using it must hold its own RefPtr first.
class ComponentCore : public ComponentStage {
protected:
    void SetUp() override {
        ComponentStage::SetUp();
        node = addNode({0, 0, 100, 100});
        component = make<LQComponent>("LQComponent");
        ASSERT_NE(component, nullptr);
        node->addComponent(component);
    }

    // Adds a listener that appends `tag` to `calls` and then runs `extra`.
    OperateListner* addTagged(const std::string& key, const std::string& tag,
                              std::function<void(LQComponent*, OperateListner*)> extra = nullptr) {
        // `tag` and `extra` are captured by value because the listener is called long after this
        // helper has returned.
        return component->addListners(key, [this, tag, extra](LQComponent* c, OperateListner* l) {
            // The tag is recorded before `extra` runs, so `extra` already sees its own call
            // counted in `calls`.
            calls.push_back(tag);
            if (extra) extra(c, l);
        });
    }

    engine::Node* node = nullptr;
    LQComponent* component = nullptr;
    std::vector<std::string> calls;
};

TEST_F(ComponentCore, ListenersOfOneKeyAreCalledInOrderAndOthersAreNot) {
    addTagged("a", "1");
    addTagged("b", "x");
    addTagged("a", "2");
    component->dispatcherEvent("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));
    // A key without listeners must be harmless; the size staying at 2 shows that nothing more was
    // called.
    component->dispatcherEvent("nobody");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ComponentCore, DisabledComponentOrListenerFiresNothing) {
    addTagged("a", "1");
    OperateListner* second = addTagged("a", "2");
    addTagged("a", "3");
    // Disabling leaves the listener in the list but skips it, so "3" after it is still reached.
    second->setEnable(false);
    component->dispatcherEvent("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "3"}));
    // The component's own state outranks that of its listeners: "1" and "3" are still enabled, yet
    // the count stays at 2.
    component->setEnabled(false);
    component->dispatcherEvent("a");
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ComponentCore, EventDataReachesOnlyMatchingListenersAsACopy) {
    OperateListner* a = addTagged("a", "1");
    OperateListner* b = addTagged("b", "2");
    component->dispatcherEventWithData("a", Vec2(3, 4));
    ASSERT_NE(a->getData().get<Vec2>(), nullptr);
    EXPECT_EQ(*a->getData().get<Vec2>(), Vec2(3, 4));
    EXPECT_TRUE(b->getData().empty());
    component->dispatcherEventWithData("a", 7);
    // The stored value replaces the earlier Vec2. The -1 differs from 7, so a fallback could not
    // pass for the delivered number.
    EXPECT_EQ(a->getData().value<int>(-1), 7);
    EXPECT_EQ(a->getData().get<Vec2>(), nullptr);  // replaced, and read by its own type only
}

// The first listener takes itself out, then the second removes what is left under "a", itself and
// "3" included. "3" is still called because a running dispatch keeps to the listeners it began
// with. The second dispatch and the count of 0 show that the removals did take effect.
TEST_F(ComponentCore, ListenerRemovedDuringDispatchStillCompletesThatDispatch) {
    OperateListner* first = nullptr;
    first = addTagged("a", "1", [&](LQComponent* c, OperateListner* self) { c->removeListner(self); });
    addTagged("a", "2", [&](LQComponent* c, OperateListner*) { c->removeListner("a", true); });
    addTagged("a", "3");
    (void)first;
    component->dispatcherEvent("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2", "3"}));
    calls.clear();
    component->dispatcherEvent("a");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(component->getListenerCount(), 0u);
}

TEST_F(ComponentCore, ListenerAddedDuringDispatchWaitsForTheNextOne) {
    addTagged("a", "1", [&](LQComponent* c, OperateListner*) {
        // On the first dispatch `calls` holds just "1" here, so the size is 1 and the new listener
        // is added. On the second dispatch the size is already 2, so no further one is added and
        // the result ends with a single "new".
        if (calls.size() == 1)
            c->addListners("a", [&](LQComponent*, OperateListner*) { calls.push_back("new"); });
    });
    component->dispatcherEvent("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
    component->dispatcherEvent("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "1", "new"}));
}

TEST_F(ComponentCore, DetachingDuringDispatchStillCallsTheRemainingListeners) {
    // Counted before the two listeners are made, so dropping below it takes more than their
    // release: the component must go as well. `component` dangles from then on and must not be
    // touched.
    const auto live = engine::Ref::liveCount();
    // The listener detaches the component that is calling it, so the dispatch has to keep both the
    // component and its remaining listeners alive until it returns.
    addTagged("a", "1", [&](LQComponent*, OperateListner*) { node->removeComponent(component); });
    addTagged("a", "2");
    component->dispatcherEvent("a");  // the node held the last reference to the component
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "2"}));
    harness.step();
    EXPECT_LT(engine::Ref::liveCount(), live);
}

TEST_F(ComponentCore, RemovingByNameOrListenerTakesTheFirstOrAll) {
    // The list is: shared ("a", calls "1"), "2" ("a"), "b" ("b"), shared again, "3" ("a").
    struct Case {
        bool byName;
        bool all;
        std::vector<std::string> calledAfter;
    };
    // Taking the first match, by name or by listener, drops the leading shared entry and leaves
    // "2", "1", "3" under "a". Taking all by name empties "a", while taking all by listener
    // removes both shared entries and leaves "2" and "3".
    const Case cases[] = {{true, false, {"2", "1", "3", "b"}},
                          {true, true, {"b"}},
                          {false, false, {"2", "1", "3", "b"}},
                          {false, true, {"2", "3", "b"}}};
    for (const Case& c : cases) {
        // The component is reused for every case, so leftovers are cleared first. On the first
        // pass there is nothing to remove, which must be harmless.
        component->removeListner("a", true);
        component->removeListner("b", true);
        // One listener object is added twice, which tells removal by identity apart from removal
        // by key.
        OperateListner* shared =
            OperateListner::create("a", [this](LQComponent*, OperateListner*) { calls.push_back("1"); });
        component->addListners(shared);
        addTagged("a", "2");
        addTagged("b", "b");
        component->addListners(shared);
        addTagged("a", "3");
        if (c.byName)
            component->removeListner("a", c.all);
        else
            component->removeListner(shared, c.all);
        calls.clear();
        // "a" is dispatched before "b", which is why "b" stands last in each expected list
        // although it was added in the middle.
        component->dispatcherEvent("a");
        component->dispatcherEvent("b");
        EXPECT_EQ(calls, c.calledAfter) << "by name " << c.byName << ", all " << c.all;
    }
    // No expectation follows these two calls; returning from them normally is the check.
    component->removeListner(static_cast<OperateListner*>(nullptr), true);  // misuse: nothing happens
    component->addListners(static_cast<OperateListner*>(nullptr));
}

TEST_F(ComponentCore, EmptyCallbackIsSkipped) {
    // Calling an empty std::function throws, so the dispatch has to test for one and carry on to
    // the next listener.
    component->addListners("a", nullptr);
    addTagged("a", "1");
    component->dispatcherEvent("a");
    EXPECT_EQ(calls, (std::vector<std::string>{"1"}));
}

TEST_F(ComponentCore, DetachReleasesListenersAndReattachResumesTheComponent) {
    addTagged("a", "1");
    // Without this reference the detach would release the component while the lines below still
    // use it.
    engine::RefPtr<LQComponent> keep(component);
    node->removeComponent(component);
    EXPECT_EQ(component->getListenerCount(), 0u);
    EXPECT_FALSE(component->isRunning());
    // The life node is a child of the owner while the component is attached and has no parent
    // otherwise.
    EXPECT_EQ(component->getLifeNode()->getParent(), nullptr);
    component->dispatcherEvent("a");
    EXPECT_TRUE(calls.empty());
    // Attaching again restores the running state but not the listeners, which were dropped at the
    // detach and have to be added anew.
    node->addComponent(component);
    EXPECT_TRUE(component->isRunning());
    EXPECT_EQ(component->getLifeNode()->getParent(), node);
}

TEST_F(ComponentCore, RunningFollowsTheOwnerInTheRunningScene) {
    EXPECT_TRUE(component->isRunning());
    // Leaving the scene drops the scene's reference, so the node is held here to be added again.
    // The component stays attached throughout; only its owner's place changes.
    engine::RefPtr<engine::Node> keep(node);
    node->removeFromParent();
    EXPECT_FALSE(component->isRunning());
    scene->addChild(node);
    EXPECT_TRUE(component->isRunning());
}

TEST_F(ComponentCore, TimedUpdatesArePausedWhileNotRunning) {
    LQComponent* loose = make<LQComponent>("LQComponent");
    // No node owns the component during the first five steps, so this reference keeps it alive
    // until one does.
    engine::RefPtr<LQComponent> keep(loose);
    int ticks = 0;
    // An interval of 0 ticks once per frame. The task may be registered before there is an owner:
    // it counts as scheduled but waits.
    loose->schedule(
        "tick", [&](float) { ++ticks; }, 0.0f);
    EXPECT_TRUE(loose->isSchedule("tick"));
    harness.step(5);
    EXPECT_EQ(ticks, 0);
    engine::Node* other = addNode({200, 200, 10, 10});
    other->addComponent(loose);
    harness.step(3);
    EXPECT_EQ(ticks, 3);
    engine::RefPtr<engine::Node> keepNode(other);
    other->removeFromParent();
    harness.step(3);
    EXPECT_EQ(ticks, 3);
    scene->addChild(other);
    // One step gives one tick, from 3 to 4: frames missed while the owner was out of the scene are
    // not made up for.
    harness.step(1);
    EXPECT_EQ(ticks, 4);
    loose->unSchedule("tick");
    EXPECT_FALSE(loose->isSchedule("tick"));
    harness.step(2);
    EXPECT_EQ(ticks, 4);
}

TEST_F(ComponentCore, ScheduleOnceRunsOnceAfterItsDelay) {
    int runs = 0;
    component->scheduleOnce(
        "once", [&](float) { ++runs; }, 0.5f);
    // 0.45 s falls just short of the 0.5 s delay and the next 0.1 s passes it. The further 1.0 s
    // would expose a task that repeats.
    harness.advance(0.45f);
    EXPECT_EQ(runs, 0);
    harness.advance(0.1f);
    EXPECT_EQ(runs, 1);
    harness.advance(1.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(component->isSchedule("once"));
}

TEST_F(ComponentCore, SubComponentsShareTheOwnerAndTheEnabledState) {
    auto* sub = make<TouchNodeComponent>("TouchNodeComponent");
    component->addComponent(sub);
    EXPECT_EQ(component->getComponent("TouchNodeComponent"), sub);
    EXPECT_EQ(sub->getOwner(), node);
    // A sub-component is registered with the node as well as with its parent, so it can be found
    // by name from either.
    EXPECT_EQ(node->getComponent("TouchNodeComponent"), sub);

    // Only components are taken, and only one per name.
    engine::Component* plain = engine::Component::create();
    plain->setName("Plain");
    component->addComponent(plain);
    EXPECT_EQ(component->getComponent("Plain"), nullptr);
    // The name is already taken, so the newcomer is refused and the first one stays in place.
    component->addComponent(make<TouchNodeComponent>("TouchNodeComponent"));
    EXPECT_EQ(component->getComponent("TouchNodeComponent"), sub);

    component->setEnabled(false);
    EXPECT_FALSE(sub->isEnabled());
    // The state has to travel two levels, from the parent to the sub-component and on to its input
    // listener; otherwise a disabled component would still receive touches.
    EXPECT_FALSE(sub->getInputListener()->isEnabled());
    component->setEnabled(true);
    EXPECT_TRUE(sub->getInputListener()->isEnabled());

    // Detaching the parent takes its sub-component off the node too. Nothing holds the two
    // afterwards, so only the node is asked.
    node->removeComponent(component);
    EXPECT_EQ(node->getComponent("TouchNodeComponent"), nullptr);
}

TEST_F(ComponentCore, SubComponentAddedBeforeAttachFollowsItsParent) {
    LQComponent* parent = createComponent<LQComponent>();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->getName(), "LQComponent");
    parent->setName("Parent");
    auto* sub = make<TouchNodeComponent>("TouchNodeComponent");
    parent->addComponent(sub);
    // Before the parent is attached there is no owner to pass on; attaching the parent later gives
    // the sub-component its owner and sets it running.
    EXPECT_EQ(sub->getOwner(), nullptr);
    engine::Node* other = addNode({300, 300, 20, 20});
    other->addComponent(parent);
    EXPECT_EQ(sub->getOwner(), other);
    EXPECT_TRUE(sub->isRunning());
}

}  // namespace

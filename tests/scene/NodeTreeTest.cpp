// The node tree: z-order, look-ups, removal, lifecycle order, colour cascading, components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Action.h"
#include "platform/Headless.h"
#include "scene/Component.h"
#include "stage/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// The log that tracers and components write to, set only while a test runs. Hooks sent while the
// harness shuts down find it null and write nothing, as the log itself has been destroyed by then.
std::vector<std::string>* gLog = nullptr;

// A node that logs its lifecycle hooks as name:hook. Because the base class passes each hook on to
// the children, noting before or after the base call decides where the parent stands in the log.
struct Tracer : Node {
    static Tracer* make(const std::string& name) {
        auto* t = createPooled<Tracer>();
        t->setName(name);
        return t;
    }
    void note(const char* what) {
        if (gLog) gLog->push_back(getName() + ":" + what);
    }
    // Noted before the base passes the hook on, so the log shows the node's own order.
    void onEnter() override {
        note("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("enterDone");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Node::onExitTransitionDidStart();
    }
    // Unlike the other hooks this one is noted after the base call, so the children's exits come
    // first in the log: c:exit, then p:exit.
    void onExit() override {
        Node::onExit();
        note("exit");
    }
};

// Logs the hooks a component gets from its owner, in the same form as the tracer, so both can
// share one log.
struct TraceComponent : Component {
    void note(const char* what) {
        if (gLog) gLog->push_back(getName() + ":" + what);
    }
    void onAdd() override { note("add"); }
    void onRemove() override { note("remove"); }
    void onEnter() override { note("enter"); }
    void onExit() override { note("exit"); }
};

// No scene is started in SetUp: many tests work on a loose tree, where no lifecycle hooks are
// sent. Those that need a running one call runScene.
class NodeTree : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    Scene* runScene() {
        Scene* s = Scene::create();
        Director::getInstance()->runWithScene(s);
        return s;
    }
    Headless app;
    std::vector<std::string> log;
};

// Gives the children's names in drawing order. It sorts first so that the list reflects z values
// changed since the last sort.
std::vector<std::string> names(Node* parent) {
    parent->sortAllChildren();
    std::vector<std::string> out;
    for (auto* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

}  // namespace

TEST_F(NodeTree, EqualZOrdersKeepArrivalOrder) {
    Node* p = Node::create();
    const struct {
        const char* name;
        int z;
    } adds[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 2}, {"e", -1}, {"f", 0}};
    for (auto& a : adds) p->addChild(Tracer::make(a.name), a.z);
    // Groups by z are -1 (b, e), 0 (a, c, f) and 2 (d), with the order of adding kept inside each.
    // An unstable sort could mix the equals.
    EXPECT_EQ(names(p), (std::vector<std::string>{"b", "e", "a", "c", "f", "d"}));
    // Reordering to the same z moves it behind its new equals; the same value changes nothing.
    p->getChildByName("a")->setLocalZOrder(0);
    EXPECT_EQ(names(p), (std::vector<std::string>{"b", "e", "a", "c", "f", "d"}));
    p->reorderChild(p->getChildByName("b"), 0);
    EXPECT_EQ(names(p), (std::vector<std::string>{"e", "a", "c", "f", "b", "d"}));
}

TEST_F(NodeTree, LookUpsByNameAndTagFindTheFirstDirectChild) {
    Node* p = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* grandchild = Node::create();
    // The third argument of addChild can be a name or a tag, and the tests use both forms.
    p->addChild(a, 0, "twin");
    p->addChild(b, 0, "twin");
    a->addChild(grandchild, 0, 7);
    // Both children share the name, and the one added first is returned.
    EXPECT_EQ(p->getChildByName("twin"), a);
    EXPECT_EQ(p->getChildByTag(7), nullptr);  // not a direct child
    EXPECT_EQ(a->getChildByTag(7), grandchild);
    EXPECT_EQ(p->getChildByName(""), nullptr);
    // The typed look-up also checks the class: a child with that name exists but is not a scene,
    // so the result is null.
    EXPECT_EQ(p->getChildByName<Scene*>("twin"), nullptr);
}

TEST_F(NodeTree, MisuseNeverCrashes) {
    Node* p = Node::create();
    Node* q = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    c->setName("c");
    q->addChild(c);  // has a parent: ignored
    q->addChild(c, 0, "renamed");
    // All three ways to add must refuse a node that has a parent, and must do so before they set a
    // name or tag on it. The checks below would show a half-done add.
    q->addChild(c, 0, 5);
    EXPECT_EQ(c->getParent(), p);
    EXPECT_EQ(c->getName(), "c");  // a refused add changes nothing
    EXPECT_EQ(c->getTag(), Node::INVALID_TAG);
    // Here p is the parent of c, so accepting it would make each the ancestor of the other and any
    // walk through the tree endless.
    c->addChild(p);  // a cycle: ignored
    EXPECT_EQ(p->getParent(), nullptr);
    p->addChild(nullptr);
    c->removeFromParent();
    // The node has no parent any more. It is still alive because no frame has ended, so the pool
    // still holds it.
    c->removeFromParent();  // twice
    p->removeChild(c);
    p->removeChildByName("nobody");
    p->removeChildByTag(99);
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_EQ(p->runAction(nullptr), nullptr);
    p->stopAction(nullptr);
    // An empty function is not registered, so there is no timer that could later call it.
    p->schedule(SchedulerFunc(), 1.0f, "empty");
    EXPECT_FALSE(p->isScheduled("empty"));
    EXPECT_FALSE(p->addComponent(nullptr));
    p->setUserObject(nullptr);
}

TEST_F(NodeTree, LifecycleOrderThroughAddAndRemove) {
    Scene* s = runScene();
    Tracer* parent = Tracer::make("p");
    // The child is added while the parent is not running, so nothing is logged until the parent
    // joins the scene.
    parent->addChild(Tracer::make("c"));
    s->addChild(parent);
    // Entering takes two passes over the subtree: each node has entered before the first one hears
    // that the entrance is done.
    EXPECT_EQ(log, (std::vector<std::string>{"p:enter", "c:enter", "p:enterDone", "c:enterDone"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"p:exitStart", "c:exitStart", "c:exit", "p:exit"}));
    EXPECT_FALSE(parent->isRunning());
    // Only the link to the scene is cut. The child stays under its parent and stops running with
    // it.
    EXPECT_FALSE(parent->getChildByName("c")->isRunning());
}

TEST_F(NodeTree, ChildAddedDuringEnterGetsEnterDoneOnlyOnce) {
    struct Adder : Tracer {
        void onEnter() override {
            // After the base call this node counts as running, so the child added next is entered
            // at once. The second pass then finds it among the children, and if adding had sent
            // enterDone as well, it would be counted twice.
            Tracer::onEnter();
            addChild(Tracer::make("late"));  // while the parent's entrance is under way
        }
    };
    Scene* s = Scene::create();
    auto* adder = createPooled<Adder>();
    adder->setName("adder");
    s->addChild(adder);
    Director::getInstance()->runWithScene(s);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:enter"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "late:enterDone"), 1);
}

TEST_F(NodeTree, RemovalKeepsOrStopsActionsAndTimers) {
    Scene* s = runScene();
    Node* other = Node::create();
    s->addChild(other);
    for (bool cleanup : {false, true}) {
        Node* n = Node::create();
        s->addChild(n);
        int ticks = 0;
        n->runAction(ActionCustom::create(1.0f, nullptr, [&](Node*, float) { ++ticks; }));
        n->schedule([&](float) { ++ticks; }, "tick");
        // Without a parent the node would be freed at the end of the frame; this reference lets
        // the test look at it after removal.
        n->retain();
        n->removeFromParentAndCleanup(cleanup);
        EXPECT_EQ(n->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        EXPECT_EQ(n->isScheduled("tick"), !cleanup);
        // Re-parenting without cleanup keeps the action running from where it was.
        if (!cleanup) {
            other->addChild(n);
            app.step(2);
            // Two frames with one action step and one timer call each make 4. Calls made while the
            // node had no parent would push the count higher.
            EXPECT_EQ(ticks, 4);
            // Both callbacks write to ticks, which ends with this pass of the loop, so the node
            // must leave the running scene before then.
            n->removeFromParent();
        }
        n->release();
    }
}

TEST_F(NodeTree, RemovedNodeLivesUntilTheEndOfTheFrame) {
    Scene* s = runScene();
    // Lets the pool drop what the setup left in it, so that the count taken next stays comparable.
    app.step();
    std::size_t before = Ref::liveCount();
    Node* n = Node::create();
    s->addChild(n);
    app.step();  // the creation reference is drained; the parent holds it
    n->removeFromParent();
    EXPECT_EQ(n->getParent(), nullptr);  // still a valid object here
    app.step();
    // The removal took away the last lasting owner, yet the memory is given back only with the end
    // of the frame. Code may thus remove a node and still use it in the same frame.
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(NodeTree, OpacityAndColourCascadeOnlyWhenSwitchedOn) {
    Node* p = Node::create();
    Node* c = Node::create();
    Node* g = Node::create();
    p->addChild(c);
    c->addChild(g);
    p->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);
    // Switching it on updates the children at once, without a new call to setOpacity.
    p->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(g->getDisplayedOpacity(), 255);  // c does not pass it on
    c->setCascadeOpacityEnabled(true);
    c->setOpacity(128);
    // The factors multiply down the tree: 128 * 128 / 255 is about 64 for c, and g passes that
    // through with its own 255.
    EXPECT_EQ(g->getDisplayedOpacity(), 64);
    // A node's own value stays apart from the displayed one, so cascading does not overwrite what
    // was set.
    EXPECT_EQ(c->getOpacity(), 128);
    p->setCascadeColorEnabled(true);
    p->setColor(Color3B(255, 128, 0));
    c->setColor(Color3B(128, 255, 255));
    // Each channel is scaled by the parent's: 128 * 255 / 255 = 128, 255 * 128 / 255 = 128 and 255
    // * 0 = 0.
    EXPECT_EQ(c->getDisplayedColor(), Color3B(128, 128, 0));
    c->removeFromParent();
    // Leaving the parent drops its share straight away, and the displayed values fall back to the
    // node's own.
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(c->getDisplayedColor(), Color3B(128, 255, 255));
}

TEST_F(NodeTree, ComponentsFollowTheirOwner) {
    Scene* s = runScene();
    Node* n = Node::create();
    auto* c = createPooled<TraceComponent>();
    c->setName("comp");
    EXPECT_TRUE(n->addComponent(c));
    auto* dup = createPooled<TraceComponent>();
    dup->setName("comp");
    // Names are unique within an owner. The refused component shares the name, so an add hook
    // wrongly sent to it would show up in the log as a second comp:add.
    EXPECT_FALSE(n->addComponent(dup));
    EXPECT_EQ(c->getOwner(), n);
    EXPECT_EQ(n->getComponent("comp"), c);
    s->addChild(n);
    n->removeFromParent();
    EXPECT_TRUE(n->removeComponent("comp"));
    EXPECT_FALSE(n->removeComponent("comp"));
    EXPECT_EQ(c->getOwner(), nullptr);
    // Add and remove follow the owner's component list, enter and exit follow the owner in the
    // scene. The failed second removal sends nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"comp:add", "comp:enter", "comp:exit", "comp:remove"}));
}

TEST_F(NodeTree, GetSceneFindsTheRoot) {
    Scene* s = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    a->addChild(b);
    // The topmost parent here is a plain node, not a scene, so there is nothing to return.
    EXPECT_EQ(b->getScene(), nullptr);
    s->addChild(a);
    EXPECT_EQ(b->getScene(), s);
}

TEST_F(NodeTree, ScenesReleaseTheirWorldAndChildren) {
    std::size_t live = Ref::liveCount();
    {
        RefPtr<Scene> s = Scene::createWithPhysics();
        ASSERT_NE(s->getPhysicsWorld(), nullptr);
        s->addChild(Node::create());
        // Draining inside the block takes away the pool's references, which leaves the scene to
        // the RefPtr alone. The end of the block then frees it together with its world and child.
        PoolManager::instance().drain();
    }
    PoolManager::instance().drain();
    EXPECT_EQ(Ref::liveCount(), live);
}

TEST_F(NodeTree, ComponentsLeaveAndComeBackWithTheScene) {
    Scene* first = runScene();
    Node* n = Node::create();
    auto* c = createPooled<TraceComponent>();
    c->setName("c");
    n->addComponent(c);
    first->addChild(n);
    // The first scene stays on the stack under the new one, so its component exits but is not
    // removed, and the pop sends enter again without a second add. Each change needs a frame to
    // take effect.
    Director::getInstance()->pushScene(Scene::create());
    app.step();
    Director::getInstance()->popScene();
    app.step();
    EXPECT_EQ(log, (std::vector<std::string>{"c:add", "c:enter", "c:exit", "c:enter"}));
}

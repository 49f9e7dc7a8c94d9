// The director: scene stack semantics, transitions and their hook order, frame order, reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Action.h"
#include "events/Events.h"
#include "platform/Headless.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "stage/Transition.h"

using namespace engine;

namespace {

// Points at the running test's log and is null between tests. TearDown clears it before the
// fixture's members are destroyed; the log goes before the harness does, so a scene hook that runs
// during that shutdown must not find the pointer still set.
std::vector<std::string>* gEvents = nullptr;

// A scene that writes each lifecycle hook to the log as name:hook, after the base class has
// handled it. The tests compare these lines to pin both which hooks are sent and their order
// across scenes.
struct TraceScene : Scene {
    // The scene comes from the pool with no other owner, so a test has to hand it to the director
    // before the frame ends. The name is the prefix of its log lines.
    static TraceScene* make(const std::string& name) {
        auto* s = createPooled<TraceScene>();
        s->setName(name);
        return s;
    }
    // Static because it is read after the scenes themselves are gone. SetUp puts it back to zero,
    // as tests in one process share it.
    static int destroyed;
    ~TraceScene() override { ++destroyed; }
    void note(const char* what) {
        if (gEvents) gEvents->push_back(getName() + ":" + what);
    }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("enterDone");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("exitStart");
    }
    void onExit() override {
        Scene::onExit();
        note("exit");
    }
    void cleanup() override {
        Scene::cleanup();
        note("cleanup");
    }
};
int TraceScene::destroyed = 0;

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents = &events;
        TraceScene::destroyed = 0;
    }
    void TearDown() override { gEvents = nullptr; }
    Director* director() { return Director::getInstance(); }
    // Returns the lines since the last call and empties the log, so each check covers just the
    // hooks sent in between. Calling it without using the result discards the lines of the setup.
    std::vector<std::string> take() {
        auto out = events;
        events.clear();
        return out;
    }
    Headless app;
    std::vector<std::string> events;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(DirectorTest, RunWithSceneStartsAtOnce) {
    TraceScene* a = TraceScene::make("a");
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    // No frame has been stepped: the first scene enters inside the call, unlike a replacement,
    // which waits.
    EXPECT_EQ(take(), (Lines{"a:enter", "a:enterDone"}));
    // The test sets no size itself; the scene takes on the 640 by 960 of the default harness.
    EXPECT_EQ(a->getContentSize(), Size(640, 960));
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheNextFrameAndCleansTheOldScene) {
    TraceScene* a = TraceScene::make("a");
    director()->runWithScene(a);
    take();
    TraceScene* b = TraceScene::make("b");
    director()->replaceScene(b);
    // The call only records the wish. Code that runs later in the same frame still sees the old
    // scene and no hooks have gone out.
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(take().empty());
    app.step();
    EXPECT_EQ(director()->getRunningScene(), b);
    // The old scene leaves completely, cleanup included, before the new one enters.
    EXPECT_EQ(take(), (Lines{"a:exitStart", "a:exit", "a:cleanup", "b:enter", "b:enterDone"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
    // The same step also frees the old scene, so the pointer a must not be used from here on.
    EXPECT_EQ(TraceScene::destroyed, 1);  // a is gone
}

TEST_F(DirectorTest, OnlyTheLastPendingReplacementRuns) {
    director()->runWithScene(TraceScene::make("a"));
    take();
    director()->replaceScene(TraceScene::make("b"));
    // The second request displaces the first. Since b was not entered, it gets cleanup at once but
    // no exit hooks.
    director()->replaceScene(TraceScene::make("c"));
    EXPECT_EQ(take(), (Lines{"b:cleanup"}));  // dropped without ever running
    app.step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "c");
    EXPECT_EQ(take(), (Lines{"a:exitStart", "a:exit", "a:cleanup", "c:enter", "c:enterDone"}));
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, PushPopKeepsTheSceneBelowAliveAndPaused) {
    TraceScene* a = TraceScene::make("a");
    director()->runWithScene(a);
    int ticks = 0;
    // Ten seconds is far longer than the test runs, so ticks can stop rising only because the
    // scene is paused, not because the action ended.
    a->runAction(ActionCustom::create(10, nullptr, [&](Node*, float) { ++ticks; }));
    app.step();
    director()->pushScene(TraceScene::make("b"));
    take();
    app.step();
    EXPECT_EQ(take(), (Lines{"a:exitStart", "a:exit", "b:enter", "b:enterDone"}));  // no cleanup
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // Read after b has entered, so the frame of the switch itself does not count.
    int before = ticks;
    app.step(5);
    EXPECT_EQ(ticks, before);  // a is paused under b
    director()->popScene();
    app.step();
    EXPECT_EQ(take(), (Lines{"b:exitStart", "b:exit", "b:cleanup", "a:enter", "a:enterDone"}));
    // The scene re-enters early enough in the frame of the pop for its action to step in that same
    // frame.
    EXPECT_EQ(ticks, before + 1);  // and runs again
}

TEST_F(DirectorTest, PopToRootThenReplaceGoesHomeInOneStep) {
    director()->runWithScene(TraceScene::make("root"));
    director()->pushScene(TraceScene::make("top"));
    app.step();
    take();
    // Both requests are made before a frame runs. The root becomes the pending scene and is then
    // displaced by home, so the stack goes from two scenes to one without the root entering again.
    director()->popToRootScene();
    director()->replaceScene(TraceScene::make("home"));
    app.step();
    EXPECT_EQ(director()->getSceneCount(), 1u);
    EXPECT_EQ(director()->getRunningScene()->getName(), "home");
    Lines got = take();
    // The root had already exited when top was pushed over it, so cleanup is all it has left. It
    // comes before the exit of top.
    EXPECT_EQ(got, (Lines{"root:cleanup", "top:exitStart", "top:exit", "top:cleanup", "home:enter",
                          "home:enterDone"}));
    app.step();
    // The two destroyed are root and top; home is still running.
    EXPECT_EQ(TraceScene::destroyed, 2);
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheApplication) {
    director()->runWithScene(TraceScene::make("only"));
    director()->popScene();
    app.step();
    // The pop, too, waits for the frame. With no scene left the director marks itself ended
    // instead of running with an empty stack.
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    app.step();  // later frames do nothing
}

TEST_F(DirectorTest, PageTurnHookOrderAndInputOff) {
    director()->runWithScene(TraceScene::make("old"));
    take();
    TraceScene* next = TraceScene::make("new");
    auto* turn = TransitionPageTurn::create(1.2f, next, false);
    ASSERT_NE(turn, nullptr);
    director()->replaceScene(turn);
    app.step();
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    // During the turn both scenes are live: the old one has been told that its exit started but
    // has not exited, and the new one has entered without its final hook.
    EXPECT_EQ(take(), (Lines{"old:exitStart", "new:enter"}));
    // 1 + 70 = 71 of the 72 frames that 1.2 s takes, so an end that came a frame early would show
    // up as hooks in the log.
    app.step(70);  // 71 frames so far: still turning
    EXPECT_TRUE(take().empty());
    app.step(1);  // 72 frames = 1.2 s: the transition ends and hands over
    // The checks come one frame after the last frame of the turn, which leaves room for the
    // transition scene to be swapped for the real one.
    app.step(1);
    EXPECT_EQ(take(), (Lines{"old:exit", "old:cleanup", "new:enterDone"}));
    EXPECT_EQ(director()->getRunningScene(), next);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    // Whatever the transition did to show the new scene, it must hand it over at its normal place.
    EXPECT_EQ(next->getPosition(), Vec2::ZERO);
    // The transition stood in for a scene on the stack and leaves no entry of its own behind.
    EXPECT_EQ(director()->getSceneCount(), 1u);
}

TEST_F(DirectorTest, PushWithFadeKeepsTheSceneBelow) {
    TraceScene* below = TraceScene::make("below");
    director()->runWithScene(below);
    take();
    TraceScene* eat = TraceScene::make("eat");
    director()->pushScene(TransitionFade::create(0.8f, eat, Color3B(47, 150, 180)));
    // The fade takes 48 frames, so 60 cover it and the hand-over.
    app.step(60);
    // The scene below exits without cleanup because it stays on the stack. A replacement with the
    // same transition would clean it up.
    EXPECT_EQ(take(), (Lines{"below:exitStart", "eat:enter", "below:exit", "eat:enterDone"}));
    EXPECT_EQ(director()->getSceneCount(), 2u);
    // The fade must leave both scenes as it found them. If the lower one stayed hidden, the later
    // pop would bring back an invisible scene.
    EXPECT_EQ(eat->getOpacity(), 255);
    EXPECT_TRUE(below->isVisible());
    director()->popScene();
    app.step();
    EXPECT_EQ(take(), (Lines{"eat:exitStart", "eat:exit", "eat:cleanup", "below:enter", "below:enterDone"}));
}

TEST_F(DirectorTest, FadeCoversWithTheColourAtHalfTime) {
    director()->runWithScene(TraceScene::make("a"));
    TraceScene* b = TraceScene::make("b");
    // The pointer is used only while the fade is running; after the last step the transition scene
    // may be gone.
    auto* fade = TransitionFade::create(0.8f, b, Color3B(47, 150, 180));
    director()->replaceScene(fade);
    app.step(12);  // a quarter of the way
    ASSERT_NE(fade->getOverlay(), nullptr);
    EXPECT_EQ(fade->getOverlay()->getColor(), Color3B(47, 150, 180));
    // The colour builds up over the first 24 of 48 frames, so after 12 it is at 255 * 12 / 24 =
    // 127.5, hence the tolerance of one.
    EXPECT_NEAR(fade->getOverlay()->getOpacity(), 128, 1);
    EXPECT_FALSE(b->isVisible());
    app.step(12);  // half-way: fully covered, the new scene behind the colour
    // The scenes are swapped at the one moment when the overlay is opaque, so the change cannot be
    // seen.
    EXPECT_EQ(fade->getOverlay()->getOpacity(), 255);
    EXPECT_TRUE(b->isVisible());
    app.step(12);
    EXPECT_NEAR(fade->getOverlay()->getOpacity(), 128, 1);
    // Twelve frames finish the second half and one more completes the hand-over.
    app.step(13);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(DirectorTest, ZeroLengthTransitionStillSendsEveryHook) {
    director()->runWithScene(TraceScene::make("a"));
    take();
    director()->replaceScene(TransitionPageTurn::create(0, TraceScene::make("b"), false));
    app.step(2);
    // The same order as in a timed turn: with no time between start and end the hooks are still
    // sent in full, so scenes may rely on them whatever the duration.
    EXPECT_EQ(take(), (Lines{"a:exitStart", "b:enter", "a:exit", "a:cleanup", "b:enterDone"}));
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, InputIsOffDuringATransitionAndBackAfter) {
    TraceScene* a = TraceScene::make("a");
    director()->runWithScene(a);
    int presses = 0;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](KeyCode, Event*) { ++presses; };
    // A fixed priority ties the listener to no scene, so it outlives the replacement of a and can
    // hear the key afterwards.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
    // The end of the transition turns input on even though it was off at the start; the earlier
    // state is not brought back.
    director()->getEventDispatcher()->setEnabled(false);  // the game may switch input off first
    director()->replaceScene(TransitionPageTurn::create(0.5f, TraceScene::make("b"), false));
    app.step(5);
    app.backKey();
    EXPECT_EQ(presses, 0);
    // 5 + 30 = 35 frames, past the 30 that half a second takes.
    app.step(30);
    app.backKey();
    EXPECT_EQ(presses, 1);
}

TEST_F(DirectorTest, TransitionInterruptedByAnotherReplacement) {
    director()->runWithScene(TraceScene::make("a"));
    director()->replaceScene(TransitionPageTurn::create(1.0f, TraceScene::make("b"), true));
    app.step(10);
    take();
    // The turn is 10 frames into its 60, so a has not exited yet and b has already entered. Both
    // need their exit hook although the transition does not reach its end.
    director()->replaceScene(TraceScene::make("c"));
    app.step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "c");
    Lines got = take();
    // These look for the hooks without fixing their order, since only their presence matters here.
    EXPECT_NE(std::find(got.begin(), got.end(), "a:exit"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "b:exit"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "c:enterDone"), got.end());
    // The interrupted transition had switched input off and must give it back on this path as
    // well.
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    // Longer than the turn had left, so a hand-over to b that was still waiting would have
    // replaced c by now.
    app.step(100);
    EXPECT_EQ(director()->getRunningScene()->getName(), "c");
}

TEST_F(DirectorTest, PauseFreezesTimeButStopAnimationFreezesEverything) {
    Scene* s = Scene::create();
    director()->runWithScene(s);
    int ticks = 0;
    s->schedule([&](float) { ++ticks; }, "t");
    director()->pause();
    app.step(3);
    EXPECT_EQ(ticks, 0);
    // Paused frames are still counted although the timer did not fire. With the animation stopped
    // the count stands still too.
    EXPECT_EQ(director()->getTotalFrames(), 3u);
    director()->resume();
    director()->stopAnimation();
    app.step(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director()->getTotalFrames(), 3u);
    director()->startAnimation();
    app.step(3);
    EXPECT_EQ(ticks, 3);
    // Three paused frames and three after the restart make six. Total time therefore includes the
    // pause; what pausing holds back is the time given to timers.
    EXPECT_NEAR(director()->getTotalTime(), 6.0 / 60.0, 1e-6);
}

TEST_F(DirectorTest, ResetLeavesACleanProcess) {
    // Taken once the harness exists, so the view is part of the count. That is why one object
    // fewer is expected after the reset.
    std::size_t live = Ref::liveCount();
    {
        Scene* s = TraceScene::make("s");
        director()->runWithScene(s);
        Node* n = Node::create();
        s->addChild(n);
        n->runAction(ActionCustom::create(5, nullptr, nullptr));
        n->schedule([](float) {}, "t");
        // No frame follows, so this scene is still waiting to run when the reset comes.
        director()->pushScene(Scene::create());
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        // The finger is not lifted, so the reset also happens in the middle of a touch.
        app.touchDown(Vec2(10, 10));
    }
    Director::reset();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 0u);
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), 0u);
    EXPECT_EQ(PoolManager::instance().size(), 0u);
    // Only the fresh services remain (scheduler, action manager, dispatcher); the view is gone.
    EXPECT_EQ(Ref::liveCount(), live - 1);
    EXPECT_EQ(director()->getView(), nullptr);
}

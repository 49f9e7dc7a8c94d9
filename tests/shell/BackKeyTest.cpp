// The back key: handlers ranked by drawing order, the first true consumes the press, nodes out of
// the running scene are skipped, removal, and the screens' default hook.
#include "ProbeStep.h"
#include "ShellStage.h"
#include "common/BaseStepLayer.h"
#include "common/KeyBackEvent.h"

using namespace engine;
using namespace testkit;

namespace {

// The hook is static and a test may install a lambda that captures its local variables. Clearing
// it here keeps a later press from calling into a test that has already returned.
class Back : public ShellStage {
protected:
    void TearDown() override {
        BaseStepLayer::keyBack = nullptr;
        ShellStage::TearDown();
    }
    // One press is the key followed by one frame, so the expectations after it read what the
    // handlers have done.
    void press() {
        app->backKey();
        app->step();
    }
};

}  // namespace

TEST_F(Back, TheTopmostHandlerThatReturnsTrueConsumesThePress) {
    Scene* scene = show(nullptr);
    Node* below = Node::create();
    Node* above = Node::create();
    scene->addChild(below, 1);
    scene->addChild(above, 2);
    std::vector<std::string> order;
    bool aboveConsumes = false;
    // Both handlers capture by reference, so changing aboveConsumes later changes the answer
    // without registering again. In the first press "above" returns false and the key goes on to
    // "below", whose true sets the flag.
    KeyBackEvent::addBackEvent(
        [&] {
            order.push_back("below");
            return true;
        },
        below);
    KeyBackEvent::addBackEvent(
        [&] {
            order.push_back("above");
            return aboveConsumes;
        },
        above);
    press();
    EXPECT_EQ(order, (std::vector<std::string>{"above", "below"}));
    EXPECT_TRUE(KeyBackEvent::onBackFalag);
    order.clear();
    aboveConsumes = true;
    press();
    EXPECT_EQ(order, std::vector<std::string>{"above"});

    // A node taken out of the running scene hears nothing; removal takes only its back handlers.
    above->retain();
    // The extra reference taken above keeps the node alive when its parent lets go, so the press
    // meets a living node that is merely outside the scene.
    above->removeFromParent();
    order.clear();
    press();
    EXPECT_EQ(order, std::vector<std::string>{"below"});
    above->release();

    int touches = 0;
    auto* touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch*, Event*) {
        ++touches;
        return true;
    };
    // A touch listener on the same node as the back handler: the tap at the end must still reach
    // it, which shows that removeEvent leaves other kinds of listener alone.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, below);
    KeyBackEvent::removeEvent(below);
    KeyBackEvent::removeEvent(below);  // twice is harmless
    KeyBackEvent::removeEvent(nullptr);
    order.clear();
    press();
    EXPECT_TRUE(order.empty());
    // With no handler left the flag goes back to false; it tells about the latest press, not about
    // any earlier one.
    EXPECT_FALSE(KeyBackEvent::onBackFalag);
    app->tap(Vec2(10, 10));
    EXPECT_EQ(touches, 1);
}

TEST_F(Back, AScreensDefaultHookIsTheProcessWideOne) {
    ProbeStep* screen = ProbeStep::make("ShellStep.csb");
    show(screen);
    press();
    EXPECT_EQ(screen->backs, 1);
    EXPECT_FALSE(KeyBackEvent::onBackFalag);  // no hook installed: not consumed
    int hooked = 0;
    BaseStepLayer::keyBack = [&] {
        ++hooked;
        return true;
    };
    press();
    EXPECT_EQ(hooked, 1);
    EXPECT_TRUE(KeyBackEvent::onBackFalag);
}

TEST_F(Back, AScreenOnTopTakesTheKeyBeforeTheScreenBelow) {
    Scene* scene = show(nullptr);
    ProbeStep* bottom = ProbeStep::make("ShellStep.csb");
    ProbeStep* top = ProbeStep::make("ShellStepNoHome.csb");
    // Both screens are added with the default z order, so the one added later is drawn on top and
    // is asked first.
    scene->addChild(bottom);
    scene->addChild(top);
    top->backAnswer = 0;  // lets the key through
    bottom->backAnswer = 1;
    press();
    EXPECT_EQ(top->backs, 1);
    EXPECT_EQ(bottom->backs, 1);
    top->backAnswer = 1;
    press();
    EXPECT_EQ(top->backs, 2);
    EXPECT_EQ(bottom->backs, 1);
}

TEST_F(Back, EnteringAgainDoesNotBindTheScreenTwice) {
    ProbeStep* screen = ProbeStep::make("ShellStep.csb");
    Scene* first = show(screen);
    Scene* over = Scene::create();
    // Pushing keeps the first scene on the stack but takes it out of the running state. Popping
    // makes its screen enter a second time, which is where a second binding could happen.
    Director::getInstance()->pushScene(over);
    app->step(2);
    press();
    EXPECT_EQ(screen->backs, 0);  // not in the running scene
    Director::getInstance()->popScene();
    app->step(2);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), first);
    // The screen must let the key through here: if its first handler consumed the press, a
    // duplicate would never be reached and the count of 1 would prove nothing.
    screen->backAnswer = 0;
    press();
    EXPECT_EQ(screen->backs, 1);
}

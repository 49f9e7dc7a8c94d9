// Keyboard play on the home screen: Tab's ring visits the buttons in reading order, Enter is a
// touch at the ring's button (held as long as the key), and Y / N answer the question box. The
// window turns keys into these calls and sends the touches; here the touches go the same way
// through the headless harness.
#include "BaseHomeLayer.h"
#include "HomeLayer.h"
#include "common/FocusRing.h"
#include "common/ParentalGate.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

// The tests move the focus with FocusRing::next, as Tab does, and turn the focused button into a
// point that is touched through the harness. tabTo and enter wrap these two steps; order lists the
// buttons without moving the focus. FocusRing is reached through static calls, so its focus is
// shared state that must let go when a button, a gate or a screen goes. Changes to the ring are
// checked after at least one frame has run.
class HomeKeyboardTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        home = open<HomeLayer>();
        step(5.0);
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (Node* n : FocusRing::focusable()) names.push_back(n->getName());
        return names;
    }
    // Enter: the ring's button pressed for `seconds`.
    void enter(double seconds = kFrame) {
        Vec2 point;
        // A failed ASSERT in a helper ends only the helper, so the test that called it goes on
        // from there.
        ASSERT_TRUE(FocusRing::focusedPoint(point));
        game().touchDown(point);
        // At least one frame passes between down and up, and a longer time makes it a held key.
        step(seconds);
        game().touchUp(point);
        stepFrames(1);
    }
    void tabTo(const std::string& name) {
        // Each try moves on before it compares, so a button that already has the focus is reached
        // again only after a full round. Ten tries cover the four home buttons and stop the loop
        // if the name is not in the ring.
        for (int i = 0; i < 10; ++i) {
            ASSERT_TRUE(FocusRing::next());
            if (FocusRing::focused()->getName() == name) return;
        }
        FAIL() << "the ring never reached " << name;
    }
    HomeLayer* home = nullptr;
};

TEST_F(HomeKeyboardTest, TabVisitsTheButtonsInReadingOrderAndWrapsAround) {
    EXPECT_EQ(order(),
              (std::vector<std::string>{BaseHomeLayer::kSoundButton, "btn_play", "btn_privacy", "btn_more"}));
    std::vector<std::string> visited;
    // Five presses over four buttons, so the fifth has to land on the first again. One step back
    // from there gives the last, btn_more.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(FocusRing::next());
        visited.push_back(FocusRing::focused()->getName());
    }
    EXPECT_EQ(visited.front(), visited.back()) << "after the last button the first again";
    ASSERT_TRUE(FocusRing::next(true));
    EXPECT_EQ(FocusRing::focused()->getName(), "btn_more") << "Shift+Tab goes back";

    Node* ring = node(FocusRing::kRingName);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    const Rect ringBox = ring->getBoundingBox();
    EXPECT_TRUE(ringBox.containsPoint(pointOf("btn_more")));
    EXPECT_GT(ringBox.size.width, node("btn_more")->getContentSize().width) << "drawn around the button";
}

TEST_F(HomeKeyboardTest, EnterOnPlayOpensTheFoodChoice) {
    tabTo("btn_play");
    enter();
    expectScreenChange("ChooseLayer");
}

TEST_F(HomeKeyboardTest, EnterHeldOnTheGateStarPassesItAndTheRingStaysInsideTheGate) {
    tabTo("btn_more");
    enter();
    ASSERT_NE(ParentalGate::current(), nullptr);
    // With the gate open, the home buttons must drop out of the ring, or Enter could press one
    // behind it.
    EXPECT_EQ(order(), (std::vector<std::string>{ParentalGate::kClose, ParentalGate::kHold}))
        << "only the gate's buttons while it is open";
    tabTo(ParentalGate::kHold);
    // Held a little longer than the gate asks, so that whole frames cannot leave the hold short.
    enter(ParentalGate::kHoldSeconds + 0.1);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_EQ(host->count("showMoreGame"), 1);
}

TEST_F(HomeKeyboardTest, YAndNAnswerTheQuestionBox) {
    Vec2 point;
    EXPECT_FALSE(FocusRing::answerPoint(false, point)) << "no question: Y and N do nothing";
    backKey();
    step(0.6);  // the exit question has shown itself
    ASSERT_NE(dialog(), nullptr);
    // answerPoint only tells where to touch. Asking for No, Yes and No again leaves the box open;
    // it is the tap that answers.
    ASSERT_TRUE(FocusRing::answerPoint(false, point));
    EXPECT_EQ(point, pointOf(MyDialog::kNo));
    ASSERT_TRUE(FocusRing::answerPoint(true, point));
    EXPECT_EQ(point, pointOf(MyDialog::kYes));
    ASSERT_TRUE(FocusRing::answerPoint(false, point));
    tap(point);
    step(1.0);
    EXPECT_EQ(dialog(), nullptr);
    // The question was about leaving the game, so No must leave the director running.
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(HomeKeyboardTest, TheRingGoesAwayWithItsButtonAndFollowsAButtonThatMoves) {
    tabTo("btn_privacy");
    enter();
    tabTo(ParentalGate::kHold);
    // The same ring node is used to the end of the test, so it has to be hidden and shown again
    // rather than removed.
    Node* ring = node(FocusRing::kRingName);
    ASSERT_NE(ring, nullptr);
    backKey();  // the gate closes, its star with it
    step(0.5);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    EXPECT_FALSE(ring->isVisible()) << "no ring around the star that went";

    tabTo("btn_play");
    EXPECT_TRUE(ring->isVisible());
    Node* play = node("btn_play");
    play->setPosition(play->getPosition() + Vec2(0, 100));
    // The ring catches up with its button when a frame runs, not at the moment the button moves.
    stepFrames(1);
    EXPECT_TRUE(ring->getBoundingBox().containsPoint(pointOf("btn_play"))) << "the ring went with it";
    // A hidden button counts as gone although it is still in the scene.
    play->setVisible(false);
    stepFrames(1);
    EXPECT_FALSE(ring->isVisible());
}

TEST_F(HomeKeyboardTest, ANewScreenStartsWithoutFocus) {
    tabTo("btn_play");
    // Opened while play has the focus, so the old button must not stay focused, nor the new one of
    // the same name take over.
    open<HomeLayer>();
    step(5.0);
    EXPECT_EQ(FocusRing::focused(), nullptr);
    Vec2 point;
    EXPECT_FALSE(FocusRing::focusedPoint(point)) << "Enter does nothing until Tab";
}

}  // namespace

// Pouring into the cup: the pour lasts 6 s once begun (the drink sinks in the glass and rises
// in the cup), the stream narrows away afterwards, a lid dropped outside the cup comes back
// and one dropped on it closes the cup for the lift and the burst.
#include <gtest/gtest.h>

#include <vector>

#include "common/DragFall.h"
#include "engine.h"
#include "particleLayer.h"
#include "slushy/SlushyFallLayer.h"
#include "slushy/SlushyFoodData.h"
#include "support/ScreenTest.h"

using namespace engine;
using testkit::findOfType;
using testkit::worldCentre;

namespace {

class SlushyFallTest : public testkit::ScreenTest {
protected:
    explicit SlushyFallTest(bool render = false) : testkit::ScreenTest(render) {}
    void TearDown() override {
        InputQueue::instance().setAccelerometerEnabled(false);
        testkit::ScreenTest::TearDown();
    }
    // The glass dragged over the cup and tipped by a tap; returns when the pour has begun.
    void startPour() {
        restoreAfter([] { SlushyFoodData::resetAll(); });
        screen = open<SlushyFallLayer>([] { SlushyFoodData::setFlavor("strawberry"); });
        step(1.3);
        drag(worldCentre(node("bigcup")), worldCentre(node("limit")), 10);
        step(0.5);
        tap(worldCentre(node("bigcup")));
        step(0.6);  // it turns to the pouring angle, then pours
    }
    SlushyFallLayer* screen = nullptr;
};

class SlushyFallDrawnTest : public SlushyFallTest {
protected:
    SlushyFallDrawnTest() : SlushyFallTest(true) {}
    std::vector<uint8_t> shot() {
        RefPtr<Image> image = game().screenshot();
        return image ? std::vector<uint8_t>(image->getData(), image->getData() + image->getDataLen())
                     : std::vector<uint8_t>();
    }
};

TEST_F(SlushyFallTest, ThePourLastsSixSecondsAndTheStreamNarrowsAway) {
    startPour();
    Node* drink = node("flavorInBigCup");
    ASSERT_NE(drink, nullptr);
    const float top = drink->getPositionY();
    EXPECT_TRUE(node("fallSprite")->isVisible());
    step(3.0);
    EXPECT_NEAR(drink->getPositionY(), top - 130, 5);
    step(3.0);
    EXPECT_NEAR(drink->getPositionY(), top - 260, 1);
    step(0.45);
    EXPECT_FLOAT_EQ(node("fallSprite")->getScaleX(), 0.0f);
    step(0.4 + 1.0 + 0.1);
    EXPECT_TRUE(node("lid")->isVisible());
}

TEST_F(SlushyFallTest, TiltingTheDeviceWithTheGlassOverTheCupPours) {
    restoreAfter([] { SlushyFoodData::resetAll(); });
    screen = open<SlushyFallLayer>([] { SlushyFoodData::setFlavor("kiwi"); });
    step(1.3);
    Node* glass = node("bigcup");
    tilt(-0.7, 0, -0.7);  // beside the cup a tilt pours nothing
    step(1.0);
    EXPECT_FALSE(node("fallSprite")->isVisible());
    tilt(0, 0, -1);
    drag(worldCentre(glass), worldCentre(node("limit")), 10);
    step(1.0);
    EXPECT_FALSE(node("fallSprite")->isVisible()) << "held level over the cup it waits";
    Node* drink = node("flavorInBigCup");
    ASSERT_NE(drink, nullptr);
    const float top = drink->getPositionY();

    tilt(-0.7, 0, -0.7);
    for (int frames = 0; frames < 120 && !node("fallSprite")->isVisible(); ++frames) stepFrames();
    ASSERT_TRUE(node("fallSprite")->isVisible()) << "the tilt pours";
    const double poured = now();
    tilt(0, 0, -1);  // tilted back, the pour goes on to its end
    runUntil(poured + 3.0);
    EXPECT_NEAR(drink->getPositionY(), top - 130, 5);
    runUntil(poured + 6.0 + 0.45);
    EXPECT_NEAR(drink->getPositionY(), top - 260, 1);
    EXPECT_FLOAT_EQ(node("fallSprite")->getScaleX(), 0.0f);
}

TEST_F(SlushyFallTest, ALidDroppedBesideTheCupComesBackAndOnTheCupClosesIt) {
    startPour();
    step(6.0 + 0.7 + 1.0 + 0.2);
    Node* lid = node("lid");
    const Vec2 waiting = lid->getPosition();
    drag(worldCentre(lid), Vec2(560, 880), 10);
    step(0.5);
    EXPECT_EQ(lid->getPosition(), waiting);
    drag(worldCentre(lid), worldCentre(node("limit")), 10);
    step(0.8 + 0.5 + 0.1);
    EXPECT_EQ(lid->getParent(), node("bowlUp")) << "the lid is part of the cup";
    step(0.9);
    EXPECT_FLOAT_EQ(node("bowl")->getScale(), 1.25f);
    EXPECT_NE(findOfType<particleLayer>(screen), nullptr);
}

TEST_F(SlushyFallTest, TheClosedCupFadesThroughWhiteToDecoration) {
    startPour();
    step(6.0 + 0.7 + 1.0 + 0.2);
    drag(worldCentre(node("lid")), worldCentre(node("limit")), 10);
    // The lid's jump, a pause, the lift to the middle, then the burst for 1.5 s.
    const double dropped = now();
    Scene* pouring = running();
    runUntil(dropped + 0.8 + 0.5 + 0.9 + 1.5 - 0.05);
    EXPECT_EQ(running(), pouring);
    runUntil(dropped + 0.8 + 0.5 + 0.9 + 1.5 + 0.05);
    auto* fade = dynamic_cast<TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->getFadeColor(), Color3B::WHITE);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.2f);
    step(1.2 + 0.1);
    EXPECT_EQ(classNameOf(screenOf(running())), "SlushyDecorationLayer");
}

TEST_F(SlushyFallTest, AScreenClosedHalfWayLeavesNoObjectsBehind) {
    auto cycle = [&] {
        startPour();
        step(2.0);  // mid-pour: the stream running, the drinks moving in their clips
        show(Layer::create());
        step(0.1);
        TextureCache::getInstance()->removeUnusedTextures();
    };
    cycle();
    const std::size_t live = Ref::liveCount();
    cycle();
    EXPECT_EQ(Ref::liveCount(), live);
}

TEST_F(SlushyFallDrawnTest, DrawingOnlyWhereTheDrinksMeetTheirMasksShowsTheSameAsTheWholePictures) {
    startPour();
    // The drink in the cup starts below its mask, the one in the glass leaves its mask at the end.
    for (double wait : {0.0, 1.5, 2.5, 3.4}) {
        step(wait);
        SCOPED_TRACE(now());
        const std::vector<uint8_t> trimmed = shot();
        screen->setDrawOverlapOnly(false);
        const std::vector<uint8_t> whole = shot();
        screen->setDrawOverlapOnly(true);
        ASSERT_FALSE(whole.empty());
        EXPECT_TRUE(trimmed == whole);
    }
}

}  // namespace

// Ice making: the jug snapping over the tray, pouring only while tilted (paused when tilted back,
// resumed where it stopped, the hint coming back after 2 s), a tap pouring all four cups, the
// 12.4 s of pouring, the freezer, 13.5 s of freezing and the hand-over to the blender in a
// physics scene; a screen closed half-way leaves nothing behind.
#include <gtest/gtest.h>

#include "common/AccleComponent.h"
#include "engine.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyMakeIce.h"
#include "support/ScreenTest.h"
#include "ui/LoadingBar.h"
#include "ui/Widget.h"

using namespace engine;
using testkit::worldCentre;

namespace {

class SlushyMakeIceTest : public testkit::ScreenTest {
protected:
    void TearDown() override {
        InputQueue::instance().setAccelerometerEnabled(false);
        testkit::ScreenTest::TearDown();
    }
    // Opens the screen, lets the tray and jug come in and drags the jug over the tray.
    void openAndPlaceJug() {
        restoreAfter([] { SlushyFoodData::resetAll(); });
        screen = open<SlushyMakeIce>([] { SlushyFoodData::setFlavor("rainbow"); });
        step(1.4);
        ASSERT_NE(screen->getJug(), nullptr);
        drag(worldCentre(screen->getJug()), worldCentre(node("mould")), 12);
        step(0.4);  // to the first pouring place
        ASSERT_NE(screen->getTilt(), nullptr);
    }
    // The water sprite clipped inside cup k.
    Node* water(int k) { return node("water" + std::to_string(k)); }
    void tiltToPour() { tilt(-0.6, 0, -0.8); }
    void tiltBack() { tilt(0, 0, -1); }

    SlushyMakeIce* screen = nullptr;
};

TEST_F(SlushyMakeIceTest, PoursOnlyWhileTiltedAndResumesWhereItStopped) {
    openAndPlaceJug();
    const float angle = screen->getPouringAngle();
    EXPECT_FLOAT_EQ(angle, -50);
    const float start = water(0)->getPositionY();
    step(2.0);
    EXPECT_FLOAT_EQ(water(0)->getPositionY(), start) << "nothing pours before the first tilt";
    EXPECT_TRUE(node("incline")->isVisible());

    tiltToPour();  // past the pouring angle: held there
    EXPECT_FLOAT_EQ(screen->getJug()->getRotation(), angle);
    EXPECT_TRUE(node("pouring")->isVisible());
    EXPECT_FALSE(node("incline")->isVisible());
    step(1.75);  // 0.75 s of waiting, then one second of filling
    const float halfway = water(0)->getPositionY();
    EXPECT_GT(halfway, start);
    EXPECT_LT(halfway, water(0)->getContentSize().height / 2);

    tiltBack();
    EXPECT_FALSE(node("pouring")->isVisible());
    const float paused = water(0)->getPositionY();
    step(1.5);
    EXPECT_FLOAT_EQ(water(0)->getPositionY(), paused) << "the water stops rising";
    EXPECT_FALSE(node("incline")->isVisible()) << "the hint waits 2 s";
    step(0.7);
    EXPECT_TRUE(node("incline")->isVisible());

    tiltToPour();
    step(0.5);
    EXPECT_GT(water(0)->getPositionY(), paused);
    // 12.4 s of pouring in all, 1.75 s of it done before the pause (and a frame of the resume).
    step(12.4 - 1.75 - 0.5 - 0.1);
    EXPECT_NE(screen->getJug(), nullptr);
    EXPECT_FALSE(node("oven")->isVisible());
    step(0.2 + 0.85);
    EXPECT_EQ(screen->getJug(), nullptr) << "the jug leaves 0.85 s after the last cup";
    EXPECT_TRUE(node("oven")->isVisible());
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(water(k)->getOpacity(), 255) << k;
        EXPECT_FLOAT_EQ(water(k)->getPositionY(), water(k)->getContentSize().height / 2) << k;
    }
}

TEST_F(SlushyMakeIceTest, ATapPoursEveryCupAndTiltingNoLongerMatters) {
    openAndPlaceJug();
    tap(worldCentre(screen->getJug()));
    EXPECT_FLOAT_EQ(screen->getJug()->getRotation(), screen->getPouringAngle());
    step(4.0);
    tiltBack();  // no effect after a tap
    EXPECT_TRUE(node("pouring")->isVisible());
    step(0.75 + 2.2 + 0.3 + 0.65);  // well into the second cup
    EXPECT_GT(water(1)->getOpacity(), 0);
    step(12.4 + 0.85 - 4.0 - 3.9 + 0.1);
    EXPECT_EQ(screen->getJug(), nullptr);
    EXPECT_TRUE(node("oven")->isVisible());
}

TEST_F(SlushyMakeIceTest, FreezingFillsTheBarAndTurnsThePageToTheBlender) {
    openAndPlaceJug();
    tap(worldCentre(screen->getJug()));
    step(12.4 + 0.85 + 1.0 + 0.6);                         // pouring, the freezer coming in, the drag set up
    drag(worldCentre(node("mould")), Vec2(320, 300), 10);  // outside "limit": springs back
    step(0.5);
    EXPECT_NE(node("mould"), nullptr);
    EXPECT_FALSE(node("mouldInOven")->isVisible());
    drag(worldCentre(node("mould")), worldCentre(node("limit")), 10);
    step(0.7 + 0.5 + 0.8 + 0.1);  // jump, door, close-up
    EXPECT_EQ(node("mould"), nullptr);
    EXPECT_TRUE(node("mouldInOven")->isVisible());
    auto* btn = dynamic_cast<ui::Widget*>(node("btn"));
    ASSERT_NE(btn, nullptr);
    EXPECT_TRUE(btn->isEnabled());

    tap("btn");
    const double pressed = now();
    tap("btn");  // a second press does nothing
    auto* bar = dynamic_cast<ui::LoadingBar*>(node("LoadingBar"));
    ASSERT_NE(bar, nullptr);
    runUntil(pressed + 6.75);
    EXPECT_NEAR(bar->getPercent(), 50, 1.0);
    EXPECT_EQ(effectTimes(SlushyMakeIce::kFreezerSound).size(), 1u);
    runUntil(pressed + 13.4);
    EXPECT_EQ(effectTimes(SlushyMakeIce::kOpenSound).size(), 1u) << "the door opens at 13.5 s";
    runUntil(pressed + 13.6);
    EXPECT_NEAR(bar->getPercent(), 100, 0.01);
    EXPECT_EQ(effectTimes(SlushyMakeIce::kOpenSound).size(), 2u);
    Node* next = expectNextScreen("SlushyBlenderLayer", 5.0);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(running()->getPhysicsWorld(), nullptr) << "the blender's scene has a physics world";
}

TEST_F(SlushyMakeIceTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        screen = open<SlushyMakeIce>();
        step(1.4);
        drag(worldCentre(screen->getJug()), worldCentre(node("mould")), 12);
        step(0.4);
        tiltToPour();
        step(3.0);
        show(Layer::create());
        step(0.1);
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

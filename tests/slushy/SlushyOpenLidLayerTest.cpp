// Opening the cola: the opener dragged onto the cap settles into the lever, the lever follows the
// finger only within 3 degrees below its rest angle, springs back when the finger lifts, and
// exactly three pulls send the cap flying with the opening sound; then the bottle is lifted.
#include <gtest/gtest.h>

#include "common/DynObject.h"
#include "engine.h"
#include "particleLayer.h"
#include "slushy/SlushyOpenLidLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using testkit::findOfType;
using testkit::worldCentre;

namespace {

const char kOpen[] = "sound/Bottle open.mp3";

class SlushyOpenLid : public testkit::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        layer = open<SlushyOpenLidLayer>();
        step(1.3);  // bottle and opener come in
    }
    Node* lever() { return node("toolLimit"); }
    // The world point at `angle` degrees (clockwise from straight down) and `distance` points
    // from the lever's pivot.
    Vec2 atAngle(float angle, float distance) {
        const Size s = lever()->getContentSize();
        const Vec2 pivot =
            lever()->convertToWorldSpace(Vec2(s.width, s.height * lever()->getAnchorPoint().y));
        const float a = angle * 3.1415925f / 180.0f;
        return pivot + Vec2(-std::sin(a), -std::cos(a)) * distance;
    }
    void putOpenerOnTheCap() {
        drag("tool", worldCentre(node("limit")), 12);
        step(0.8);
    }
    // Finger down on the lever's handle, moved to `angle`, not lifted.
    void turnTo(float angle) {
        const float rest = layer->getRestAngle();
        game().touchDown(atAngle(rest + 12, 120));
        stepFrames();
        for (int i = 1; i <= 8; ++i) {
            game().touchMove(atAngle(rest + 12 + (angle - rest - 12) * float(i) / 8, 120));
            stepFrames();
        }
    }
    void lift() {
        game().touchUp(atAngle(layer->getRestAngle(), 120));
        stepFrames();
    }

    SlushyOpenLidLayer* layer = nullptr;
};

TEST_F(SlushyOpenLid, TheOpenerDraggedOntoTheCapSettlesIntoTheLever) {
    Node* tool = node("tool");
    EXPECT_NE(tool->getComponent("MoveHideShade"), nullptr);
    putOpenerOnTheCap();
    EXPECT_EQ(tool->getParent(), lever());
    EXPECT_NEAR(tool->getRotation(), 0, 0.5f);  // turned with the lever now
    EXPECT_FLOAT_EQ(layer->getRestAngle(), lever()->getRotation());
    EXPECT_EQ(tool->getComponent("MoveHideShade"), nullptr);
    EXPECT_NE(lever()->getComponent("TouchNodeComponent"), nullptr);
}

TEST_F(SlushyOpenLid, TheLeverFollowsOnlyWithinThreeDegreesBelowItsRestAndSpringsBack) {
    putOpenerOnTheCap();
    const float rest = layer->getRestAngle();
    // Angles of the finger as the lever reads them.
    EXPECT_NEAR(layer->leverAngle(atAngle(rest - 2, 100)), rest - 2, 0.01f);
    EXPECT_NEAR(layer->leverAngle(atAngle(rest + 20, 100)), rest + 20, 0.01f);

    turnTo(rest + 8);  // the other way: nothing moves
    EXPECT_FLOAT_EQ(lever()->getRotation(), rest);
    lift();
    step(0.5);
    turnTo(rest - 2);
    EXPECT_NEAR(lever()->getRotation(), rest - 2, 0.01f);
    lift();
    step(0.2);
    EXPECT_GT(lever()->getRotation(), rest - 2);  // on its way back
    step(0.25);
    EXPECT_FLOAT_EQ(lever()->getRotation(), rest);
    EXPECT_EQ(layer->getPullCount(), 0);
}

TEST_F(SlushyOpenLid, ExactlyThreePullsOpenTheBottleWithTheSoundAfterTheThird) {
    putOpenerOnTheCap();
    Node* lid = node("lid");
    for (int pull = 1; pull <= 3; ++pull) {
        SCOPED_TRACE("pull " + std::to_string(pull));
        const float lidBefore = lid->getRotation();
        turnTo(layer->getRestAngle() - 6);
        lift();
        EXPECT_EQ(recorder()->countEffectPlays(kOpen), 0u);
        step(1.8);
        EXPECT_NEAR(lid->getRotation(), lidBefore - 3, 0.01f);  // worked loose a little
        step(0.3);
        EXPECT_EQ(layer->getPullCount(), pull);
    }
    EXPECT_EQ(recorder()->countEffectPlays(kOpen), 1u);
    step(1.8);
    EXPECT_EQ(node("lid"), nullptr);  // flown off
    step(0.8);
    EXPECT_EQ(node("toolLimit"), nullptr);
    EXPECT_NE(findOfType<particleLayer>(layer), nullptr);
    if (DynObject::findClassInfo("SlushyMakeIce")) expectNextScreen("SlushyMakeIce");
}

TEST_F(SlushyOpenLid, TheRestAngleIsReadAgainAfterEachPull) {
    putOpenerOnTheCap();
    const float first = layer->getRestAngle();
    turnTo(first - 6);
    lift();
    step(2.1);
    EXPECT_FLOAT_EQ(layer->getRestAngle(), lever()->getRotation());
    EXPECT_NEAR(layer->getRestAngle(), first, 0.01f);
}

TEST_F(SlushyOpenLid, AScreenClosedHalfWayLeavesNoObjectsBehind) {
    auto halfWay = [this] {
        layer = open<SlushyOpenLidLayer>();
        step(1.3);
        putOpenerOnTheCap();
        turnTo(layer->getRestAngle() - 6);
        lift();
        step(0.5);
        show(nullptr);
        step(0.5);
    };
    halfWay();  // fills the picture caches (and ends the screen the fixture opened)
    expectNothingLeftBehind(halfWay);
}

}  // namespace

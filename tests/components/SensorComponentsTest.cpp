// Motion-sensor components (filtering, tilt rotation, shake) with real accelerometer samples,
// their tap fallbacks, and pinch and pan with two fingers.
#include <gtest/gtest.h>

#include "ComponentStage.h"
#include "ShakeComponent.h"
#include "TouchMoveScale.h"
#include "common/AccleComponent.h"
#include "core/Log.h"
#include "support/LogCapture.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// Records the samples that pass the filter.
class AccleProbe : public AccleComponent {
public:
    // This class is not in the registry, so tests create it here instead of through make().
    static AccleProbe* create() { return engine::createPooled<AccleProbe>(); }
    void dispatcherAccelEvent(const engine::Acceleration& sample, engine::Event*) override {
        passed.push_back(Vec3(float(sample.x), float(sample.y), float(sample.z)));
    }
    std::vector<Vec3> passed;
};

class Sensors : public ComponentStage {
protected:
    // The base SetUp comes first because addNode() needs the running scene as parent. The node
    // covers x 200 to 300 and y 300 to 400, so a tap at (250, 350) hits its centre.
    void SetUp() override {
        ComponentStage::SetUp();
        engine::InputQueue::instance().setAccelerometerEnabled(true);
        node = addNode({200, 300, 100, 100});
    }
    // The input queue is a singleton that outlives the fixture, so the setting must not leak into
    // later tests.
    void TearDown() override { engine::InputQueue::instance().setAccelerometerEnabled(false); }
    // Sends one sample and runs one frame, so callers can check the result right after the call.
    void tilt(double x, double y, double z) {
        harness.tilt(x, y, z);
        harness.step();
    }
    // Press and release fall in separate frames at the same point, so the touch never moves.
    void tap(const Vec2& p) {
        harness.touchDown(p);
        harness.step();
        harness.touchUp(p);
        harness.step();
    }
    engine::Node* node = nullptr;
    Recorder recorder;
};

// Feeds samples in order and checks after each whether it got through. The rows depend on each
// other, since a change is measured from the last accepted sample and not from the previous one.
TEST_F(Sensors, FilterNeedsEnoughChangeAndAStrictlyChangedZ) {
    struct Sample {
        Vec3 v;
        bool passes;
        const char* what;
    };
    // The accepted rows are the second and the fourth. The last row is refused although y moved by
    // 0.4 and z by 0.1, because x is just 0.01 away from the accepted 0.1.
    const Sample defaults[] = {
        {{0.03f, 0, 0}, false, "z unchanged although x moved more than 0.025"},
        {{0.03f, 0, 0.1f}, true, "x by 0.03, z changed"},
        {{0.04f, 0.5f, 0.2f}, false, "x by only 0.01"},
        {{0.1f, 0.5f, 0.2f}, true, "x by 0.07 (measured from the last accepted sample)"},
        {{0.2f, 0.5f, 0.2f}, false, "z unchanged again"},
        {{0.11f, 0.9f, 0.3f}, false, "x by only 0.01 from the last accepted sample"},
    };
    AccleProbe* probe = AccleProbe::create();
    node->addComponent(probe);
    std::size_t expected = 0;
    for (const Sample& s : defaults) {
        tilt(s.v.x, s.v.y, s.v.z);
        // Adds 1 for a row that passes and 0 otherwise, so the running total exposes a sample
        // wrongly let through or wrongly dropped at its own row.
        expected += s.passes;
        EXPECT_EQ(probe->passed.size(), expected) << s.what;
    }
    // Still the fourth row: the two refused samples after it did not replace the reference.
    EXPECT_EQ(probe->getLastSample(), Vec3(0.1f, 0.5f, 0.2f));

    // With a zero interval x and y may stay the same, but z must still differ. The first row below
    // repeats the last accepted sample, and the third is refused although x moves by 0.6.
    probe->setChangeInterval(Vec3(0, 0, 0));
    const Sample zero[] = {
        {{0.1f, 0.5f, 0.2f}, false, "identical"},
        {{0.1f, 0.5f, 0.25f}, true, "z only"},
        {{0.7f, -0.5f, 0.25f}, false, "x and y but not z"},
    };
    for (const Sample& s : zero) {
        tilt(s.v.x, s.v.y, s.v.z);
        expected += s.passes;
        EXPECT_EQ(probe->passed.size(), expected) << s.what;
    }
}

// The samples differ widely in x and z, so the filter would let them through; what stops them is
// the disabled or detached state.
TEST_F(Sensors, NoSamplesWhileDisabledOrDetached) {
    AccleProbe* probe = AccleProbe::create();
    node->addComponent(probe);
    probe->setEnabled(false);
    tilt(0.5, 0, 0.5);
    EXPECT_TRUE(probe->passed.empty());
    probe->setEnabled(true);
    tilt(0.9, 0, 0.9);
    EXPECT_EQ(probe->passed.size(), 1u);
    // Holds the probe after the node lets go of it. The next tilt steps a frame, and without this
    // reference the probe could be freed before its list is read.
    engine::RefPtr<AccleProbe> keep(probe);
    node->removeComponent(probe);
    tilt(0.1, 0, 0.1);
    EXPECT_EQ(probe->passed.size(), 1u);
}

// One tilt with the rotation and the event expected after it. Steps run in order, because the
// component remembers whether it is being held at the end.
struct TiltStep {
    double x;
    float rotation;
    const char* event;  // "" for none
};

// Runs the steps and checks rotation and events after each. The tilt comes in as a function
// because the fixture's own tilt() is protected and out of reach for a free function.
void runTilts(Sensors* fixture, const std::function<void(double, double, double)>& tilt, engine::Node* node,
              Recorder& recorder, const std::vector<TiltStep>& steps) {
    double z = 0;
    for (const TiltStep& s : steps) {
        recorder.clear();
        // The filter drops samples whose z has not changed, so z grows with each step and x alone
        // decides the outcome.
        z += 0.05;
        tilt(s.x, 0, z);
        EXPECT_NEAR(node->getRotation(), s.rotation, 1e-3) << "x " << s.x;
        // An empty event string gives an empty list, so such a step also proves that nothing was
        // fired.
        const std::vector<std::string> expected =
            *s.event ? std::vector<std::string>{s.event} : std::vector<std::string>{};
        EXPECT_EQ(recorder.names(), expected) << "x " << s.x;
    }
    (void)fixture;
}

// The rotation is x times 90, kept between the end and the start. For x = -0.7 that is -63, held
// at -55. At -0.58 it is -52.2, just 2.8 degrees back, so the node stays; at -0.5 it is -45, 10
// degrees back, and the node follows again.
TEST_F(Sensors, TiltTurnsTowardsTheEndAndReportsReachingAndLeavingIt) {
    auto* rote = make<AccleRoteComponent>("AccleRoteComponent");
    EXPECT_FLOAT_EQ(rote->getMagnification(), 90);
    EXPECT_FLOAT_EQ(rote->getEndRote(), -55);
    EXPECT_FLOAT_EQ(rote->getBackThreshold(), 5);
    node->addComponent(rote);
    recorder.listen(rote, {ACCLE_ROTE_END, ACCLE_ROTE_BACK, ACCLE_ROTE_NULL});
    runTilts(this, [this](double x, double y, double z) { tilt(x, y, z); }, node, recorder,
             {
                 {-0.3, -27, ACCLE_ROTE_NULL},  // follows the tilt
                 {-0.7, -55, ACCLE_ROTE_END},   // held at the end
                 {-0.8, -55, ACCLE_ROTE_NULL},  // still held: no second END
                 {-0.9, -55, ACCLE_ROTE_NULL},
                 {-0.58, -55, ""},              // less than 5 degrees back: it stays
                 {-0.5, -45, ACCLE_ROTE_BACK},  // far enough back: follows again
                 {-0.2, -18, ACCLE_ROTE_NULL},
                 {0.2, 0, ""},  // never past the starting rotation
                 {-0.65, -55, ACCLE_ROTE_END},
             });
    EXPECT_FLOAT_EQ(rote->getOriginalRote(), 0);
    // Direction 0 goes with an end below the starting rotation; the next test, with its end above
    // the start, gets 1.
    EXPECT_EQ(rote->getDirection(), 0);
    EXPECT_EQ(rote->getLastBoundaryEvent(), ACCLE_ROTE_END);
}

TEST_F(Sensors, TiltTowardsAnEndAboveTheStart) {
    // Set before the component is attached, so that 10 degrees is the starting rotation it works
    // from.
    node->setRotation(10);
    auto* rote = make<AccleRoteComponent>("AccleRoteComponent");
    rote->setEndRote(55);
    rote->setMagnification(100);
    node->addComponent(rote);
    recorder.listen(rote, {ACCLE_ROTE_END, ACCLE_ROTE_BACK, ACCLE_ROTE_NULL});
    runTilts(this, [this](double x, double y, double z) { tilt(x, y, z); }, node, recorder,
             {
                 {0.3, 40, ACCLE_ROTE_NULL},
                 {0.5, 55, ACCLE_ROTE_END},
                 {0.42, 55, ""},
                 {0.3, 40, ACCLE_ROTE_BACK},
                 {-0.2, 10, ""},
             });
    EXPECT_EQ(rote->getDirection(), 1);
}

TEST_F(Sensors, TapTurnsStraightToTheEndAndDisablesTheTilt) {
    auto* rote = make<TouchAccleRoteComponent>("TouchAccleRoteComponent");
    node->addComponent(rote);
    // The tap is handled by a second component that the first one carries, so the lookup goes
    // through the component and not the node.
    ASSERT_NE(rote->getComponent("TouchNodeComponent"), nullptr);
    recorder.listen(rote, {ACCLE_ROTE_END, ACCLE_ROTE_BACK, ACCLE_ROTE_NULL});
    tilt(-0.2, 0, 0.1);
    EXPECT_NEAR(node->getRotation(), -18, 1e-3);
    tap({250, 350});
    EXPECT_EQ(node->getRotation(), -55);
    // The first event comes from the tilt, the second from the tap.
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{ACCLE_ROTE_NULL, ACCLE_ROTE_END}));
    EXPECT_EQ(rote->getLastBoundaryEvent(), ACCLE_ROTE_BACK);  // unchanged by the tap
    EXPECT_FALSE(rote->isEnabled());
    EXPECT_FALSE(rote->getComponent("TouchNodeComponent")->isEnabled());
    // Both x and z differ enough from the earlier sample to pass the filter, so it is the disabled
    // state that keeps the node still. The second tap is ignored for the same reason.
    tilt(-0.1, 0, 0.5);
    tap({250, 350});
    EXPECT_EQ(node->getRotation(), -55);
    EXPECT_EQ(recorder.seen.size(), 2u);
}

// Two nodes share one rectangle, the lower one at z order -1. The touch has to pass the tap
// component in front to be seen by the component behind it.
TEST_F(Sensors, TapFallbackDoesNotSwallowTheTouch) {
    engine::Node* below = addNode({200, 300, 100, 100}, nullptr, -1);
    auto* under = make<TouchMoveComponent>("TouchMoveComponent");
    below->addComponent(under);
    Recorder belowSeen;
    belowSeen.listen(under, {ComponentTouchBegan});
    node->addComponent(make<TouchAccleRoteComponent>("TouchAccleRoteComponent"));
    tap({250, 350});
    EXPECT_EQ(belowSeen.count(ComponentTouchBegan), 1);
}

// A shake is judged by the squared distance from the reference. On shakeStart the sample becomes
// the new reference; on shakeStop the old one stays, so slow movement adds up until it is far
// enough. The rows at 0.59 and 0.61 enclose the limit.
TEST_F(Sensors, ShakeNeedsAFarEnoughSample) {
    auto* shake = make<ShakeComponent>("ShakeComponent");
    EXPECT_EQ(shake->getChangeInterval(), Vec3(0, 0, 0));
    node->addComponent(shake);
    recorder.listen(shake, {ShakeComponent::shakeStart, ShakeComponent::shakeStop});
    // Created before the first sample, so that the lines logged by the shakes below are captured.
    testkit::LogCapture log;
    struct Step {
        Vec3 v;
        const char* event;
        Vec3 reference;
    };
    const Step steps[] = {
        {{0, 0, 0.1f}, "", {0, 0, 0.1f}},                        // the first sample is only the reference
        {{1, 1, 1}, "shakeStart", {1, 1, 1}},                    // squared distance 2.81
        {{1.3f, 1, 1.2f}, "shakeStop", {1, 1, 1}},               // 0.13: the reference stays
        {{1.3f, 1.5f, 1.5f}, "shakeStop", {1, 1, 1}},            // 0.59: not quite
        {{1.3f, 1.6f, 1.4f}, "shakeStart", {1.3f, 1.6f, 1.4f}},  // 0.09 + 0.36 + 0.16 = 0.61
        {{0, 0, 1.4f}, "", {1.3f, 1.6f, 1.4f}},                  // same z: filtered out
    };
    for (const Step& s : steps) {
        recorder.clear();
        tilt(s.v.x, s.v.y, s.v.z);
        const std::vector<std::string> expected =
            *s.event ? std::vector<std::string>{s.event} : std::vector<std::string>{};
        EXPECT_EQ(recorder.names(), expected);
        EXPECT_EQ(shake->getReference(), s.reference);
        if (*s.event && std::string(s.event) == "shakeStart") {
            // The event carries the sample that caused it, which is also the new reference.
            EXPECT_EQ(recorder.seen[0].data.value<Vec3>(), s.reference);
        }
    }
    const int distanceLines = log.count("distance == ");
#ifdef NDEBUG
    EXPECT_EQ(distanceLines, 0);  // the debug log is silent in release builds
#else
    EXPECT_EQ(distanceLines, 2);  // one per detected shake
#endif
}

// The tap reports the latest sample as its data and then turns the component off, so neither a
// strong movement nor another tap can report a second shake.
TEST_F(Sensors, TapCountsAsOneShake) {
    auto* shake = make<ShakeComponent>("ShakeComponent");
    node->addComponent(shake);
    recorder.listen(shake, {ShakeComponent::shakeStart, ShakeComponent::shakeStop});
    // As the first sample this sets the reference without firing an event, which leaves the tap as
    // the source of the one recorded.
    tilt(0.2, 0.1, 0.3);
    tap({250, 350});
    ASSERT_EQ(recorder.names(), std::vector<std::string>{"shakeStart"});
    EXPECT_EQ(recorder.seen[0].data.value<Vec3>(), Vec3(0.2f, 0.1f, 0.3f));
    EXPECT_FALSE(shake->isEnabled());
    // The squared distance from the reference is 3.24 + 3.61 + 2.89 = 9.74, plainly a shake if the
    // component were still enabled.
    tilt(2, 2, 2);
    tap({250, 350});
    EXPECT_EQ(recorder.seen.size(), 1u);
}

// ---- TouchMoveScale ------------------------------------------------------------------------------

class Pinch : public ComponentStage {
protected:
    void SetUp() override {
        ComponentStage::SetUp();
        // The scale changes by the change in finger distance divided by the diagonal, so 50 units
        // of movement are a step of 0.1.
        node = addNode({100, 100, 300, 400});  // diagonal 500
        pinch = make<TouchMoveScale>("TouchMoveScale");
        node->addComponent(pinch);
    }
    engine::Node* node = nullptr;
    TouchMoveScale* pinch = nullptr;
};

// Each half breaks one condition: (150, 150) is on the node but belongs to finger 1, while finger
// 0 lands at (50, 50), outside it. Neither may move the node or stay held.
TEST_F(Pinch, FirstFingerMustBePrimaryAndOnTheNode) {
    EXPECT_FLOAT_EQ(pinch->getMaxScale(), 1.2f);
    EXPECT_FLOAT_EQ(pinch->getMinScale(), 0.7f);
    down({150, 150}, 1);
    move({170, 160}, 1);
    up({170, 160}, 1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    down({50, 50}, 0);
    move({70, 60}, 0);
    up({70, 60}, 0);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    EXPECT_EQ(pinch->getHeldTouchCount(), 0u);
}

TEST_F(Pinch, OneFingerPansTwoFingersScaleWithinLimits) {
    down({150, 150}, 0);
    // The drag of (20, 10) moves the node by the same amount, from (100, 100) to (120, 110).
    move({170, 160}, 0);
    EXPECT_EQ(node->getPosition(), Vec2(120, 110));
    down({620, 160}, 1);  // lands outside the node: accepted as the second finger
    EXPECT_EQ(pinch->getHeldTouchCount(), 2u);
    struct Step {
        Vec2 secondFinger;
        float scale;
        const char* what;
    };
    // The first finger rests at (170, 160), so the distances are 500, 625, 475, 375 and 425 after
    // a start of 450. A refused step still updates the remembered distance: the third row counts
    // 150 back from 625, which takes 1.1 to 0.8.
    const Step steps[] = {
        {{670, 160}, 1.1f, "apart by 50"},
        {{795, 160}, 1.1f, "to 1.35: above the maximum, unchanged"},
        {{645, 160}, 0.8f, "closer by 150"},
        {{545, 160}, 0.8f, "to 0.6: below the minimum, unchanged"},
        {{595, 160}, 0.9f, "apart by 50 from the last step"},
    };
    for (const Step& s : steps) {
        move(s.secondFinger, 1);
        EXPECT_NEAR(node->getScale(), s.scale, 1e-4) << s.what;
        EXPECT_EQ(node->getPosition(), Vec2(120, 110)) << s.what;  // no panning with two fingers
    }
    harness.touchDown({300, 300}, 2);  // a third finger changes nothing
    harness.touchMove({200, 200}, 2);
    harness.touchUp({200, 200}, 2);
    EXPECT_EQ(pinch->getHeldTouchCount(), 2u);
    up({595, 160}, 1);
    EXPECT_EQ(pinch->getHeldTouchCount(), 1u);
    // With one finger left panning resumes from where that finger rested, (170, 160), so the node
    // moves by (10, 10) without a jump.
    move({180, 170}, 0);
    EXPECT_EQ(node->getPosition(), Vec2(130, 120));
    up({180, 170}, 0);
    EXPECT_EQ(pinch->getHeldTouchCount(), 0u);
}

// The distance grows from 100 to 225, which asks for 1.25. That is above the maximum of 1.2, and
// the step is dropped whole instead of being cut down to the limit.
TEST_F(Pinch, PinchThatWouldReachOnePointTwoFiveLeavesTheScale) {
    down({150, 150}, 0);
    down({250, 150}, 1);
    move({375, 150}, 1);  // 125 further apart: 1 + 125 / 500
    EXPECT_FLOAT_EQ(node->getScale(), 1.0f);
    up({375, 150}, 1);
    up({150, 150}, 0);
}

}  // namespace

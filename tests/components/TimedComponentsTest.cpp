// Picture changers and inertia under real frame steps.
#include <gtest/gtest.h>

#include "ComponentStage.h"
#include "actions/Actions.h"
#include "common/InertiaComponent.h"
#include "common/PercentChangeComponent.h"
#include "common/TimerChangeComponent.h"
#include "nodes/Sprite.h"

namespace {

using engine::Size;
using engine::Vec2;

std::string fixture(const std::string& name) {
    return std::string(SPLASH_TEST_FIXTURES) + "/components/" + name;
}

std::vector<std::string> framePaths(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) paths.push_back(fixture("frame" + std::to_string(i) + ".png"));
    return paths;
}

int changingChildren(engine::Node* node) {
    int n = 0;
    for (auto* child : node->getChildren()) n += child->getName() == "changing";
    return n;
}

// Gives each test a sprite owner that already has a child of its own. The decoration shows what a
// change does to children that are not its pictures.
class Changers : public ComponentStage {
protected:
    // The base SetUp runs first because scene is used below. If the owner's picture cannot be
    // loaded, the fatal assertion makes gtest skip the test body.
    void SetUp() override {
        ComponentStage::SetUp();
        owner = engine::Sprite::create(fixture("owner.png"));
        ASSERT_NE(owner, nullptr);
        owner->setPosition(320, 480);
        scene->addChild(owner);
        decoration = addNode({0, 0, 10, 10}, owner);
        decoration->setName("deco");
    }

    // Steps frames until the recorder has seen `count` events of that name; returns the frames.
    int framesUntil(const std::string& name, int count = 1, int limit = 1000) {
        int frames = 0;
        // The count is the total so far, not new events: asking for 3 when one has been seen waits
        // for two more. The limit ends the loop when the event never comes.
        while (recorder.count(name) < count && frames < limit) {
            harness.step();
            ++frames;
        }
        return frames;
    }

    engine::Sprite* owner = nullptr;
    engine::Node* decoration = nullptr;
    Recorder recorder;
};

// ---- TimerChangeComponent ------------------------------------------------------------------------

TEST_F(Changers, TimerShowsOneFramePerDelayAndEndsWithTheLastPicture) {
    // Three pictures at one second each: the changes are due near frames 60, 120 and 180, and the
    // end 0.2 s after the third, near frame 192.
    auto* timer = make<TimerChangeComponent>("TimerChangeComponent");
    EXPECT_FLOAT_EQ(timer->getDelayPerUnit(), 2.3f);
    timer->setDelayPerUnit(1.0f);
    timer->setFrameFile(framePaths(3));
    owner->addComponent(timer);
    recorder.listen(timer, {FrameChange, FrameChangeeEnd});
    ASSERT_EQ(changingChildren(owner), 3);
    for (auto* frame : timer->getFrames()) {
        EXPECT_EQ(frame->getOpacity(), 0);
        EXPECT_EQ(frame->getLocalZOrder(), 1);
        EXPECT_EQ(frame->getPosition(), Vec2(30, 30));
    }

    timer->start();
    const int first = framesUntil(FrameChange);
    EXPECT_NEAR(first, 60, 1);  // one delay after start
    EXPECT_EQ(recorder.last(FrameChange)->data.value<int>(-1), 0);
    // A picture starts its fade at 100, not at 0, and climbs to 255 while the owner drops to 0.
    // The 0.25 s below outlasts the 0.2 s fade.
    EXPECT_EQ(timer->getFrames()[0]->getOpacity(), 100);
    harness.advance(0.25f);
    EXPECT_EQ(owner->getOpacity(), 0);
    EXPECT_EQ(decoration->getOpacity(), 0);
    EXPECT_EQ(timer->getFrames()[0]->getOpacity(), 255);
    EXPECT_EQ(recorder.count(FrameChangeeEnd), 0);  // the first frame never ends the change

    // One change is already recorded, so this covers the second and third, about 105 frames. With
    // the first 60 and the 15 frames of the wait that makes 180.
    const int third = framesUntil(FrameChange, 3);
    EXPECT_EQ(recorder.last(FrameChange)->data.value<int>(-1), 2);
    EXPECT_NEAR(first + 15 + third, 180, 2);
    EXPECT_EQ(recorder.count(FrameChangeeEnd), 0);
    const int end = framesUntil(FrameChangeeEnd);
    EXPECT_NEAR(end, 12, 1);                           // 0.2 s after the last frame change
    EXPECT_EQ(owner->getContentSize(), Size(30, 30));  // the third picture
    EXPECT_EQ(owner->getOpacity(), 255);
    EXPECT_EQ(changingChildren(owner), 0);
    EXPECT_TRUE(timer->getFrames().empty());
    EXPECT_FALSE(timer->isSchedule(TimerChangeComponent::kChangeUpdateKey));

    timer->start();  // finished: nothing more happens
    harness.advance(3.0f);
    EXPECT_EQ(recorder.count(FrameChange), 3);
    EXPECT_EQ(recorder.count(FrameChangeeEnd), 1);
}

// Half of the delay passes before stop(). The two seconds after it are longer than the whole
// delay, so a timer still counting would have fired.
TEST_F(Changers, TimerStopKeepsProgressAndStartResumesTheRemainingDelay) {
    auto* timer = make<TimerChangeComponent>("TimerChangeComponent");
    timer->setDelayPerUnit(1.0f);
    timer->setFrameFile(framePaths(3));
    owner->addComponent(timer);
    recorder.listen(timer, {FrameChange, FrameChangeeEnd});
    timer->start();
    harness.advance(0.5f);
    timer->stop();
    harness.advance(2.0f);
    EXPECT_EQ(recorder.count(FrameChange), 0);
    timer->start();
    const int frames = framesUntil(FrameChange);
    EXPECT_NEAR(frames, 30, 2);  // what was left of the delay

    // Stopping while the owner fades out freezes the fade until the next start.
    harness.step(3);
    // Three frames are 0.05 s of the 0.2 s fade, so the owner is caught between the two ends.
    // Already at 0, it would stay unchanged even without a freeze.
    timer->stop();
    const uint8_t frozen = owner->getOpacity();
    EXPECT_GT(frozen, 0);
    EXPECT_LT(frozen, 255);
    harness.advance(1.0f);
    EXPECT_EQ(owner->getOpacity(), frozen);
    EXPECT_EQ(recorder.count(FrameChange), 1);
    timer->start();
    harness.advance(0.3f);
    EXPECT_EQ(owner->getOpacity(), 0);
}

// A start() without an owner is remembered: no second start() follows addComponent, yet both
// changes and the end arrive. A plain node has no picture to replace, so the frames stay its
// children and the last one is left showing.
TEST_F(Changers, TimerOnAPlainNodeKeepsTheFramesAndNeedsItsOwner) {
    engine::Node* plain = addNode({0, 0, 60, 60});
    auto* timer = make<TimerChangeComponent>("TimerChangeComponent");
    engine::RefPtr<TimerChangeComponent> keep(timer);  // lives through frames before it is attached
    timer->setDelayPerUnit(0.5f);
    timer->setFrameFile(framePaths(2));
    recorder.listen(timer, {FrameChange, FrameChangeeEnd});
    timer->start();  // not attached: its timer waits
    harness.advance(1.0f);
    EXPECT_EQ(recorder.count(FrameChange), 0);
    plain->addComponent(timer);
    EXPECT_EQ(changingChildren(plain), 2);
    framesUntil(FrameChangeeEnd);
    EXPECT_EQ(recorder.names(), (std::vector<std::string>{FrameChange, FrameChange, FrameChangeeEnd}));
    ASSERT_EQ(changingChildren(plain), 2);
    EXPECT_EQ(timer->getFrames().back()->getOpacity(), 255);
}

TEST_F(Changers, DisabledOrTooShortTimerDoesNotStart) {
    auto* timer = make<TimerChangeComponent>("TimerChangeComponent");
    owner->addComponent(timer);
    recorder.listen(timer, {FrameChange});
    timer->setDelayPerUnit(0.1f);
    timer->start();  // no frames
    timer->setFrameFile(framePaths(2));
    timer->setEnabled(false);
    timer->start();
    harness.advance(1.0f);
    EXPECT_EQ(recorder.count(FrameChange), 0);
    EXPECT_FALSE(timer->isSchedule(TimerChangeComponent::kChangeUpdateKey));
}

// The timer builds its frames without an owner. A picture that cannot be loaded still takes its
// place, so the index sent with FrameChange keeps matching the order of the files.
TEST_F(Changers, MissingFramePictureKeepsTheFrameCount) {
    auto* timer = make<TimerChangeComponent>("TimerChangeComponent");
    timer->setFrameFile({fixture("frame0.png"), fixture("no-such-picture.png")});
    EXPECT_EQ(timer->getFrames().size(), 2u);
}

// ---- PercentChangeComponent ----------------------------------------------------------------------

TEST_F(Changers, PercentStepsThroughTheFramesWithTruncatedOpacities) {
    // Each of the four pictures covers a quarter of the range. Percent times four gives the
    // picture in its whole part and the progress of its fade in the fraction; the incoming picture
    // goes from 100 to 255, the outgoing one from 255 to 0.
    auto* percent = make<PercentChangeComponent>("PercentChangeComponent");
    owner->addComponent(percent);
    percent->setFrameFile(framePaths(4));  // running: the pictures are made at once
    ASSERT_EQ(changingChildren(owner), 4);
    recorder.listen(percent, {FrameChange, FrameChangeeEnd});
    const auto& frames = percent->getFrames();

    // 0.125 x 4 = 0.5, half of the first fade. The owner gets 255 x 0.5 = 127.5 and the picture
    // 100 + 155 x 0.5 = 177.5, both cut to whole numbers.
    percent->invoking(0.125f);
    EXPECT_FLOAT_EQ(percent->getCurrentPercent(), 0.125f);
    EXPECT_EQ(owner->getOpacity(), 127);
    EXPECT_EQ(decoration->getOpacity(), 127);
    // The owner must not cascade its opacity, or its pictures would fade out with it. The
    // decoration is therefore faded on its own and passes the value on to its own children.
    EXPECT_TRUE(decoration->isCascadeOpacityEnabled());
    EXPECT_FALSE(owner->isCascadeOpacityEnabled());
    EXPECT_EQ(frames[0]->getOpacity(), 177);
    EXPECT_TRUE(recorder.seen.empty());

    // 0.249 x 4 = 0.996 of the first fade. FrameChange comes here at the end of a fade, whereas
    // the timer sends it at the beginning.
    percent->invoking(0.249f);  // as good as complete: it snaps
    EXPECT_EQ(frames[0]->getOpacity(), 255);
    EXPECT_EQ(decoration->getOpacity(), 0);
    ASSERT_EQ(recorder.count(FrameChange), 1);
    EXPECT_EQ(recorder.last(FrameChange)->data.value<int>(-1), 0);

    // 0.625 x 4 = 2.5: picture 2 is half in at 177 and picture 1 half out at 127. Jumping past the
    // end of picture 1's fade sends no FrameChange for it.
    percent->invoking(0.625f);
    EXPECT_EQ(frames[1]->getOpacity(), 127);
    EXPECT_EQ(frames[2]->getOpacity(), 177);
    EXPECT_EQ(recorder.count(FrameChange), 1);

    // Anything above 1 is cut to 1. Reaching it empties the picture list, so the elements read
    // through frames above are gone from here on.
    percent->invoking(1.5f);
    EXPECT_FLOAT_EQ(percent->getCurrentPercent(), 1.0f);
    EXPECT_EQ(recorder.count(FrameChangeeEnd), 1);
    EXPECT_EQ(owner->getContentSize(), Size(40, 40));  // the last picture
    EXPECT_EQ(owner->getOpacity(), 255);
    EXPECT_EQ(changingChildren(owner), 0);
    EXPECT_TRUE(percent->getFrames().empty());

    percent->invoking(0.1f);  // a later change makes the pictures again over the owner
    EXPECT_EQ(changingChildren(owner), 4);
}

// -0.3 is raised to 0, the start of the first fade: the owner is still at 255 and the first
// picture already at its starting 100.
TEST_F(Changers, PercentBelowZeroCountsAsZero) {
    auto* percent = make<PercentChangeComponent>("PercentChangeComponent");
    percent->setFrameFile(framePaths(4));  // not running: the pictures wait for the first change
    EXPECT_TRUE(percent->getFrames().empty());
    owner->addComponent(percent);
    percent->invoking(-0.3f);
    EXPECT_FLOAT_EQ(percent->getCurrentPercent(), 0.0f);
    ASSERT_EQ(percent->getFrames().size(), 4u);
    EXPECT_EQ(owner->getOpacity(), 255);
    EXPECT_EQ(percent->getFrames()[0]->getOpacity(), 100);
    EXPECT_EQ(percent->getFrames()[1]->getOpacity(), 0);
}

TEST_F(Changers, PercentTableOfOpacities) {
    struct Case {
        float p;
        std::vector<int> frameOpacities;  // -1: not checked
        int ownerOpacity;                 // -1: not checked
    };
    // Three frames: each third of the range fades one frame in over the previous one.
    const Case cases[] = {
        {0.0f, {100, 0, 0}, 255},
        {1.0f / 6, {177, 0, 0}, 127},
        {0.5f, {127, 177, 0}, -1},
        {0.999f, {-1, -1, 255}, -1},
    };
    // Each case gets its own component and sprite, so no opacity carries over. With three
    // pictures, 1/6 is 0.5 of the first fade and 0.5 is halfway into the second. The exact values
    // 127.5 and 177.5 leave room for a rounding error in 1/6 before the truncated result changes.
    // 0.999 is 0.997 of the last fade and snaps to 255.
    for (const Case& c : cases) {
        auto* percent = make<PercentChangeComponent>("PercentChangeComponent");
        engine::Sprite* picture = engine::Sprite::create(fixture("owner.png"));
        scene->addChild(picture);
        percent->setFrameFile(framePaths(3));
        picture->addComponent(percent);
        percent->invoking(c.p);
        for (std::size_t i = 0; i < c.frameOpacities.size(); ++i) {
            if (c.frameOpacities[i] < 0) continue;
            EXPECT_EQ(percent->getFrames()[i]->getOpacity(), c.frameOpacities[i]) << c.p << " frame " << i;
        }
        if (c.ownerOpacity >= 0) {
            EXPECT_EQ(picture->getOpacity(), c.ownerOpacity) << c.p;
        }
    }
}

// While disabled, a change does not even make the pictures. Once enabled, a jump straight to 1
// makes them and ends the change in one call.
TEST_F(Changers, PercentOnAPlainNodeOrWhileDisabled) {
    engine::Node* plain = addNode({0, 0, 60, 60});
    auto* percent = make<PercentChangeComponent>("PercentChangeComponent");
    percent->setFrameFile(framePaths(2));
    plain->addComponent(percent);
    recorder.listen(percent, {FrameChangeeEnd});
    percent->setEnabled(false);
    percent->invoking(0.5f);
    EXPECT_TRUE(percent->getFrames().empty());
    percent->setEnabled(true);
    percent->invoking(1.0f);
    EXPECT_EQ(recorder.count(FrameChangeeEnd), 1);
    EXPECT_EQ(changingChildren(plain), 2);  // a plain owner keeps the pictures
}

// ---- InertiaComponent ------------------------------------------------------------------------------

class Inertia : public ComponentStage {
protected:
    // RotateBy has no duration, so its 60 degrees act as a factor: a movement of 0.5 turns the
    // spoon by 60 x 0.5 = 30 degrees.
    void SetUp() override {
        ComponentStage::SetUp();
        spoon = addNode({300, 400, 20, 100});
        inertia = make<InertiaComponent>("InertiaComponent");
        inertia->setInvokeAction(engine::RotateBy::create(0, 60));
        spoon->addComponent(inertia);
        recorder.listen(inertia, {InertiaInvoking, Inertiaing, InertiaStop});
    }
    // Invokes `amount` once per frame for `frames` frames.
    void stir(float amount, int frames) {
        // Invoke comes before the step, so each call is measured over the frame that ended before
        // it. That is why the tests step once before stirring.
        for (int i = 0; i < frames; ++i) {
            inertia->Invoke(amount);
            harness.step();
        }
    }
    engine::Node* spoon = nullptr;
    InertiaComponent* inertia = nullptr;
    Recorder recorder;
};

TEST_F(Inertia, SteadyMotionTurnsTheOwnerOnceEnoughSamplesAgree) {
    inertia->Invoke(0.5f);  // nothing has elapsed yet: no sample, no motion
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(spoon->getRotation(), 0.0f);
    harness.step();
    stir(0.5f, 20);
    // 0.5 per 1/60 s is 30 per second; with most of the sixteen samples at 30 the speed is 30,
    // and one step turns the spoon by 60 x 30 x 1/60 degrees.
    EXPECT_NEAR(inertia->getSpeed(), 30.0f, 1e-3);
    const float before = spoon->getRotation();
    inertia->Invoke(0.5f);
    EXPECT_NEAR(spoon->getRotation() - before, 30.0f, 1e-3);
    // The event carries speed times frame time, 30 x 1/60 = 0.5, not the angle.
    EXPECT_NEAR(recorder.seen.back().data.value<float>(), 0.5f, 1e-5);
    EXPECT_EQ(recorder.count(InertiaInvoking), 21);
    EXPECT_TRUE(inertia->isInvoking());
}

TEST_F(Inertia, CoastingDecaysTwoPercentAFrameAndStopsOnce) {
    harness.step();
    stir(0.5f, 20);
    harness.step();
    inertia->stopInvoke();
    EXPECT_FALSE(inertia->isInvoking());
    float last = spoon->getRotation();
    float lastTurn = 0;
    int frames = 0;
    while (recorder.count(InertiaStop) == 0 && frames < 1000) {
        harness.step();
        ++frames;
        const float turn = spoon->getRotation() - last;
        last = spoon->getRotation();
        // The first turn has nothing to be compared with, and a frame that does not turn gives no
        // ratio, so both are left out.
        if (lastTurn > 0 && turn > 0) {
            EXPECT_NEAR(turn / lastTurn, 0.98f, 1e-3);
        }
        if (turn > 0) lastTurn = turn;
    }
    ASSERT_EQ(recorder.count(InertiaStop), 1);
    // 30 x 0.98^k x 1/60 falls to 0.01 after about 194 frames.
    EXPECT_NEAR(frames, 195, 2);
    const auto& coasting = recorder.seen[recorder.seen.size() - 2];
    EXPECT_EQ(coasting.name, Inertiaing);
    // The last coasting step applied the decayed speed of a step that was still above 0.01.
    EXPECT_GT(coasting.data.value<float>(), 0.0098f);
    EXPECT_LT(coasting.data.value<float>(), 0.0102f);
    harness.step(30);
    EXPECT_EQ(recorder.count(InertiaStop), 1);
    EXPECT_EQ(spoon->getRotation(), last);
}

// The first Invoke after stopInvoke() begins a new measurement, so even 5, ten times the stirring
// amount, turns nothing. It breaks off the coasting early, and as the motion did not run out, no
// InertiaStop is sent.
TEST_F(Inertia, FirstInvokeAfterStopMovesNothingAndEndsTheCoasting) {
    harness.step();
    stir(0.5f, 20);
    inertia->stopInvoke();
    harness.step(5);
    EXPECT_TRUE(inertia->isCoasting());
    const float before = spoon->getRotation();
    const int invoked = recorder.count(InertiaInvoking);
    inertia->Invoke(5.0f);
    EXPECT_EQ(spoon->getRotation(), before);
    EXPECT_EQ(recorder.count(InertiaInvoking), invoked);
    EXPECT_FALSE(inertia->isCoasting());
    harness.step(5);
    EXPECT_EQ(spoon->getRotation(), before);
    EXPECT_EQ(recorder.count(InertiaStop), 0);
}

// The second Invoke of each pair has a frame behind it, so with an enabled component and an action
// it would send InertiaInvoking.
TEST_F(Inertia, NothingWithoutActionOrWhileDisabled) {
    inertia->setEnabled(false);
    harness.step();
    inertia->Invoke(1);
    harness.step();
    inertia->Invoke(1);
    EXPECT_TRUE(recorder.seen.empty());
    inertia->setEnabled(true);
    inertia->setInvokeAction(nullptr);
    inertia->Invoke(1);
    harness.step();
    inertia->Invoke(1);
    EXPECT_TRUE(recorder.seen.empty());
    EXPECT_EQ(spoon->getRotation(), 0.0f);
}

// The component is removed while it is still coasting. The extra reference lets it outlive the
// removal, so that its schedule can still be asked for.
TEST_F(Inertia, DetachedComponentStopsUpdating) {
    harness.step();
    stir(0.5f, 20);
    inertia->stopInvoke();
    engine::RefPtr<InertiaComponent> keep(inertia);
    spoon->removeComponent(inertia);
    EXPECT_FALSE(inertia->isSchedule(InertiaComponent::kUpdateKey));
    const float before = spoon->getRotation();
    harness.step(10);
    EXPECT_EQ(spoon->getRotation(), before);
}

}  // namespace

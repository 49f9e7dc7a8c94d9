// The animation shapes the game's screens build from actions (wobbles, squashes, prompt
// loops, progress-driven turns): their lengths, turning points and end states come out exactly.
#include "ActionFixture.h"

using namespace engine;

namespace {

using GameAnimations = DirectActionTest;

// Steps until done (or `limit` frames) and returns the number of frames it took.
int runToEnd(Action* a, int limit = 10000) {
    int frames = 0;
    while (!a->isDone() && frames < limit) {
        a->step(kFrame);
        ++frames;
    }
    return frames;
}

TEST_F(GameAnimations, RotationWobblePlayedTwiceEndsUpright) {
    // to a in t, to -a in 2t, back to 0 in t; twice.
    const float a = 10, t = 0.22f;
    auto* wobble = Repeat::create(
        Sequence::create({RotateTo::create(t, a), RotateTo::create(2 * t, -a), RotateTo::create(t, 0)}), 2);
    ASSERT_NE(wobble, nullptr);
    EXPECT_FLOAT_EQ(wobble->getDuration(), 8 * t);
    wobble->startWithTarget(node);
    float low = 0, high = 0;
    while (!wobble->isDone()) {
        wobble->step(kFrame);
        low = std::min(low, node->getRotation());
        high = std::max(high, node->getRotation());
    }
    EXPECT_EQ(node->getRotation(), 0.0f);
    EXPECT_NEAR(high, a, 0.8f);  // frames need not hit the turning points exactly
    EXPECT_NEAR(low, -a, 0.8f);
    // Stepped at the turning points themselves, they are exact.
    auto* exact = Repeat::create(
        Sequence::create({RotateTo::create(t, a), RotateTo::create(2 * t, -a), RotateTo::create(t, 0)}), 2);
    exact->startWithTarget(node);
    const float expected[] = {a, -a, 0, a, -a, 0};
    const float steps[] = {t, 2 * t, t, t, 2 * t, t};
    for (int i = 0; i < 6; ++i) {
        exact->step(steps[i]);
        EXPECT_NEAR(node->getRotation(), expected[i], 1e-3) << i;
    }
    EXPECT_TRUE(exact->isDone());
}

TEST_F(GameAnimations, SquashLoopComesBackToRestEveryRound) {
    auto* squash = RepeatForever::create(
        Sequence::create({ScaleTo::create(0.2f, 1.08f, 0.9f), ScaleTo::create(0.2f, 0.9f, 1.08f),
                          ScaleTo::create(0.2f, 1, 1)}));
    squash->startWithTarget(node);
    for (int round = 0; round < 5; ++round) {
        stepFrames(squash, 12);
        EXPECT_EQ(node->getScaleX(), 1.08f) << round;
        EXPECT_EQ(node->getScaleY(), 0.9f) << round;
        stepFrames(squash, 24);
        EXPECT_EQ(node->getScaleX(), 1.0f) << round;
        EXPECT_EQ(node->getScaleY(), 1.0f) << round;
    }
}

TEST_F(GameAnimations, JellyWobbleEndsAtItsLastScaleNotAtOne) {
    auto* jelly =
        Sequence::create({ScaleTo::create(0.13f, 1.0f, 0.9f), ScaleTo::create(0.11f, 0.92f, 1.0f),
                          ScaleTo::create(0.1f, 1.0f, 0.96f), ScaleTo::create(0.09f, 0.98f, 1.0f),
                          ScaleTo::create(0.08f, 1.0f, 0.99f), ScaleTo::create(0.07f, 0.99f, 1.0f)});
    EXPECT_FLOAT_EQ(jelly->getDuration(), 0.58f);
    jelly->startWithTarget(node);
    EXPECT_EQ(runToEnd(jelly), 35);  // 0.58 s is 34.8 frames
    EXPECT_EQ(node->getScaleX(), 0.99f);
    EXPECT_EQ(node->getScaleY(), 1.0f);
}

TEST_F(GameAnimations, BobLoopReturnsToItsStartEveryRound) {
    node->setPosition(100, 200);
    auto* bob = RepeatForever::create(
        Sequence::create({MoveBy::create(0.35f, Vec2(0, 10)), MoveBy::create(0.35f, Vec2(0, -10))}));
    bob->startWithTarget(node);
    for (int round = 1; round <= 10; ++round) {
        stepFrames(bob, 21);
        EXPECT_NEAR(node->getPositionY(), 210, 1e-3) << round;
        stepFrames(bob, 21);
        EXPECT_NEAR(node->getPositionY(), 200, 1e-3) << round;
    }
}

TEST_F(GameAnimations, MoveAndHidePromptLoop) {
    // jump to `from` and show; move to `to` in d; hide; wait 2.7 s; again.
    const Vec2 from(50, 60), to(300, 400);
    const float d = 0.8f;
    auto* prompt =
        RepeatForever::create(Sequence::create({Place::create(from), Show::create(), MoveTo::create(d, to),
                                                Hide::create(), DelayTime::create(2.7f)}));
    node->setVisible(false);
    prompt->startWithTarget(node);
    prompt->step(kFrame);
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(node->isVisible()) << round;
        stepFrames(prompt, 47);  // 0.8 s is 48 frames: the move ends, the hand hides
        EXPECT_FALSE(node->isVisible()) << round;
        EXPECT_EQ(node->getPosition(), to) << round;
        stepFrames(prompt, 161);  // a round is 3.5 s, 210 frames
        EXPECT_FALSE(node->isVisible()) << round;
        prompt->step(kFrame);  // the next round starts in the frame the wait ends
        EXPECT_TRUE(node->isVisible()) << round;
        EXPECT_EQ(node->getPosition(), from) << round;
        prompt->step(kFrame);
    }
}

TEST_F(GameAnimations, CurvedPromptRisesBetweenItsEnds) {
    // A curve whose control points sit 160 above the higher end, half way across.
    const Vec2 from(100, 100), to(500, 300);
    const Vec2 control((from.x + to.x) / 2, std::max(from.y, to.y) + 160);
    node->setPosition(from);
    auto* curve = BezierTo::create(1.3f, BezierConfig{to, control, control});
    curve->startWithTarget(node);
    float top = 0;
    while (!curve->isDone()) {
        curve->step(kFrame);
        top = std::max(top, node->getPositionY());
    }
    EXPECT_EQ(node->getPosition(), to);
    EXPECT_GT(top, to.y);
    EXPECT_LT(top, control.y);
}

TEST_F(GameAnimations, ProgressTurnsFromWhereTheNodeStands) {
    // A relative turn of 60 degrees with no length, applied at a progress set from outside.
    RefPtr<RotateBy> turn = RotateBy::create(0, 60);
    node->setRotation(10);
    ProgressDriver::apply(turn, node, 0.5f);
    EXPECT_FLOAT_EQ(node->getRotation(), 40);
    ProgressDriver::apply(turn, node, 0.25f);
    EXPECT_FLOAT_EQ(node->getRotation(), 55);
    ProgressDriver::apply(turn, node, 0.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 55);
}

TEST_F(GameAnimations, ProgressAppliedToASequenceLandsBetweenItsMembers) {
    RefPtr<Sequence> s =
        Sequence::create({MoveTo::create(1, Vec2(100, 0)), MoveTo::create(1, Vec2(100, 100))});
    for (auto [p, want] : {std::pair{0.25f, Vec2(50, 0)},
                           {0.5f, Vec2(100, 0)},
                           {0.75f, Vec2(100, 50)},
                           {1.0f, Vec2(100, 100)}}) {
        node->setPosition(0, 0);
        ProgressDriver::apply(s, node, p);
        EXPECT_NEAR(node->getPositionX(), want.x, 1e-3) << p;
        EXPECT_NEAR(node->getPositionY(), want.y, 1e-3) << p;
    }
}

}  // namespace

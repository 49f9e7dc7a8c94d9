// Sequences, spawns, repeats and targeted actions: leftover time is handed on in the same step,
// instant members run in order in the frame they are reached, spawns last as long as their
// longest member, repeats run exactly n rounds, and endless actions never finish.
#include <string>
#include <vector>

#include "ActionFixture.h"

using namespace engine;

namespace {

using Composition = DirectActionTest;

// ---- Sequence -----------------------------------------------------------------------------------

TEST_F(Composition, SequenceHandsLeftoverTimeToTheNextMember) {
    // Each row lists the step lengths to feed in turn, the position the node should then have, and
    // whether the sequence should report done after the last step.
    struct Case {
        std::vector<float> steps;
        Vec2 expected;
        bool done;
    };
    // Both moves take 0.1 s, so a row is checked by adding up its steps: 0.15 s uses up the first
    // move (x = 10) and leaves 0.05 s, half of the second (y = 5). The 0.1 s row stays not done
    // because the second move has had no time yet.
    const Case cases[] = {
        {{0.15f}, {10, 5}, false},               // halfway through the second move
        {{0.05f, 0.1f}, {10, 5}, false},         // the boundary falls inside the second step
        {{0.1f}, {10, 0}, false},                // exactly at the boundary
        {{0.2f}, {10, 10}, true},                //
        {{0.5f}, {10, 10}, true},                // far past the end
        {{0.19f, 0.0f, 0.01f}, {10, 10}, true},  // a zero step in between
    };
    for (const Case& c : cases) {
        // MoveBy works from where the node stands, so without this reset the second row would
        // start at (10, 5) and add to it.
        node->setPosition(0, 0);
        auto* s = Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10))});
        startAndStep(s, node, c.steps);
        EXPECT_NEAR(node->getPositionX(), c.expected.x, 1e-4) << c.steps.size() << " steps";
        EXPECT_NEAR(node->getPositionY(), c.expected.y, 1e-4) << c.steps.size() << " steps";
        EXPECT_EQ(s->isDone(), c.done);
    }
}

// The lengths come to 18, 36 and 54 frames, 108 in all. Each member has to end on its own last
// frame, neither a frame late through rounding nor a frame early.
TEST_F(Composition, SequenceOfFramesEndsExactlyOnTheFrameItsTimeIsUp) {
    // 0.3 s + 0.6 s + 0.9 s: whole frames, but float sums of 1/60 drift around each boundary.
    auto* s = Sequence::create({MoveTo::create(0.3f, Vec2(30, 0)), MoveTo::create(0.6f, Vec2(30, 60)),
                                MoveTo::create(0.9f, Vec2(0, 0))});
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getDuration(), 1.8f);
    s->startWithTarget(node);
    stepFrames(s, 18);
    // The exact comparison is deliberate: on its last frame a MoveTo must put the node on the
    // target itself, not within rounding of it.
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    stepFrames(s, 36);
    EXPECT_EQ(node->getPosition(), Vec2(30, 60));
    // This makes 107 of the 108 frames. Checking just before and just after the last one pins the
    // end to a single frame.
    stepFrames(s, 53);
    EXPECT_FALSE(s->isDone());
    s->step(kFrame);
    EXPECT_TRUE(s->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

// Each log entry holds the name of the call and the node's x when it fired, so one comparison
// checks both the order of the calls and how far the moves had got.
TEST_F(Composition, InstantMembersRunInOrderInTheStepThatReachesThem) {
    std::vector<std::string> log;
    // The lambda captures the log by reference and the name by value; the name is a pointer to a
    // string literal, so it stays valid after note returns. The cast to int cuts off the fraction,
    // so a move that stopped at 9.99 would log 9 and fail the comparison.
    auto note = [&](const char* what) {
        return CallFuncN::create([&log, what](Node* n) {
            log.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(n->getPositionX())));
        });
    };
    // Builds a fresh sequence for each of the two runs, so the second does not depend on the state
    // the first one left behind.
    auto make = [&] {
        return Sequence::create({note("a"), MoveBy::create(0.1f, Vec2(10, 0)), note("b"), note("c"),
                                 MoveBy::create(0.1f, Vec2(10, 0)), note("d")});
    };
    // Frame by frame: "a" in the first frame, "b" and "c" in the sixth (0.1 s), "d" in the twelfth.
    auto* s = make();
    s->startWithTarget(node);
    s->step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0"}));
    // Frames 2 to 5 must add nothing to the log. The sixth step then completes 0.1 s and has to
    // fire both calls that sit between the moves.
    stepFrames(s, 4);
    EXPECT_EQ(log.size(), 1u);
    s->step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@10", "c@10"}));
    stepFrames(s, 5);
    EXPECT_EQ(log.size(), 3u);
    s->step(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@10", "c@10", "d@20"}));
    EXPECT_TRUE(s->isDone());

    // One step over everything: all four, once each, in order, each seeing its own moment.
    log.clear();
    // The log records absolute x, and the first run left the node at 20; without the reset the
    // second run would begin with "a@20".
    node->setPosition(0, 0);
    // The first 1.0 s step covers the whole 0.2 s. The second goes to a finished sequence and must
    // not fire any call again.
    startAndStep(make(), node, {1.0f, 1.0f});
    EXPECT_EQ(log, (std::vector<std::string>{"a@0", "b@10", "c@10", "d@20"}));
}

// With no member taking time the total length is 0, so nothing may divide by the duration or wait
// for a later frame: a single step has to run the whole list and finish.
TEST_F(Composition, SequenceOfInstantsOnlyRunsThemAllInOneStep) {
    int calls = 0;
    auto* s =
        Sequence::create({Place::create(Vec2(4, 4)), CallFunc::create([&] { ++calls; }), Hide::create()});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getDuration(), 0.0f);
    startAndStep(s, node, {kFrame});
    EXPECT_TRUE(s->isDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(4, 4));
    EXPECT_FALSE(node->isVisible());
}

TEST_F(Composition, DelayThenCallFiresOnItsFrame) {
    // These delays are 6, 30, 72 and 162 frames. The longer ones add up many rounded values of
    // 1/60, which is where a call could slip to a neighbouring frame.
    for (float delay : {0.1f, 0.5f, 1.2f, 2.7f}) {
        int calls = 0;
        auto* s = Sequence::create({DelayTime::create(delay), CallFunc::create([&] { ++calls; })});
        s->startWithTarget(node);
        // One frame short of the delay the call must still be pending; the next step has to fire
        // it and finish the sequence together.
        stepFrames(s, framesFor(delay) - 1);
        EXPECT_EQ(calls, 0) << delay;
        s->step(kFrame);
        EXPECT_EQ(calls, 1) << delay;
        EXPECT_TRUE(s->isDone()) << delay;
    }
}

// Six frames are 0.1 s, half of the delay, so the call is still pending when the sequence is
// stopped. Stopping must clear the target, and a direct update to progress 1 afterwards must not
// reach the call.
TEST_F(Composition, StoppedSequenceNeverRunsItsPendingCalls) {
    int calls = 0;
    auto* s = Sequence::create({DelayTime::create(0.2f), CallFunc::create([&] { ++calls; })});
    s->startWithTarget(node);
    stepFrames(s, 6);
    s->stop();
    EXPECT_EQ(s->getTarget(), nullptr);
    s->update(1.0f);  // a stray update after stopping
    EXPECT_EQ(calls, 0);
}

TEST_F(Composition, SequenceSkipsNullsAndRejectsEmptyLists) {
    EXPECT_EQ(Sequence::create({}), nullptr);
    EXPECT_EQ(Sequence::create({nullptr, nullptr}), nullptr);
    // An explicitly typed empty vector must give the same null result as the braced list.
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    // Nulls before and after the move are dropped without adding time, so the length is that of
    // the one real member.
    auto* s = Sequence::create({nullptr, MoveBy::create(0.1f, Vec2(1, 0)), nullptr});
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getDuration(), 0.1f);
    startAndStep(s, node, {0.1f});
    EXPECT_EQ(node->getPosition(), Vec2(1, 0));
}

TEST_F(Composition, CloneOfASequenceRunsIndependently) {
    // The RefPtr is a local of the test, so it lets go of the second node before TearDown counts
    // the live objects.
    RefPtr<Node> other = Node::create();
    auto* s = Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10))});
    s->startWithTarget(node);
    s->step(0.15f);
    // The copy is taken in the middle of a run, at 0.15 s, yet must start from the beginning.
    // After 0.05 s it is halfway through its first move (x = 5, y = 0), while the original spends
    // the same 0.05 s finishing its second.
    Sequence* copy = s->clone();
    ASSERT_NE(copy, nullptr);
    copy->startWithTarget(other);
    copy->step(0.05f);
    s->step(0.05f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_NEAR(other->getPositionX(), 5, 1e-4);
    EXPECT_EQ(other->getPositionY(), 0);
}

// The log shows that a member gets its final progress of 1 before the next member's start callback
// runs, even when both happen within one step.
TEST_F(Composition, CustomActionsInASequenceGetStartsAndProgressInOrder) {
    std::vector<std::string> log;
    auto custom = [&](const char* name, float d) {
        return ActionCustom::create(
            d, [&log, name](Node*) { log.push_back(std::string(name) + " start"); },
            [&log, name](Node*, float t) {
                // to_string rounds to six decimals, and the first four characters are kept, so 0.5
                // is logged as "0.50". Tiny float errors disappear in the rounding and the text
                // can be compared exactly.
                log.push_back(std::string(name) + " " + std::to_string(t).substr(0, 4));
            });
    };
    auto* s = Sequence::create({custom("a", 0.1f), custom("b", 0.2f)});
    s->startWithTarget(node);
    s->step(0.05f);
    s->step(0.1f);  // a ends, b starts with the 0.05 s left over
    const std::vector<std::string> expected = {"a start", "a 0.50", "a 1.00", "b start", "b 0.25"};
    EXPECT_EQ(log, expected);
    // The second member has used 0.05 of its 0.2 s, so 0.15 s takes it exactly to progress 1.
    s->step(0.15f);
    EXPECT_EQ(log.back(), "b 1.00");
    EXPECT_TRUE(s->isDone());
}

// ---- Spawn --------------------------------------------------------------------------------------

TEST_F(Composition, SpawnLastsAsLongAsItsLongestMember) {
    // The lengths are 12, 24 and 6 frames, so the checks after 6, 18 and 24 frames see one member
    // end, then the next, then the whole spawn.
    auto* s = Spawn::create(
        {MoveBy::create(0.2f, Vec2(20, 0)), ScaleTo::create(0.4f, 2.0f), RotateBy::create(0.1f, 90)});
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getDuration(), 0.4f);
    s->startWithTarget(node);
    stepFrames(s, 6);
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
    EXPECT_EQ(node->getRotation(), 90);  // the short member has ended exactly
    stepFrames(s, 12);
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
    // After 18 of 24 frames the scale is three quarters of the way from 1 to 2, which is 1.75. The
    // move has already ended and must hold its end position meanwhile.
    EXPECT_NEAR(node->getScale(), 1.75f, 1e-4);
    EXPECT_FALSE(s->isDone());
    stepFrames(s, 6);
    EXPECT_TRUE(s->isDone());
    EXPECT_EQ(node->getScale(), 2.0f);
}

TEST_F(Composition, SpawnRunsInstantMembersOnceAtTheStart) {
    int calls = 0;
    // The delay gives the spawn a length, so the instant call has later frames in which it could
    // wrongly fire again. The null member is skipped.
    auto* s = Spawn::create({CallFunc::create([&] { ++calls; }), DelayTime::create(0.1f), nullptr});
    ASSERT_NE(s, nullptr);
    s->startWithTarget(node);
    s->step(kFrame);
    EXPECT_EQ(calls, 1);
    // Eleven steps in all pass the six-frame length, so the call count is checked both during the
    // run and after its end.
    stepFrames(s, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Spawn::create({}), nullptr);
    EXPECT_EQ(Spawn::create({nullptr}), nullptr);
}

// All three members change the position of one node. If each wrote its own start plus its own
// offset, the last to write would win; the sums checked here need every member's change to be
// kept.
TEST_F(Composition, ParallelMovesInASpawnAddUp) {
    node->setPosition(100, 100);
    auto* s = Spawn::create({MoveBy::create(0.2f, Vec2(10, 0)), MoveBy::create(0.2f, Vec2(0, 10)),
                             JumpBy::create(0.4f, Vec2(-20, 0), 30, 1)});
    s->startWithTarget(node);
    stepFrames(s, 12);
    // After 0.2 s both moves are complete and the jump is half done: x is 100 + 10 - 10, and y is
    // 100 + 10 plus the jump height of 30. At the end the height is back to 0 and x has lost the
    // full 20, giving (90, 110).
    EXPECT_NEAR(node->getPositionX(), 100 + 10 - 10, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 100 + 10 + 30, 1e-3);  // the jump is at its top
    stepFrames(s, 12);
    EXPECT_TRUE(s->isDone());
    EXPECT_NEAR(node->getPositionX(), 90, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 110, 1e-3);
}

// ---- Repeat -------------------------------------------------------------------------------------

TEST_F(Composition, RepeatRunsExactlyNRoundsAndEndsAtTheEndState) {
    for (unsigned n : {1u, 2u, 3u, 7u}) {
        node->setPosition(0, 0);
        int calls = 0;
        auto* r = Repeat::create(
            Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })}), n);
        ASSERT_NE(r, nullptr);
        EXPECT_FLOAT_EQ(r->getDuration(), 0.1f * n);
        r->startWithTarget(node);
        stepFrames(r, 6 * static_cast<int>(n) - 1);
        EXPECT_EQ(calls, static_cast<int>(n) - 1) << n;
        EXPECT_FALSE(r->isDone()) << n;
        r->step(kFrame);
        EXPECT_EQ(calls, static_cast<int>(n)) << n;
        EXPECT_TRUE(r->isDone()) << n;
        EXPECT_NEAR(node->getPositionX(), 10.0f * n, 1e-3) << n;
        // Steps after the end, one short and one much longer than a round, must leave the call
        // count alone.
        r->step(kFrame);
        r->step(1.0f);
        EXPECT_EQ(calls, static_cast<int>(n)) << n << ": no extra rounds";
    }
}

TEST_F(Composition, RepeatCatchesUpSeveralRoundsInOneStep) {
    int calls = 0;
    auto* r =
        Repeat::create(Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}), 5);
    r->startWithTarget(node);
    // Rounds end at 0.1 s and 0.2 s, so 0.25 s gives two calls and leaves the third round half
    // done. The 10 s step then has time for far more than the three remaining rounds but must stop
    // at five.
    r->step(0.25f);
    EXPECT_EQ(calls, 2);
    r->step(10.0f);
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(r->isDone());
}

// A repeat of an instant has no length, so the round count cannot be worked out from elapsed time.
// The second step checks that the rounds are not run again.
TEST_F(Composition, RepeatOfAnInstantRunsItNTimesInOneStep) {
    int calls = 0;
    auto* r = Repeat::create(CallFunc::create([&] { ++calls; }), 4);
    ASSERT_NE(r, nullptr);
    startAndStep(r, node, {kFrame, kFrame});
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(r->isDone());
    // Zero rounds is a valid request: it gives an action that finishes on its first step without
    // running the inner call.
    auto* none = Repeat::create(CallFunc::create([&] { ++calls; }), 0);
    ASSERT_NE(none, nullptr);
    startAndStep(none, node, {kFrame});
    EXPECT_TRUE(none->isDone());
    EXPECT_EQ(calls, 4);
}

// The offsets of a round cancel out: x goes 320, 315, 325, 315, 320. Six rounds would make any
// error left by a round add up in the final position.
TEST_F(Composition, RepeatOfAShakeComesBackToWhereItStarted) {
    // by (-d, -d) over t, (2d, 2d) over 2t, (-2d, -2d) over 2t, (d, d) over t; six times
    const float d = 5, t = 0.05f;
    auto shake = [&] {
        return Sequence::create({MoveBy::create(t, Vec2(-d, -d)), MoveBy::create(2 * t, Vec2(2 * d, 2 * d)),
                                 MoveBy::create(2 * t, Vec2(-2 * d, -2 * d)), MoveBy::create(t, Vec2(d, d))});
    };
    node->setPosition(320, 480);
    auto* r = Repeat::create(shake(), 6);
    r->startWithTarget(node);
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; !r->isDone(); ++i) {
        // The loop waits for isDone, so this limit turns a repeat that does not finish into a
        // failed test instead of a hang; the expected run is 108 frames.
        ASSERT_LT(i, 1000);
        r->step(kFrame);
        minX = std::min(minX, node->getPositionX());
        maxX = std::max(maxX, node->getPositionX());
    }
    EXPECT_NEAR(node->getPositionX(), 320, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 480, 1e-3);
    EXPECT_NEAR(minX, 315, 0.5);
    EXPECT_NEAR(maxX, 325, 0.5);
}

// An endless inner action has no end to count rounds by, so a counted repeat refuses it, as it
// refuses null.
TEST_F(Composition, RepeatRejectsMissingOrEndlessActions) {
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(Repeat::create(RepeatForever::create(DelayTime::create(1)), 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
}

// ---- RepeatForever ------------------------------------------------------------------------------

TEST_F(Composition, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    auto* r = RepeatForever::create(MoveBy::create(0.1f, Vec2(10, 0)));
    r->startWithTarget(node);
    r->step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    r->step(0.05f);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_FALSE(r->isDone());
}

TEST_F(Composition, RepeatForeverCallsOnceARoundFrameByFrame) {
    int calls = 0;
    auto* r = RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })}));
    r->startWithTarget(node);
    // A round is 6 frames, so each 60 frames hold ten. Second by second the last call falls on the
    // last frame checked, so being late by a single frame shows up as a missing call.
    for (int second = 1; second <= 5; ++second) {
        stepFrames(r, 60);
        EXPECT_EQ(calls, 10 * second);  // no drift over many rounds
    }
}

// A round without length uses up no time, so a loop that ran until the step's time was spent would
// not end. One round per step is the rule instead.
TEST_F(Composition, RepeatForeverOfANoLengthRoundRunsOneRoundPerStep) {
    int calls = 0;
    auto* r = RepeatForever::create(Sequence::create({CallFunc::create([&] { ++calls; })}));
    ASSERT_NE(r, nullptr);
    r->startWithTarget(node);
    stepFrames(r, 3);
    EXPECT_EQ(calls, 3);
}

TEST_F(Composition, RepeatForeverSurvivesAHugeStep) {
    int calls = 0;
    auto* r = RepeatForever::create(
        Sequence::create({DelayTime::create(0.001f), CallFunc::create([&] { ++calls; })}));
    r->startWithTarget(node);
    // At 0.001 s a round this step holds 3.6 million rounds. The bounds below ask for some
    // progress but at most 1000 calls, so rounds beyond a limit are given up rather than caught
    // up.
    r->step(3600.0f);  // an hour in one step: bounded work, no hang
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, 1000);
    // After the huge step the action must still accept an ordinary one.
    r->step(kFrame);
}

TEST_F(Composition, SequenceEndingInRepeatForeverIsEndless) {
    int calls = 0;
    // The last call adds 100 so that, if it ever ran, the count would show it plainly and could
    // not be mistaken for a second run of the first call.
    auto* s = Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }),
                                RepeatForever::create(MoveBy::create(0.1f, Vec2(10, 0))),
                                CallFunc::create([&] { calls += 100; })});  // never reached: dropped
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isEndless());
    EXPECT_TRUE(isEndlessAction(s));
    s->startWithTarget(node);
    // The delay takes 0.1 s and the remaining 0.15 s goes into the endless move, one and a half
    // rounds, so x is 15. Another 60 frames add ten rounds and give 115.
    s->step(0.25f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(node->getPositionX(), 15, 1e-3);
    stepFrames(s, 60);
    EXPECT_NEAR(node->getPositionX(), 115, 1e-2);
    EXPECT_FALSE(s->isDone());
    EXPECT_EQ(calls, 1);
    // An endless action cannot be eased, repeated or counted in a spawn's length.
    EXPECT_EQ(EaseSineIn::create(s), nullptr);
    // The spawn gets a clone because the original is already running on the node. Its reported
    // length comes from the finite move alone, although the spawn itself is endless.
    auto* spawn = Spawn::create({s->clone(), MoveBy::create(0.2f, Vec2(0, 5))});
    ASSERT_NE(spawn, nullptr);
    EXPECT_TRUE(spawn->isEndless());
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.2f);
}

TEST_F(Composition, SpawnWithAnEndlessMemberKeepsRunningIt) {
    auto* s =
        Spawn::create({RepeatForever::create(RotateBy::create(0.5f, 90)), MoveBy::create(0.2f, Vec2(10, 0))});
    s->startWithTarget(node);
    // One second is two turns of 90 degrees. The move ended after 12 frames and must neither end
    // the spawn nor drift afterwards.
    stepFrames(s, 60);
    EXPECT_FALSE(s->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_NEAR(node->getRotation(), 180, 1e-2);
}

// ---- nesting ------------------------------------------------------------------------------------

TEST_F(Composition, NestedRepeatSequenceSpawnTiming) {
    std::vector<std::pair<std::string, int>> log;  // event, frame
    int frame = 0;
    auto note = [&](const char* what) {
        // The frame counter is captured by reference, so the entry records the frame in which the
        // call fires and not the one in which it was created.
        return CallFunc::create([&log, &frame, what] { log.push_back({what, frame}); });
    };
    auto* s = Sequence::create({
        Repeat::create(Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), note("round")}), 2),  // 0.2 s
        Spawn::create({MoveBy::create(0.2f, Vec2(0, 10)),
                       Sequence::create({DelayTime::create(0.25f), note("mid")}),
                       DelayTime::create(0.3f)}),  // 0.3 s
        note("end"),
    });
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->getDuration(), 0.5f);
    s->startWithTarget(node);
    while (!s->isDone()) {
        ASSERT_LT(frame, 100);
        // Counting before the step makes the first step frame 1, which is how the expected list
        // numbers them.
        ++frame;
        s->step(kFrame);
    }
    EXPECT_EQ(frame, 30);
    const std::vector<std::pair<std::string, int>> expected = {
        {"round", 6}, {"round", 12}, {"mid", 27}, {"end", 30}};
    EXPECT_EQ(log, expected);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 10, 1e-4);
}

TEST_F(Composition, EasedSequenceFollowsTheCurveAcrossMembersBothWays) {
    // An elastic curve runs past the end and back: the sequence must go back into its first
    // member and forward again, with the node always where the curve says.
    auto* s = Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))});
    auto* e = EaseElasticOut::create(s, 0.3f);
    ASSERT_NE(e, nullptr);
    // Each member covers half of the progress, so below 0.5 only x moves, by 200 per unit, and
    // from there only y. Past 1 the second move is extended: elastic-out is 1.015625 at t = 0.5,
    // which puts y at 103.125.
    auto expectedAt = [](float t) {
        const float T = tween::elasticOut(t, 0.3f);
        if (T < 0.5f) return Vec2(200 * T, 0);
        return Vec2(100, 200 * (T - 0.5f));
    };
    // Back-in dips below 0 first, so the first move must run backwards past its start: the curve
    // is about -0.0877 at t = 0.5, which gives x of about -17.5.
    auto* inIn = EaseBackIn::create(
        Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100))}));
    auto expectedIn = [](float t) {
        const float T = tween::backIn(t);
        if (T < 0.5f) return Vec2(200 * T, 0);
        return Vec2(100, 200 * (T - 0.5f));
    };
    RefPtr<Node> other = Node::create();
    e->startWithTarget(node);
    inIn->startWithTarget(other);
    for (int f = 1; f <= 60; ++f) {
        e->step(kFrame);
        inIn->step(kFrame);
        // The min keeps rounding in the product from taking the expected progress past 1.
        const float t = std::min(1.0f, f * kFrame);
        const Vec2 want = expectedAt(t), wantIn = expectedIn(t);
        ASSERT_NEAR(node->getPositionX(), want.x, 0.05) << "frame " << f;
        ASSERT_NEAR(node->getPositionY(), want.y, 0.05) << "frame " << f;
        ASSERT_NEAR(other->getPositionX(), wantIn.x, 0.05) << "frame " << f;
        ASSERT_NEAR(other->getPositionY(), wantIn.y, 0.05) << "frame " << f;
    }
    EXPECT_TRUE(e->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(Composition, EasedPairOfScalesEndsExactly) {
    // Wait, then with exponential ease-out over the whole pair: scale to 1.1 over 0.65 s and back
    // to 1.0 over 0.5 s, for ever.
    auto pulse = RepeatForever::create(Sequence::create(
        {DelayTime::create(2.0f), EaseExponentialOut::create(Sequence::create(
                                      {ScaleTo::create(0.65f, 1.1f), ScaleTo::create(0.5f, 1.0f)}))}));
    pulse->startWithTarget(node);
    float top = 0;
    // A round lasts 2 + 0.65 + 0.5 = 3.15 s, or 189 frames, so the loop stops on the frame in
    // which the first round ends and the scale must be exactly 1 again.
    for (int f = 0; f < framesFor(3.15f); ++f) {
        pulse->step(kFrame);
        top = std::max(top, node->getScale());
    }
    // The ease covers both scales together, so the peak comes when the curve passes 0.65 / 1.15,
    // about 0.565, roughly 0.14 s in. That falls between two frames, hence the loose tolerance.
    EXPECT_NEAR(top, 1.1f, 1e-2);
    EXPECT_EQ(node->getScale(), 1.0f);
}

// ---- TargetedAction -----------------------------------------------------------------------------

TEST_F(Composition, TargetedActionMovesTheOtherNode) {
    RefPtr<Node> other = Node::create();
    int calls = 0;
    auto* s = Sequence::create({TargetedAction::create(other, MoveBy::create(0.1f, Vec2(5, 5))),
                                TargetedAction::create(other, CallFunc::create([&] { ++calls; })),
                                MoveBy::create(0.1f, Vec2(1, 0))});
    ASSERT_NE(s, nullptr);
    // The sequence is started on one node while its first two members act on another. Twelve
    // frames cover both moves, and each node must show only the move meant for it.
    s->startWithTarget(node);
    stepFrames(s, 12);
    EXPECT_TRUE(s->isDone());
    EXPECT_EQ(other->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getPosition(), Vec2(1, 0));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(TargetedAction::create(nullptr, MoveBy::create(1, Vec2())), nullptr);
    EXPECT_EQ(TargetedAction::create(other, nullptr), nullptr);
}

}  // namespace

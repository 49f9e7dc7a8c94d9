// Actions run by nodes in a running scene, driven frame by frame by the headless runtime: exact
// end frames, tags, stopping (which cancels pending calls), pausing, removal, and simultaneous
// moves on one node adding up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/Actions.h"
#include "core/Ref.h"
#include "platform/Headless.h"
#include "stage/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "support/Stage.h"

using namespace engine;
using namespace testkit;

namespace {

// Each test starts with one plain node already in the running scene, so an action given to it
// advances with the harness's frames.
class NodeActions : public Stage {
protected:
    void SetUp() override {
        // The base set-up goes first, because the lines below copy its scene pointer and add a
        // child to that scene.
        Stage::SetUp();
        root = scene;
        node = Node::create();
        root->addChild(node);
    }

    Node* root = nullptr;
    Node* node = nullptr;  // held by the scene
};

// At 60 frames a second 0.3 s is 18 frames. After 17 the node is still short of the target and the
// action is still counted; the 18th frame both lands the move and takes the action off the node.
TEST_F(NodeActions, MoveEndsExactlyOnItsTargetAfterItsTime) {
    node->setPosition(10, 10);
    node->runAction(MoveTo::create(0.3f, Vec2(100, 40)));
    harness.step(17);
    EXPECT_NE(node->getPosition(), Vec2(100, 40));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    harness.step(1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 40));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// A call placed after a move runs in the frame that ends the move, so "moved" is logged by the end
// of frame 30. The delay then counts its own 42 frames from there.
TEST_F(NodeActions, AdvanceBySecondsLandsSequencesOnTime) {
    std::vector<std::string> log;
    node->runAction(Sequence::create(
        {MoveBy::create(0.5f, Vec2(50, 0)), CallFunc::create([&] { log.push_back("moved"); }),
         DelayTime::create(0.7f), CallFunc::create([&] { log.push_back("waited"); })}));
    harness.advance(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"moved"}));
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    harness.step(41);  // 0.7 s is 42 frames
    EXPECT_EQ(log.size(), 1u);
    harness.step(1);
    EXPECT_EQ(log, (std::vector<std::string>{"moved", "waited"}));
}

TEST_F(NodeActions, TagsFindAndStopActions) {
    // Hands the action back, so that it can be tagged inside the call that runs it.
    auto tagged = [](Action* a, int tag) {
        a->setTag(tag);
        return a;
    };
    // The reference keeps the action valid after the node lets go of it, which the second
    // stopAction below depends on.
    RefPtr<Action> bob =
        node->runAction(tagged(RepeatForever::create(MoveBy::create(0.35f, Vec2(0, 10))), 9112));
    node->runAction(tagged(RotateBy::create(1.0f, 90), 521));
    node->runAction(tagged(ScaleTo::create(1.0f, 2), 521));
    node->runAction(FadeOut::create(1.0f));
    EXPECT_EQ(node->getActionByTag(9112), bob.get());
    EXPECT_EQ(node->getActionByTag(777), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 4u);
    // Six frames are 0.1 s, enough for the rotation to have left zero (90 degrees a second gives
    // 9) before it is stopped.
    harness.step(6);

    node->stopActionByTag(521);  // one of the two
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_NE(node->getActionByTag(521), nullptr);
    node->stopAllActionsByTag(521);
    EXPECT_EQ(node->getActionByTag(521), nullptr);
    node->stopActionByTag(521);  // nothing left with that tag: nothing happens
    node->stopAction(bob);
    node->stopAction(bob);  // twice
    // Only the untagged fade is left, and the falling opacity below shows that it still runs.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    const float rotation = node->getRotation();
    harness.step(6);
    EXPECT_EQ(node->getRotation(), rotation);  // the stopped rotation stays where it was
    EXPECT_LT(node->getOpacity(), 255);
}

// The repeating call is due every 6 frames, so the 15 frames of 0.25 s hold two of them, at 6 and
// 12, while the single call at frame 30 is still to come. The 2 s after the stop would be long
// enough for it and for many more repeats.
TEST_F(NodeActions, StoppingAllActionsCancelsPendingCalls) {
    int calls = 0;
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })}));
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })})));
    harness.advance(0.25f);
    EXPECT_EQ(calls, 2);
    node->stopAllActions();
    harness.advance(2.0f);
    EXPECT_EQ(calls, 2);
}

// The stop comes from inside a step of the very sequence it cancels. Both the tail of that
// sequence, due at 0.2 s, and the separate one, due at 0.3 s, have to be dropped.
TEST_F(NodeActions, ACallThatStopsTheNodesActionsCancelsTheRest) {
    int later = 0;
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                          DelayTime::create(0.1f), CallFunc::create([&] { ++later; })}));
    node->runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create([&] { ++later; })}));
    harness.advance(1.0f);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The last call of a sequence starts a new sequence on the same node while the old one is still
// finishing. The new one must survive that ending: three rounds of 10 give x = 30.
TEST_F(NodeActions, ACallMayRestartItsOwnNodeWithANewAction) {
    int rounds = 0;
    // A named std::function lets the lambda refer to itself. It is captured by reference, so the
    // variable has to outlive the rounds still pending.
    std::function<void()> again = [&] {
        ++rounds;
        if (rounds < 3)
            node->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create(again)}));
    };
    node->runAction(Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create(again)}));
    harness.advance(1.0f);
    EXPECT_EQ(rounds, 3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
}

// The call is due at frame 18 and the node leaves after 5. The scene held the node, so the test
// does not use the pointer after the removal.
TEST_F(NodeActions, RemovingTheNodeCancelsItsDelayedCall) {
    int calls = 0;
    node->runAction(Sequence::create({DelayTime::create(0.3f), CallFunc::create([&] { ++calls; })}));
    harness.step(5);
    node->removeFromParent();
    harness.advance(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(NodeActions, RemoveSelfThenCallbackLeavesTheNodeOffItsParent) {
    // Slide out, leave the parent, then report: the report still comes, once.
    int calls = 0;
    // Keeps the node alive for the checks below once RemoveSelf has taken it off its parent.
    RefPtr<Node> keep(node);
    node->runAction(Sequence::create({EaseExponentialIn::create(MoveTo::create(0.6f, Vec2(-100, 0))),
                                      RemoveSelf::create(), CallFunc::create([&] { ++calls; })}));
    // The move takes 36 frames, and the instant RemoveSelf acts in the same frame as the move's
    // end, so the parent is already gone here.
    harness.advance(0.6f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(-100, 0));
    harness.advance(0.5f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeActions, RemoveSelfOfANodeOnlyItsParentHolds) {
    // The removal drops the last reference while the node's own sequence is being stepped.
    int calls = 0;
    Node* loner = Node::create();
    root->addChild(loner);
    // The rotation branch lasts 0.2 s, so the Spawn still has work left when the other branch
    // removes the node at 0.1 s. The call and the Hide behind RemoveSelf must also get through the
    // removal.
    loner->runAction(Spawn::create({RotateBy::create(0.2f, 10),
                                    Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(),
                                                      CallFunc::create([&] { ++calls; }), Hide::create()})}));
    // Counted with the loner already added, hence one fewer at the end.
    const std::size_t children = root->getChildrenCount();
    harness.advance(0.5f);
    EXPECT_EQ(root->getChildrenCount(), children - 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(NodeActions, RemovingWithoutCleanupKeepsActionsRunningAfterReparenting) {
    Node* other = Node::create();
    root->addChild(other);
    node->runAction(MoveBy::create(0.2f, Vec2(20, 0)));
    harness.step(6);
    // Holds the node while it has no parent, between the removal and the next addChild.
    RefPtr<Node> keep(node);
    // Passing false keeps the actions: 6 of the 12 frames are used before the change of parent and
    // the other 6 finish the move after it.
    node->removeFromParentAndCleanup(false);
    other->addChild(node);
    harness.step(6);
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
}

TEST_F(NodeActions, PausedActionsHoldStillAndResume) {
    node->runAction(MoveBy::create(0.2f, Vec2(20, 0)));
    harness.step(6);
    node->pauseActions();
    const Vec2 held = node->getPosition();
    // Thirty frames exceed the whole 12-frame move, so this would show paused time being counted.
    // After resuming, the 6 frames still owed complete it.
    harness.step(30);
    EXPECT_EQ(node->getPosition(), held);
    node->resumeActions();
    harness.step(6);
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
}

TEST_F(NodeActions, SimultaneousMovesOnOneNodeAddUp) {
    struct Case {
        const char* name;
        // Functions that make the actions, so each case gets fresh ones when its turn comes.
        std::vector<std::function<FiniteTimeAction*()>> actions;
        Vec2 end;
    };
    // Each end is the start (100, 100) plus both offsets. For the move and jump that is 100 - 40 =
    // 60 and 100 + 20 = 120; the jump height of 80 is back to nothing at the end.
    const std::vector<Case> cases = {
        {"two MoveBy",
         {[] { return MoveBy::create(0.2f, Vec2(10, 0)); }, [] { return MoveBy::create(0.2f, Vec2(0, 10)); }},
         {110, 110}},
        {"MoveBy and JumpBy",
         {[] { return MoveBy::create(0.3f, Vec2(-40, 0)); },
          [] { return JumpBy::create(0.3f, Vec2(0, 20), 80, 2); }},
         {60, 120}},
        {"MoveBy and BezierBy",
         {[] { return MoveBy::create(0.2f, Vec2(5, 5)); },
          [] {
              // The first point is the offset of the end and the other two only bend the path: x
              // is 100 + 5 + 50 = 155, y is 100 + 5 + 0 = 105.
              return BezierBy::create(0.4f, BezierConfig{{50, 0}, {0, 60}, {50, 60}});
          }},
         {155, 105}},
        {"same move twice",
         {[] { return MoveBy::create(0.1f, Vec2(7, 0)); }, [] { return MoveBy::create(0.1f, Vec2(7, 0)); }},
         {114, 100}},
    };
    for (const Case& c : cases) {
        node->stopAllActions();
        node->setPosition(100, 100);
        // Both actions start from the same position. If each wrote its own start plus progress,
        // the later one would wipe out the other's share.
        for (const auto& make : c.actions) node->runAction(make());
        harness.advance(0.5f);
        EXPECT_NEAR(node->getPositionX(), c.end.x, 1e-3) << c.name;
        EXPECT_NEAR(node->getPositionY(), c.end.y, 1e-3) << c.name;
    }
}

// The nudge comes at half time. A move that kept setting positions from its starting point would
// undo it and end at y = 0.
TEST_F(NodeActions, MovingTheNodeByHandDuringAMoveByCarriesOver) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(0.2f, Vec2(20, 0)));
    harness.step(6);
    node->setPosition(node->getPosition() + Vec2(0, 50));  // e.g. the game nudges it
    harness.step(6);
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50, 1e-3);
}

TEST_F(NodeActions, OneActionObjectCannotRunTwice) {
    // The reference keeps the action usable for cloning after its run has ended.
    RefPtr<MoveBy> move = MoveBy::create(0.2f, Vec2(20, 0));
    node->runAction(move);
    node->runAction(move);  // misuse: the second run is refused
    harness.advance(0.5f);
    // A second run taking effect would have shown as x = 40.
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
    // A clone runs on its own, elsewhere.
    Node* other = Node::create();
    root->addChild(other);
    other->runAction(move->clone());
    harness.advance(0.5f);
    EXPECT_EQ(other->getPosition(), Vec2(20, 0));
}

// The 10 frames spent outside would be enough for the 6-frame move, yet none of them count; the
// full duration runs after the node enters.
TEST_F(NodeActions, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    RefPtr<Node> loose = Node::create();
    loose->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    harness.step(10);
    EXPECT_EQ(loose->getPosition(), Vec2(0, 0));
    root->addChild(loose);
    harness.step(6);
    EXPECT_EQ(loose->getPosition(), Vec2(10, 0));
}

TEST_F(NodeActions, NothingIsLeftBehind) {
    // Taken before the node and its actions exist, so whatever they leave alive raises the later
    // count.
    const std::size_t before = Ref::liveCount();
    {
        Node* n = Node::create();
        root->addChild(n);
        n->runAction(
            RepeatForever::create(Sequence::create({EaseBackInOut::create(MoveBy::create(0.2f, Vec2(5, 0))),
                                                    EaseSineOut::create(ScaleTo::create(0.1f, 2)),
                                                    RotateBy::create(0.1f, 30), CallFunc::create([] {})})));
        n->runAction(Spawn::create(
            {Repeat::create(JumpBy::create(0.1f, Vec2(), 10, 1), 3), TintTo::create(0.2f, 0, 0, 0)}));
        // After 20 frames the Spawn, 18 frames long, is over, while the endless sequence is in its
        // rotation. The removal therefore has to release both finished and running actions.
        harness.step(20);
        n->removeFromParent();
        harness.step(2);
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

}  // namespace

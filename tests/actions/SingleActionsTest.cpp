// Single-node actions: each interval action lands exactly on its end state when its time is up,
// under several step patterns, and passes through the expected midpoint; instant actions act in
// their first step.
#include <functional>
#include <string>

#include "ActionFixture.h"

using namespace engine;

namespace {

using Probe = std::function<std::vector<float>(Node*)>;

// These probes turn a node property into a list of floats, so one table and one comparison serve
// positions, scales, angles and colours alike.
std::vector<float> position(Node* n) { return {n->getPositionX(), n->getPositionY()}; }
std::vector<float> scale(Node* n) { return {n->getScaleX(), n->getScaleY()}; }
std::vector<float> rotation(Node* n) { return {n->getRotation()}; }
std::vector<float> skew(Node* n) { return {n->getSkewX(), n->getSkewY()}; }
std::vector<float> opacity(Node* n) { return {static_cast<float>(n->getOpacity())}; }
std::vector<float> color(Node* n) {
    const Color3B c = n->getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

struct IntervalCase {
    // Becomes part of the test name, so GoogleTest needs it to be unique and made of letters,
    // digits or underscores.
    std::string name;
    // Puts the node in its starting state before the action starts; relative actions add to what
    // it sets.
    std::function<void(Node*)> setup;
    // Called once in each test, so no action object is shared between tests.
    std::function<FiniteTimeAction*()> make;
    // The frame test checks the midpoint after half the frames: 0.3 s is 18 frames, looked at
    // after 9. An odd count would have no frame at half time.
    float duration;  // a whole, even number of frames
    Probe probe;
    std::vector<float> mid;  // at half time
    std::vector<float> end;  // exactly, once done
};

// The rotation rows pin down the shorter way round. From 350 to 10 the turn is +20, so half time
// reads 360, and the end is set to 10 and not 370. From 170 to -170 it passes 180. From 725 to 0
// the extra full turns are ignored: 725 is 5 past two turns, so the node turns back by 5, through
// 722.5, and then takes the plain value 0.
std::vector<IntervalCase> intervalCases() {
    // Returns the set-up function; x and y are captured by value because it runs long after this
    // call has returned.
    auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };
    // Leaves the node at its defaults, which the expected midpoints rely on: scaling to 2 passes
    // 1.5 because the scale starts at 1.
    auto none = [](Node*) {};
    // End offset first, then the two control points. At half time a cubic weighs start, controls
    // and end 1:3:3:1 over 8, so x = (0 + 0 + 300 + 100) / 8 = 50 and y = (0 + 300 + 300 + 0) / 8
    // = 75.
    const BezierConfig relCurve{{100, 0}, {0, 100}, {100, 100}};
    // The same curve in absolute coordinates for a node starting at (10, 10), so its midpoint and
    // end are those of the relative one plus 10.
    const BezierConfig absCurve{{110, 10}, {10, 110}, {110, 110}};
    // Opacity and colour are whole numbers with the fraction cut off: half of 255 is 127.5 and
    // reads 127, and halfway from 255 to 128 is 191.5 and reads 191. TintBy clamps each channel to
    // 0..255: 220 + 50 stops at 255, though half time is an unclamped 245, and 10 - 20 stops at 0,
    // which it has reached by half time.
    return {
        {"MoveTo",
         at(10, 10),
         [] { return MoveTo::create(0.3f, Vec2(100, 50)); },
         0.3f,
         position,
         {55, 30},
         {100, 50}},
        {"MoveToAwkwardFloats",
         at(0.1f, 0.7f),
         [] { return MoveTo::create(0.3f, Vec2(0.3f, 0.2f)); },
         0.3f,
         position,
         {0.2f, 0.45f},
         {0.3f, 0.2f}},
        {"MoveBy",
         at(10, 10),
         [] { return MoveBy::create(0.3f, Vec2(30, -30)); },
         0.3f,
         position,
         {25, -5},
         {40, -20}},
        {"MoveByReverse",
         at(10, 10),
         [] { return MoveBy::create(0.2f, Vec2(30, -30))->reverse(); },
         0.2f,
         position,
         {-5, 25},
         {-20, 40}},
        {"JumpByTwoJumps",
         at(0, 0),
         [] { return JumpBy::create(1.0f, Vec2(100, 0), 50, 2); },
         1.0f,
         position,
         {50, 0},
         {100, 0}},
        {"JumpToTop",
         at(0, 0),
         [] { return JumpTo::create(0.5f, Vec2(40, 40), 20, 1); },
         0.5f,
         position,
         {20, 40},
         {40, 40}},
        {"BezierBy",
         at(0, 0),
         [=] { return BezierBy::create(1.0f, relCurve); },
         1.0f,
         position,
         {50, 75},
         {100, 0}},
        {"BezierTo",
         at(10, 10),
         [=] { return BezierTo::create(1.0f, absCurve); },
         1.0f,
         position,
         {60, 85},
         {110, 10}},
        {"ScaleTo", none, [] { return ScaleTo::create(0.2f, 2.0f); }, 0.2f, scale, {1.5f, 1.5f}, {2, 2}},
        {"ScaleToXY",
         none,
         [] { return ScaleTo::create(0.2f, 1.08f, 0.9f); },
         0.2f,
         scale,
         {1.04f, 0.95f},
         {1.08f, 0.9f}},
        {"ScaleBy",
         [](Node* n) { n->setScale(1.5f); },
         [] { return ScaleBy::create(0.2f, 2.0f); },
         0.2f,
         scale,
         {2.25f, 2.25f},
         {3, 3}},
        {"RotateTo", none, [] { return RotateTo::create(0.2f, 90); }, 0.2f, rotation, {45}, {90}},
        {"RotateToAcrossZero",
         [](Node* n) { n->setRotation(350); },
         [] { return RotateTo::create(0.2f, 10); },
         0.2f,
         rotation,
         {360},
         {10}},
        {"RotateToAcross180",
         [](Node* n) { n->setRotation(170); },
         [] { return RotateTo::create(0.2f, -170); },
         0.2f,
         rotation,
         {180},
         {-170}},
        {"RotateToFromManyTurns",
         [](Node* n) { n->setRotation(725); },
         [] { return RotateTo::create(0.2f, 0); },
         0.2f,
         rotation,
         {722.5f},
         {0}},
        {"RotateBy",
         [](Node* n) { n->setRotation(30); },
         [] { return RotateBy::create(0.2f, 720); },
         0.2f,
         rotation,
         {390},
         {750}},
        {"SkewTo", none, [] { return SkewTo::create(0.2f, 20, -10); }, 0.2f, skew, {10, -5}, {20, -10}},
        {"SkewBy",
         [](Node* n) {
             // A start other than zero tells relative from absolute: skewing by 10 passes 10 and
             // ends at 15.
             n->setSkewX(5);
             n->setSkewY(5);
         },
         [] { return SkewBy::create(0.2f, 10, 10); },
         0.2f,
         skew,
         {10, 10},
         {15, 15}},
        {"FadeTo", none, [] { return FadeTo::create(0.2f, 0); }, 0.2f, opacity, {127}, {0}},
        {"FadeIn",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(0.2f); },
         0.2f,
         opacity,
         {127},
         {255}},
        {"FadeOut", none, [] { return FadeOut::create(0.2f); }, 0.2f, opacity, {127}, {0}},
        {"TintTo",
         none,
         [] { return TintTo::create(0.2f, 0, 128, 255); },
         0.2f,
         color,
         {127, 191, 255},
         {0, 128, 255}},
        {"TintByClamps",
         [](Node* n) { n->setColor(Color3B(200, 220, 10)); },
         [] { return TintBy::create(0.2f, -100, 50, -20); },
         0.2f,
         color,
         {150, 245, 0},
         {100, 255, 0}},
        {"DelayTimeChangesNothing",
         at(3, 4),
         [] { return DelayTime::create(0.2f); },
         0.2f,
         position,
         {3, 4},
         {3, 4}},
    };
}

// Here the tests start and step the actions themselves, so each one chooses the exact time steps
// the action sees.
class IntervalTable : public DirectActionTest, public ::testing::WithParamInterface<IntervalCase> {};

// The sizes are compared first because the loop indexes both lists. A failed ASSERT leaves only
// this helper, and the calling test goes on.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3) << what << " [" << i << "]";
}

TEST_P(IntervalTable, FramesReachMidpointAndLandExactlyOnTime) {
    const IntervalCase& c = GetParam();
    c.setup(node);
    FiniteTimeAction* a = c.make();
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->getDuration(), c.duration);
    const int frames = framesFor(c.duration);
    a->startWithTarget(node);
    // The steps add up as half, half less one, and one: for 18 frames 9 + 8 + 1. That puts one
    // check at half time and one a single frame before the end.
    stepFrames(a, frames / 2);
    expectNear(c.probe(node), c.mid, "midpoint");
    stepFrames(a, frames / 2 - 1);
    EXPECT_FALSE(a->isDone()) << "one frame early";
    a->step(kFrame);
    EXPECT_TRUE(a->isDone());
    // Compared without tolerance, so the action has to finish on the end value itself. Rounding
    // left over from many small steps would fail here, above all in the row with awkward floats.
    EXPECT_EQ(c.probe(node), c.end);  // exactly
}

// The first step counts its time in full: one step as long as the action has to finish it, with no
// earlier step needed to start the clock.
TEST_P(IntervalTable, OneStepOfTheWholeDurationLandsExactly) {
    const IntervalCase& c = GetParam();
    c.setup(node);
    FiniteTimeAction* a = c.make();
    startAndStep(a, node, {c.duration});
    EXPECT_TRUE(a->isDone());
    EXPECT_EQ(c.probe(node), c.end);
}

TEST_P(IntervalTable, UnevenStepsOvershootingTheEndLandExactly) {
    const IntervalCase& c = GetParam();
    c.setup(node);
    FiniteTimeAction* a = c.make();
    a->startWithTarget(node);
    // One round adds up to 0.153 s and includes a step of zero, which must do no harm. A 0.3 s
    // action ends on the tenth step, at about 0.306 s, past its time, and must still land on the
    // end value.
    const float pattern[] = {0.013f, 0.041f, 0.0f, 0.029f, 0.07f};
    for (int i = 0; !a->isDone(); ++i) {
        // Ends the test if an action never reports that it is done, where the loop would otherwise
        // run for ever.
        ASSERT_LT(i, 1000);
        a->step(pattern[i % 5]);
    }
    EXPECT_EQ(c.probe(node), c.end);
}

TEST_P(IntervalTable, CloneRunsTheSameWayOnAnotherNode) {
    const IntervalCase& c = GetParam();
    RefPtr<Node> other = Node::create();
    c.setup(node);
    // Both nodes need the same start, since the end of a relative action depends on it.
    c.setup(other);
    FiniteTimeAction* a = c.make();
    a->startWithTarget(node);
    stepFrames(a, 3);  // the original is part way through when it is cloned
    // The copy must take over the settings but not the progress: it needs its whole duration
    // again, and it works on its own target.
    FiniteTimeAction* copy = a->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->getDuration(), c.duration);
    copy->startWithTarget(other);
    stepFrames(copy, framesFor(c.duration));
    EXPECT_TRUE(copy->isDone());
    EXPECT_EQ(c.probe(other), c.end);
    // Stepping the copy must not advance the original, which has had 3 frames of at least 12.
    EXPECT_FALSE(a->isDone());
}

// Each row of the table runs through all four TEST_P bodies above.
INSTANTIATE_TEST_SUITE_P(Actions, IntervalTable, ::testing::ValuesIn(intervalCases()),
                         [](const auto& info) { return info.param.name; });

// ---- instant actions ----------------------------------------------------------------------------

using InstantActions = DirectActionTest;

TEST_F(InstantActions, ActInTheirFirstStep) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<bool(Node*)> check;
    };
    const Case cases[] = {
        {"Place", [] { return Place::create(Vec2(7, -3)); },
         [](Node* n) { return n->getPosition() == Vec2(7, -3); }},
        {"Hide", [] { return Hide::create(); }, [](Node* n) { return !n->isVisible(); }},
        {"Show", [] { return Show::create(); }, [](Node* n) { return n->isVisible(); }},
        {"ToggleVisibility", [] { return ToggleVisibility::create(); },
         [](Node* n) { return !n->isVisible(); }},
    };
    for (const Case& c : cases) {
        // Every case starts from a visible node at the origin, so nothing carries over from the
        // case before.
        node->setVisible(true);
        node->setPosition(0, 0);
        FiniteTimeAction* a = c.make();
        ASSERT_NE(a, nullptr) << c.name;
        EXPECT_EQ(a->getDuration(), 0.0f) << c.name;
        startAndStep(a, node, {kFrame});
        EXPECT_TRUE(a->isDone()) << c.name;
        EXPECT_TRUE(c.check(node)) << c.name;
        FiniteTimeAction* copy = a->clone();
        // The reset matters most for ToggleVisibility: starting from the hidden node, the clone
        // would show it again and the check would fail.
        node->setVisible(true);
        node->setPosition(0, 0);
        // Instant actions must act even when no time passes in their step.
        startAndStep(copy, node, {0.0f});
        EXPECT_TRUE(c.check(node)) << c.name << " (clone, zero step)";
    }
}

TEST_F(InstantActions, CallFuncCallsOnceAndCallFuncNGetsTheNode) {
    int calls = 0;
    Node* seen = nullptr;
    auto* f = CallFunc::create([&] { ++calls; });
    auto* fn = CallFuncN::create([&](Node* n) { seen = n; });
    startAndStep(f, node, {kFrame});
    startAndStep(fn, node, {kFrame});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen, node.get());
    // The clone carries the function along, so the same counter goes up again.
    startAndStep(f->clone(), node, {kFrame});
    EXPECT_EQ(calls, 2);
}

// A null function still gives a valid action that finishes like any other, so a sequence
// containing one is not held up.
TEST_F(InstantActions, NullFunctionsDoNothing) {
    auto* f = CallFunc::create(nullptr);
    auto* fn = CallFuncN::create(nullptr);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(fn, nullptr);
    startAndStep(f, node, {kFrame});
    startAndStep(fn, node, {kFrame});
    EXPECT_TRUE(f->isDone());
}

TEST_F(InstantActions, RemoveSelfTakesTheNodeOffItsParent) {
    RefPtr<Node> parent = Node::create();
    parent->addChild(node);
    // The fixture's own reference keeps the node alive here, so it can be examined after leaving
    // its parent.
    startAndStep(RemoveSelf::create(false), node, {kFrame});
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // A node that has no parent any more: nothing happens.
    startAndStep(RemoveSelf::create(), node, {kFrame});
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(InstantActions, RemoveSelfOfTheLastReferenceKeepsTheNodeAliveUntilItReturns) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Objects fresh from create() are also held by the autorelease pool. Draining it drops that
    // reference, so the removal below really destroys the child.
    PoolManager::instance().drain();  // the parent holds the only reference now
    // With any further reference the child would outlive the step and the test would prove
    // nothing.
    ASSERT_EQ(child->getReferenceCount(), 1u);
    // Held by the test, so the action itself outlives the node it removes. Only the parent is
    // examined afterwards, as the child pointer is no longer valid.
    RefPtr<RemoveSelf> remove(RemoveSelf::create());
    remove->startWithTarget(child);
    remove->step(kFrame);  // releases the node; must not touch it afterwards (ASan would tell)
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// ---- odd arguments ------------------------------------------------------------------------------

using OddArguments = DirectActionTest;

TEST_F(OddArguments, NegativeOrNonFiniteDurationsBecomeZeroAndFinishAtOnce) {
    const float bad[] = {-1.0f, -0.0f, std::nanf(""), -INFINITY};
    for (float d : bad) {
        // Every round ends at (5, 5); without this reset, later rounds would pass even if the node
        // did not move.
        node->setPosition(0, 0);
        MoveTo* a = MoveTo::create(d, Vec2(5, 5));
        ASSERT_NE(a, nullptr);
        // NaN is not equal to anything, so this also proves that a NaN duration was replaced and
        // not kept.
        EXPECT_EQ(a->getDuration(), 0.0f);
        startAndStep(a, node, {kFrame});
        EXPECT_TRUE(a->isDone());
        EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    }
}

// With no duration there is no fraction of time to work out, so the end state must be applied
// directly, even by a step of zero: 15 + 60 = 75.
TEST_F(OddArguments, ZeroDurationActionsApplyTheirEndStateInOneStep) {
    node->setRotation(15);
    auto* r = RotateBy::create(0, 60);
    startAndStep(r, node, {0.0f});
    EXPECT_TRUE(r->isDone());
    EXPECT_FLOAT_EQ(node->getRotation(), 75);
    auto* s = ScaleTo::create(0, 0.3f);
    startAndStep(s, node, {kFrame});
    EXPECT_FLOAT_EQ(node->getScale(), 0.3f);
}

// Covers an update before any start, and a start on a null target followed by a step and an
// update. There is nothing to compare; the test passes if none of these calls crashes.
TEST_F(OddArguments, ActionsWithoutATargetDoNothing) {
    FiniteTimeAction* actions[] = {MoveBy::create(0.1f, Vec2(1, 1)),
                                   JumpTo::create(0.1f, Vec2(), 1, 1),
                                   FadeIn::create(0.1f),
                                   TintBy::create(0.1f, 1, 1, 1),
                                   RotateTo::create(0.1f, 3),
                                   Place::create(Vec2(1, 1)),
                                   RemoveSelf::create(),
                                   CallFuncN::create([](Node*) {})};
    for (FiniteTimeAction* a : actions) {
        a->update(0.5f);
        a->startWithTarget(nullptr);
        a->step(kFrame);
        a->update(1.0f);
    }
}

TEST_F(OddArguments, NegativeJumpCountMeansNoJumpHeight) {
    auto* j = JumpBy::create(0.2f, Vec2(10, 0), 100, -3);
    ASSERT_NE(j, nullptr);
    j->startWithTarget(node);
    // Six of 12 frames is half time, when one jump, or three, would be at the full height of 100.
    // Staying at y = 0 while x reaches 5 shows that the jumps are dropped and the move is kept.
    stepFrames(j, 6);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4);
}

}  // namespace

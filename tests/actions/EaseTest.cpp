// Easing curves: exact ends, known values of the standard curves, and eased actions that land
// exactly on their end state.
#include <cmath>
#include <functional>
#include <string>

#include "ActionFixture.h"

using namespace engine;

namespace {

// One row ties an ease action to the plain curve function it should follow, so the same three
// tests can run over all curves.
struct EaseCase {
    // This becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores, as GoogleTest requires.
    std::string name;
    std::function<ActionEase*(ActionInterval*)> make;
    // A std::function lets a row hold either a plain curve function or a lambda that fixes an
    // extra argument such as a rate or a period.
    std::function<float(float)> curve;
    std::vector<std::pair<float, float>> known;  // (t, value)
};

// The known values can be worked out by hand: exponential-in at 0.9 is 2^(10 × (0.9 - 1)) = 0.5,
// and rate-out with rate 2 at 0.5 is the square root of 0.5. Apart from the rate curves, matching
// in and out rows add up to 1 at the midpoint, such as 0.234375 and 0.765625 for bounce.
std::vector<EaseCase> easeCases() {
    const float h = 0.5f;
    return {
        {"ExponentialIn",
         [](auto a) { return EaseExponentialIn::create(a); },
         tween::exponentialIn,
         {{h, 0.03125f}, {0.9f, 0.5f}}},
        {"ExponentialOut",
         [](auto a) { return EaseExponentialOut::create(a); },
         tween::exponentialOut,
         {{h, 0.96875f}, {0.1f, 0.5f}}},
        {"ExponentialInOut",
         [](auto a) { return EaseExponentialInOut::create(a); },
         tween::exponentialInOut,
         {{h, 0.5f}, {0.25f, 0.015625f}, {0.75f, 0.984375f}}},
        {"SineIn", [](auto a) { return EaseSineIn::create(a); }, tween::sineIn, {{h, 0.2928932f}}},
        {"SineOut", [](auto a) { return EaseSineOut::create(a); }, tween::sineOut, {{h, 0.7071068f}}},
        {"SineInOut",
         [](auto a) { return EaseSineInOut::create(a); },
         tween::sineInOut,
         {{h, 0.5f}, {0.25f, 0.1464466f}}},
        {"BackIn", [](auto a) { return EaseBackIn::create(a); }, tween::backIn, {{h, -0.0876975f}}},
        {"BackOut", [](auto a) { return EaseBackOut::create(a); }, tween::backOut, {{h, 1.0876975f}}},
        {"BackInOut",
         [](auto a) { return EaseBackInOut::create(a); },
         tween::backInOut,
         // s = 1.70158 × 1.525: at t = 0.25, (0.5² × ((s + 1) × 0.5 − s)) / 2
         {{h, 0.5f}, {0.25f, -0.0996818f}}},
        {"BounceOut",
         [](auto a) { return EaseBounceOut::create(a); },
         tween::bounceOut,
         {{h, 0.765625f}, {0.2f, 0.3025f}, {0.9f, 0.988125f}}},
        {"BounceIn", [](auto a) { return EaseBounceIn::create(a); }, tween::bounceIn, {{h, 0.234375f}}},
        {"BounceInOut",
         [](auto a) { return EaseBounceInOut::create(a); },
         tween::bounceInOut,
         {{h, 0.5f}, {0.25f, 0.1171875f}}},
        {"QuadIn", [](auto a) { return EaseQuadraticActionIn::create(a); }, tween::quadIn, {{h, 0.25f}}},
        {"QuadOut", [](auto a) { return EaseQuadraticActionOut::create(a); }, tween::quadOut, {{h, 0.75f}}},
        {"QuadInOut",
         [](auto a) { return EaseQuadraticActionInOut::create(a); },
         tween::quadInOut,
         {{h, 0.5f}, {0.25f, 0.125f}}},
        {"RateIn2",
         [](auto a) { return EaseIn::create(a, 2.0f); },
         [](float t) { return tween::rateIn(t, 2); },
         {{h, 0.25f}}},
        {"RateOut2",
         [](auto a) { return EaseOut::create(a, 2.0f); },
         [](float t) { return tween::rateOut(t, 2); },
         {{h, 0.7071068f}}},
        {"RateInOut3",
         [](auto a) { return EaseInOut::create(a, 3.0f); },
         [](float t) { return tween::rateInOut(t, 3); },
         {{h, 0.5f}, {0.25f, 0.0625f}, {0.75f, 0.9375f}}},
        {"ElasticIn",
         [](auto a) { return EaseElasticIn::create(a, 0.3f); },
         [](float t) { return tween::elasticIn(t, 0.3f); },
         {{h, -0.015625f}}},
        {"ElasticOut",
         [](auto a) { return EaseElasticOut::create(a, 0.3f); },
         [](float t) { return tween::elasticOut(t, 0.3f); },
         {{h, 1.015625f}}},
        {"ElasticInOut",
         [](auto a) { return EaseElasticInOut::create(a, 0.3f); },
         [](float t) { return tween::elasticInOut(t, 0.3f); },
         {{h, 0.5f}, {0.25f, -0.0078125f}}},
        {"ElasticOutPeriod08",
         [](auto a) { return EaseElasticOut::create(a, 0.8f); },
         // 2^-5 × sin((0.5 − 0.2) × 2π / 0.8) + 1
         [](float t) { return tween::elasticOut(t, 0.8f); },
         {{h, 1.0220971f}}},
    };
}

// Joins the node and leak check of the fixture with the table row, so every curve is also checked
// for objects left behind.
class EaseTable : public DirectActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseTable, EndsAreExactAndKnownValuesHold) {
    const EaseCase& c = GetParam();
    // The ends are compared exactly, because an eased action can only land on its end state if the
    // curve gives exactly 1 at t = 1. Values in between have a small tolerance.
    EXPECT_EQ(c.curve(0.0f), 0.0f);
    EXPECT_EQ(c.curve(1.0f), 1.0f);
    for (auto [t, v] : c.known) EXPECT_NEAR(c.curve(t), v, 1e-5) << "t = " << t;
    // The wrapper uses the same curve.
    ActionEase* e = c.make(DelayTime::create(1));
    ASSERT_NE(e, nullptr);
    for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.8f, 1.0f}) EXPECT_EQ(e->ease(t), c.curve(t)) << "t = " << t;
}

TEST_P(EaseTable, EasedMoveFollowsTheCurveAndLandsExactly) {
    const EaseCase& c = GetParam();
    // Neither the start nor the target can be held exactly in a float, so start plus distance
    // could miss the target by a rounding error. The exact comparison at the end would catch that.
    node->setPosition(0.1f, 0.3f);
    ActionEase* e = c.make(MoveTo::create(0.5f, Vec2(200.7f, -50.3f)));
    ASSERT_NE(e, nullptr);
    EXPECT_FLOAT_EQ(e->getDuration(), 0.5f);
    e->startWithTarget(node);
    // Fifteen of 30 frames is half time, so the node should have covered curve(0.5) of the
    // distance: for quadratic-in a quarter of 200.6, which puts x at about 50.25.
    stepFrames(e, 15);
    EXPECT_NEAR(node->getPositionX(), 0.1f + (200.7f - 0.1f) * c.curve(0.5f), 1e-2);
    stepFrames(e, 15);
    EXPECT_TRUE(e->isDone());
    EXPECT_EQ(node->getPosition(), Vec2(200.7f, -50.3f));
}

TEST_P(EaseTable, CloneEasesTheSameWay) {
    const EaseCase& c = GetParam();
    ActionEase* e = c.make(ScaleTo::create(0.5f, 3.0f));
    ActionEase* copy = static_cast<ActionEase*>(e->clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getInnerAction(), nullptr);
    // The copy needs an inner action of its own, since sharing one would mix up the progress of
    // two runs.
    EXPECT_NE(copy->getInnerAction(), e->getInnerAction());
    // Equal results also show that the rate or period was copied: a clone of the 0.8 elastic row
    // that fell back to 0.3 would differ here.
    for (float t : {0.2f, 0.5f, 0.9f}) EXPECT_EQ(copy->ease(t), e->ease(t));
    RefPtr<Node> other = Node::create();
    startAndStep(copy, other, {0.25f});
    // Half time again, with the scale going from 1 to 3. For back-out the curve is about 1.0877
    // there, so the scale is about 3.175, beyond its target.
    EXPECT_NEAR(other->getScale(), 1 + 2 * c.curve(0.5f), 1e-3);
}

// Runs each TEST_P once per row and names the runs after the row instead of by index.
INSTANTIATE_TEST_SUITE_P(Ease, EaseTable, ::testing::ValuesIn(easeCases()),
                         [](const auto& info) { return info.param.name; });

using EaseArguments = DirectActionTest;

TEST_F(EaseArguments, MissingInnerActionOrBadRateGivesNull) {
    EXPECT_EQ(EaseSineOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseBounceOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr, 0.3f), nullptr);
    // NaN and infinity are listed separately from zero and negatives because a plain test for rate
    // <= 0 lets both through.
    for (float rate : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        EXPECT_EQ(EaseIn::create(DelayTime::create(1), rate), nullptr) << rate;
        EXPECT_EQ(EaseOut::create(DelayTime::create(1), rate), nullptr) << rate;
        EXPECT_EQ(EaseInOut::create(DelayTime::create(1), rate), nullptr) << rate;
    }
}

// Unlike a bad rate, a bad period does not give null: the action is made with a period of 0.3, so
// its value at 0.5 matches the plain curve with that period.
TEST_F(EaseArguments, ElasticWithoutAUsablePeriodUsesTheUsualOne) {
    for (float period : {0.0f, -2.0f, std::nanf("")}) {
        auto* e = EaseElasticOut::create(DelayTime::create(1), period);
        ASSERT_NE(e, nullptr);
        EXPECT_FLOAT_EQ(e->ease(0.5f), tween::elasticOut(0.5f, 0.3f)) << period;
        EXPECT_EQ(e->ease(1.0f), 1.0f);
    }
}

// Raising a negative number to a fractional power gives NaN, which would then spread into the
// node's position. The inputs lie on both sides of the 0 to 1 range, and the rates are fractional
// on purpose.
TEST_F(EaseArguments, RateCurvesStayFiniteBelowZero) {
    // Nested eases feed values below 0 to the outer curve (back-in undershoots).
    for (float t : {-0.1f, -0.5f, 1.2f}) {
        EXPECT_TRUE(std::isfinite(tween::rateIn(t, 1.2f))) << t;
        EXPECT_TRUE(std::isfinite(tween::rateOut(t, 1.2f))) << t;
        EXPECT_TRUE(std::isfinite(tween::rateInOut(t, 2.5f))) << t;
    }
    node->setPosition(0, 0);
    auto* e = EaseIn::create(EaseBackIn::create(MoveTo::create(0.5f, Vec2(100, 0))), 1.2f);
    e->startWithTarget(node);
    for (int f = 0; f < 30; ++f) {
        // Every frame is checked, not only the last, because a bad value in the middle could be
        // hidden by the exact landing at the end.
        e->step(kFrame);
        ASSERT_TRUE(std::isfinite(node->getPositionX())) << f;
    }
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

// The in-out curves are symmetric about the midpoint: sine in-out is about 0.1464 at 0.25, so it
// must be about 0.8536 at 0.75. For back and elastic, the in curve must be the out curve turned
// around, in(t) = 1 - out(1 - t).
TEST_F(EaseArguments, SineInOutIsSymmetric) {
    for (float t = 0.05f; t < 1.0f; t += 0.05f) {
        EXPECT_NEAR(tween::sineInOut(t) + tween::sineInOut(1 - t), 1.0f, 1e-6) << t;
        EXPECT_NEAR(tween::bounceInOut(t) + tween::bounceInOut(1 - t), 1.0f, 1e-5) << t;
        EXPECT_NEAR(tween::backIn(t), 1 - tween::backOut(1 - t), 1e-5) << t;
        EXPECT_NEAR(tween::elasticIn(t, 0.3f), 1 - tween::elasticOut(1 - t, 0.3f), 1e-5) << t;
    }
}

}  // namespace

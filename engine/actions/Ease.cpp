// Easing: the standard curves (exponential, sine, back, bounce, quadratic, rate and elastic)
// and the wrappers that remap an interval action's progress through them.
#include <cmath>
#include <new>

#include "actions/Actions.h"
#include "core/Log.h"

namespace engine {

namespace tween {

namespace {
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kTwoPi = kPi * 2.0f;
// With s = 1.70158, backIn dips to about -0.1 near t = 0.42 before it climbs to 1, so the eased
// value leaves the 0..1 range on purpose.
constexpr float kBackOvershoot = 1.70158f;
// backInOut halves each of its two curves, which would halve the overshoot too. The larger s
// (about 2.595) makes up for it: the dip is about -0.2 before halving and so again about -0.1.
constexpr float kBackInOutOvershoot = 1.70158f * 1.525f;
constexpr float kDefaultElasticPeriod = 0.3f;

// Every curve is pinned at both ends so that an eased action starts and lands exactly.
bool pinned(float t) { return t == 0.0f || t == 1.0f; }

// t^rate that keeps its sign for negative t (nested eases may undershoot below 0).
float signedPow(float t, float rate) { return t < 0 ? -std::pow(-t, rate) : std::pow(t, rate); }

// Zero, negative, NaN and infinite periods become 0.3 here, which keeps the division by p in the
// elastic curves valid. The wrappers store the parameter as given, so this runs on every
// evaluation.
float period(float p) { return (std::isfinite(p) && p > 0) ? p : kDefaultElasticPeriod; }
}  // namespace

// Without the pin, t = 0 would give 2^-10, about 0.001, and the action would start with a small
// jump. The test is an exact comparison, so values outside 0..1 go through the formula.
float exponentialIn(float t) { return pinned(t) ? t : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float exponentialOut(float t) { return pinned(t) ? t : 1.0f - std::pow(2.0f, -10.0f * t); }
float exponentialInOut(float t) {
    if (pinned(t)) return t;
    t *= 2.0f;
    // Both halves meet in the middle: t = 0.5 doubles to 1, takes the second branch and gives 0.5
    // * (2 - 1) = 0.5, which is also what this branch approaches.
    if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

float sineIn(float t) { return pinned(t) ? t : 1.0f - std::cos(t * kHalfPi); }
float sineOut(float t) { return pinned(t) ? t : std::sin(t * kHalfPi); }
float sineInOut(float t) { return pinned(t) ? t : -0.5f * (std::cos(kPi * t) - 1.0f); }

float backIn(float t) {
    if (pinned(t)) return t;
    const float s = kBackOvershoot;
    return t * t * ((s + 1.0f) * t - s);
}
float backOut(float t) {
    if (pinned(t)) return t;
    const float s = kBackOvershoot;
    // Shifting t to -1..0 turns the curve into backIn mirrored, 1 - backIn(1 - t), so it
    // overshoots to about 1.1 near t = 0.58 and then settles at 1.
    t -= 1.0f;
    return t * t * ((s + 1.0f) * t + s) + 1.0f;
}
float backInOut(float t) {
    if (pinned(t)) return t;
    const float s = kBackInOutOvershoot;
    t *= 2.0f;
    if (t < 1.0f) return (t * t * ((s + 1.0f) * t - s)) / 2.0f;
    // The second half now runs from -1 to 0. At the original t = 0.5 this gives (1 * (-(s + 1) +
    // s)) / 2 + 1 = 0.5, matching the end of the first half.
    t -= 2.0f;
    return (t * t * ((s + 1.0f) * t + s)) / 2.0f + 1.0f;
}

float bounceOut(float t) {
    if (pinned(t)) return t;
    // Four parabolas with the same steepness, 7.5625 = 2.75 * 2.75. This one reaches 1 at t =
    // 1/2.75; the next three dip to 0.75, 0.9375 and 0.984375 and touch 1 at their borders. A
    // changed offset or threshold breaks the joins.
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) { return pinned(t) ? t : 1.0f - bounceOut(1.0f - t); }
float bounceInOut(float t) {
    if (pinned(t)) return t;
    // Each half gets its own 0..1 progress, so the pins of the inner curves apply at the seam: t =
    // 0.5 calls bounceOut(0) = 0 and returns exactly 0.5.
    if (t < 0.5f) return bounceIn(t * 2.0f) * 0.5f;
    return bounceOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

// The quadratic curves need no pin, since their arithmetic gives exactly 0 and 1 at the ends.
float quadIn(float t) { return t * t; }
float quadOut(float t) { return -t * (t - 2.0f); }
float quadInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * t * t;
    t -= 1.0f;
    return -0.5f * (t * (t - 2.0f) - 1.0f);
}

float rateIn(float t, float rate) { return pinned(t) ? t : signedPow(t, rate); }
// This is the inverse of rateIn, not its mirror image: with rate 2, t = 0.5 gives 0.25 there and
// about 0.707 here. The rate must not be 0, which create() checks for the wrappers.
float rateOut(float t, float rate) { return pinned(t) ? t : signedPow(t, 1.0f / rate); }
float rateInOut(float t, float rate) {
    if (pinned(t)) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * signedPow(t, rate);
    // Mirrors the first half: t = 0.75 with rate 2 becomes 1.5, and 1 - 0.5 * 0.5^2 = 0.875. If t
    // started above 1, 2 - t is negative and signedPow avoids the NaN of a fractional power.
    return 1.0f - 0.5f * signedPow(2.0f - t, rate);
}

float elasticIn(float t, float p) {
    if (pinned(t)) return t;
    p = period(p);
    // A quarter period of phase shift puts the sine at -1 where the exponential factor is 1, so
    // the formula itself reaches 1 at t = 1 here and 0 at t = 0 in elasticOut.
    const float s = p / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p);
}
float elasticOut(float t, float p) {
    if (pinned(t)) return t;
    p = period(p);
    const float s = p / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) + 1.0f;
}
float elasticInOut(float t, float p) {
    if (pinned(t)) return t;
    p = period(p);
    const float s = p / 4.0f;
    // Maps progress to -1..1, so the oscillation grows up to the middle and fades after it. At 0
    // the sine is -1 and both branches give 0.5.
    t = t * 2.0f - 1.0f;
    if (t < 0) return -0.5f * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * kTwoPi / p);
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1.0f;
}

float powerOut(float t, float power) { return 1.0f - std::pow(1.0f - t, power); }

float circleIn(float t) { return 1.0f - std::sqrt(1.0f - t * t); }
float circleOut(float t) { return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f)); }
float circleInOut(float t) { return mirrored(circleIn, t); }

float mirrored(float (*in)(float), float t) {
    return t < 0.5f ? in(t * 2.0f) / 2.0f : 1.0f - in((1.0f - t) * 2.0f) / 2.0f;
}

}  // namespace tween

// ---- the wrapper ----------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    // The refusal comes before retain(), so a failed init holds no reference and create() can
    // simply delete the wrapper.
    if (!action || isEndlessAction(action)) {
        logDebug("Ease: needs an interval action that ends");
        return false;
    }
    action->retain();
    _inner = action;
    // The wrapper lasts exactly as long as the inner action; only the progress within that time is
    // bent.
    initWithDuration(action->getDuration());
    return true;
}

ActionEase::~ActionEase() {
    // _inner is tested because create() also deletes wrappers whose init refused the action.
    if (_inner) _inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _inner->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action is stopped only while it has a target, so one that was never started, or
    // has already let go of its target, is left alone.
    if (_inner && _inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    // The inner action gets no time steps of its own, just the remapped progress. Back and elastic
    // curves pass values below 0 or above 1, so inner actions have to cope with those.
    if (_inner && _target) _inner->update(ease(t));
}

// Autorelease happens only after a successful init, which is why the failure path deletes by hand.
// clone() copies the inner action too, as two wrappers sharing one would overwrite its target and
// progress. If that copy is null, initWithAction refuses it and clone() returns null.
#define ENGINE_DEFINE_EASE(Name, curve)                           \
    Name* Name::create(ActionInterval* action) {                  \
        Name* e = new (std::nothrow) Name();                      \
        if (!e) return nullptr;                                   \
        if (!e->initWithAction(action)) {                         \
            delete e;                                             \
            return nullptr;                                       \
        }                                                         \
        e->autorelease();                                         \
        return e;                                                 \
    }                                                             \
    Name* Name::clone() const { return create(_inner->clone()); } \
    float Name::ease(float t) const { return tween::curve(t); }

ENGINE_DEFINE_EASE(EaseExponentialIn, exponentialIn)
ENGINE_DEFINE_EASE(EaseExponentialOut, exponentialOut)
ENGINE_DEFINE_EASE(EaseExponentialInOut, exponentialInOut)
ENGINE_DEFINE_EASE(EaseSineIn, sineIn)
ENGINE_DEFINE_EASE(EaseSineOut, sineOut)
ENGINE_DEFINE_EASE(EaseSineInOut, sineInOut)
ENGINE_DEFINE_EASE(EaseBackIn, backIn)
ENGINE_DEFINE_EASE(EaseBackOut, backOut)
ENGINE_DEFINE_EASE(EaseBackInOut, backInOut)
ENGINE_DEFINE_EASE(EaseBounceIn, bounceIn)
ENGINE_DEFINE_EASE(EaseBounceOut, bounceOut)
ENGINE_DEFINE_EASE(EaseBounceInOut, bounceInOut)
ENGINE_DEFINE_EASE(EaseQuadraticActionIn, quadIn)
ENGINE_DEFINE_EASE(EaseQuadraticActionOut, quadOut)
ENGINE_DEFINE_EASE(EaseQuadraticActionInOut, quadInOut)

// `rateCheck` decides whether the parameter is usable (rates must be above 0; elastic periods
// fall back to the usual 0.3 inside the curve).
#define ENGINE_DEFINE_EASE_RATE(Name, curve, rateCheck)                              \
    Name* Name::create(ActionInterval* action, float param) {                        \
        if (!(rateCheck)) {                                                          \
            logDebug(#Name ": rate %g must be above 0", static_cast<double>(param)); \
            return nullptr;                                                          \
        }                                                                            \
        Name* e = new (std::nothrow) Name();                                         \
        if (!e) return nullptr;                                                      \
        if (!e->initWithAction(action)) {                                            \
            delete e;                                                                \
            return nullptr;                                                          \
        }                                                                            \
        e->_param = param;                                                           \
        e->autorelease();                                                            \
        return e;                                                                    \
    }                                                                                \
    Name* Name::clone() const { return create(_inner->clone(), _param); }            \
    float Name::ease(float t) const { return tween::curve(t, _param); }

ENGINE_DEFINE_EASE_RATE(EaseIn, rateIn, std::isfinite(param) && param > 0)
ENGINE_DEFINE_EASE_RATE(EaseOut, rateOut, std::isfinite(param) && param > 0)
ENGINE_DEFINE_EASE_RATE(EaseInOut, rateInOut, std::isfinite(param) && param > 0)
ENGINE_DEFINE_EASE_RATE(EaseElasticIn, elasticIn, true)
ENGINE_DEFINE_EASE_RATE(EaseElasticOut, elasticOut, true)
ENGINE_DEFINE_EASE_RATE(EaseElasticInOut, elasticInOut, true)

#undef ENGINE_DEFINE_EASE
#undef ENGINE_DEFINE_EASE_RATE

}  // namespace engine

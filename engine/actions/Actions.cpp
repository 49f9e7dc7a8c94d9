// The single-node actions: instant steps (place, show, hide, remove, call), delays, moves,
// jumps, Bézier curves, scales, rotations, skews, fades and tints.
#include "actions/Actions.h"

#include <cmath>
#include <new>

#include "actions/ActionsSupport.h"
#include "core/Log.h"
#include "scene/Node.h"

namespace engine {

namespace actions_detail {

// Zero, negative, NaN and infinite input all leave here as a finite length of at least 0. The
// create functions below pass their duration through it; a later setDuration() call does not, so
// that caller must keep to the same range.
float checkedDuration(float d, const char* who) {
    if (std::isfinite(d) && d >= 0) return d;
    logDebug("%s: duration %g is not a time; using 0", who, static_cast<double>(d));
    return 0.0f;
}

// Both range tests must come before the cast, because converting a float outside 0..255 to uint8_t
// is undefined in C++. 300 gives 255, -4 gives 0 and 127.9 gives 127.
uint8_t toByte(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);  // truncation, as an 8-bit channel stores it
}

}  // namespace actions_detail

using actions_detail::checkedDuration;
using actions_detail::make;
using actions_detail::toByte;

// ---- instant --------------------------------------------------------------------------------

Place* Place::create(const Vec2& p) {
    // make() may hand back null, so the argument is stored only on success and the caller receives
    // the null.
    Place* a = make<Place>();
    if (a) a->_p = p;
    return a;
}
Place* Place::clone() const { return create(_p); }
// Progress is ignored: an instant action has a single effect, and without a target it does
// nothing.
void Place::update(float) {
    if (_target) _target->setPosition(_p);
}

Show* Show::create() { return make<Show>(); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

Hide* Hide::create() { return make<Hide>(); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return make<ToggleVisibility>(); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
void ToggleVisibility::update(float) {
    // Flips whatever visibility the node has at this moment, so running the action twice restores
    // the first state.
    if (_target) _target->setVisible(!_target->isVisible());
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* a = make<RemoveSelf>();
    if (a) a->_cleanup = cleanup;
    return a;
}
RemoveSelf* RemoveSelf::clone() const { return create(_cleanup); }
void RemoveSelf::update(float) {
    if (!_target) return;
    // Removing may release the node and, with cleanup, this action; both stay alive until we return.
    RefPtr<RemoveSelf> self(this);
    // _target is a plain pointer that retains nothing, and the parent may hold the last reference
    // to the node, so a local one is needed until the removal call has returned.
    RefPtr<Node> node(_target);
    node->removeFromParentAndCleanup(_cleanup);
}

CallFunc* CallFunc::create(std::function<void()> func) {
    CallFunc* a = make<CallFunc>();
    if (a) a->_func = std::move(func);
    return a;
}
// The copy gets its own std::function. State captured by value is duplicated, while captured
// pointers and references still lead to the same objects.
CallFunc* CallFunc::clone() const { return create(_func); }
void CallFunc::update(float) {
    // Calling an empty std::function throws std::bad_function_call, so an action without a
    // callback is a silent no-op.
    if (!_func) return;
    RefPtr<CallFunc> self(this);  // the callback may stop the node's actions, releasing us
    _func();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> func) {
    CallFuncN* a = make<CallFuncN>();
    if (a) a->_func = std::move(func);
    return a;
}
CallFuncN* CallFuncN::clone() const { return create(_func); }
void CallFuncN::update(float) {
    if (!_func) return;
    RefPtr<CallFuncN> self(this);
    // The callback may remove the node from its parent, so the node is held as well as the action.
    // There is no target check: the callback receives _target as it stands, null included.
    RefPtr<Node> node(_target);
    _func(_target);
}

// ---- delay ----------------------------------------------------------------------------------

DelayTime* DelayTime::create(float d) {
    DelayTime* a = make<DelayTime>();
    if (a) a->initWithDuration(checkedDuration(d, "DelayTime"));
    return a;
}
DelayTime* DelayTime::clone() const { return create(_duration); }
// A delay changes nothing on the node; its whole effect is the duration it takes up.
void DelayTime::update(float) {}

// ---- moves ----------------------------------------------------------------------------------
// A move remembers where it put the node; any difference found at the next step was made by
// someone else (another move, the game) and is carried along, so simultaneous moves add up.

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    MoveBy* a = make<MoveBy>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "MoveBy"));
    a->_delta = delta;
    return a;
}
// Built from the creation arguments, not from the progress made, so a copy taken in mid-run still
// covers the full delta from wherever its own target stands.
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Cleared before the null check, so a restarted action does not inherit the shift seen in its
    // previous run.
    _shifted = false;
    if (!target) return;
    // Both begin equal to the node's position, so the first update takes only changes made after
    // this point for someone else's move.
    _start = _previous = target->getPosition();
}
void MoveBy::update(float t) {
    if (!_target) return;
    const Vec2 current = _target->getPosition();
    if (current != _previous) {
        // With a start of 0 and a delta of 100, t = 0.5 puts the node at 50. If the game then
        // pushes it to 60, the start becomes 10 and the move ends at 110.
        _start += current - _previous;
        _shifted = true;
    }
    // _start + _delta can miss the requested point by a float rounding, so an undisturbed absolute
    // move is given the exact point at t = 1. After a shift that point no longer applies, and the
    // carried sum is used.
    const Vec2 p = (t == 1.0f && _hasEnd && !_shifted) ? _endPoint : _start + _delta * t;
    _target->setPosition(p);
    // Read back instead of copying p, so a position the node stores differently is not mistaken
    // for an outside move at the next step.
    _previous = _target->getPosition();
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    MoveTo* a = make<MoveTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "MoveTo"));
    // Only the destination is kept for now; the delta depends on where the node is when the action
    // starts.
    a->_end = position;
    return a;
}
MoveTo* MoveTo::clone() const { return create(_duration, _end); }
void MoveTo::startWithTarget(Node* target) {
    // The base start must run first, since it reads the _start used in the subtraction below. From
    // x = 30 to x = 100 the delta is 70, and a restart works it out again from the new position.
    MoveBy::startWithTarget(target);
    if (!target) return;
    _delta = _end - _start;
    _hasEnd = true;
    _endPoint = _end;
}

// ---- jumps ----------------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    JumpBy* a = make<JumpBy>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "JumpBy"));
    a->_delta = delta;
    // A NaN or infinite height would spoil every position computed from it, so the jump is
    // flattened to a straight move.
    a->_height = std::isfinite(height) ? height : 0.0f;
    if (jumps < 0) logDebug("JumpBy: %d jumps; using 0", jumps);
    // With 0 jumps the arc term stays 0 and the node just travels along the delta.
    a->_jumps = jumps < 0 ? 0 : jumps;
    return a;
}
JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _shifted = false;
    if (!target) return;
    _start = _previous = target->getPosition();
}
void JumpBy::update(float t) {
    if (!_target) return;
    const Vec2 current = _target->getPosition();
    if (current != _previous) {
        _start += current - _previous;
        _shifted = true;
    }
    Vec2 p;
    if (t == 1.0f && _hasEnd && !_shifted) {
        p = _endPoint;
    } else {
        // Each jump is a parabola over its share of the time, on top of the straight move.
        float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
        // fmod keeps the sign of its first argument, so progress below 0 needs wrapping: t = -0.1
        // with 2 jumps gives -0.2, which becomes 0.8.
        if (frac < 0) frac += 1.0f;
        // 4 * frac * (1 - frac) is 0 at both ends of a jump and 1 in its middle. With height 50
        // and 2 jumps, t = 0.25 gives frac 0.5, so the node is 50 above the straight line; at t =
        // 1 frac is 0 and it lands on the delta.
        const float y = _height * 4.0f * frac * (1.0f - frac) + _delta.y * t;
        p = _start + Vec2(_delta.x * t, y);
    }
    _target->setPosition(p);
    _previous = _target->getPosition();
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    JumpTo* a = make<JumpTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "JumpTo"));
    a->_end = position;
    a->_height = std::isfinite(height) ? height : 0.0f;
    if (jumps < 0) logDebug("JumpTo: %d jumps; using 0", jumps);
    a->_jumps = jumps < 0 ? 0 : jumps;
    return a;
}
// Copies the absolute destination, not _delta, which belongs to this action's own starting point.
JumpTo* JumpTo::clone() const { return create(_duration, _end, _height, _jumps); }
void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    if (!target) return;
    // Needs the _start just read by JumpBy::startWithTarget, so the base call cannot be moved
    // below.
    _delta = _end - _start;
    _hasEnd = true;
    _endPoint = _end;
}

// ---- Bézier curves --------------------------------------------------------------------------

namespace {
// One axis of a cubic Bézier curve, with b and c as control points and d as the end, all measured
// from the start. For b = 0, c = 100, d = 100, t = 0.5 gives 37.5 + 12.5 = 50; at t = 1 u is 0 and
// the result is d.
float bezierAt(float b, float c, float d, float t) {
    // The curve starts at 0: the first term vanishes.
    const float u = 1.0f - t;
    return 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}
}  // namespace

BezierBy* BezierBy::create(float duration, const BezierConfig& c) {
    BezierBy* a = make<BezierBy>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "BezierBy"));
    // The three points are offsets from the node's position at the start, not places in the
    // parent.
    a->_config = c;
    return a;
}
BezierBy* BezierBy::clone() const { return create(_duration, _config); }
void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _shifted = false;
    if (!target) return;
    _start = _previous = target->getPosition();
}
void BezierBy::update(float t) {
    if (!_target) return;
    const Vec2 current = _target->getPosition();
    if (current != _previous) {
        // The curve is held as offsets, so moving its start carries the rest of the path along
        // unchanged in shape.
        _start += current - _previous;
        _shifted = true;
    }
    Vec2 p;
    if (t == 1.0f && _hasEnd && !_shifted) {
        p = _endPoint;
    } else {
        const BezierConfig& c = _config;
        p = _start + Vec2(bezierAt(c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t),
                          bezierAt(c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t));
    }
    _target->setPosition(p);
    _previous = _target->getPosition();
}

BezierTo* BezierTo::create(float duration, const BezierConfig& c) {
    BezierTo* a = make<BezierTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "BezierTo"));
    a->_toConfig = c;
    return a;
}
// _toConfig holds the points as the caller gave them; _config is overwritten at each start and
// would tie the copy to this action's node.
BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }
void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    if (!target) return;
    // Turns absolute points into the offsets BezierBy::update expects: with the node at x = 10, a
    // control point at x = 40 becomes 30.
    _config.controlPoint_1 = _toConfig.controlPoint_1 - _start;
    _config.controlPoint_2 = _toConfig.controlPoint_2 - _start;
    _config.endPosition = _toConfig.endPosition - _start;
    _hasEnd = true;
    _endPoint = _toConfig.endPosition;
}

// ---- scale ----------------------------------------------------------------------------------

void PairTween::to(float x, float y, float toX, float toY) {
    startX = x;
    startY = y;
    endX = toX;
    endY = toY;
    // The deltas are derived last because they need both ends in place.
    deltaX = endX - startX;
    deltaY = endY - startY;
}
void PairTween::by(float x, float y, float dx, float dy) {
    startX = x;
    startY = y;
    endX = x + dx;
    endY = y + dy;
    // The given change is stored as it is, since subtracting the rounded end from the start could
    // differ slightly.
    deltaX = dx;
    deltaY = dy;
}

ScaleTo* ScaleTo::create(float duration, float s) { return create(duration, s, s); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    ScaleTo* a = make<ScaleTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "ScaleTo"));
    // The arguments stay apart from the tween, so that clone() and a restart work from what the
    // caller asked for.
    a->_argX = sx;
    a->_argY = sy;
    return a;
}
ScaleTo* ScaleTo::clone() const { return create(_duration, _argX, _argY); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    // The start scale is read when the action begins, not at creation, so changes made by earlier
    // actions count.
    _tween.to(target->getScaleX(), target->getScaleY(), _argX, _argY);
}
void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(_tween.x(t));
    _target->setScaleY(_tween.y(t));
}

ScaleBy* ScaleBy::create(float duration, float s) { return create(duration, s, s); }
ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    ScaleBy* a = make<ScaleBy>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "ScaleBy"));
    a->_argX = sx;
    a->_argY = sy;
    return a;
}
// Needs its own clone: the inherited one would make a ScaleTo that reads the factors as final
// scales.
ScaleBy* ScaleBy::clone() const { return create(_duration, _argX, _argY); }
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    if (!target) return;
    // The base start is used to read the current scale; the end it set from the bare factors is
    // replaced here. Scale 0.5 with factor 3 ends at 1.5, a change of 1. An axis at scale 0 stays
    // at 0.
    _tween.to(_tween.startX, _tween.startY, _tween.startX * _argX, _tween.startY * _argY);
}

// ---- rotation -------------------------------------------------------------------------------

RotateTo* RotateTo::create(float duration, float angle) {
    RotateTo* a = make<RotateTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "RotateTo"));
    a->_dst = std::isfinite(angle) ? angle : 0.0f;
    return a;
}
RotateTo* RotateTo::clone() const { return create(_duration, _dst); }
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _start = target->getRotation();
    // remainder() gives the difference brought into [-180, 180]: the shorter way round.
    _diff = std::isfinite(_start) ? std::remainder(_dst - _start, 360.0f) : 0.0f;
}
void RotateTo::update(float t) {
    if (!_target) return;
    // The shorter way can finish a full turn from the requested number: 350 to 10 has a difference
    // of 20 and would end at 370. Setting _dst at t = 1 leaves the node with the angle asked for.
    _target->setRotation(t == 1.0f ? _dst : _start + _diff * t);
}

RotateBy* RotateBy::create(float duration, float delta) {
    RotateBy* a = make<RotateBy>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "RotateBy"));
    // Not reduced to one turn, unlike RotateTo's difference: a delta of 720 spins the node round
    // twice.
    a->_delta = std::isfinite(delta) ? delta : 0.0f;
    return a;
}
RotateBy* RotateBy::clone() const { return create(_duration, _delta); }
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _start = target->getRotation();
}
void RotateBy::update(float t) {
    if (_target) _target->setRotation(_start + _delta * t);
}

// ---- skew -----------------------------------------------------------------------------------

SkewTo* SkewTo::create(float duration, float sx, float sy) {
    SkewTo* a = make<SkewTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "SkewTo"));
    a->_argX = sx;
    a->_argY = sy;
    return a;
}
SkewTo* SkewTo::clone() const { return create(_duration, _argX, _argY); }
void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    _tween.to(target->getSkewX(), target->getSkewY(), _argX, _argY);
}
void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(_tween.x(t));
    _target->setSkewY(_tween.y(t));
}

SkewBy* SkewBy::create(float duration, float dx, float dy) {
    SkewBy* a = make<SkewBy>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "SkewBy"));
    a->_argX = dx;
    a->_argY = dy;
    return a;
}
SkewBy* SkewBy::clone() const { return create(_duration, _argX, _argY); }
void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    if (!target) return;
    // Skew adds where ScaleBy multiplies: a start of 10 with an argument of 5 ends at 15. The end
    // set by SkewTo's start took the argument as absolute, so the tween is filled again.
    _tween.by(_tween.startX, _tween.startY, _argX, _argY);
}

// ---- opacity and colour ---------------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    FadeTo* a = make<FadeTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "FadeTo"));
    a->_to = opacity;
    return a;
}
FadeTo* FadeTo::clone() const { return create(_duration, _to); }
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!_target) return;
    const float from = _from, to = _to;
    // Fading from 255 to 0, t = 0.25 gives 191.25, stored as 191. Progress outside 0..1 is clamped
    // by toByte instead of wrapping round, and t = 1 takes the goal without arithmetic.
    _target->setOpacity(t == 1.0f ? _to : toByte(from + (to - from) * t));
}

FadeIn* FadeIn::create(float duration) {
    FadeIn* a = make<FadeIn>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "FadeIn"));
    // Only the end value is fixed here; create() does not make a node transparent first, having no
    // node yet.
    a->_to = 255;
    return a;
}
FadeIn* FadeIn::clone() const { return create(_duration); }

FadeOut* FadeOut::create(float duration) {
    FadeOut* a = make<FadeOut>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "FadeOut"));
    a->_to = 0;
    return a;
}
FadeOut* FadeOut::clone() const { return create(_duration); }

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    TintTo* a = make<TintTo>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "TintTo"));
    a->_to = Color3B(r, g, b);
    return a;
}
TintTo* TintTo::clone() const { return create(_duration, _to.r, _to.g, _to.b); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}
void TintTo::update(float t) {
    if (!_target) return;
    // The goal is set directly because a channel computed just below it would be truncated to one
    // step less.
    if (t == 1.0f) {
        _target->setColor(_to);
        return;
    }
    auto channel = [t](uint8_t from, uint8_t to) {
        const float f = from;
        return toByte(f + (static_cast<float>(to) - f) * t);
    };
    _target->setColor(Color3B(channel(_from.r, _to.r), channel(_from.g, _to.g), channel(_from.b, _to.b)));
}

TintBy* TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    TintBy* a = make<TintBy>();
    if (!a) return nullptr;
    a->initWithDuration(checkedDuration(duration, "TintBy"));
    // The deltas are signed and wider than a channel, so a tint can darken as well as brighten.
    a->_dr = dr;
    a->_dg = dg;
    a->_db = db;
    return a;
}
TintBy* TintBy::clone() const { return create(_duration, _dr, _dg, _db); }
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    const Color3B c = target->getColor();
    // The starting channels are kept so that each update computes from them and truncation does
    // not build up from frame to frame.
    _fr = c.r;
    _fg = c.g;
    _fb = c.b;
}
void TintBy::update(float t) {
    if (!_target) return;
    auto channel = [t](int16_t from, int16_t delta) {
        // Clamped on output only: 200 with a delta of 100 reaches 250 at t = 0.5 and then stays at
        // 255, though the sum runs on to 300.
        return toByte(static_cast<float>(from) + static_cast<float>(delta) * t);
    };
    _target->setColor(Color3B(channel(_fr, _dr), channel(_fg, _dg), channel(_fb, _db)));
}

}  // namespace engine

// The concrete actions: moves, jumps, scales, rotations, skews, fades, tints, Bézier curves,
// instant steps (place, show, hide, remove, call), delays, sequences, spawns, repeats,
// frame animation and easing wrappers. Every class has a static create() returning a pooled
// object (or null when its arguments make no sense, e.g. an empty sequence).
//
// Timing rules the game relies on:
// - an interval action lands exactly on its end state when its time is up;
// - a Sequence hands the time left over by one step to the next one in the same frame, and
//   instant steps run, in order, in the frame they are reached;
// - a Spawn lasts as long as its longest member; shorter members stay at their end state;
// - "By" moves (MoveBy, JumpBy, BezierBy) are relative to where the node is when they start and
//   add up with other moves running on the same node at the same time.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "actions/Action.h"
#include "core/Math.h"

namespace engine {

class Animation;
class SpriteFrame;

// ---- instant --------------------------------------------------------------------------------
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p);
    Place* clone() const override;
    void update(float t) override;

private:
    Vec2 _p;
};
class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    void update(float t) override;
};
class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    void update(float t) override;
};
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    void update(float t) override;
};
// Removes the node from its parent; with `cleanup` its actions and timers stop too.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

private:
    bool _cleanup = true;
};
class CallFunc : public ActionInstant {
public:
    // A null function makes an action that does nothing.
    static CallFunc* create(std::function<void()> func);
    CallFunc* clone() const override;
    void update(float t) override;

private:
    std::function<void()> _func;
};
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> func);
    CallFuncN* clone() const override;
    void update(float t) override;

private:
    std::function<void(Node*)> _func;
};

// ---- interval -------------------------------------------------------------------------------
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    DelayTime* clone() const override;
    void update(float t) override;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _previous;
    // "To" moves land exactly on their end point unless something else moved the node meanwhile.
    bool _hasEnd = false, _shifted = false;
    Vec2 _endPoint;
};
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

private:
    Vec2 _end;
};

class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 _delta, _start, _previous;
    float _height = 0;
    int _jumps = 1;
    bool _hasEnd = false, _shifted = false;
    Vec2 _endPoint;
};
class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    Vec2 _end;
};

// A cubic curve from the start through two control points to the end point. For BezierBy the
// three points are relative to the start; for BezierTo they are positions in the parent.
struct BezierConfig {
    Vec2 endPosition, controlPoint_1, controlPoint_2;
};
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& c);
    BezierBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierConfig _config;
    Vec2 _start, _previous;
    bool _hasEnd = false, _shifted = false;
    Vec2 _endPoint;
};
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& c);
    BezierTo* clone() const override;
    void startWithTarget(Node* target) override;

private:
    BezierConfig _toConfig;
};

// Two values (x and y) on their way from a start to an end; lands exactly on the end at t = 1.
// The scale and skew actions share it.
struct PairTween {
    float startX = 0, startY = 0, endX = 0, endY = 0, deltaX = 0, deltaY = 0;
    void to(float x, float y, float toX, float toY);
    void by(float x, float y, float dx, float dy);
    float x(float t) const { return t == 1.0f ? endX : startX + deltaX * t; }
    float y(float t) const { return t == 1.0f ? endY : startY + deltaY * t; }
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    PairTween _tween;
    float _argX = 1, _argY = 1;  // the scale (ScaleTo) or the factor (ScaleBy) asked for
};
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    void startWithTarget(Node* target) override;
};

class RotateTo : public ActionInterval {
public:
    // Rotates the shorter way round (the difference is normalised to [-180, 180]) and ends
    // with the rotation set to exactly `angle`.
    static RotateTo* create(float duration, float angle);
    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _dst = 0, _start = 0, _diff = 0;
};
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float delta);
    RotateBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float _delta = 0, _start = 0;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float sx, float sy);
    SkewTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    PairTween _tween;
    float _argX = 0, _argY = 0;  // the skew (SkewTo) or the change (SkewBy) asked for
};
class SkewBy : public SkewTo {
public:
    static SkewBy* create(float duration, float dx, float dy);
    SkewBy* clone() const override;
    void startWithTarget(Node* target) override;
};

// Opacity and colour steps are truncated to whole 8-bit values.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t _to = 255, _from = 255;
};
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Color3B _to, _from;
};
// Changes the colour by signed amounts; each channel stays within 0..255.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t _dr = 0, _dg = 0, _db = 0, _fr = 0, _fg = 0, _fb = 0;
};

// ---- composition ----------------------------------------------------------------------------
// Runs its actions one after the other. A RepeatForever (or another endless action) as the last
// member makes the sequence endless: it runs the finite part, then the endless one for ever.
class Sequence : public ActionInterval {
public:
    // Nulls in the list are skipped; an empty list gives null.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    Sequence* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    ~Sequence() override;

    // True when the sequence ends with an endless action.
    bool isEndless() const { return _endless; }
    // The creation step run by create() (through createPooled).
    bool init(const std::vector<FiniteTimeAction*>& actions);

private:
    void computeEnds();
    // Brings the finite part to `time` seconds from its start (`atEnd`: exactly its end).
    void advanceTo(double time, bool atEnd);
    bool interrupted(unsigned run) const { return run != _run || _target == nullptr; }

    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<double> _ends;                // end time of each member, from the start
    std::vector<float> _lengths;              // duration of each member (0 for the endless one)
    std::size_t _current = 0;                 // member being run (== size: all finished)
    bool _currentStarted = false;
    std::size_t _passed = 0;  // members passed at least once (their instant steps have run)
    bool _endless = false;    // the last member never ends
    bool _tailStarted = false;
    double _time = 0;   // own clock of an endless sequence
    unsigned _run = 0;  // changes on every start and stop; callbacks may restart or stop us
};

// Runs its actions side by side; it lasts as long as the longest one. Endless members
// (RepeatForever) run alongside and make the spawn endless.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    Spawn* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    bool isDone() const override;
    ~Spawn() override;

    bool isEndless() const { return _endless; }
    // The creation step run by create() (through createPooled).
    bool init(const std::vector<FiniteTimeAction*>& actions);

private:
    bool interrupted(unsigned run) const { return run != _run || _target == nullptr; }

    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<unsigned char> _state;        // per member: 0 idle, 1 running, 2 finished
    std::vector<unsigned char> _endlessMember;
    bool _endless = false;
    unsigned _run = 0;
};

// Runs an action `times` times; "By" actions start each round where the last one ended.
class Repeat : public ActionInterval {
public:
    // Null for a null or endless action.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override;
    ~Repeat() override;

private:
    bool interrupted(unsigned run) const { return run != _run || _target == nullptr; }

    FiniteTimeAction* _inner = nullptr;
    unsigned _times = 1, _total = 0;
    bool _innerRunning = false;
    unsigned _run = 0;
};

// Runs an action again and again; time left over at the end of one round goes to the next.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    RepeatForever* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    ~RepeatForever() override;
    ActionInterval* getInnerAction() const { return _inner; }

private:
    bool interrupted(unsigned run) const { return run != _run || _target == nullptr; }

    ActionInterval* _inner = nullptr;
    bool _innerEndless = false;
    double _innerElapsed = 0;
    unsigned _run = 0;
};

// Runs an action on another node than the one running it.
class TargetedAction : public ActionInterval {
public:
    static TargetedAction* create(Node* target, FiniteTimeAction* action);
    TargetedAction* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~TargetedAction() override;

private:
    Node* _forced = nullptr;  // retained
    FiniteTimeAction* _action = nullptr;
    bool _fired = false;  // an instant action runs once
};

// Pictures shown one after another (see render/Animation.h for the frame list).
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ~Animate() override;
    Animation* getAnimation() const { return _animation; }

private:
    Animation* _animation = nullptr;
    int _lastFrame = -1;
    unsigned _executedLoops = 0;
    SpriteFrame* _originalFrame = nullptr;  // retained
    std::vector<float> _splitTimes;         // start of each frame as a share of one play
};

// True for actions that never end (RepeatForever, and sequences or spawns holding one).
bool isEndlessAction(const Action* action);

// ---- easing ---------------------------------------------------------------------------------
// Every ease wraps an interval action and remaps its progress. Every curve gives exactly 0 at
// t = 0 and exactly 1 at t = 1. create() returns null for a null or endless inner action.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return _inner; }
    virtual float ease(float t) const = 0;

protected:
    bool initWithAction(ActionInterval* action);
    ActionInterval* _inner = nullptr;
};

#define ENGINE_DECLARE_EASE(Name)                    \
    class Name : public ActionEase {                 \
    public:                                          \
        static Name* create(ActionInterval* action); \
        Name* clone() const override;                \
        float ease(float t) const override;          \
    };
#define ENGINE_DECLARE_EASE_RATE(Name)                                   \
    class Name : public ActionEase {                                     \
    public:                                                              \
        static Name* create(ActionInterval* action, float rateOrPeriod); \
        Name* clone() const override;                                    \
        float ease(float t) const override;                              \
                                                                         \
    private:                                                             \
        float _param = 0;                                                \
    };

ENGINE_DECLARE_EASE(EaseExponentialIn)
ENGINE_DECLARE_EASE(EaseExponentialOut)
ENGINE_DECLARE_EASE(EaseExponentialInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseBackIn)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseBackInOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
ENGINE_DECLARE_EASE(EaseQuadraticActionIn)
ENGINE_DECLARE_EASE(EaseQuadraticActionOut)
ENGINE_DECLARE_EASE(EaseQuadraticActionInOut)
// Rate eases: t^rate and its mirror images; a rate that is not above 0 gives null.
ENGINE_DECLARE_EASE_RATE(EaseIn)     // rate
ENGINE_DECLARE_EASE_RATE(EaseOut)    // rate
ENGINE_DECLARE_EASE_RATE(EaseInOut)  // rate
// Elastic eases: the period of the swing (0.3 is the usual; 0 or less means 0.3).
ENGINE_DECLARE_EASE_RATE(EaseElasticIn)
ENGINE_DECLARE_EASE_RATE(EaseElasticOut)
ENGINE_DECLARE_EASE_RATE(EaseElasticInOut)

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_EASE_RATE

// The easing curves themselves (progress in, progress out), for code that eases by hand.
namespace tween {
float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
// 1 - (1 - t)^power: the out-curve of t^power.
float powerOut(float t, float power);
float circleIn(float t);
float circleOut(float t);
float circleInOut(float t);
// The in-out curve made of an in-curve: `in` on the first half, mirrored on the second.
float mirrored(float (*in)(float), float t);
}  // namespace tween

}  // namespace engine

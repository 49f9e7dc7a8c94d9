// Actions made of actions: sequences, spawns, repeats (counted and endless) and actions aimed
// at another node. They hand leftover time on exactly and survive members whose callbacks stop,
// restart or remove the node that runs them.
#include <algorithm>
#include <cmath>
#include <new>

#include "actions/Actions.h"
#include "actions/ActionsSupport.h"
#include "core/Log.h"
#include "scene/Node.h"

namespace engine {

using actions_detail::slackFor;

namespace {

// Negative lengths count as 0, so end times built from these values never run backwards. The
// argument order matters for a NaN: std::max keeps its first argument when the comparison fails,
// so the result is 0 then as well.
float durationOf(const FiniteTimeAction* a) { return std::max(0.0f, a->getDuration()); }

// The list may hold a null if a member's clone() gives one; the init() of Sequence and Spawn skips
// it. The copies are not retained here, init() does that.
std::vector<FiniteTimeAction*> clonesOf(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(actions.size());
    for (const FiniteTimeAction* a : actions) out.push_back(a->clone());
    return out;
}

}  // namespace

// Only these three types need a look, because Repeat, TargetedAction and the eases refuse an
// endless inner action when they are created. Sequence and Spawn stored their answer in init(), so
// nested groups are not walked again.
bool isEndlessAction(const Action* action) {
    if (!action) return false;
    if (dynamic_cast<const RepeatForever*>(action)) return true;
    if (auto* s = dynamic_cast<const Sequence*>(action)) return s->isEndless();
    if (auto* s = dynamic_cast<const Spawn*>(action)) return s->isEndless();
    return false;
}

// ---- Sequence -------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createPooled<Sequence>(actions);
}

// Members are retained one by one until an endless one is found. The list move, RepeatForever,
// hide keeps the first two and drops the hide. The duration covers the finite part alone and is 0
// when the endless member stands by itself.
bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        if (_endless) {
            logDebug("Sequence: actions after an endless one would never run; dropped");
            break;
        }
        a->retain();
        _actions.push_back(a);
        if (isEndlessAction(a)) _endless = true;
    }
    if (_actions.empty()) {
        logDebug("Sequence: no actions");
        return false;
    }
    _ends.resize(_actions.size());
    _lengths.resize(_actions.size());
    computeEnds();
    const std::size_t finite = _endless ? _actions.size() - 1 : _actions.size();
    initWithDuration(finite ? static_cast<float>(_ends[finite - 1]) : 0.0f);
    return true;
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : _actions) a->release();
}

void Sequence::computeEnds() {
    double end = 0;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        const bool tail = _endless && i + 1 == _actions.size();
        // A RepeatForever reports the length of one round as its duration, which must not count
        // here. A delay of 1 s, a move of 2 s and an endless tail give lengths 1, 2, 0 and ends 1,
        // 3, 3.
        _lengths[i] = tail ? 0.0f : durationOf(_actions[i]);
        end += _lengths[i];
        _ends[i] = end;
    }
}

Sequence* Sequence::clone() const { return create(clonesOf(_actions)); }

// No member is started yet. advanceTo() starts each one when its turn comes, so that it finds the
// node where the member before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _current = 0;
    _currentStarted = false;
    _passed = 0;
    _tailStarted = false;
    _time = 0;
}

void Sequence::stop() {
    // The run number changes before any member is stopped, so an advanceTo() or step() still on
    // the call stack sees through interrupted() that its run is over and leaves the state alone.
    ++_run;
    if (_currentStarted && _current < _actions.size()) _actions[_current]->stop();
    _currentStarted = false;
    _tailStarted = false;
    ActionInterval::stop();
}

bool Sequence::isDone() const { return _endless ? false : ActionInterval::isDone(); }

// A finite sequence is driven by progress through update(). An endless one keeps its own clock in
// _time until the finite part is over, then passes each dt straight to the tail.
void Sequence::step(float dt) {
    if (!_endless) {
        ActionInterval::step(dt);
        return;
    }
    if (!_target) return;
    RefPtr<Sequence> self(this);
    const unsigned run = _run;
    FiniteTimeAction* tail = _actions.back();
    if (_tailStarted) {
        tail->step(dt);
        return;
    }
    _time += dt;
    // With the endless member alone the finite part is 0 s long, so the first step that is not
    // negative starts the tail.
    const double finite = _actions.size() > 1 ? _ends[_actions.size() - 2] : 0.0;
    if (_time < finite - slackFor(finite)) {
        advanceTo(_time, false);
        return;
    }
    advanceTo(finite, true);
    if (interrupted(run)) return;
    // The tail gets what the finite part did not use: at 1.25 s with a finite part of 1 s it
    // starts with 0.25 s. The slack can let the finite part end slightly early, hence the lower
    // bound of 0.
    const float left = static_cast<float>(std::max(0.0, _time - finite));
    _current = _actions.size() - 1;
    tail->startWithTarget(_target);
    if (interrupted(run)) return;
    _currentStarted = true;
    _tailStarted = true;
    tail->step(left);
}

void Sequence::update(float t) {
    if (!_target) return;
    // Only a progress of exactly 1 is the end. An ease passing through 1.1 must not finish the
    // last timed member or set off the instant steps behind it.
    advanceTo(static_cast<double>(t) * _duration, t == 1.0f);
}

// Finds the member k that holds the time, rewinds to it or finishes all members before it, then
// gives k its own share of progress. Each call into a member can run a callback that stops or
// restarts this sequence, so the run number is compared afterwards, before any field is written.
void Sequence::advanceTo(double time, bool atEnd) {
    RefPtr<Sequence> self(this);  // a member's callback may stop us and drop the last reference
    RefPtr<Node> node(_target);
    const unsigned run = _run;
    const std::size_t finite = _endless ? _actions.size() - 1 : _actions.size();
    const double eps = slackFor(_duration);

    // The member that holds `time`: the first one with a length that ends after it. Instant
    // members never hold the time; they run when the time reaches them. Before the real end,
    // time beyond the last timed member (an ease overshooting 1) stays in that member, and
    // instant members after it wait for the end.
    std::size_t k = finite;
    if (!atEnd) {
        std::size_t lastTimed = finite;
        for (std::size_t i = 0; i < finite; ++i) {
            if (_lengths[i] <= 0) continue;
            lastTimed = i;
            // For a total of 3 s the slack is about 0.00006 s, so a member ending at 1 s no longer
            // holds the time 0.99995 and the next one takes over in this frame.
            if (time < _ends[i] - eps) {
                k = i;
                break;
            }
        }
        // If no member has a length, k stays at finite and all the instant members run at once.
        if (k == finite) k = lastTimed;
    }

    if (k < _current) {
        // Eased backwards: take later members back to their start, last first, so that each
        // one finds the node where it left it. Instant steps are not undone.
        if (_current < finite && _currentStarted) {
            FiniteTimeAction* a = _actions[_current];
            a->update(0.0f);
            if (interrupted(run)) return;
            a->stop();
            _currentStarted = false;
        }
        // Walks from the member before the current one down to k + 1. With _current at 3 and k at
        // 0 it visits 2, then 1.
        for (std::size_t i = std::min(_current, finite); i-- > k + 1;) {
            FiniteTimeAction* a = _actions[i];
            if (_lengths[i] <= 0) continue;
            // These members were already stopped, so they only get their target back.
            // startWithTarget() would begin them afresh, for example resetting a nested sequence
            // to its first member, and lose the start that update(0) has to return to.
            a->setTarget(node);
            a->update(0.0f);
            if (interrupted(run)) return;
            a->stop();
        }
        _current = k;
        _actions[k]->setTarget(node);
        // Marked as started so that the code below carries on with k from its old start. _passed
        // keeps its value, which is how instant members already run are remembered.
        _currentStarted = true;
    }

    // Forward: finish every member before k, in order.
    while (_current < k) {
        FiniteTimeAction* a = _actions[_current];
        if (!_currentStarted) {
            // Take a move of 1 s, a call and another move of 1 s. An ease that goes to 1.2 s, back
            // to 0.9 s and on to 1.2 s passes the call twice; _passed is 2 after the first time,
            // so the call at index 1 is skipped on the second.
            if (_lengths[_current] <= 0 && _current < _passed) {  // ran already in this run
                ++_current;
                continue;
            }
            a->startWithTarget(node);
            _currentStarted = true;
        }
        // Full progress puts the member on its exact end state before the next one reads the node.
        a->update(1.0f);
        if (interrupted(run)) return;
        a->stop();
        if (interrupted(run)) return;
        _currentStarted = false;
        ++_current;
        _passed = std::max(_passed, _current);
    }
    // All finite members are finished; an endless tail is started by step(), not here.
    if (k >= finite) return;

    FiniteTimeAction* a = _actions[k];
    if (!_currentStarted) {
        a->startWithTarget(node);
        _currentStarted = true;
    }
    const double begin = k > 0 ? _ends[k - 1] : 0.0;
    // With ends at 1 and 3, a time of 2 falls in the second member and gives (2 - 1) / 2 = 0.5.
    // The result can exceed 1 only in the last timed member, when an ease overshoots.
    float local = static_cast<float>((time - begin) / _lengths[k]);
    // Within a hair of its start the member is at its start; below it only the first member
    // goes (an ease undershooting 0).
    if (std::abs(time - begin) < eps || (k > 0 && local < 0)) local = 0;
    a->update(local);
}

// ---- Spawn ----------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
    return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return createPooled<Spawn>(actions); }

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    float longest = 0;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        _actions.push_back(a);
        const bool endless = isEndlessAction(a);
        _endlessMember.push_back(endless ? 1 : 0);
        if (endless)
            _endless = true;
        else
            longest = std::max(longest, durationOf(a));
    }
    if (_actions.empty()) {
        logDebug("Spawn: no actions");
        return false;
    }
    _state.assign(_actions.size(), 0);
    // Endless members have no say in the length, so a spawn made only of them has a duration of 0.
    initWithDuration(longest);
    return true;
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : _actions) a->release();
}

Spawn* Spawn::clone() const { return create(clonesOf(_actions)); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    std::fill(_state.begin(), _state.end(), 0);
    if (!target) return;
    // Unlike in a sequence, all members start together here, before any of them is updated.
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        _actions[i]->startWithTarget(target);
        _state[i] = 1;
    }
}

void Spawn::stop() {
    ++_run;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        // Members in state 2 were stopped when they finished and are not stopped a second time.
        if (_state[i] == 1) _actions[i]->stop();
        _state[i] = 0;
    }
    ActionInterval::stop();
}

bool Spawn::isDone() const { return _endless ? false : ActionInterval::isDone(); }

void Spawn::step(float dt) {
    if (!_endless) {
        ActionInterval::step(dt);
        return;
    }
    if (!_target) return;
    RefPtr<Spawn> self(this);
    const unsigned run = _run;
    // Once the finite members have run their time, only the endless ones are stepped, each with
    // the whole dt.
    if (!ActionInterval::isDone()) {
        ActionInterval::step(dt);  // the finite members, by progress
        if (interrupted(run)) return;
    }
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (_state[i] != 1 || !_endlessMember[i]) continue;
        _actions[i]->step(dt);
        if (interrupted(run)) return;
    }
}

void Spawn::update(float t) {
    if (!_target) return;
    RefPtr<Spawn> self(this);
    RefPtr<Node> node(_target);
    const unsigned run = _run;
    const double time = static_cast<double>(t) * _duration;
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        FiniteTimeAction* a = _actions[i];
        if (_state[i] == 0 || _endlessMember[i]) continue;
        const float d = durationOf(a);
        // The longest members follow the spawn's own progress; shorter ones finish early.
        float local = 1.0f;
        // In a spawn of 4 s, a progress of 0.2 is 0.8 s, so a member of 1 s is at 0.8. A member as
        // long as the spawn takes t unchanged and so follows an ease beyond 1.
        if (t != 1.0f && d > 0) local = d >= _duration ? t : static_cast<float>(time / d);
        const bool finished = t == 1.0f || d <= 0 || (d < _duration && local >= 1.0 - slackFor(1.0));
        if (finished) {
            // A finished member is left alone. This is also what makes an instant member run once,
            // since it counts as finished on every update.
            if (_state[i] != 1) continue;
            a->update(1.0f);
            if (interrupted(run)) return;
            a->stop();
            if (interrupted(run)) return;
            // Written only after both checks: if a callback stopped or restarted the spawn, the
            // states already belong to another run.
            _state[i] = 2;
            continue;
        }
        if (_state[i] == 2) {  // eased back into its time
            a->setTarget(node);
            _state[i] = 1;
        }
        a->update(local);
        if (interrupted(run)) return;
    }
}

// ---- Repeat ---------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action || isEndlessAction(action)) {
        logDebug("Repeat: needs an action that ends");
        return nullptr;
    }
    Repeat* r = actions_detail::make<Repeat>();
    if (!r) return nullptr;
    action->retain();
    r->_inner = action;
    r->_times = times;
    // Zero repeats give a duration of 0; isDone() is then true from the start and update() does
    // nothing.
    r->initWithDuration(durationOf(action) * static_cast<float>(times));
    return r;
}

Repeat::~Repeat() {
    if (_inner) _inner->release();
}

Repeat* Repeat::clone() const { return create(_inner->clone(), _times); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _total = 0;
    _innerRunning = false;
}

void Repeat::stop() {
    ++_run;
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

bool Repeat::isDone() const { return _total >= _times || ActionInterval::isDone(); }

// Finishes the rounds that are over by now, then updates the one in progress. An inner action
// without length runs all its remaining rounds in a single update.
void Repeat::update(float t) {
    if (!_target || _total >= _times) return;
    RefPtr<Repeat> self(this);
    RefPtr<Node> node(_target);
    const unsigned run = _run;
    const float d = durationOf(_inner);
    // Rounds completed by now (a round that ends within a hair of now counts as completed).
    // The last round ends only with the repeat itself, so that an ease overshooting 1 carries
    // on into it.
    unsigned rounds = _times;
    double inRound = 0;
    if (t != 1.0f && d > 0) {
        const double at = static_cast<double>(t) * _times;
        const double whole = std::floor(at + slackFor(_times));
        // Three rounds at t = 0.5 give 1.5, so one round is complete and the next is at 0.5. At t
        // = 1.1 the value is 3.3, but the cap leaves two complete rounds and the last one at 1.3.
        // A negative value becomes 0 before the cast to unsigned. The cap cannot wrap round, as
        // _times of 0 has returned above.
        rounds = whole <= 0 ? 0u : static_cast<unsigned>(std::min<double>(whole, _times - 1));
        inRound = at - rounds;
    }
    while (_total < rounds) {
        if (!_innerRunning) {
            // A fresh start for each round lets a relative action begin where the last round
            // ended.
            _inner->startWithTarget(node);
            _innerRunning = true;
        }
        _inner->update(1.0f);
        if (interrupted(run)) return;
        _inner->stop();
        if (interrupted(run)) return;
        _innerRunning = false;
        ++_total;
    }
    if (_total >= _times) return;
    if (!_innerRunning) {
        _inner->startWithTarget(node);
        _innerRunning = true;
    }
    float local = static_cast<float>(inRound);
    // The slack can count a round as complete just before its end, which leaves inRound slightly
    // below 0; the new round then begins at exactly 0. Only the first round may go below 0, for an
    // ease undershooting its start.
    if (std::abs(inRound) < slackFor(_times) || (_total > 0 && local < 0)) local = 0;
    _inner->update(local);
}

// ---- RepeatForever --------------------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        logDebug("RepeatForever: null action");
        return nullptr;
    }
    RepeatForever* r = actions_detail::make<RepeatForever>();
    if (!r) return nullptr;
    action->retain();
    r->_inner = action;
    // An endless inner action is allowed here, unlike in Repeat. It has no rounds, so step()
    // simply passes the time on to it.
    r->_innerEndless = isEndlessAction(action);
    r->initWithDuration(durationOf(action));
    return r;
}

RepeatForever::~RepeatForever() {
    if (_inner) _inner->release();
}

RepeatForever* RepeatForever::clone() const { return create(_inner->clone()); }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ++_run;
    _innerElapsed = 0;
    // The inner action starts at once, because step() updates it without starting it first.
    if (target) _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    ++_run;
    if (_inner->getTarget()) _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    RefPtr<RepeatForever> self(this);
    RefPtr<Node> node(_target);
    const unsigned run = _run;
    if (_innerEndless) {
        _inner->step(dt);
        return;
    }
    const double d = durationOf(_inner);
    // A length of 0 must not reach the code below, which divides by d and counts rounds by
    // subtracting it.
    if (d <= 0) {  // a round of no length: one round per step
        _inner->update(1.0f);
        if (interrupted(run)) return;
        _inner->stop();
        if (interrupted(run)) return;
        _inner->startWithTarget(node);
        return;
    }
    // Rounds that end within this step finish, and the next one starts with the time left.
    constexpr int kMaxRoundsPerStep = 1000;
    _innerElapsed += std::max(0.0f, dt);
    const double eps = slackFor(d);
    // With rounds of 0.5 s, 0.4 s elapsed and a step of 0.2 s, the round ends, 0.1 s is left and
    // the new round is updated to 0.2.
    for (int rounds = 0; _innerElapsed >= d - eps; ++rounds) {
        _inner->update(1.0f);
        if (interrupted(run)) return;
        _inner->stop();
        if (interrupted(run)) return;
        // A round accepted within the slack may end a hair early; the bound stops that from
        // becoming negative time in the next one.
        _innerElapsed = std::max(0.0, _innerElapsed - d);
        _inner->startWithTarget(node);
        if (interrupted(run)) return;
        if (rounds + 1 >= kMaxRoundsPerStep) {  // a huge step: drop whole rounds nobody would see
            _innerElapsed = std::fmod(_innerElapsed, d);
            break;
        }
    }
    _inner->update(_innerElapsed < eps ? 0.0f : static_cast<float>(_innerElapsed / d));
}

// ---- TargetedAction -------------------------------------------------------------------------

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    if (!target || !action || isEndlessAction(action)) {
        logDebug("TargetedAction: needs a node and an action that ends");
        return nullptr;
    }
    TargetedAction* a = actions_detail::make<TargetedAction>();
    if (!a) return nullptr;
    // Both the node and the action are held until the destructor, so the node outlives its own
    // removal from the scene while this action exists.
    target->retain();
    action->retain();
    a->_forced = target;
    a->_action = action;
    a->initWithDuration(durationOf(action));
    return a;
}

TargetedAction::~TargetedAction() {
    if (_action) _action->release();
    if (_forced) _forced->release();
}

// The copy acts on the same node, with its own copy of the action.
TargetedAction* TargetedAction::clone() const { return create(_forced, _action->clone()); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _fired = false;
    // The node running this action is kept as _target and only tells whether we are active; the
    // inner action works on _forced.
    _action->startWithTarget(_forced);
}

void TargetedAction::stop() {
    if (_action->getTarget()) _action->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) {
    if (!_target) return;
    RefPtr<TargetedAction> self(this);
    // An inner action without length fires on the first update whatever the progress, even at 0,
    // and then not again until the next start.
    if (durationOf(_action) <= 0) {
        if (_fired) return;
        _fired = true;
        t = 1.0f;
    }
    // When a sequence or spawn is eased back into this action, it calls setTarget() on the
    // wrapper, not on the inner action that stop() had stopped. The node is handed over here
    // without a restart, so the inner action keeps its recorded start.
    if (!_action->getTarget()) _action->setTarget(_forced);
    _action->update(t);
}

}  // namespace engine

// The base classes of timed actions and the action manager that steps them each frame.
#include "actions/Action.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/Log.h"
#include "scene/Node.h"

namespace engine {

// ---- Action ------------------------------------------------------------------------------------

Action::~Action() = default;

// Both pointers start out equal, but stop() clears _target alone, so the manager can still look an
// action up by its original target after it has stopped.
void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

bool Action::isDone() const { return true; }

void Action::update(float) {}

// ---- ActionInstant -----------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Clearing the flag on every start lets the same instant action run again after it has
    // finished.
    _done = false;
}

// The dt is ignored: update() gets 1, the end state, and a single step completes the action.
void ActionInstant::step(float) {
    update(1.0f);
    _done = true;
}

// ---- ActionInterval ----------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float d) {
    // The test d > 0 is false for NaN too, so NaN and negative durations both become 0.
    _duration = d > 0 ? d : 0.0f;
    _elapsed = 0;
    _firstTick = true;
    return true;
}

// A zero duration counts as reached straight away, so without the _firstTick test such an action
// would report done before its first step had applied anything.
bool ActionInterval::isDone() const { return !_firstTick && timeReached(_elapsed, _duration); }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0;
    _firstTick = true;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0;
    }
    // A negative dt counts as 0, so progress cannot run backwards. The sum is not capped at the
    // duration, because getOvershoot() reads the excess: 0.32 s elapsed of 0.3 s leaves 0.02 s.
    _elapsed += std::max(0.0f, dt);
    // A zero duration goes straight to 1 and avoids the division. Within the tolerance t is
    // exactly 1 rather than 0.99999, which matters because many subclasses test t == 1.0f to set
    // their exact end value.
    float t =
        (_duration <= 0 || timeReached(_elapsed, _duration)) ? 1.0f : std::min(1.0f, _elapsed / _duration);
    update(t);
}

// ---- ProgressDriver ----------------------------------------------------------------------------

void ProgressDriver::apply(ActionInterval* action, Node* target, float progress) {
    if (!action || !target) return;
    // Re-targeting takes the target's current state as the start, so relative actions
    // apply from where the target stands now.
    action->startWithTarget(target);
    // With a MoveBy of 100 along x, two calls at progress 0.5 move the node by 50 and then by 50
    // more.
    action->update(progress);
}

// ---- ActionCustom ------------------------------------------------------------------------------

ActionCustom* ActionCustom::create(float duration, std::function<void(Node*)> onStart,
                                   std::function<void(Node*, float)> onUpdate) {
    auto* action = new (std::nothrow) ActionCustom();
    if (!action) return nullptr;
    action->initWithDuration(duration);
    action->_onStart = std::move(onStart);
    action->_onUpdate = std::move(onUpdate);
    action->autorelease();
    return action;
}

// The callbacks are copied with whatever they captured by value. Elapsed time is not, so the copy
// starts from the beginning.
ActionCustom* ActionCustom::clone() const {
    auto* copy = create(_duration, _onStart, _onUpdate);
    if (copy) copy->setTag(_tag);
    return copy;
}

void ActionCustom::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (_onStart && target) _onStart(target);
}

void ActionCustom::update(float t) {
    if (_onUpdate && _target) _onUpdate(_target, t);
}

// ---- ActionManager -----------------------------------------------------------------------------

// One target with its actions. A slot emptied during an update keeps its place until the
// update is over, so that indices stay valid while actions add and remove actions.
struct ActionManager::Element {
    struct Slot {
        Action* action = nullptr;  // retained; null once removed
        bool fresh = false;        // added during this update (or while held): waits
    };
    Node* target = nullptr;  // retained while the element exists
    // Lets removeElement() clear the right entry without a search; compact() must renumber it
    // whenever entries move.
    std::size_t index = 0;   // place in _elements
    std::vector<Slot> slots;
    bool paused = false;
    // A slot list that is not empty may still hold nothing but null actions, so its size cannot
    // answer this.
    bool live() const {
        for (const auto& s : slots)
            if (s.action) return true;
        return false;
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // With the flag set, removeAllActions() would just empty the slots and leave the elements and
    // their retained targets behind.
    _updating = false;
    removeAllActions();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    if (!target) return nullptr;
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// Keeps the order of arrival. It moves entries, so it must not run while update() walks the list
// by index.
void ActionManager::compact() {
    _elements.erase(std::remove(_elements.begin(), _elements.end(), nullptr), _elements.end());
    for (std::size_t i = 0; i < _elements.size(); ++i) _elements[i]->index = i;
    _holes = 0;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        logDebug("ActionManager: addAction needs an action and a target");
        return;
    }
    // A running action sits under its original target, so this finds a duplicate even when the new
    // target is another node. A finished action has no slot left and may be added again.
    if (Element* other = find(action->getOriginalTarget())) {
        for (const auto& s : other->slots)
            if (s.action == action) {
                logDebug("ActionManager: this action is running already");
                return;
            }
    }
    Element* e = find(target);
    // The paused argument counts just for a new element; a target that already has one keeps its
    // present pause state.
    if (!e) {
        e = new Element();
        e->target = target;
        e->paused = paused;
        e->index = _elements.size();
        target->retain();
        _elements.push_back(e);
        _byTarget[target] = e;
    }
    action->retain();
    e->slots.push_back({action, _updating || _holdNew});
    // The start state is read from the node now, even if the slot is fresh and its first step
    // waits for a later update.
    action->startWithTarget(target);
}

// Takes the element out of the list first, then releases: releasing may destroy the target,
// whose destructor asks us about its actions again.
void ActionManager::removeElement(Element* e) {
    // Unlinking from both the map and the list comes before any release, so a nested call for this
    // target finds nothing. The actions are copied out because the element is deleted before they
    // are released.
    _byTarget.erase(e->target);
    _elements[e->index] = nullptr;
    ++_holes;
    // Holes are squeezed out when they are many (never while an update walks the list).
    if (!_updating && _holes > 32 && _holes * 2 > _elements.size()) compact();
    std::vector<Action*> actions;
    for (auto& s : e->slots)
        if (s.action) actions.push_back(s.action);
    Node* target = e->target;
    delete e;
    for (auto* a : actions) a->release();
    target->release();
}

void ActionManager::removeAllActions() {
    if (_updating) {
        // During an update the slots are emptied and the elements stay; update() removes them once
        // its walk is over.
        for (auto* e : _elements)
            if (e) removeAllActionsFromTarget(e->target);
        return;
    }
    // Last arrived first, and the list re-read each time: releasing a target may run code
    // that stops other targets' actions.
    while (!_byTarget.empty()) {
        // Trailing holes are dropped first so that back() is a real element. One must exist, since
        // _byTarget is not empty.
        while (!_elements.empty() && !_elements.back()) {
            _elements.pop_back();
            --_holes;
        }
        removeElement(_elements.back());
    }
    _elements.clear();
    _holes = 0;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    if (_updating) {
        // All slots are emptied before the first release, so code run by a destructor already sees
        // this target without those actions.
        std::vector<Action*> actions;
        for (auto& s : e->slots) {
            if (s.action) actions.push_back(s.action);
            s.action = nullptr;
        }
        for (auto* a : actions) a->release();
        return;
    }
    removeElement(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    for (std::size_t i = 0; i < e->slots.size(); ++i) {
        if (e->slots[i].action != action) continue;
        if (_updating) {
            // Erasing here would shift later slots under the loop in update() and make it skip
            // one.
            e->slots[i].action = nullptr;
        } else {
            e->slots.erase(e->slots.begin() + static_cast<std::ptrdiff_t>(i));
            if (!e->live()) {
                action->retain();  // keep it alive past the element
                removeElement(e);
                action->release();
            }
        }
        // Gives up the manager's own reference. Unlike finishing in update(), removal does not
        // call stop().
        action->release();
        return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) return;
    while (Action* a = getActionByTag(tag, target)) removeAction(a);
}

// When several actions share the tag, the one added first is returned.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) return nullptr;
    Element* e = find(target);
    if (!e) return nullptr;
    for (const auto& s : e->slots)
        if (s.action && s.action->getTag() == tag) return s.action;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    if (!e) return 0;
    std::size_t n = 0;
    for (const auto& s : e->slots)
        if (s.action) ++n;
    return n;
}

// Pausing a target without actions leaves no trace, so a later addAction() goes by its own paused
// argument.
void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    if (_updating) return;
    _updating = true;
    // Elements appended during the walk lie past this count and wait for the next update.
    const std::size_t elementCount = _elements.size();
    for (std::size_t i = 0; i < elementCount && i < _elements.size(); ++i) {
        Element* e = _elements[i];
        if (!e) continue;
        for (std::size_t j = 0; j < e->slots.size(); ++j) {
            // Tested before each action, since a step may pause its own target; the remaining
            // actions then wait.
            if (e->paused) break;
            Action* a = e->slots[j].action;
            if (!a || e->slots[j].fresh) continue;
            a->retain();  // the step may remove it
            a->step(dt);
            // If the step removed the action, its slot is already null and that reference already
            // released; the comparison prevents a second release.
            if (e->slots[j].action == a && a->isDone()) {
                e->slots[j].action = nullptr;
                a->stop();
                a->release();
            }
            a->release();
        }
    }
    // Must be cleared before the clean-up below, so that removals take the full path again.
    _updating = false;
    _holdNew = false;

    // Drop emptied slots and elements; release targets last.
    std::vector<Element*> emptied;
    for (auto* e : _elements) {
        if (!e) continue;
        auto& slots = e->slots;
        slots.erase(
            std::remove_if(slots.begin(), slots.end(), [](const Element::Slot& s) { return !s.action; }),
            slots.end());
        for (auto& s : slots) s.fresh = false;
        // Collected first and removed afterwards, because removeElement() changes _elements while
        // this loop is reading it.
        if (slots.empty()) emptied.push_back(e);
    }
    for (auto* e : emptied) removeElement(e);
    if (_holes > 0) compact();
}

}  // namespace engine

// Timed actions run by nodes: the base classes (instant and interval actions), and the
// manager that steps them each frame. Leftover time is handed over exactly, so a 0.3 s move
// lands on its target at 0.3 s and a sequence starts its next step in the same frame.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"

namespace engine {

class Node;

// Relative slack when comparing accumulated frame time with a duration: float sums of 1/60 s
// drift by a few millionths, which must not cost a whole frame.
inline constexpr float kTimeTolerance = 2e-5f;

// True when `elapsed` has reached `duration` (within the float drift of summed frame times).
inline bool timeReached(float elapsed, float duration) {
    return elapsed >= duration - duration * kTimeTolerance;
}

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;
    ~Action() override;

    virtual Action* clone() const = 0;
    virtual Action* reverse() const { return nullptr; }
    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const;
    // dt since the last step; called by the action manager.
    virtual void step(float dt) = 0;
    // Applies the action at progress t in [0, 1] (0 = start, 1 = end).
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    Node* _target = nullptr;          // not retained
    Node* _originalTarget = nullptr;  // not retained
    int _tag = INVALID_TAG;
};

// An action with a duration (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float _duration = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    // Instant actions use no time: all of a step's dt is left over for what follows.
    void step(float dt) override;

protected:
    bool _done = false;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    float getElapsed() const { return _elapsed; }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }
    // Time left over beyond the duration in the last step (>= 0).
    float getOvershoot() const { return _elapsed > _duration ? _elapsed - _duration : 0.0f; }

protected:
    float _elapsed = 0;
    bool _firstTick = true;
};

// Runs an interval action on a target at a progress set from outside instead of by time
// (used by components that drive an animation by touch or inertia).
class ProgressDriver {
public:
    static void apply(ActionInterval* action, Node* target, float progress);
};

// A custom interval action from two callbacks (start, and update with progress 0..1).
class ActionCustom : public ActionInterval {
public:
    static ActionCustom* create(float duration, std::function<void(Node*)> onStart,
                                std::function<void(Node*, float)> onUpdate);
    ActionCustom* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    std::function<void(Node*)> _onStart;
    std::function<void(Node*, float)> _onUpdate;
};

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;
    void addAction(Action* action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(Node* target) const;
    // Steps every action of every unpaused target; actions may add or remove actions.
    // Actions added during the update (or while new actions are held) start with the next one.
    void update(float dt);
    // The director holds new actions while its timers run: an action started by a timer at
    // the end of a frame's time gets its first time step in the next frame.
    void holdNewActions(bool hold) { _holdNew = hold; }

private:
    struct Element;
    Element* find(const Node* target) const;
    void removeElement(Element* element);
    void compact();
    std::vector<Element*> _elements;  // in order of arrival; null where one was removed
    std::unordered_map<const Node*, Element*> _byTarget;
    std::size_t _holes = 0;
    bool _updating = false;
    bool _holdNew = false;
};

}  // namespace engine

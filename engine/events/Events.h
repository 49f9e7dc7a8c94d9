// Input and custom events: touches (one finger per one-by-one listener, or all at once for
// two-finger gestures), the back key, accelerometer samples and named custom events, and the
// dispatcher that ranks listeners by drawing order or by fixed priority.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

namespace engine {

class Node;
class EventDispatcher;

class Touch : public Ref {
public:
    Touch() = default;
    int getID() const { return _id; }
    // World (design) points, y up.
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    void setTouchInfo(int id, const Vec2& location);  // first call also sets the start
    void setLocation(const Vec2& location);           // moves: previous = old location
private:
    int _id = 0;
    Vec2 _location, _previous, _start;
    bool _started = false;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration, Custom };
    explicit Event(Type t) : _type(t) {}
    virtual ~Event() = default;
    Type getType() const { return _type; }
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* n) { _currentTarget = n; }

private:
    Type _type;
    bool _stopped = false;
    Node* _currentTarget = nullptr;
};

class EventTouch : public Event {
public:
    enum class Code { Began, Moved, Ended, Cancelled };
    EventTouch() : Event(Type::Touch) {}
    Code getEventCode() const { return _code; }
    void setEventCode(Code c) { _code = c; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& t) { _touches = t; }

private:
    Code _code = Code::Began;
    std::vector<Touch*> _touches;
};

enum class KeyCode { None, Back, Escape = Back, Menu, Left, Right, Up, Down, Space, Enter, F12, Other };

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode k, bool pressed) : Event(Type::Keyboard), _key(k), _pressed(pressed) {}
    KeyCode getKeyCode() const { return _key; }
    bool isPressed() const { return _pressed; }

private:
    KeyCode _key;
    bool _pressed;
};

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& a) : Event(Type::Acceleration), _acc(a) {}
    const Acceleration& getAcceleration() const { return _acc; }

private:
    Acceleration _acc;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), _name(std::move(name)) {}
    const std::string& getEventName() const { return _name; }
    void setUserData(void* d) { _data = d; }
    void* getUserData() const { return _data; }

private:
    std::string _name;
    void* _data = nullptr;
};

class EventListener : public Ref {
public:
    enum class Kind { TouchOneByOne, TouchAllAtOnce, Keyboard, Acceleration, Custom };
    Kind getKind() const { return _kind; }
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }
    // Node whose drawing order ranks this listener (null for fixed-priority listeners).
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }
    bool isRegistered() const { return _registered; }
    // Internal to the dispatcher.
    void setAssociatedNode(Node* n) { _node = n; }
    void setFixedPriority(int p) { _fixedPriority = p; }
    void setRegistered(bool r) { _registered = r; }
    void setPaused(bool p) { _paused = p; }
    bool isPaused() const { return _paused; }
    // The dispatcher the listener was last added to (a listener lives in one at a time).
    EventDispatcher* getOwnerDispatcher() const { return _owner; }
    void setOwnerDispatcher(EventDispatcher* d) { _owner = d; }

protected:
    explicit EventListener(Kind k) : _kind(k) {}

private:
    Kind _kind;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;
    EventDispatcher* _owner = nullptr;
    int _fixedPriority = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    EventListenerTouchOneByOne() : EventListener(Kind::TouchOneByOne) {}
    // Returning true from onTouchBegan claims the touch: its moves, end and cancel come here.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    // A swallowing listener that claimed a touch hides it from the listeners after it.
    void setSwallowTouches(bool s) { _swallow = s; }
    bool isSwallowTouches() const { return _swallow; }
    std::vector<Touch*> claimedTouches;  // internal
private:
    bool _swallow = false;
};

class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    EventListenerTouchAllAtOnce() : EventListener(Kind::TouchAllAtOnce) {}
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    EventListenerKeyboard() : EventListener(Kind::Keyboard) {}
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);
    EventListenerAcceleration() : EventListener(Kind::Acceleration) {}
    std::function<void(Acceleration*, Event*)> onAcceleration;
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> callback);
    EventListenerCustom() : EventListener(Kind::Custom) {}
    const std::string& getEventName() const { return _eventName; }
    std::function<void(EventCustom*)> onEvent;

private:
    friend class EventDispatcher;
    std::string _eventName;
};

class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // Ranked by the node's drawing order: nodes drawn on top get events first. The listener
    // only receives events while the node is in the running scene and not paused.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Ranked by priority, lower first; priority 0 is reserved for scene-graph listeners.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    EventListenerCustom* addCustomEventListener(const std::string& name,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // Turns every kind of input off or on (the "all touch input is disabled" switch).
    void setEnabled(bool on) { _enabled = on; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

    // Adding or removing listeners inside a callback is safe: additions take effect after the
    // dispatch, removals at once (a removed listener gets nothing more).
    std::size_t getListenerCount() const;

private:
    struct Impl;
    Impl* _impl;
    bool _enabled = true;
};

// Turns raw platform input into dispatched events: touch ids, world points, key presses and
// accelerometer samples. The desktop window and the headless harness both feed it.
class InputQueue {
public:
    static InputQueue& instance();
    void touchBegan(int id, const Vec2& worldPoint);
    void touchMoved(int id, const Vec2& worldPoint);
    void touchEnded(int id, const Vec2& worldPoint);
    void touchCancelled(int id, const Vec2& worldPoint);
    void keyPressed(KeyCode key);
    void keyReleased(KeyCode key);
    void acceleration(const Acceleration& a);  // dropped while the sensor is off
    void setAccelerometerEnabled(bool on) { _accelerometer = on; }
    bool isAccelerometerEnabled() const { return _accelerometer; }
    // Forgets live touches (director reset).
    void reset();

private:
    bool _accelerometer = false;
};

}  // namespace engine

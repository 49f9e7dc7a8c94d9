// The base of every behaviour component of the game: it lives on a node, watches touches,
// timers or the motion sensor, and tells the screen what happened by firing named events to
// the callbacks registered for those names. It also carries sub-components, timed updates that
// run only while its node is in the running scene, and an optional component sound.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/ComponentEvents.h"
#include "common/DynAny.h"
#include "common/DynObject.h"
#include "common/OperateListner.h"
#include "scene/Component.h"

namespace engine {
class EventDispatcher;
class EventListener;
class Node;
class Scheduler;
}  // namespace engine

class LQComponent : public engine::Component, public DynObject {
    DYN_DECLARE_CLASS(LQComponent)

public:
    LQComponent();
    ~LQComponent() override;

    bool init() override;
    void setEnabled(bool enabled) override;
    void onAdd() override;
    void onRemove() override;

    virtual void onResume();
    virtual void onPause();
    // Serves the input listener at a fixed priority instead of the drawing order (lower first).
    virtual void setTouchPorit(int priority);
    virtual OperateListner* addListners(const std::string& name, OperateCallBack callback);
    virtual void addListners(OperateListner* listener);
    virtual void removeListner(OperateListner* listener, bool all = false);
    virtual void removeListner(const std::string& name, bool all = false);
    virtual void dispatcherEvent(const std::string& name);
    virtual void dispatcherEventWithData(const std::string& name, const DynAny& value);
    // The input listener to install when the component is attached (registered already).
    virtual engine::EventListener* createLis();

    // Sub-components are attached to the same owner as this one.
    void addComponent(engine::Component* component);
    LQComponent* getComponent(const std::string& name) const;
    // Takes the sub-component of that name out, and off the owner; an unknown name is ignored.
    void removeComponent(const std::string& name);

    void setDispatche(engine::EventDispatcher* dispatcher);
    engine::EventDispatcher* getDispatche() const { return _dispatcher; }
    engine::EventListener* getInputListener() const { return _inputListener; }
    // The empty child of the owner whose entering and leaving resume and pause this component.
    engine::Node* getLifeNode() const;
    bool isRunning() const { return _running; }
    std::size_t getListenerCount() const { return _listeners.size(); }

    // Timed updates under a key; they are paused while the component is not running.
    void schedule(const std::string& key, std::function<void(float)> update, float interval, unsigned repeat,
                  float delay);
    void schedule(const std::string& key, std::function<void(float)> update, float interval);
    void scheduleOnce(const std::string& key, std::function<void(float)> update, float delay);
    void unSchedule(const std::string& key);
    bool isSchedule(const std::string& key) const;
    void pauseSchedules();
    void resumeSchedules();

    // The component sound: the "Audio" component of the first node named "Audio" under the owner.
    void playSound();
    void pauseSound();
    void stopSound();
    void changeSound(const std::string& path);
    bool hasSound() const { return _sound != nullptr; }
    int getSoundId() const { return _soundId; }

protected:
    // Registers a listener with the dispatcher, ranked by the lifecycle node's drawing order.
    void registerInputListener(engine::EventListener* listener);
    // The node this component was last attached to (valid while attached).
    engine::Node* attachedOwner() const { return _attached; }

private:
    friend class LQLifeNode;
    void dispatchTo(const std::string& name, const DynAny* value);

    engine::EventListener* _inputListener = nullptr;            // held
    engine::EventDispatcher* _dispatcher = nullptr;             // held
    engine::Scheduler* _scheduler = nullptr;                    // held
    engine::Node* _lifeNode = nullptr;                          // held
    std::unordered_map<std::string, LQComponent*> _components;  // each held
    std::vector<OperateListner*> _listeners;                    // each held
    bool _running = false;
    bool _soundPlaying = false;
    engine::Component* _sound = nullptr;
    int _soundId = -1;
    bool _fixedPriority = false;
    int _priority = 0;
    engine::Node* _attached = nullptr;
};

// A new deferred-release component of class T with its creation step run, or null; the same as
// making it by its class name, without the look-up.
template <typename T>
T* createComponent() {
    return dynamic_cast<T*>(dynCreateObject<T>());
}

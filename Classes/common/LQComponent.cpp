// The component protocol: lifecycle, listeners and event firing, sub-components, timed
// updates and the component sound.
#include "common/LQComponent.h"

#include <algorithm>

#include "common/ComponentSound.h"
#include "events/Events.h"
#include "scene/Node.h"
#include "scene/Scheduler.h"
#include "stage/Director.h"

using engine::RefPtr;

// Binds a component's listeners, timers and sound to the node that owns it. init makes an empty
// life node and onAdd hangs it under the owner; its onEnter and onExit then drive onResume and
// onPause, which let the timers run or hold them. Events go through dispatchTo to the listeners
// with a matching key. onRemove drops those listeners and the sound but keeps the input listener,
// the timers and the sub-components, so the component can be attached again.
DYN_DEFINE_CLASS(LQComponent)

// The empty child of the owner that tells its component when the owner enters or leaves the
// running scene.
class LQLifeNode : public engine::Node {
public:
    static LQLifeNode* create(LQComponent* component) {
        auto* node = engine::createPooled<LQLifeNode>();
        if (node) node->_component = component;
        return node;
    }
    void onEnter() override {
        engine::Node::onEnter();
        if (_component) _component->onResume();
    }
    void onExit() override {
        // The reverse of onEnter: the component pauses before the node does its own exit work.
        if (_component) _component->onPause();
        engine::Node::onExit();
    }
    LQComponent* _component = nullptr;  // not held: the component holds this node
};

LQComponent::LQComponent() {
    auto* director = engine::Director::getInstance();
    _dispatcher = director->getEventDispatcher();
    _scheduler = director->getScheduler();
    // Both are retained because the destructor still unregisters from them.
    if (_dispatcher) _dispatcher->retain();
    if (_scheduler) _scheduler->retain();
}

LQComponent::~LQComponent() {
    if (_lifeNode) {
        // Cleared first, because removeFromParent can run the node's onExit, which would call
        // onPause on a component that is being destroyed.
        static_cast<LQLifeNode*>(_lifeNode)->_component = nullptr;
        if (_lifeNode->getParent()) _lifeNode->removeFromParent();
        _lifeNode->release();
    }
    if (_inputListener) {
        if (_dispatcher) _dispatcher->removeEventListener(_inputListener);
        _inputListener->release();
    }
    if (_soundId != -1) componentsound::stop(_sound, _soundId);
    if (_sound) _sound->release();
    if (_scheduler) {
        // The timers are registered with this object as their target, so one left behind would
        // call into freed memory.
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    if (_dispatcher) _dispatcher->release();
    for (auto& entry : _components) entry.second->release();
    for (auto* listener : _listeners) listener->release();
}

bool LQComponent::init() {
    if (!engine::Component::init()) return false;
    _lifeNode = LQLifeNode::create(this);
    if (!_lifeNode) return false;
    // Until onAdd no parent holds the pooled node. This reference keeps it through every detach
    // and attach.
    _lifeNode->retain();
    // The class name is the default key in a parent's _components, so two sub-components of one
    // class need different names before they are added.
    setName(getClassInfo()->name);
    return true;
}

engine::Node* LQComponent::getLifeNode() const { return _lifeNode; }

// ---- enabled state and input listener --------------------------------------------------------

void LQComponent::setEnabled(bool enabled) {
    engine::Component::setEnabled(enabled);
    if (_inputListener) _inputListener->setEnabled(enabled);
    // The new state overrides each sub-component's own: one that was switched off by itself comes
    // back on with its parent.
    for (auto& entry : _components) entry.second->setEnabled(enabled);
}

// A component that wants input overrides this. onAdd only retains the result and sets its enabled
// state; registering with the dispatcher is the work of registerInputListener.
engine::EventListener* LQComponent::createLis() { return nullptr; }

// In drawing order the life node stands for the owner, so the listener ranks where that child is
// drawn, and onRemove can pause it through the same node.
void LQComponent::registerInputListener(engine::EventListener* listener) {
    if (!listener || !_dispatcher) return;
    if (_fixedPriority)
        _dispatcher->addEventListenerWithFixedPriority(listener, _priority);
    else
        _dispatcher->addEventListenerWithSceneGraphPriority(listener, _lifeNode);
}

void LQComponent::setTouchPorit(int priority) {
    // Without an input listener the priority is not remembered, so this takes effect only after
    // onAdd has made one.
    if (!_inputListener || !_dispatcher) return;
    _dispatcher->removeEventListener(_inputListener);
    // Priority 0 belongs to drawing-order listeners: it puts the listener back there.
    _fixedPriority = priority != 0;
    _priority = priority;
    registerInputListener(_inputListener);
}

void LQComponent::setDispatche(engine::EventDispatcher* dispatcher) {
    if (!dispatcher || dispatcher == _dispatcher) return;
    dispatcher->retain();
    // The listener has to leave the old dispatcher while that is still held; it joins the new one
    // with the same kind of priority as before.
    if (_inputListener && _dispatcher) _dispatcher->removeEventListener(_inputListener);
    if (_dispatcher) _dispatcher->release();
    _dispatcher = dispatcher;
    if (_inputListener) registerInputListener(_inputListener);
}

// ---- attach and detach -------------------------------------------------------------------------

void LQComponent::onAdd() {
    engine::Node* owner = getOwner();
    if (!owner) return;
    // Adding children and components can run other code, so the component holds itself until onAdd
    // is done.
    RefPtr<LQComponent> self(this);
    _attached = owner;
    engine::Component* sound = componentsound::find(owner);
    // The new sound is retained before the old one is released, since both can be the same object.
    if (sound) sound->retain();
    if (_sound) _sound->release();
    _sound = sound;
    // When the owner is already in the running scene, this enters the life node at once, so
    // onResume runs before the input listener below is made.
    if (_lifeNode && !_lifeNode->getParent()) owner->addChild(_lifeNode);
    if (_dispatcher && _lifeNode) _dispatcher->resumeEventListenersForTarget(_lifeNode);
    if (!_inputListener) {
        if (engine::EventListener* listener = createLis()) {
            // setEnabled may have been called before the listener existed, so the state is copied
            // here.
            listener->setEnabled(isEnabled());
            listener->retain();
            _inputListener = listener;
        }
    }
    // Attaching a sub-component runs its own onAdd, which could change _components, so the loop
    // walks a held copy.
    std::vector<RefPtr<LQComponent>> subs;
    for (auto& entry : _components) subs.emplace_back(entry.second);
    for (auto& sub : subs)
        if (!sub->getOwner()) owner->addComponent(sub.get());
}

void LQComponent::onRemove() {
    RefPtr<LQComponent> self(this);
    engine::Node* owner = _attached ? _attached : getOwner();
    std::vector<OperateListner*> listeners;
    listeners.swap(_listeners);
    for (auto* listener : listeners) listener->release();
    // This has to come before _sound is released below, because stopping needs both the sound and
    // its id.
    if (_soundId != -1 || _soundPlaying) stopSound();
    if (_lifeNode) {
        if (_dispatcher) _dispatcher->pauseEventListenersForTarget(_lifeNode);
        // If the owner is in the running scene, this triggers onExit and so onPause: the timers
        // stop but stay registered until the next entry.
        if (_lifeNode->getParent()) _lifeNode->removeFromParent();
    }
    std::vector<RefPtr<LQComponent>> subs;
    for (auto& entry : _components) subs.emplace_back(entry.second);
    // Only sub-components on this same owner are detached. They stay in _components, from where
    // the next onAdd attaches them again.
    for (auto& sub : subs)
        if (owner && sub->getOwner() == owner) owner->removeComponent(sub.get());
    if (_sound) {
        _sound->release();
        _sound = nullptr;
    }
    _attached = nullptr;
}

void LQComponent::onResume() {
    // schedule reads this flag, so a timer made while the owner is outside the running scene
    // starts paused.
    _running = true;
    resumeSchedules();
}

void LQComponent::onPause() {
    _running = false;
    pauseSchedules();
}

// ---- sub-components ------------------------------------------------------------------------------

void LQComponent::addComponent(engine::Component* component) {
    auto* sub = dynamic_cast<LQComponent*>(component);
    if (!sub || sub == this) return;
    // The first sub-component of a name wins; a second one is ignored and not retained.
    if (_components.count(sub->getName())) return;
    sub->retain();
    _components.emplace(sub->getName(), sub);
    // Without an owner the sub-component just waits in _components until onAdd attaches it.
    if (engine::Node* owner = getOwner())
        if (!sub->getOwner()) owner->addComponent(sub);
}

LQComponent* LQComponent::getComponent(const std::string& name) const {
    auto it = _components.find(name);
    return it == _components.end() ? nullptr : it->second;
}

void LQComponent::removeComponent(const std::string& name) {
    auto it = _components.find(name);
    if (it == _components.end()) return;
    LQComponent* sub = it->second;
    // The entry goes before the detaching, so the sub-component's onRemove no longer finds it
    // here. The map's reference, released last, keeps it alive until then.
    _components.erase(it);
    if (engine::Node* owner = sub->getOwner()) owner->removeComponent(sub);
    sub->release();
}

// ---- listeners and events ----------------------------------------------------------------------

OperateListner* LQComponent::addListners(const std::string& name, OperateCallBack callback) {
    // The caller gets a borrowed pointer. onRemove drops every listener, so they have to be added
    // again after a new attachment.
    OperateListner* listener = OperateListner::create(name, std::move(callback));
    addListners(listener);
    return listener;
}

void LQComponent::addListners(OperateListner* listener) {
    if (!listener) return;
    listener->retain();
    // Duplicates are kept: a listener added twice is called twice per event.
    _listeners.push_back(listener);
}

// Without `all` only the earliest entry goes: removing A from A, B, A leaves B, A.
void LQComponent::removeListner(OperateListner* listener, bool all) {
    if (!listener) return;
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        if (*it == listener) {
            OperateListner* removed = *it;
            it = _listeners.erase(it);
            removed->release();
            if (!all) break;
        } else {
            ++it;
        }
    }
    if (_listeners.empty()) _listeners.shrink_to_fit();
}

void LQComponent::removeListner(const std::string& name, bool all) {
    for (auto it = _listeners.begin(); it != _listeners.end();) {
        if ((*it)->getKey() == name) {
            OperateListner* removed = *it;
            it = _listeners.erase(it);
            removed->release();
            if (!all) break;
        } else {
            ++it;
        }
    }
    if (_listeners.empty()) _listeners.shrink_to_fit();
}

void LQComponent::dispatcherEvent(const std::string& name) { dispatchTo(name, nullptr); }

void LQComponent::dispatcherEventWithData(const std::string& name, const DynAny& value) {
    dispatchTo(name, &value);
}

void LQComponent::dispatchTo(const std::string& name, const DynAny* value) {
    // Events sent while the component is disabled are lost, not queued.
    if (!isEnabled() || _listeners.empty()) return;
    // Callbacks may add or remove listeners or detach this component: work on a held snapshot
    // and keep the component alive until the dispatch is over.
    RefPtr<LQComponent> self(this);
    // Copied because a callback may change or destroy the caller's value before the later
    // listeners get it.
    const DynAny data = value ? *value : DynAny();
    std::vector<RefPtr<OperateListner>> snapshot(_listeners.begin(), _listeners.end());
    for (auto& listener : snapshot) {
        // Checked at the moment of the call: if A's callback disables C, C is skipped, but if it
        // removes C, C is still called from the snapshot. Listeners added meanwhile wait for the
        // next event.
        if (!listener->getEnable() || listener->getKey() != name) continue;
        // An event without a value leaves the data of an earlier one in the listener.
        if (value) listener->setData(data);
        // The local copy keeps the function alive if it replaces its own listener's callback while
        // running.
        OperateCallBack callback = listener->getCallBack();
        if (callback) callback(this, listener.get());
    }
}

// ---- timed updates -------------------------------------------------------------------------------

void LQComponent::schedule(const std::string& key, std::function<void(float)> update, float interval,
                           unsigned repeat, float delay) {
    if (!_scheduler || !update) return;
    _scheduler->schedule(std::move(update), this, interval, repeat, delay, !_running, key);
    // Pausing the whole target keeps all timers of the component in one state until onResume.
    if (!_running) _scheduler->pauseTarget(this);
}

void LQComponent::schedule(const std::string& key, std::function<void(float)> update, float interval) {
    schedule(key, std::move(update), interval, engine::kRepeatForever, 0.0f);
}

void LQComponent::scheduleOnce(const std::string& key, std::function<void(float)> update, float delay) {
    // A repeat count of 0 means no call after the first.
    schedule(key, std::move(update), 0.0f, 0, delay);
}

void LQComponent::unSchedule(const std::string& key) {
    if (_scheduler) _scheduler->unschedule(key, this);
}

bool LQComponent::isSchedule(const std::string& key) const {
    return _scheduler && _scheduler->isScheduled(key, const_cast<LQComponent*>(this));
}

void LQComponent::pauseSchedules() {
    if (_scheduler) _scheduler->pauseTarget(this);
}

void LQComponent::resumeSchedules() {
    if (_scheduler) _scheduler->resumeTarget(this);
}

// ---- component sound -----------------------------------------------------------------------------

void LQComponent::playSound() {
    if (!_sound || _soundPlaying) return;
    if (componentsound::isLoop(_sound)) {
        _soundPlaying = true;
        // A loop stopped by pauseSound still has its id and goes on from there; after stopSound
        // the id is -1 and a new one starts.
        if (_soundId != -1)
            componentsound::resume(_sound, _soundId);
        else
            _soundId = componentsound::play(_sound);
    } else {
        // _soundPlaying stays false here, so each call starts the sound anew, pauseSound ignores
        // it, and stopSound reaches only the latest id.
        _soundId = componentsound::play(_sound);
    }
}

void LQComponent::pauseSound() {
    if (!_soundPlaying || _soundId == -1) return;
    componentsound::pause(_sound, _soundId);
    _soundPlaying = false;
}

void LQComponent::stopSound() {
    if (_soundId != -1) componentsound::stop(_sound, _soundId);
    _soundId = -1;
    _soundPlaying = false;
}

void LQComponent::changeSound(const std::string& path) {
    if (_sound) componentsound::setFile(_sound, path);
}

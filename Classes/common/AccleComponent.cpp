// Motion-sensor filtering, tilt rotation and its tap fallback.
#include "common/AccleComponent.h"

#include <cmath>

#include "common/TouchNodeComponent.h"
#include "events/Events.h"
#include "scene/Node.h"

DYN_DEFINE_CLASS(AccleComponent)
DYN_DEFINE_CLASS(AccleRoteComponent)
DYN_DEFINE_CLASS(TouchAccleRoteComponent)

// ---- AccleComponent ------------------------------------------------------------------------------

engine::EventListener* AccleComponent::createLis() {
    auto* listener =
        engine::EventListenerAcceleration::create([this](engine::Acceleration* sample, engine::Event* event) {
            // An event without a sample is ignored. The local reference keeps this component alive
            // if a handler further down drops it.
            if (!sample) return;
            engine::RefPtr<AccleComponent> self(this);
            accelEvent(*sample, event);
        });
    registerInputListener(listener);
    return listener;
}

void AccleComponent::accelEvent(const engine::Acceleration& sample, engine::Event* event) {
    const engine::Vec3 v(static_cast<float>(sample.x), static_cast<float>(sample.y),
                         static_cast<float>(sample.z));
    const engine::Vec3 d = _last - v;
    // x and y need at least the interval, z strictly more.
    if (!(std::fabs(d.x) >= _changeInterval.x && std::fabs(d.y) >= _changeInterval.y &&
          std::fabs(d.z) > _changeInterval.z))
        return;
    // Only an accepted sample becomes the new reference, so slow drift adds up: with an x interval
    // of 0.025, steps of 0.01 are rejected twice and the third, 0.03 from the reference, can pass.
    _last = v;
    dispatcherAccelEvent(sample, event);
}

void AccleComponent::dispatcherAccelEvent(const engine::Acceleration& /*sample*/, engine::Event* /*event*/) {}

// ---- AccleRoteComponent --------------------------------------------------------------------------

AccleRoteComponent::AccleRoteComponent() { _magnification = 90; }

// Maps tilt to an angle: starting rotation plus magnification times x. With a start of 0 and a
// magnification of 90, x = -0.5 gives -45. Direction 1 means the end lies at or above the start, 0
// below it; it is worked out anew for each sample because the setters may change both ends.
void AccleRoteComponent::dispatcherAccelEvent(const engine::Acceleration& sample, engine::Event* /*event*/) {
    if (!isEnabled() || !getOwner()) return;
    if (_originalRote == kUnsetRote) _originalRote = getOwner()->getRotation();
    _direction = _originalRote <= _endRote ? 1 : 0;
    dispatcherRote(static_cast<float>(static_cast<double>(_originalRote) +
                                      static_cast<double>(_magnification) * sample.x));
}

void AccleRoteComponent::dispatcherRote(float angle) {
    engine::Node* owner = getOwner();
    if (!owner) return;
    // Read before the rotation is changed, so that the threshold case below can put it back.
    const float prev = owner->getRotation();
    owner->setRotation(angle);
    // Never past the starting rotation on the far side from the end.
    if ((_direction == 0 && angle > _originalRote) || (_direction == 1 && angle < _originalRote)) {
        // Clamped at the start, without an event and without touching the last boundary event.
        owner->setRotation(_originalRote);
        return;
    }
    const bool atEnd = _direction == 0 ? angle <= _endRote : angle >= _endRote;
    if (atEnd) {
        owner->setRotation(_endRote);
        // The end is reported once on arrival; further samples at or past it give only the null
        // event.
        if (_lastEvent == ACCLE_ROTE_END) {
            dispatcherEvent(ACCLE_ROTE_NULL);
        } else {
            // Stored before dispatching, so a handler that asks for the last boundary event
            // already sees the end.
            _lastEvent = ACCLE_ROTE_END;
            dispatcherEvent(ACCLE_ROTE_END);
        }
        return;
    }
    if (_lastEvent == ACCLE_ROTE_END) {
        // Keeps a trembling hand from flipping between end and back. With an end of -55 and a
        // threshold of 5, an angle of -52 is undone, while -49 stays and reports back.
        if (std::fabs(angle - _endRote) < _backThreshold) {
            owner->setRotation(prev);  // not far enough back yet: the node stays where it was
        } else {
            _lastEvent = ACCLE_ROTE_BACK;
            dispatcherEvent(ACCLE_ROTE_BACK);
        }
        return;
    }
    dispatcherEvent(ACCLE_ROTE_NULL);
}

// ---- TouchAccleRoteComponent ---------------------------------------------------------------------

TouchAccleRoteComponent::~TouchAccleRoteComponent() {
    // Null when init did not get as far as registering the listener.
    if (!_tapListener) return;
    // The listener's callback captures a bare `this`, so it has to be taken off the tap component
    // before this object goes. The release matches the retain in init.
    if (LQComponent* tap = getComponent("TouchNodeComponent")) tap->removeListner(_tapListener, true);
    _tapListener->release();
}

bool TouchAccleRoteComponent::init() {
    if (!AccleRoteComponent::init()) return false;
    auto* tap = dynamic_cast<TouchNodeComponent*>(TouchNodeComponent::createObject());
    if (!tap) return false;
    tap->setSwallowTouches(false);
    _tapListener = tap->addListners(ComponentTouchEnd, [this](LQComponent* sub, OperateListner*) {
        engine::RefPtr<TouchAccleRoteComponent> self(this);
        // The tap component is switched off first, so a second tap cannot report the end again.
        // Disabling this component last makes dispatcherAccelEvent ignore later tilts, so the node
        // stays at the end rotation.
        sub->setEnabled(false);
        if (engine::Node* owner = getOwner()) owner->setRotation(_endRote);
        dispatcherEvent(ACCLE_ROTE_END);
        setEnabled(false);
    });
    // Held so that the pointer is still valid in the destructor, whatever the tap component does
    // with its own reference.
    if (_tapListener) _tapListener->retain();
    addComponent(tap);
    return true;
}

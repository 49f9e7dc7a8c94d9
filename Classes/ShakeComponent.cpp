// Shake detection with a tap fallback.
#include "ShakeComponent.h"

#include "common/TouchNodeComponent.h"
#include "core/Log.h"
#include "events/Events.h"

DYN_DEFINE_CLASS(ShakeComponent)

ShakeComponent::ShakeComponent() { _changeInterval = engine::Vec3(0, 0, 0); }

ShakeComponent::~ShakeComponent() {
    if (!_tapListener) return;
    if (LQComponent* tap = getComponent("TouchNodeComponent")) tap->removeListner(_tapListener, true);
    _tapListener->release();
}

bool ShakeComponent::init() {
    if (!AccleComponent::init()) return false;
    auto* tap = dynamic_cast<TouchNodeComponent*>(TouchNodeComponent::createObject());
    if (!tap) return false;
    // The tap only listens in, so the touch can still reach other nodes.
    tap->setSwallowTouches(false);
    _tapListener = tap->addListners(ComponentTouchEnd, [this](LQComponent* sub, OperateListner*) {
        // Keeps this component alive until setEnabled below has run, even if a receiver of
        // shakeStart drops it.
        engine::RefPtr<ShakeComponent> self(this);
        sub->setEnabled(false);
        dispatcherEventWithData(shakeStart, _reference);
        setEnabled(false);
    });
    if (_tapListener) _tapListener->retain();
    addComponent(tap);
    return true;
}

void ShakeComponent::dispatcherAccelEvent(const engine::Acceleration& sample, engine::Event* /*event*/) {
    if (!isEnabled() || !getOwner()) return;
    const engine::Vec3 v(static_cast<float>(sample.x), static_cast<float>(sample.y),
                         static_cast<float>(sample.z));
    if (_firstSample) {
        _firstSample = false;
        // The first sample has nothing to be compared with, so it only sets the reference and
        // sends no event.
        _reference = v;
        return;
    }
    const engine::Vec3 d = v - _reference;
    const float s = d.x * d.x + d.y * d.y + d.z * d.z;
    // A change of 0.8 on one axis gives 0.64 and counts as a shake; 0.7 gives 0.49 and stops it.
    if (s > kShakeDistance) {
        engine::logDebug("distance == %f", s);
        _reference = v;
        dispatcherEventWithData(shakeStart, _reference);
    } else {
        // The reference stays put here, so small steps add up: two of 0.5 in one direction give
        // 0.25, then 1.0, a shake.
        dispatcherEvent(shakeStop);
    }
}

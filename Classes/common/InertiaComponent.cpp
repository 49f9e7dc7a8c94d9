// Speed tracking and inertia.
#include "common/InertiaComponent.h"

#include <algorithm>
#include <cmath>

#include "actions/Action.h"

DYN_DEFINE_CLASS(InertiaComponent)

InertiaComponent::~InertiaComponent() {
    if (_invokeAction) _invokeAction->release();
}

void InertiaComponent::setInvokeAction(engine::ActionInterval* action) {
    // Retained before the old one is released, so setting the same action again cannot free it.
    if (action) action->retain();
    if (_invokeAction) _invokeAction->release();
    _invokeAction = action;
}

void InertiaComponent::onAdd() {
    LQComponent::onAdd();
    schedule(
        kUpdateKey, [this](float dt) { frameUpdate(dt); }, 0.0f);
}

void InertiaComponent::onRemove() {
    unSchedule(kUpdateKey);
    LQComponent::onRemove();
}

void InertiaComponent::frameUpdate(float dt) {
    // While disabled, neither the time between steps nor the coasting advances; the speed is kept.
    if (!isEnabled()) return;
    switch (_step) {
        case Step::None:
            break;
        case Step::Count:
            _elapsed += dt;
            break;
        case Step::Inertia:
            inertiaStep(dt);
            break;
    }
}

void InertiaComponent::applyAt(float progress) {
    if (engine::Node* owner = getOwner()) engine::ProgressDriver::apply(_invokeAction, owner, progress);
}

void InertiaComponent::Invoke(float amount) {
    if (!isEnabled() || !_invokeAction) return;
    // Listeners of the event below may detach this component; the hold keeps it alive to the end
    // of the call.
    engine::RefPtr<InertiaComponent> self(this);
    _invoking = true;
    _step = Step::Count;
    // The first step of a motion has no elapsed time yet, so it only starts the counting and
    // applies an amount of 0.
    if (_elapsed != 0) {
        _sampleIndex = (_sampleIndex + 1) % kSampleCount;
        // A step of 3 after 0.1 s is stored as a speed of 30, over the oldest sample of the ring.
        _samples[_sampleIndex] = amount / _elapsed;
        float mean = 0;
        for (float s : _samples) mean += s;
        mean /= kSampleCount;
        std::array<float, kSampleCount> nearest = _samples;
        // Unfilled samples are 0 and take part: with steady steps of 30 after a reset, seven
        // samples have a mean of 13.1 and the six nearest are zeros, while nine have a mean of
        // 16.9 and give 30.
        std::sort(nearest.begin(), nearest.end(),
                  [mean](float a, float b) { return std::fabs(a - mean) < std::fabs(b - mean); });
        float sum = 0;
        for (int i = 0; i < kNearestCount; ++i) sum += nearest[i];
        _speed = sum / kNearestCount;
        dispatcherEventWithData(InertiaInvoking, _speed * _elapsed);
    }
    // Checked again because a listener may have replaced or cleared the action.
    if (_invokeAction) applyAt(_speed * _elapsed);
    _elapsed = 0;
}

void InertiaComponent::stopInvoke() {
    _invoking = false;
    _sampleIndex = 0;
    _elapsed = 0;
    // Only the samples are wiped; _speed stays, as it is what the inertia starts from.
    _samples.fill(0);
    _step = Step::Inertia;
}

void InertiaComponent::inertiaStep(float dt) {
    if (_invoking) return;
    // The limit is on the step, not the speed: at 0.02 s per frame, speed 10 becomes 9.8 and moves
    // 0.196, and coasting ends once the speed is 0.5 or less.
    if (std::fabs(_speed * dt) > kStopStep) {
        _speed *= kDecay;
        if (_invokeAction) applyAt(dt * _speed);
        dispatcherEventWithData(Inertiaing, dt * _speed);
    } else {
        // Set before the event, so a listener that starts a new motion is not overwritten.
        _step = Step::None;
        dispatcherEvent(InertiaStop);
    }
}

// Turns the player's motion into an effect on the node (for example turning a spoon) and keeps
// it going with decaying inertia after the finger lets go. The speed is the mean of the six
// samples nearest the mean of the last sixteen, which smooths out jerky steps.
#pragma once

#include <array>

#include "common/LQComponent.h"

namespace engine {
class ActionInterval;
}

class InertiaComponent : public LQComponent {
    DYN_DECLARE_CLASS(InertiaComponent)

public:
    static constexpr int kSampleCount = 16;
    static constexpr int kNearestCount = 6;
    static constexpr float kDecay = 0.98f;
    static constexpr float kStopStep = 0.01f;
    static constexpr char kUpdateKey[] = "InertiaUpdate";

    ~InertiaComponent() override;

    virtual engine::ActionInterval* getInvokeAction() const { return _invokeAction; }
    virtual void setInvokeAction(engine::ActionInterval* action);
    void onAdd() override;
    void onRemove() override;

    // One step of the player's motion, in the invoke action's units.
    void Invoke(float amount);
    // The player let go: the inertia takes over.
    void stopInvoke();

    bool isInvoking() const { return _invoking; }
    float getSpeed() const { return _speed; }
    bool isCoasting() const { return _step == Step::Inertia; }

protected:
    enum class Step { None, Count, Inertia };
    void frameUpdate(float dt);
    void inertiaStep(float dt);
    void applyAt(float progress);

    engine::ActionInterval* _invokeAction = nullptr;  // held
    bool _invoking = false;
    float _elapsed = 0;
    float _speed = 0;
    std::array<float, kSampleCount> _samples{};
    int _sampleIndex = 0;
    Step _step = Step::None;
};

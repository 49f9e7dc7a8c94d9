// Detects the device being shaken: a sample far enough from the reference one starts (or
// continues) the shake, a close one stops it. A tap on the node counts as a shake once.
#pragma once

#include "common/AccleComponent.h"

class ShakeComponent : public AccleComponent {
    DYN_DECLARE_CLASS(ShakeComponent)

public:
    static constexpr char shakeStart[] = "shakeStart";
    static constexpr char shakeStop[] = "shakeStop";
    // Squared distance between samples above which the device counts as shaken.
    static constexpr float kShakeDistance = 0.6f;

    ShakeComponent();
    ~ShakeComponent() override;
    bool init() override;
    void dispatcherAccelEvent(const engine::Acceleration& sample, engine::Event* event) override;

    const engine::Vec3& getReference() const { return _reference; }

private:
    engine::Vec3 _reference;
    bool _firstSample = true;
    OperateListner* _tapListener = nullptr;  // registered on the tap sub-component
};

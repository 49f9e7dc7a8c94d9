// Motion-sensor components. AccleComponent filters the samples (only a sample that differs
// enough from the last accepted one passes); AccleRoteComponent turns its node with the
// device's tilt between a starting and an end rotation and reports reaching and leaving the
// end; TouchAccleRoteComponent also accepts a tap on the node instead of the tilt.
#pragma once

#include <string>

#include "common/LQComponent.h"
#include "core/Math.h"

namespace engine {
struct Acceleration;
class Event;
}  // namespace engine

class AccleComponent : public LQComponent {
    DYN_DECLARE_CLASS(AccleComponent)

public:
    virtual float getMagnification() const { return _magnification; }
    virtual void setMagnification(float magnification) { _magnification = magnification; }
    virtual const engine::Vec3& getChangeInterval() const { return _changeInterval; }
    virtual void setChangeInterval(const engine::Vec3& interval) { _changeInterval = interval; }
    virtual void accelEvent(const engine::Acceleration& sample, engine::Event* event);
    virtual void dispatcherAccelEvent(const engine::Acceleration& sample, engine::Event* event);
    engine::EventListener* createLis() override;

    const engine::Vec3& getLastSample() const { return _last; }

protected:
    float _magnification = 1;
    engine::Vec3 _changeInterval{0.025f, 0, 0};
    engine::Vec3 _last;
};

class AccleRoteComponent : public AccleComponent {
    DYN_DECLARE_CLASS(AccleRoteComponent)

public:
    // Marks a starting rotation not taken yet: the owner's rotation at the first sample is used.
    static constexpr float kUnsetRote = -10000000000.0f;

    AccleRoteComponent();
    void dispatcherAccelEvent(const engine::Acceleration& sample, engine::Event* event) override;
    virtual float getOriginalRote() const { return _originalRote; }
    virtual void setOriginalRote(float rote) { _originalRote = rote; }
    virtual float getEndRote() const { return _endRote; }
    virtual void setEndRote(float rote) { _endRote = rote; }
    virtual float getBackThreshold() const { return _backThreshold; }
    virtual void setBackThreshold(float threshold) { _backThreshold = threshold; }
    virtual void dispatcherRote(float angle);

    int getDirection() const { return _direction; }
    const std::string& getLastBoundaryEvent() const { return _lastEvent; }

protected:
    float _originalRote = kUnsetRote;
    float _endRote = -55;
    float _backThreshold = 5;
    int _direction = 1;
    std::string _lastEvent = ACCLE_ROTE_BACK;
};

class TouchAccleRoteComponent : public AccleRoteComponent {
    DYN_DECLARE_CLASS(TouchAccleRoteComponent)

public:
    ~TouchAccleRoteComponent() override;
    bool init() override;

private:
    OperateListner* _tapListener = nullptr;  // registered on the tap sub-component
};

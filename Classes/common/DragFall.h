// The drag-and-pour component of the making screens: the player drags an ingredient (through a
// MoveHideShade sub-component) to the bowl's target rectangle; there it takes its "pouring" pose
// and pours ("FallThingstartFall"). An ingredient that needs tilting then waits for the player
// to tilt the device (or tap it) before it pours. The screen dispatches "FallThingfallEnd" on
// the component when its own pouring animation is over.
#pragma once

#include <string>

#include "common/FrameStatus.h"
#include "common/LQComponent.h"
#include "common/MoveHideShade.h"
#include "engine.h"

class TouchAccleRoteComponent;

class DragFall : public LQComponent {
    DYN_DECLARE_CLASS(DragFall)

public:
    // The layout pose an ingredient takes above the bowl.
    static const std::string fallingAnimation;
    // The pose after tilted pouring, when the ingredient has one.
    static constexpr char kPourEndAnimation[] = "pourEnd";
    // Tilt angles are kept within this many degrees either side.
    static constexpr float kMaxTilt = 55.0f;

    ~DragFall() override;
    bool init() override;

    virtual FrameStatus* getFrameStatus() const { return _frameStatus; }
    virtual void setFrameStatus(FrameStatus* status);
    virtual float getMoveToTargetTime() const { return _moveToTargetTime; }
    virtual void setMoveToTargetTime(float seconds) { _moveToTargetTime = seconds; }
    virtual bool getNeedGravity() const { return _needGravity; }
    virtual void setNeedGravity(bool need) { _needGravity = need; }

    // Stops the pour's particles and sound when the screen says the pour is over.
    void dispatcherEvent(const std::string& name) override;

    // The drag sub-component's target becomes the rectangle (world coordinates).
    void setTargetRect(const engine::Rect& rect);
    void setCheckPoint(const engine::Vec2& point);
    // Shows the pouring picture, shrinks the contents, starts sound and particles, and fires
    // "FallThingstartFall".
    void pouring();
    void showPouring();
    void fallEnd();

    MoveHideShade* getMover() const { return _mover; }
    // The tilt component added when a tilted ingredient reached the bowl, or null.
    TouchAccleRoteComponent* getTilt() const;
    // The tilt target of the pose, truncated to whole degrees and brought into (-180, 180].
    static float normaliseAngle(float degrees);
    // The same, kept within +-55 degrees.
    static float clampTilt(float degrees);

private:
    void reachedTarget();
    void tiltPose(engine::Node* owner);
    void tiltEnded();

    FrameStatus* _frameStatus = nullptr;  // held
    float _moveToTargetTime = 0.4f;
    bool _needGravity = false;
    MoveHideShade* _mover = nullptr;  // a sub-component
    float _targetAngle = 0;
};

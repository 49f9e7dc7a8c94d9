// Button-like touch targets. TouchNodeComponent reports touches that start on its node, the
// finger's positions while it moves and whether it was lifted on the node; TouchLineComonent
// reports the finger's movement projected on one direction instead (rolling, sawing, cutting).
#pragma once

#include "common/TouchComponent.h"

class TouchNodeComponent : public TouchComponent {
    DYN_DECLARE_CLASS(TouchNodeComponent)

public:
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;
};

class TouchLineComonent : public TouchNodeComponent {
    DYN_DECLARE_CLASS(TouchLineComonent)

public:
    virtual const engine::Vec2& getDirection() const { return _direction; }
    virtual void setDirection(const engine::Vec2& direction) { _direction = direction; }

    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;

private:
    engine::Vec2 _direction;
};

// Pinch and pan: one finger moves the node, two fingers scale it (within a minimum and a
// maximum scale) and keep it in place. The first finger must be the primary pointer and land on
// the node; a second finger may land anywhere.
#pragma once

#include <vector>

#include "common/TouchMoveComponent.h"
#include "core/Ref.h"

namespace engine {
class Touch;
}

class TouchMoveScale : public TouchMoveComponent {
    DYN_DECLARE_CLASS(TouchMoveScale)

public:
    bool init() override;
    bool touchBeganLis(engine::Touch* touch, engine::Event* event) override;
    void touchMoveLis(engine::Touch* touch, engine::Event* event) override;
    void touchEndLis(engine::Touch* touch, engine::Event* event) override;
    void touchCanceLis(engine::Touch* touch, engine::Event* event) override;

    virtual float getMaxScale() const { return _maxScale; }
    virtual void setMaxScale(float scale) { _maxScale = scale; }
    virtual float getMinScale() const { return _minScale; }
    virtual void setMinScale(float scale) { _minScale = scale; }

    void scale(float delta);
    void move(const engine::Vec2& offset);
    std::size_t getHeldTouchCount() const { return _touches.size(); }

private:
    int heldIndex(engine::Touch* touch) const;
    void releaseTouch(engine::Touch* touch);

    std::vector<engine::RefPtr<engine::Touch>> _touches;
    engine::Vec2 _anchor;
    float _fingerDistance = 0;
    float _maxScale = 1.2f;
    float _minScale = 0.7f;
};

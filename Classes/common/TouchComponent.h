// The base of the touch components: a one-by-one touch listener, ranked by the drawing order of
// the component's node, whose four handlers are virtual. A touch the component does not claim
// at its start is never seen by the other handlers.
#pragma once

#include "common/LQComponent.h"
#include "core/Math.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class TouchComponent : public LQComponent {
    DYN_DECLARE_CLASS(TouchComponent)

public:
    virtual bool isCotain(engine::Touch* touch);
    // Returns whether the component claims the touch.
    virtual bool touchBeganLis(engine::Touch* touch, engine::Event* event);
    virtual void touchMoveLis(engine::Touch* touch, engine::Event* event);
    virtual void touchEndLis(engine::Touch* touch, engine::Event* event);
    virtual void touchCanceLis(engine::Touch* touch, engine::Event* event);
    engine::EventListener* createLis() override;

    // Whether a claimed touch is hidden from the handlers below (default true).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallow; }

    // Whether the world point lies in the node's rectangle (0, 0, width, height), borders included.
    static bool isPointInNode(engine::Node* node, const engine::Vec2& worldPoint);

private:
    bool _swallow = true;
};

// Touches on a node reported as component events.
#include "common/TouchNodeComponent.h"

#include "events/Events.h"

DYN_DEFINE_CLASS(TouchNodeComponent)
DYN_DEFINE_CLASS(TouchLineComonent)

bool TouchNodeComponent::touchBeganLis(engine::Touch* touch, engine::Event* /*event*/) {
    if (!isPointInNode(getOwner(), touch->getLocation())) return false;
    dispatcherEvent(ComponentTouchBegan);
    return true;
}

void TouchNodeComponent::touchMoveLis(engine::Touch* touch, engine::Event* /*event*/) {
    dispatcherEventWithData(ComponentTouchMove, touch->getLocation());
}

void TouchNodeComponent::touchEndLis(engine::Touch* touch, engine::Event* /*event*/) {
    const engine::Vec2 location = touch->getLocation();
    if (isPointInNode(getOwner(), location))
        dispatcherEventWithData(ComponentTouchEnd, location);
    else
        dispatcherEvent(ComponentTouchCancle);
}

void TouchNodeComponent::touchCanceLis(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    dispatcherEvent(ComponentTouchCancle);
}

void TouchLineComonent::touchMoveLis(engine::Touch* touch, engine::Event* /*event*/) {
    const engine::Vec2 d = touch->getDelta();
    const engine::Vec2& u = _direction;
    const float uu = u.dot(u);
    // Without a direction there is nothing to project on: the movement counts as none.
    const engine::Vec2 projected = uu > 0 ? u * (u.dot(d) / uu) : engine::Vec2();
    dispatcherEventWithData(ComponentTouchMove, projected);
}

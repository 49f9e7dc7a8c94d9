// Touch listener set-up for touch components.
#include "common/TouchComponent.h"

#include "events/Events.h"
#include "scene/Node.h"

// Turns engine touches into calls of four virtual handlers. createLis builds the listener, points
// its callbacks at them, applies the stored swallow flag and registers it. In this base a touch is
// claimed through isCotain, which accepts any touch, and the move, end and cancel handlers do
// nothing, so a subclass can narrow the claim by overriding isCotain alone.
DYN_DEFINE_CLASS(TouchComponent)

bool TouchComponent::isCotain(engine::Touch* /*touch*/) { return true; }

bool TouchComponent::touchBeganLis(engine::Touch* touch, engine::Event* /*event*/) { return isCotain(touch); }

void TouchComponent::touchMoveLis(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void TouchComponent::touchEndLis(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

void TouchComponent::touchCanceLis(engine::Touch* /*touch*/, engine::Event* /*event*/) {}

engine::EventListener* TouchComponent::createLis() {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    if (!listener) return nullptr;
    // Each handler keeps the component alive while it runs: a screen's callback may remove the
    // node (and with it the component) in the middle of it.
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        engine::RefPtr<TouchComponent> self(this);
        return touchBeganLis(touch, event);
    };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) {
        engine::RefPtr<TouchComponent> self(this);
        touchMoveLis(touch, event);
    };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) {
        engine::RefPtr<TouchComponent> self(this);
        touchEndLis(touch, event);
    };
    listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) {
        engine::RefPtr<TouchComponent> self(this);
        touchCanceLis(touch, event);
    };
    listener->setSwallowTouches(_swallow);
    registerInputListener(listener);
    return listener;
}

// The flag is stored for a listener created later and also passed to the present one; the cast
// gives null when there is none.
void TouchComponent::setSwallowTouches(bool swallow) {
    _swallow = swallow;
    if (auto* listener = dynamic_cast<engine::EventListenerTouchOneByOne*>(getInputListener()))
        listener->setSwallowTouches(swallow);
}

bool TouchComponent::isPointInNode(engine::Node* node, const engine::Vec2& worldPoint) {
    if (!node) return false;
    // Testing in node space takes scale and rotation into account: for a node 100 wide at scale 2,
    // a point 180 to the right of its left edge becomes x = 90 and is inside.
    const engine::Vec2 local = node->convertToNodeSpace(worldPoint);
    const engine::Size& size = node->getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(local);
}

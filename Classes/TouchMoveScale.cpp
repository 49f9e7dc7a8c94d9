// Pinch-and-pan handling.
#include "TouchMoveScale.h"

#include <cmath>

#include "events/Events.h"
#include "scene/Node.h"

DYN_DEFINE_CLASS(TouchMoveScale)

bool TouchMoveScale::init() { return LQComponent::init(); }

int TouchMoveScale::heldIndex(engine::Touch* touch) const {
    // Matches by object or by ID, so a finger is recognised even when it arrives as another Touch
    // object.
    for (std::size_t i = 0; i < _touches.size(); ++i)
        if (_touches[i].get() == touch || _touches[i]->getID() == touch->getID()) return static_cast<int>(i);
    return -1;
}

bool TouchMoveScale::touchBeganLis(engine::Touch* touch, engine::Event* /*event*/) {
    // The first finger must have ID 0 and pass isCotain; the second is taken with any ID and at
    // any place.
    if (_touches.empty() && touch->getID() != 0) return false;
    if (_touches.empty() && !isCotain(touch)) return false;
    // A third finger is accepted but not stored, so its moves and its end find no index and do
    // nothing.
    if (_touches.size() >= 2) return true;
    if (heldIndex(touch) >= 0) {
        if (_touches.size() == 1) _anchor = touch->getLocation();
        return true;
    }
    _touches.emplace_back(touch);
    if (_touches.size() == 1) {
        _anchor = touch->getLocation();
    } else {
        const engine::Vec2 a = _touches[0]->getLocation(), b = _touches[1]->getLocation();
        _anchor = (a + b) * 0.5f;
        // The starting distance, so that the first pinch move scales by the change alone.
        _fingerDistance = a.distance(b);
    }
    return true;
}

void TouchMoveScale::touchMoveLis(engine::Touch* touch, engine::Event* /*event*/) {
    const int index = heldIndex(touch);
    if (index < 0) return;
    if (_touches.size() == 1) {
        const engine::Vec2 location = touch->getLocation();
        move(location - _anchor);
        _anchor = location;
    } else {
        const engine::Vec2 a = _touches[0]->getLocation(), b = _touches[1]->getLocation();
        // Two fingers scale without moving the node; the anchor merely follows their middle.
        _anchor = (a + b) * 0.5f;
        const float d = a.distance(b);
        scale(d - _fingerDistance);
        _fingerDistance = d;
    }
}

void TouchMoveScale::releaseTouch(engine::Touch* touch) {
    const int index = heldIndex(touch);
    if (index < 0) return;
    _touches.erase(_touches.begin() + index);
    // Moves the anchor from the middle to the finger that stays; otherwise its next move would
    // make the node jump.
    if (_touches.size() == 1) _anchor = _touches[0]->getLocation();
}

void TouchMoveScale::touchEndLis(engine::Touch* touch, engine::Event* /*event*/) { releaseTouch(touch); }

void TouchMoveScale::touchCanceLis(engine::Touch* touch, engine::Event* /*event*/) { releaseTouch(touch); }

void TouchMoveScale::scale(float delta) {
    engine::Node* owner = getOwner();
    if (!owner) return;
    const engine::Size& size = owner->getContentSize();
    const float diagonal = std::sqrt(size.width * size.width + size.height * size.height);
    if (!(diagonal > 0)) return;
    // The change is measured against the unscaled diagonal: a 300 x 400 node has 500, so fingers
    // 50 further apart add 0.1.
    const float s = delta / diagonal + owner->getScale();
    // A step beyond a limit is dropped, not clamped: with a maximum of 2, a step of 0.1 from 1.95
    // leaves 1.95.
    if (s > _maxScale || s < _minScale) return;
    owner->setScale(s);
}

void TouchMoveScale::move(const engine::Vec2& offset) {
    if (engine::Node* owner = getOwner()) owner->setPosition(owner->getPosition() + offset);
}

// Widget base: touch listener, hit testing, states and the widget's own pictures.
#include "ui/Widget.h"

#include <algorithm>

#include "events/Events.h"
#include "scene/SceneContext.h"
#include "ui/Layout.h"

namespace engine::ui {

// Turns touches into highlight changes and reports, and draws the widget's own pictures. A touch
// passes from the listener's callbacks to the onTouch methods, which update the highlight, tell
// the parent widgets through interceptTouchEvent and then call the user's handlers. Enabled,
// bright and highlighted changes all end in updateLook, which picks one look hook. Protected
// children are retained in a separate sorted list, so draw has to visit them itself.
Widget* Widget::create() { return createPooled<Widget>(); }

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Widget::~Widget() {
    if (_touchListener) {
        // The listener's callbacks hold a plain pointer to this widget, so it must leave the
        // dispatcher before the widget is gone.
        if (auto* d = sceneContext().eventDispatcher) d->removeEventListener(_touchListener);
        _touchListener->release();
        _touchListener = nullptr;
    }
    for (Node* n : _protected) n->release();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) return;
    _touchEnabled = enabled;
    EventDispatcher* dispatcher = sceneContext().eventDispatcher;
    if (enabled) {
        auto* listener = EventListenerTouchOneByOne::create();
        if (!listener) {
            // Rolled back so that a later call can try again instead of stopping at the equality
            // test above.
            _touchEnabled = false;
            return;
        }
        listener->retain();
        _touchListener = listener;
        listener->setSwallowTouches(_swallowTouches);
        // Each callback keeps the widget alive: handlers may remove it from the tree.
        listener->onTouchBegan = [this](Touch* t, Event* e) {
            RefPtr<Widget> keep(this);
            return onTouchBegan(t, e);
        };
        listener->onTouchMoved = [this](Touch* t, Event* e) {
            RefPtr<Widget> keep(this);
            onTouchMoved(t, e);
        };
        listener->onTouchEnded = [this](Touch* t, Event* e) {
            RefPtr<Widget> keep(this);
            onTouchEnded(t, e);
        };
        listener->onTouchCancelled = [this](Touch* t, Event* e) {
            RefPtr<Widget> keep(this);
            onTouchCancelled(t, e);
        };
        if (dispatcher) dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    } else if (_touchListener) {
        if (dispatcher) dispatcher->removeEventListener(_touchListener);
        // Released at the end of the frame: this may run inside one of its own callbacks.
        _touchListener->autorelease();
        _touchListener = nullptr;
        // With the listener removed, no end or cancel will arrive to clear the pressed look.
        if (_highlighted) setHighlighted(false);
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    const Node* child = this;
    // The child variable trails one step behind p, so each clipping layout is asked about its own
    // direct child on the path to this widget. The walk goes on to the root, since an outer layout
    // may hide a point that an inner one shows.
    for (Node* p = getParent(); p; child = p, p = p->getParent()) {
        auto* layout = dynamic_cast<Layout*>(p);
        if (layout && layout->isClippingEnabled() && layout->isChildClipped(child) &&
            !layout->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    }
    return nullptr;
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    _hitted = false;
    if (!touch) return false;
    _touchBeganPosition = touch->getLocation();
    _touchMovePosition = _touchBeganPosition;
    if (isEnabled() && isAncestorsVisible() && hitTest(_touchBeganPosition) &&
        isClippingParentContainsPoint(_touchBeganPosition)) {
        // One disabled widget ancestor is enough to refuse the touch, even though this widget is
        // itself enabled.
        for (Widget* p = getWidgetParent(); p; p = p->getWidgetParent()) {
            if (!p->isEnabled()) return false;
        }
        _hitted = true;
    }
    if (!_hitted) return false;
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!touch) return;
    _touchMovePosition = touch->getLocation();
    // The highlight follows the finger out of the widget and back in, while MOVED is reported
    // either way.
    setHighlighted(hitTest(_touchMovePosition) && isClippingParentContainsPoint(_touchMovePosition));
    propagateTouchEvent(TouchEventType::MOVED, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!touch) return;
    _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::ENDED, touch);
    // Read only after the parents were told, so a parent that clears the highlight while
    // intercepting turns this release into a cancel. The flag dates from the last press or move:
    // press inside, drag out and release gives CANCELED and no click; dragging back in first gives
    // ENDED and a click.
    bool highlighted = _highlighted;
    setHighlighted(false);
    if (highlighted) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (touch) _touchEndPosition = touch->getLocation();
    propagateTouchEvent(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    cancelUpEvent();
}

void Widget::propagateTouchEvent(TouchEventType event, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, this, touch);
}

void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (!_propagateTouchEvents) return;
    // Passes the original sender up unchanged, so a distant ancestor still learns which widget was
    // touched. A widget with propagation off ends the chain here.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::pushDownEvent() {
    RefPtr<Widget> keep(this);
    if (_touchCallback) {
        // Calls a copy, because the handler may replace or clear _touchCallback while it is
        // running.
        auto cb = _touchCallback;
        cb(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    RefPtr<Widget> keep(this);
    if (_touchCallback) {
        auto cb = _touchCallback;
        cb(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    RefPtr<Widget> keep(this);
    if (_touchCallback) {
        auto cb = _touchCallback;
        cb(this, TouchEventType::ENDED);
    }
    // Tested after the touch handler has returned, so a click handler set or cleared during ENDED
    // already counts for this release.
    if (_clickCallback) {
        auto cb = _clickCallback;
        cb(this);
    }
}

void Widget::cancelUpEvent() {
    RefPtr<Widget> keep(this);
    if (_touchCallback) {
        auto cb = _touchCallback;
        cb(this, TouchEventType::CANCELED);
    }
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    // Overwrites any earlier setBright. The reverse does not hold: setBright(false) alone dims the
    // widget but leaves it taking touches.
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    updateLook();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) return;
    _highlighted = highlighted;
    updateLook();
}

void Widget::updateLook() {
    // Not bright wins over highlighted, so a dimmed widget never gets the pressed look; if it is
    // still highlighted when made bright again, the pressed look returns.
    if (!_bright) {
        onPressStateChangedToDisabled();
    } else if (_highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // Called after the base has stored the size, so overrides can read it with getContentSize.
    onSizeChanged();
}

void Widget::addProtectedChild(Node* child, int z) {
    if (!child) return;
    if (std::find(_protected.begin(), _protected.end(), child) != _protected.end()) return;
    child->retain();
    child->setLocalZOrder(z);
    // Finds the place after equal z values, so equals keep their adding order: adding 0 to -1, 0,
    // 2 inserts before the 2. The search needs a sorted list, so a protected child's z must not be
    // changed directly afterwards.
    auto it = std::upper_bound(_protected.begin(), _protected.end(), z,
                               [](int value, Node* n) { return value < n->getLocalZOrder(); });
    _protected.insert(it, child);
}

void Widget::removeProtectedChild(Node* child) {
    auto it = std::find(_protected.begin(), _protected.end(), child);
    if (it == _protected.end()) return;
    // Erased before the release, which may destroy the node, so the list never holds a dead
    // pointer.
    _protected.erase(it);
    child->release();
}

void Widget::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Walks the live list, so nothing may add or remove protected children during a visit.
    for (Node* n : _protected) {
        if (!n->isVisible()) continue;
        // These nodes are outside the tree, so colour and opacity are handed to them at each draw.
        n->updateDisplayedColor(getDisplayedColor());
        n->updateDisplayedOpacity(getDisplayedOpacity());
        n->visit(renderer, nodeToWorld);
    }
}

}  // namespace engine::ui

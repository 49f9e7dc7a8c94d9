// The base of every widget: a node that takes touches on its rectangle and reports them
// (began, moved, ended, cancelled) to one handler, with enabled/bright/highlighted states,
// swallowing, hand-over of touches to scrolling parents, and pictures drawn as part of the
// widget itself (not as children, so the node tree holds only what the layout put there).
#pragma once

#include <functional>
#include <vector>

#include "core/Math.h"
#include "scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
class Event;
class Touch;
}  // namespace engine

namespace engine::ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using ccWidgetTouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ccWidgetClickCallback = std::function<void(Ref*)>;

    static Widget* create();
    bool init() override;
    ~Widget() override;

    // --- touch --------------------------------------------------------------------------------
    // A touch-enabled widget has its own one-by-one touch listener ranked by drawing order.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Whether a touch this widget claimed is hidden from the listeners below it (default true).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // Whether touches are also reported to the scrolling parent (default true).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // The one touch handler (an empty function clears it), and a handler for completed clicks.
    void addTouchEventListener(const ccWidgetTouchCallback& callback) { _touchCallback = callback; }
    const ccWidgetTouchCallback& getTouchEventListener() const { return _touchCallback; }
    void addClickEventListener(const ccWidgetClickCallback& callback) { _clickCallback = callback; }

    // World point inside the widget's rectangle (0, 0, width, height in its own space).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // False when a clipping ancestor hides the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    // The listener callbacks; subclasses may override them (call the base to keep the reports).
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // A child reports its touch to its parent first; scroll views use it to take a drag over.
    virtual void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch);

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // --- states -------------------------------------------------------------------------------
    // A disabled widget takes no touches and looks dimmed (not bright).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    virtual void setBright(bool bright);
    bool isBright() const { return _bright; }
    // Pressed look while a touch is down inside.
    virtual void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    void setContentSize(const Size& size) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    Widget() = default;

protected:
    // Look changes; overridden by widgets with pictures.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onSizeChanged() {}
    // Reports, in order: BEGAN on press, MOVED, ENDED on release inside, CANCELED otherwise.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();
    void propagateTouchEvent(TouchEventType event, Touch* touch);
    bool isAncestorsVisible() const;
    void updateLook();

    // Pictures and labels that belong to the widget's look: drawn (in z order) right after the
    // children with negative z, take the widget's displayed colour and opacity, and are not
    // children of the node tree.
    void addProtectedChild(Node* child, int z = 0);
    void removeProtectedChild(Node* child);
    const std::vector<Node*>& getProtectedChildren() const { return _protected; }

    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _hitted = false;
    Vec2 _touchBeganPosition, _touchMovePosition, _touchEndPosition;
    EventListenerTouchOneByOne* _touchListener = nullptr;  // retained
    ccWidgetTouchCallback _touchCallback;
    ccWidgetClickCallback _clickCallback;

private:
    std::vector<Node*> _protected;  // retained, sorted by z (stable)
};

}  // namespace engine::ui

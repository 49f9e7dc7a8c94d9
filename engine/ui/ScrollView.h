// The scroll view widget: a clipped view onto a larger inner container that the finger drags
// (vertically, horizontally or both), with inertia after release, bounce at the edges, a scroll
// bar, jumps and attenuated scrolls to a percentage, and content offset control. A drag that
// starts on a child widget is taken over by the scroll view once it travels 10 points: the
// child then gets CANCELED instead of ENDED, so a tap and a drag are told apart.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/Layout.h"

namespace engine::ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using ccScrollViewCallback = std::function<void(Ref*, EventType)>;

    // Travel (points) after which a drag that began on a child widget scrolls instead.
    static constexpr float kChildFocusCancelOffset = 10.0f;

    static ScrollView* create();
    // A view of the given size (anchor at the lower-left corner, like every panel).
    static ScrollView* create(const Size& viewSize);
    bool init() override;
    ~ScrollView() override;

    // --- geometry -----------------------------------------------------------------------------
    virtual void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // The view is the widget's content size.
    void setViewSize(const Size& size) { setContentSize(size); }
    const Size& getViewSize() const { return getContentSize(); }
    // The container that holds (and moves) the content. Its size is at least the view size; a
    // new size keeps the content's top edge where it was on screen.
    Layout* getInnerContainer() const { return _innerContainer; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Lower-left corner of the container in the view (the content offset); clamped to the edges.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;
    // Same, not clamped; animated over 0.15 s with attenuation when asked.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float duration);
    Vec2 getContentOffset() const { return getInnerContainerPosition(); }
    // Allowed range of the container position.
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    // --- jumps and scrolls (percent 0 = top / left, 100 = bottom / right) ----------------------
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated);
    float getScrolledPercentVertical() const;
    float getScrolledPercentHorizontal() const;

    // --- behaviour ----------------------------------------------------------------------------
    void setBounceEnabled(bool enabled) { _bounceEnabled = enabled; }
    bool isBounceEnabled() const { return _bounceEnabled; }
    void setInertiaScrollEnabled(bool enabled) { _inertiaEnabled = enabled; }
    bool isInertiaScrollEnabled() const { return _inertiaEnabled; }
    void setScrollBarEnabled(bool enabled) { _scrollBarEnabled = enabled; }
    bool isScrollBarEnabled() const { return _scrollBarEnabled; }
    void setScrollBarOpacity(uint8_t opacity) { _scrollBarOpacity = opacity; }
    uint8_t getScrollBarOpacity() const { return _scrollBarOpacity; }
    void setScrollBarColor(const Color3B& color) { _scrollBarColor = color; }
    const Color3B& getScrollBarColor() const { return _scrollBarColor; }
    void setScrollBarWidth(float width) { _scrollBarWidth = width; }
    float getScrollBarWidth() const { return _scrollBarWidth; }
    // Hidden while the content stands still (default on).
    void setScrollBarAutoHideEnabled(bool enabled) { _scrollBarAutoHide = enabled; }
    bool isScrollBarAutoHideEnabled() const { return _scrollBarAutoHide; }

    // A finger is dragging the content.
    bool isDragging() const { return _dragging; }
    // Dragging, gliding after release, or scrolling to a target.
    bool isScrolling() const { return _dragging || _inertia || _autoScrolling; }
    bool isAutoScrolling() const { return _autoScrolling; }
    // Stops the glide or the scroll to a target.
    void stopAutoScroll();
    // Stops everything, forgetting the current drag too (its release then does nothing).
    void stopScroll();

    void addEventListener(const ccScrollViewCallback& callback) { _eventCallback = callback; }

    // --- children go into the inner container -------------------------------------------------
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // The content: the inner container's children (the view's own children are the container
    // and whatever addChildToView added).
    const std::vector<Node*>& getChildren() const;
    std::size_t getChildrenCount() const;
    Node* getChildByName(const std::string& name) const;
    template <typename T>
    T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    Node* getChildByTag(int tag) const;
    // Adds a child to the view itself (not scrolled). `clipped` false draws it over everything,
    // outside the view's clipping too (an item dragged out of a list).
    void addChildToView(Node* child, int localZOrder = 0, bool clipped = true);

    // --- touch --------------------------------------------------------------------------------
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) override;

    void update(float dt) override;

    ScrollView() = default;

protected:
    void onSizeChanged() override;
    void drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);

    Vec2 clampToBounds(const Vec2& position) const;
    Vec2 restrictToDirection(const Vec2& delta) const;
    void moveContainerTo(const Vec2& position);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void startBounceBackIfNeeded();
    bool isOutOfBounds(const Vec2& position) const;
    void dispatchEvent(EventType type);
    void showScrollBar();

    Layout* _innerContainer = nullptr;  // child
    Direction _direction = Direction::VERTICAL;
    bool _bounceEnabled = true;
    bool _inertiaEnabled = true;
    bool _scrollBarEnabled = true;
    bool _scrollBarAutoHide = true;
    uint8_t _scrollBarOpacity = 100;
    Color3B _scrollBarColor{52, 65, 87};
    float _scrollBarWidth = 4;
    float _scrollBarShown = 0;  // 0..1 visibility of the bar
    float _scrollBarIdle = 0;   // seconds since the content last moved

    // touch
    bool _isInterceptTouch = false;
    bool _interceptDragging = false;
    bool _pressed = false;
    bool _dragging = false;
    int _touchId = -1;
    struct Sample {
        Vec2 delta;
        float time;
    };
    std::vector<Sample> _samples;
    float _timeSinceMove = 0;

    // glide and scroll to a target
    bool _inertia = false;
    Vec2 _velocity;
    bool _autoScrolling = false;
    Vec2 _autoStart, _autoTarget;
    float _autoTime = 0, _autoElapsed = 0;
    bool _autoAttenuated = false;
    bool _addingToView = false;

    ccScrollViewCallback _eventCallback;
};

}  // namespace engine::ui

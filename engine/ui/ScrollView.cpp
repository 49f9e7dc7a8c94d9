// Scroll view widget: dragging, gliding, bouncing, scrolling to targets and the scroll bar.
#include "ui/ScrollView.h"

#include <cmath>

#include "events/Events.h"
#include "pixels/Renderer.h"

namespace engine::ui {

namespace {
// Applied as a power of the frame time, so the slowdown does not depend on the frame rate: after
// half a second 0.2 of the speed is left.
constexpr float kGlideDecayPerSecond = 0.04f;  // speed left after one second of gliding
// Used twice: a release at or below this speed starts no glide, and a running glide ends once it
// falls below it.
constexpr float kGlideStopSpeed = 15.0f;       // points per second
constexpr float kOutsideDragFactor = 0.4f;     // finger travel kept beyond an edge
constexpr float kBounceBackTime = 0.3f;
constexpr float kContentOffsetAnimationTime = 0.15f;
constexpr float kIdleBeforeGlideIsLost = 0.1f;  // a finger that rested this long throws nothing
constexpr float kScrollBarHideDelay = 0.2f;
constexpr float kScrollBarFadeTime = 0.2f;
// The release speed is averaged over this many of the latest moves, so the start of a long drag
// has no say in it.
constexpr std::size_t kMaxSamples = 5;
}  // namespace

ScrollView* ScrollView::create() { return createPooled<ScrollView>(); }

ScrollView* ScrollView::create(const Size& viewSize) {
    ScrollView* view = create();
    if (view) view->setContentSize(viewSize);
    return view;
}

// Layout::init() runs while the container is still null; addChild() and onSizeChanged() check for
// that. The methods that read the container without a check need init() to have succeeded.
bool ScrollView::init() {
    if (!Layout::init()) return false;
    _innerContainer = Layout::create();
    if (!_innerContainer) return false;
    // With the anchor at zero, the container's position is its lower-left corner, which is what
    // all the offset arithmetic relies on.
    _innerContainer->setAnchorPoint(Vec2::ZERO);
    addChildToView(_innerContainer, 1);
    setClippingEnabled(true);
    setTouchEnabled(true);
    // Glides, scrolls to a target, the bar's fading and the timing of finger moves all advance in
    // update().
    scheduleUpdate();
    return true;
}

ScrollView::~ScrollView() = default;

void ScrollView::setDirection(Direction direction) { _direction = direction; }

// --- children ---------------------------------------------------------------------------------

void ScrollView::addChildToView(Node* child, int localZOrder, bool clipped) {
    if (!child) return;
    // While the flag is up, addChild() on this view goes to Layout instead of the inner container.
    // The former value is put back so that nested calls do not lower it early.
    bool was = _addingToView;
    _addingToView = true;
    Layout::addChild(child, localZOrder);
    _addingToView = was;
    if (!clipped) setChildClipped(child, false);
}

// Children go to the inner container, with three exceptions that belong to the view itself: calls
// made inside addChildToView(), calls before the container exists, and the container itself. The
// other overloads follow the same rule.
void ScrollView::addChild(Node* child) {
    if (_addingToView || !_innerContainer || child == _innerContainer) {
        Layout::addChild(child);
    } else {
        _innerContainer->addChild(child);
    }
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (_addingToView || !_innerContainer || child == _innerContainer) {
        Layout::addChild(child, localZOrder);
    } else {
        _innerContainer->addChild(child, localZOrder);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    if (_addingToView || !_innerContainer || child == _innerContainer) {
        Layout::addChild(child, localZOrder, tag);
    } else {
        _innerContainer->addChild(child, localZOrder, tag);
    }
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (_addingToView || !_innerContainer || child == _innerContainer) {
        Layout::addChild(child, localZOrder, name);
    } else {
        _innerContainer->addChild(child, localZOrder, name);
    }
}

// The child's parent decides where it is removed from, so children added with addChildToView() can
// be removed here as well.
void ScrollView::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    if (_innerContainer && child->getParent() == _innerContainer) {
        _innerContainer->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Clears the content alone: the container and the children added with addChildToView() stay.
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    if (_innerContainer) _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

const std::vector<Node*>& ScrollView::getChildren() const { return _innerContainer->getChildren(); }
std::size_t ScrollView::getChildrenCount() const { return _innerContainer->getChildrenCount(); }
Node* ScrollView::getChildByName(const std::string& name) const {
    return _innerContainer->getChildByName(name);
}
Node* ScrollView::getChildByTag(int tag) const { return _innerContainer->getChildByTag(tag); }

// --- geometry ---------------------------------------------------------------------------------

const Size& ScrollView::getInnerContainerSize() const { return _innerContainer->getContentSize(); }
const Vec2& ScrollView::getInnerContainerPosition() const { return _innerContainer->getPosition(); }

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    // Never smaller than the view, so the allowed offsets keep their lower limit at or below zero.
    Size s(std::max(size.width, view.width), std::max(size.height, view.height));
    Size old = _innerContainer->getContentSize();
    Vec2 pos = _innerContainer->getPosition();
    _innerContainer->setContentSize(s);
    // Keep the top edge where it was.
    pos.y -= s.height - old.height;
    // Growing from 300 to 500 at y = -100 moves the container to -300, and its top edge stays at
    // 200. The position is set directly, so no event is sent and the scroll bar is not shown.
    _innerContainer->setPosition(clampToBounds(pos));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!_innerContainer) return;
    // Setting the same size again applies the new view as the minimum size and pulls the position
    // back into the new range.
    setInnerContainerSize(_innerContainer->getContentSize());
}

// The lowest position shows the top or right end of the content: a view of 200 on a container of
// 500 gives -300. Zero, the other limit, shows the bottom or left end.
Vec2 ScrollView::minContainerOffset() const {
    const Size& view = getContentSize();
    const Size& inner = _innerContainer->getContentSize();
    return Vec2(std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::maxContainerOffset() const { return Vec2::ZERO; }

Vec2 ScrollView::clampToBounds(const Vec2& p) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(clampf(p.x, lo.x, hi.x), clampf(p.y, lo.y, hi.y));
}

bool ScrollView::isOutOfBounds(const Vec2& p) const {
    Vec2 c = clampToBounds(p);
    // The small tolerance keeps rounding errors from starting a bounce.
    return std::fabs(c.x - p.x) > 0.01f || std::fabs(c.y - p.y) > 0.01f;
}

Vec2 ScrollView::restrictToDirection(const Vec2& d) const {
    switch (_direction) {
        case Direction::VERTICAL:
            return Vec2(0, d.y);
        case Direction::HORIZONTAL:
            return Vec2(d.x, 0);
        case Direction::BOTH:
            return d;
        case Direction::NONE:
            break;
    }
    return Vec2::ZERO;
}

// Does not clamp: callers decide whether the position may lie beyond an edge. An unchanged
// position sends no event and does not wake the scroll bar. The listener is called last, when the
// new position is already in place.
void ScrollView::moveContainerTo(const Vec2& position) {
    if (position == _innerContainer->getPosition()) return;
    _innerContainer->setPosition(position);
    showScrollBar();
    dispatchEvent(EventType::CONTAINER_MOVED);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    // A running glide or scroll would move the container away again on the next frame.
    stopAutoScroll();
    moveContainerTo(clampToBounds(position));
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kContentOffsetAnimationTime);
        return;
    }
    stopAutoScroll();
    // An offset beyond an edge stays there, since no bounce is started here; the next finger
    // release would start one.
    moveContainerTo(offset);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    stopAutoScroll();
    // Written as a negation so that NaN is treated like zero. Unlike startAutoScroll(), the
    // instant move sends no AUTOSCROLL_ENDED.
    if (!(duration > 0)) {
        moveContainerTo(offset);
        return;
    }
    _autoScrolling = true;
    _autoStart = _innerContainer->getPosition();
    _autoTarget = offset;
    _autoTime = duration;
    _autoElapsed = 0;
    _autoAttenuated = true;
}

// --- jumps and scrolls ------------------------------------------------------------------------

static float safePercent(float p) { return std::isnan(p) ? 0.0f : clampf(p, 0, 100); }

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

// Percent counts from the top, while y is at its minimum there, hence the reversed formula. With a
// minimum of -300, 0 gives -300, 25 gives -225 and 100 gives 0. The horizontal position is kept.
void ScrollView::jumpToPercentVertical(float percent) {
    float minY = minContainerOffset().y;
    setInnerContainerPosition(
        Vec2(_innerContainer->getPositionX(), minY - minY * safePercent(percent) / 100));
}

// No reversal here: the left end is x = 0, and 100 percent is the minimum, the right end.
void ScrollView::jumpToPercentHorizontal(float percent) {
    float minX = minContainerOffset().x;
    setInnerContainerPosition(Vec2(minX * safePercent(percent) / 100, _innerContainer->getPositionY()));
}

void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    Vec2 lo = minContainerOffset();
    setInnerContainerPosition(
        Vec2(lo.x * safePercent(percent.x) / 100, lo.y - lo.y * safePercent(percent.y) / 100));
}

void ScrollView::scrollToTop(float time, bool attenuated) { scrollToPercentVertical(0, time, attenuated); }
void ScrollView::scrollToBottom(float time, bool attenuated) {
    scrollToPercentVertical(100, time, attenuated);
}
void ScrollView::scrollToLeft(float time, bool attenuated) { scrollToPercentHorizontal(0, time, attenuated); }
void ScrollView::scrollToRight(float time, bool attenuated) {
    scrollToPercentHorizontal(100, time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    float minY = minContainerOffset().y;
    startAutoScroll(Vec2(_innerContainer->getPositionX(), minY - minY * safePercent(percent) / 100), time,
                    attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    float minX = minContainerOffset().x;
    startAutoScroll(Vec2(minX * safePercent(percent) / 100, _innerContainer->getPositionY()), time,
                    attenuated);
}

void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float time, bool attenuated) {
    Vec2 lo = minContainerOffset();
    startAutoScroll(Vec2(lo.x * safePercent(percent.x) / 100, lo.y - lo.y * safePercent(percent.y) / 100),
                    time, attenuated);
}

// The inverse of the jump formula. Content that fits the view gives 0, which also avoids dividing
// by zero. The result is not clamped: pulled to y = -330 with a minimum of -300, it is -10.
float ScrollView::getScrolledPercentVertical() const {
    float minY = minContainerOffset().y;
    if (minY >= 0) return 0;
    return (_innerContainer->getPositionY() - minY) / -minY * 100;
}

float ScrollView::getScrolledPercentHorizontal() const {
    float minX = minContainerOffset().x;
    if (minX >= 0) return 0;
    return _innerContainer->getPositionX() / minX * 100;
}

void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    stopAutoScroll();
    // The target is clamped on both axes, so a scroll along one axis also brings the other back
    // into range.
    Vec2 t = clampToBounds(target);
    // Without a positive time the move is immediate, and the end is still reported for listeners
    // that wait for it.
    if (!(time > 0)) {
        moveContainerTo(t);
        dispatchEvent(EventType::AUTOSCROLL_ENDED);
        return;
    }
    _autoScrolling = true;
    _autoStart = _innerContainer->getPosition();
    _autoTarget = t;
    _autoTime = time;
    _autoElapsed = 0;
    _autoAttenuated = attenuated;
}

// Sends no event, so a listener is not told that the movement was cut short.
void ScrollView::stopAutoScroll() {
    _autoScrolling = false;
    _inertia = false;
    _velocity = Vec2::ZERO;
}

void ScrollView::stopScroll() {
    stopAutoScroll();
    // With the press forgotten, handleMoveLogic() and handleReleaseLogic() return early for this
    // finger, so it can neither drag nor cause a glide or a bounce until a new press.
    _dragging = false;
    _pressed = false;
    _interceptDragging = false;
    _isInterceptTouch = false;
    _touchId = -1;
    _samples.clear();
}

void ScrollView::startBounceBackIfNeeded() {
    Vec2 pos = _innerContainer->getPosition();
    if (!isOutOfBounds(pos)) return;
    // The way back is an ordinary scroll to a target, so update() moves it and reports its end.
    startAutoScroll(clampToBounds(pos), kBounceBackTime, true);
}

// --- touch ------------------------------------------------------------------------------------

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Layout::onTouchBegan(touch, event);
    // A press already taken through interceptTouchEvent() is not handled a second time.
    if (!_isInterceptTouch && _hitted) handlePressLogic(touch);
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!_isInterceptTouch) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    // Lowered after the check above, so this release is not handled twice and the next touch
    // starts afresh.
    _isInterceptTouch = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!_isInterceptTouch) handleReleaseLogic(touch);
    _isInterceptTouch = false;
}

void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    // With its own touch off, the view does not scroll and passes the child's touch on to Layout.
    if (!isTouchEnabled()) {
        Layout::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (_direction == Direction::NONE || !touch || !sender) return;
    Vec2 p = touch->getLocation();
    switch (event) {
        case TouchEventType::BEGAN:
            _isInterceptTouch = true;
            _interceptDragging = false;
            _touchBeganPosition = p;
            // The press is recorded at once, though it may turn out to be a tap, so that touching
            // a child also stops a glide.
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            _touchMovePosition = p;
            // Travel counts along the scroll direction alone: in a vertical view, 30 points
            // sideways and 4 up count as 4 and leave the touch to the child. Once passed, the
            // limit is not tested again for this touch.
            if (!_interceptDragging &&
                restrictToDirection(p - sender->getTouchBeganPosition()).length() > kChildFocusCancelOffset) {
                _interceptDragging = true;
            }
            if (_interceptDragging) {
                sender->setHighlighted(false);
                // The container moves by the touch's latest delta, so the travel spent on reaching
                // the limit is not made up for.
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            _touchEndPosition = p;
            handleReleaseLogic(touch);
            // If the view itself is the sender, the flag stays up so that onTouchEnded() or
            // onTouchCancelled() skips its own release handling and then lowers it.
            if (sender != this) _isInterceptTouch = false;
            _interceptDragging = false;
            break;
    }
}

void ScrollView::handlePressLogic(Touch* touch) {
    if (!touch) return;
    stopAutoScroll();
    _pressed = true;
    _dragging = false;
    // Moves and releases of fingers with another id are ignored from here on.
    _touchId = touch->getID();
    _samples.clear();
    _timeSinceMove = 0;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    if (!touch || !_pressed || touch->getID() != _touchId || _direction == Direction::NONE) return;
    Vec2 delta = restrictToDirection(touch->getDelta());
    // A zero move returns before the timer is reset, so a resting finger still counts as idle.
    if (delta == Vec2::ZERO) return;
    Vec2 pos = _innerContainer->getPosition();
    Vec2 next = pos + delta;
    if (_bounceEnabled) {
        // Beyond an edge the content follows the finger only partly.
        Vec2 clamped = clampToBounds(next);
        // Each axis is judged by itself, and a step that would end outside is shortened as a
        // whole: from 0, a move of 10 past the edge gives 4.
        if (next.x != clamped.x) next.x = pos.x + delta.x * kOutsideDragFactor;
        if (next.y != clamped.y) next.y = pos.y + delta.y * kOutsideDragFactor;
        const Size& view = getContentSize();
        Vec2 lo = minContainerOffset();
        // The content can be pulled at most half a view beyond an edge. A view 200 high on a
        // container of 500 allows y from -400 to 100.
        next.x = clampf(next.x, lo.x - view.width / 2, view.width / 2);
        next.y = clampf(next.y, lo.y - view.height / 2, view.height / 2);
    } else {
        next = clampToBounds(next);
    }
    // The drag starts with the first real move, not with the press, so a plain tap sends no
    // scrolling events.
    if (!_dragging) {
        _dragging = true;
        dispatchEvent(EventType::SCROLLING_BEGAN);
    }
    // The sample holds the finger's full travel, not the shortened step. Several moves can arrive
    // within one frame with no time between them; the minimum of 1/120 s keeps the computed speed
    // from exploding.
    _samples.push_back({delta, std::max(_timeSinceMove, 1.0f / 120)});
    if (_samples.size() > kMaxSamples) _samples.erase(_samples.begin());
    _timeSinceMove = 0;
    moveContainerTo(next);
    dispatchEvent(EventType::SCROLLING);
}

void ScrollView::handleReleaseLogic(Touch* touch) {
    if (!_pressed) return;
    // A null touch is accepted and ends the current press.
    if (touch && touch->getID() != _touchId) return;
    _pressed = false;
    bool wasDragging = _dragging;
    _dragging = false;
    _touchId = -1;
    Vec2 velocity;
    if (wasDragging && _timeSinceMove < kIdleBeforeGlideIsLost && !_samples.empty()) {
        Vec2 sum;
        float time = 0;
        for (const Sample& s : _samples) {
            sum += s.delta;
            time += s.time;
        }
        // Total travel over total time, so longer samples weigh more: two moves of 8 points in
        // 0.016 s each give 500 points per second.
        if (time > 0) velocity = sum / time;
    }
    _samples.clear();
    // The bounce comes before the glide, so letting go beyond an edge drops the throw and returns
    // the content.
    if (isOutOfBounds(_innerContainer->getPosition())) {
        startBounceBackIfNeeded();
    } else if (_inertiaEnabled && velocity.length() > kGlideStopSpeed) {
        _inertia = true;
        _velocity = restrictToDirection(velocity);
    } else if (wasDragging) {
        // Sent here when nothing moves on after the drag. After a glide or a bounce, update()
        // sends it once the movement is over.
        dispatchEvent(EventType::SCROLLING_ENDED);
    }
}

// --- frame ------------------------------------------------------------------------------------

void ScrollView::update(float dt) {
    if (!(dt > 0)) return;
    // Counts while the finger rests too, which is how handleReleaseLogic() notices a pause before
    // the release.
    _timeSinceMove += dt;
    if (_autoScrolling) {
        _autoElapsed += dt;
        float t = _autoTime > 0 ? std::min(1.0f, _autoElapsed / _autoTime) : 1.0f;
        if (t > 1.0f - 1e-4f) t = 1.0f;  // frame times do not add up exactly
        // The attenuated curve starts fast and settles gently: at half the time about 97 percent
        // of the way is done.
        float k = _autoAttenuated ? 1.0f - std::pow(1.0f - t, 5.0f) : t;
        Vec2 pos = _autoStart + (_autoTarget - _autoStart) * k;
        // Ends exactly on the target, free of rounding from the interpolation.
        if (t >= 1) pos = _autoTarget;
        moveContainerTo(pos);
        dispatchEvent(EventType::SCROLLING);
        if (t >= 1) {
            // Lowered before the events so that a listener can start the next scroll from
            // AUTOSCROLL_ENDED without having it cancelled here.
            _autoScrolling = false;
            dispatchEvent(EventType::AUTOSCROLL_ENDED);
            dispatchEvent(EventType::SCROLLING_ENDED);
        }
    } else if (_inertia) {
        Vec2 pos = _innerContainer->getPosition() + _velocity * dt;
        bool outside = isOutOfBounds(pos);
        // Without bounce the glide stops at the edge; clearing the speed per axis lets the other
        // axis glide on.
        if (outside && !_bounceEnabled) {
            pos = clampToBounds(pos);
            Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
            if (pos.x <= lo.x || pos.x >= hi.x) _velocity.x = 0;
            if (pos.y <= lo.y || pos.y >= hi.y) _velocity.y = 0;
        }
        moveContainerTo(pos);
        dispatchEvent(EventType::SCROLLING);
        // Beyond an edge the glide brakes hard, then the content bounces back.
        float decay = std::pow(outside ? 1e-4f : kGlideDecayPerSecond, dt);
        // In a tenth of a second the speed falls to about 0.72 of its value inside the edges, but
        // to about 0.40 beyond them.
        _velocity *= decay;
        if (_velocity.length() < kGlideStopSpeed) {
            _inertia = false;
            _velocity = Vec2::ZERO;
            // A glide that dies outside hands over to the bounce, whose end sends SCROLLING_ENDED;
            // inside, the event is sent right away.
            if (isOutOfBounds(_innerContainer->getPosition())) {
                startBounceBackIfNeeded();
            } else {
                dispatchEvent(EventType::SCROLLING_ENDED);
            }
        }
    }
    // Scroll bar visibility.
    if (isScrolling()) {
        _scrollBarIdle = 0;
    } else {
        _scrollBarIdle += dt;
    }
    // After the delay the bar fades evenly: with a fade time of 0.2 s, a frame of 0.05 s takes
    // away a quarter. A new move sets it back to full through showScrollBar().
    if (_scrollBarAutoHide && _scrollBarIdle > kScrollBarHideDelay && _scrollBarShown > 0) {
        _scrollBarShown = std::max(0.0f, _scrollBarShown - dt / kScrollBarFadeTime);
    }
}

void ScrollView::showScrollBar() {
    _scrollBarShown = 1;
    _scrollBarIdle = 0;
}

void ScrollView::dispatchEvent(EventType type) {
    if (!_eventCallback) return;
    // The listener may drop the last reference to the view, or replace the callback while it runs.
    // The extra reference and the copied function keep both alive until the call returns.
    RefPtr<ScrollView> keep(this);
    auto cb = _eventCallback;
    cb(this, type);
}

void ScrollView::drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_scrollBarEnabled || _scrollBarOpacity == 0) return;
    float shown = _scrollBarAutoHide ? _scrollBarShown : 1.0f;
    if (shown <= 0) return;
    // The bar's own opacity, its fade and the view's opacity are multiplied: 100 at half fade in
    // an opaque view gives 50.
    uint8_t opacity = uint8_t(_scrollBarOpacity * shown * getDisplayedOpacity() / 255);
    if (opacity == 0) return;
    DrawParams params;
    params.color = Renderer::modulateColor(_scrollBarColor, opacity);
    const Size& view = getContentSize();
    const Size& inner = _innerContainer->getContentSize();
    const Vec2& pos = _innerContainer->getPosition();
    const float margin = 2;
    // No bar is drawn when the content fits. The check also makes minY negative, so the division
    // below cannot be by zero.
    if ((_direction == Direction::VERTICAL || _direction == Direction::BOTH) && inner.height > view.height) {
        // The bar's share of the view equals the view's share of the content, but it is at least
        // 10 points long. A view of 200 on 500 gives a length of 80 and a travel of 120: y = 120
        // at the top of the content and 0 at its bottom.
        float length = std::max(10.0f, view.height * view.height / inner.height);
        float travel = view.height - length;
        float minY = view.height - inner.height;
        float t = clampf((pos.y - minY) / -minY, 0, 1);  // 0 at the top
        float y = travel * (1 - t);
        renderer.drawQuad(params, Rect(view.width - margin - _scrollBarWidth, y, _scrollBarWidth, length),
                          nodeToWorld);
    }
    if ((_direction == Direction::HORIZONTAL || _direction == Direction::BOTH) && inner.width > view.width) {
        float length = std::max(10.0f, view.width * view.width / inner.width);
        float travel = view.width - length;
        float minX = view.width - inner.width;
        // Clamped so that the bar stays within the view while the content is pulled beyond an
        // edge.
        float t = clampf(pos.x / minX, 0, 1);  // 0 at the left
        renderer.drawQuad(params, Rect(travel * t, margin, length, _scrollBarWidth), nodeToWorld);
    }
}

}  // namespace engine::ui

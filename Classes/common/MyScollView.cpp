/*
 * Lays an adapter's items out in one row or column inside a scrolling container, and decides for
 * each touch whether it is a tap, a scroll or an item being dragged out. setAdapter rebuilds the
 * item list through takeItems, then places the items and sizes the container. Item callbacks
 * record the pressed item in _touched, which the list's own touch handlers then read, so touchDown
 * has to run before onTouchBegan. A dragged item moves to an unclipped top layer, and while that
 * layer holds a child the list refuses new touches of its own.
 */
#include "common/MyScollView.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "common/TramaHelper.h"

using namespace engine;

namespace KDS {

// Returns null when allocation or init fails. The result is autoreleased, so the caller has to
// retain it or add it to a parent.
MyScollView* MyScollView::create(float width, float height) {
    auto* list = new (std::nothrow) MyScollView();
    if (!list) return nullptr;
    if (!list->init()) {
        delete list;
        return nullptr;
    }
    list->autorelease();
    list->setViewSize(Size(width, height));
    return list;
}

bool MyScollView::init() {
    if (!ScrollView::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _topLayer = Layer::create();
    if (!_topLayer) return false;
    // Drawn over the clipped content and outside the clipping: an item dragged out of the list
    // stays visible wherever the finger takes it.
    addChildToView(_topLayer, kTopLayerZOrder, false);
    return true;
}

MyScollView::~MyScollView() {
    releaseItems();
    if (_adapter) {
        // The adapter may outlive the list, so its unheld back pointer is cleared before the list
        // gives up its reference.
        _adapter->setMyScollView(nullptr);
        _adapter->release();
    }
}

void MyScollView::releaseItems() {
    // _touched is not retained, so it must be cleared before the releases below can destroy the
    // item.
    _touched = nullptr;
    for (EventSprite* item : _items) {
        // Items may outlive the list (a screen may hold one); they must not call back into it.
        item->setTouchBeganCallback(nullptr);
        item->setTouchEndedCallback(nullptr);
        item->setBackEndCallback(nullptr);
        item->release();
    }
    _items.clear();
}

// Gives the position in _items, or -1 for an unknown item. It equals the adapter's index as long
// as getItem returned an item for every entry.
int MyScollView::indexOfItem(const EventSprite* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : int(it - _items.begin());
}

// --- layout -------------------------------------------------------------------------------------

void MyScollView::takeItems(MyBaseAdapter* adapter, Size& maxSize) {
    // Retaining first keeps the adapter alive when the same one is passed again, because the old
    // reference is released just below.
    if (adapter) adapter->retain();
    if (_adapter && _adapter != adapter) _adapter->setMyScollView(nullptr);
    if (_adapter) _adapter->release();
    _adapter = adapter;
    // The old items leave the container too, so a second setAdapter never shows them twice.
    for (EventSprite* item : _items)
        if (item->getParent()) item->removeFromParent();
    releaseItems();
    maxSize = Size::ZERO;
    if (!_adapter) return;
    _adapter->setMyScollView(this);
    const int count = _adapter->getCount();
    for (int i = 0; i < count; ++i) {
        EventSprite* item = _adapter->getItem(i);
        if (!item) continue;  // a custom adapter that could not make one
        // This reference is paired with the release in releaseItems. It keeps the item alive
        // before it has a parent and while it changes parents during a drag.
        item->retain();
        _items.push_back(item);
        maxSize.width = std::max(maxSize.width, item->getContentSize().width);
        maxSize.height = std::max(maxSize.height, item->getContentSize().height);
        // The callbacks capture the list without holding it, which is why releaseItems has to
        // clear them.
        item->setTouchBeganCallback(
            [this](EventSprite* it, int tag, Touch* touch) { return touchDown(it, tag, touch); });
        item->setTouchEndedCallback(
            [this](EventSprite* it, int tag, Touch* touch) { touchEnd(it, tag, touch); });
    }
}

// The caller sets the final position first, so savePosition runs on the item's resting place.
void MyScollView::addPlacedItem(EventSprite* item) {
    if (item->getParent()) item->removeFromParent();
    _innerContainer->addChild(item);
    item->savePosition();
}

void MyScollView::setAdapter(MyBaseAdapter* adapter) {
    RefPtr<MyBaseAdapter> keep(adapter);
    Size widest;
    takeItems(adapter, widest);
    if (!_adapter) return;
    const Size view = getViewSize();
    if (getDirection() == Direction::HORIZONTAL) {
        const float rowHeight = std::max(view.height, widest.height);
        const float y = _marginBottom + rowHeight / 2;
        float x = _marginLeft;
        for (EventSprite* item : _items) {
            const float w = item->getContentSize().width;
            x += w / 2;
            item->setPosition(Vec2(x, y));
            addPlacedItem(item);
            // Neighbours are 2 * _space apart. With no margins, _space 10 and two items 100 wide,
            // the centres are 50 and 170, x ends at 240 and the container is 230 wide.
            x += w / 2 + 2 * _space;
        }
        setInnerContainerSize(
            Size(x + _marginRight - _space, _marginBottom + rowHeight / 2 + widest.height / 2 + _marginTop));
        setContentOffset(Vec2(0, 0));
        return;
    }
    // A column, from the last item at the bottom up to the first at the top.
    const float columnWidth = std::max(view.width, widest.width);
    const float x = _marginLeft + columnWidth / 2;
    float y = _marginBottom;
    for (auto it = _items.rbegin(); it != _items.rend(); ++it) {
        const float h = (*it)->getContentSize().height;
        y += h / 2;
        (*it)->setPosition(Vec2(x, y));
        y += _space + h / 2;
    }
    // Removes the gap added after the top item. With no margins, _space 10 and two items 100 high,
    // y ends at 220 and the content is 210 high; in a view of 300 both items then move up by 90,
    // putting the first one's top edge at 300.
    const float contentHeight = y + _marginTop - _space;
    // A column shorter than the view is shifted up inside the container (which is never smaller
    // than the view), so the first item is at the top and the list rests at its edge.
    if (contentHeight < view.height) {
        for (EventSprite* item : _items)
            item->setPositionY(item->getPositionY() + view.height - contentHeight);
    }
    for (EventSprite* item : _items) addPlacedItem(item);
    setInnerContainerSize(
        Size(_marginLeft + columnWidth / 2 + widest.width / 2 + _marginRight, contentHeight));
    // Shows the top of the list: content 500 high in a view of 300 gives an offset of -200, and
    // shorter content gives 0.
    setContentOffset(Vec2(0, view.height - std::max(contentHeight, view.height)));
}

// Unlike setAdapter, this also ends any scroll and empties both layers, so an item still in the
// top layer cannot keep the list blocked. The children survive removal because _items still holds
// them until takeItems runs.
void MyScollView::changeAdapter(MyBaseAdapter* adapter) {
    RefPtr<MyBaseAdapter> keep(adapter);
    stopScroll();
    _touched = nullptr;
    _innerContainer->removeAllChildren();
    _topLayer->removeAllChildren();
    _innerContainer->stopAllActions();
    _innerContainer->setPosition(Vec2(0, 0));
    setAdapter(adapter);
}

// Rebuilds from the current adapter, picking up its present count and items.
void MyScollView::updateButton() { changeAdapter(_adapter); }

// --- dragging an item out -----------------------------------------------------------------------

bool MyScollView::isTopLayerBusy() const { return _topLayer->getChildrenCount() > 0; }

void MyScollView::dragOut(EventSprite* item) {
    RefPtr<EventSprite> keep(item);
    // Both layers share one origin, so the item's local position gives the same place on screen
    // after the change of parent.
    _topLayer->setPosition(_innerContainer->getPosition());
    TramaHelper::reAddNode(item, _topLayer);
    item->resumeActions();
    item->setBackEndCallback([this](EventSprite* back) { putBack(back); });
}

void MyScollView::putBack(EventSprite* item) {
    // Ignores an item that has already left the top layer, for instance after changeAdapter.
    if (!item || item->getParent() != _topLayer) return;
    RefPtr<EventSprite> keep(item);
    TramaHelper::reAddNode(item, _innerContainer);
    item->resumeActions();
}

// --- touches ------------------------------------------------------------------------------------

void MyScollView::forgetTouched() {
    if (_touched) _touched->setLockMove(false);
    _touched = nullptr;
}

bool MyScollView::touchDown(EventSprite* item, int, Touch* touch) {
    // While an item is out, only that item may be pressed again.
    if (isTopLayerBusy()) {
        const bool dragged = item && item->getParent() == _topLayer;
        if (dragged) _touched = item;
        return dragged;
    }
    if (!isVisible() || !touch) return false;
    if (isClippingEnabled() && _touchLimitedToView) {
        // Items scrolled out of view still exist in the container, so a touch on their clipped
        // part is refused here.
        const Vec2 p = convertToNodeSpace(touch->getLocation());
        const Size& view = getViewSize();
        if (!Rect(0, 0, view.width, view.height).containsPoint(p)) return false;
    }
    _touched = item;
    return true;
}

void MyScollView::touchEnd(EventSprite* item, int, Touch* touch) {
    // The click callback may remove the list or swap its adapter, so list, item, adapter and a
    // copy of the callback are held until it returns.
    RefPtr<MyScollView> keepList(this);
    RefPtr<EventSprite> keepItem(item);
    // A touch counts as a click if the list never moved past the threshold, or if the item itself
    // was being moved; otherwise the item's touch is cancelled.
    if (!_moved || (item && item->isRequsetMove())) {
        RefPtr<MyBaseAdapter> adapter(_adapter);
        if (adapter) {
            ItemClickCallback click = adapter->getItemClick();
            if (click) click(item, indexOfItem(item), this);
        }
    } else if (item) {
        item->onTouchCancle(touch, nullptr);
    }
    forgetTouched();
}

bool MyScollView::onTouchBegan(Touch* touch, Event* event) {
    if (isTopLayerBusy() || !touch) return false;
    _moved = false;
    _touchStart = touch->getLocation();
    const bool claimed = ScrollView::onTouchBegan(touch, event);
    // If the list claims the touch, the item stays locked until onTouchMoved has judged the
    // direction.
    if (_touched) _touched->setLockMove(claimed);
    _topLayer->setPosition(_innerContainer->getPosition());
    return claimed && isVisible();
}

void MyScollView::onTouchMoved(Touch* touch, Event* event) {
    if (!touch) return;
    if (_touched && _touched->isRequsetMove()) {
        // The item follows the finger; the list stands still meanwhile.
        stopScroll();
        _innerContainer->stopAllActions();
        return;
    }
    ScrollView::onTouchMoved(touch, event);
    const Vec2 d = touch->getLocation() - _touchStart;
    const float distance = d.length();
    // The absolute angle runs from 0 to 180, so up and down both give 90. In a horizontal list a
    // drag of (40, 40) gives 45, which counts as across and unlocks the item.
    const float angle = std::fabs(std::atan2(d.y, d.x) * 180.0f / float(M_PI));
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    // Only travel along the scroll axis counts, and the flag stays set until the next touch
    // begins.
    if (std::fabs(horizontal ? d.x : d.y) > kMoveThreshold) _moved = true;
    if (distance > kAngleThreshold && _touched) {
        // A drag mostly along the list scrolls it; one across the list may move the item.
        const bool alongList = horizontal ? (angle <= 30 || angle >= 150) : (angle >= 60 && angle <= 150);
        if (alongList) {
            // Forgetting the item without unlocking it leaves the rest of this touch to scrolling.
            _touched = nullptr;
        } else {
            _touched->setLockMove(false);
        }
    }
    // The parent check makes the move to the top layer happen once per drag.
    if (_touched && _touched->isRequsetMove() && _touched->getParent() == _innerContainer) dragOut(_touched);
}

void MyScollView::onTouchEnded(Touch* touch, Event* event) {
    // Keeps the list alive until the base class has finished, even if handling the touch removes
    // it.
    RefPtr<MyScollView> keep(this);
    forgetTouched();
    ScrollView::onTouchEnded(touch, event);
}

void MyScollView::onTouchCancelled(Touch* touch, Event* event) {
    RefPtr<MyScollView> keep(this);
    forgetTouched();
    ScrollView::onTouchCancelled(touch, event);
}

}  // namespace KDS

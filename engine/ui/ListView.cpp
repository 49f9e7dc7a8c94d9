// List view widget: item bookkeeping and layout.
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

// Keeps an ordered, retained list of items beside the inner container's own children and works out
// their positions from it. Every add or remove first goes through the scroll view, which does the
// actual parenting, then updates the list and ends in doLayout. That method drops items that have
// left the container, sizes the container to the sum of the items and places them one after
// another. Changes of size, direction, gravity and margin lead to the same method, so positions
// set on items by hand last only until the next layout.
ListView* ListView::create() { return createPooled<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    // Must follow the base init, which creates the inner container that the layout works on.
    setDirection(Direction::VERTICAL);
    return true;
}

ListView::~ListView() {
    // The list holds a reference of its own on each item, separate from the one held through
    // parenting.
    for (Node* n : _items) n->release();
}

// A gravity chosen through setGravity survives a change of direction; until then the centring
// gravity for the new axis is picked.
void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction);
    if (!_gravitySet) {
        _gravity = direction == Direction::HORIZONTAL ? Gravity::CENTER_VERTICAL : Gravity::CENTER_HORIZONTAL;
    }
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    _gravity = gravity;
    _gravitySet = true;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    doLayout();
}

void ListView::itemAdded(Node* item) {
    // An item may appear only once, since each entry stands for one reference and one slot in the
    // layout.
    if (!item || std::find(_items.begin(), _items.end(), item) != _items.end()) return;
    item->retain();
    _items.push_back(item);
}

void ListView::addChild(Node* child) { addChild(child, child ? child->getLocalZOrder() : 0); }

void ListView::addChild(Node* child, int localZOrder) {
    if (!child) return;
    ScrollView::addChild(child, localZOrder);
    // The parent shows where the child ended up: only children of the inner container become
    // items, while those attached to the view itself, such as the container, do not.
    if (child->getParent() == _innerContainer) {
        itemAdded(child);
        doLayout();
    }
}

void ListView::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    ScrollView::addChild(child, localZOrder, tag);
    if (child->getParent() == _innerContainer) {
        itemAdded(child);
        doLayout();
    }
}

void ListView::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    ScrollView::addChild(child, localZOrder, name);
    if (child->getParent() == _innerContainer) {
        itemAdded(child);
        doLayout();
    }
}

void ListView::removeChild(Node* child, bool cleanup) {
    // Dropping the list's reference and then the parent's could destroy the child while it is
    // still being removed, so this one holds it until the method returns.
    RefPtr<Node> keep(child);
    auto it = std::find(_items.begin(), _items.end(), child);
    if (it != _items.end()) {
        _items.erase(it);
        child->release();
    }
    ScrollView::removeChild(child, cleanup);
    doLayout();
}

void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Node*> old;
    // The list is emptied before the children are detached, so a layout triggered meanwhile sees
    // no old items; their references are dropped only afterwards.
    old.swap(_items);
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    for (Node* n : old) n->release();
    doLayout();
}

void ListView::pushBackCustomItem(Node* item) { addChild(item); }

void ListView::insertCustomItem(Node* item, int index) {
    if (!item || item->getParent()) return;
    // The base version is called on purpose: this class's addChild would append the item to the
    // end of the list before the index could be used.
    ScrollView::addChild(item);
    if (item->getParent() != _innerContainer) return;
    // Out-of-range positions are moved to the nearest end: with 3 items, 9 appends at 3 and -2
    // inserts at 0.
    index = std::clamp(index, 0, int(_items.size()));
    item->retain();
    _items.insert(_items.begin() + index, item);
    doLayout();
}

void ListView::removeItem(int index) {
    if (index < 0 || index >= int(_items.size())) return;
    removeChild(_items[std::size_t(index)], true);
}

// On an empty list the index is -1, which removeItem ignores.
void ListView::removeLastItem() { removeItem(int(_items.size()) - 1); }

void ListView::removeAllItems() { removeAllChildrenWithCleanup(true); }

Node* ListView::getItem(int index) const {
    if (index < 0 || index >= int(_items.size())) return nullptr;
    return _items[std::size_t(index)];
}

int ListView::getIndex(Node* item) const {
    auto it = std::find(_items.begin(), _items.end(), item);
    return it == _items.end() ? -1 : int(it - _items.begin());
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    // The base only enlarges the container to cover the view; the layout then sets its length from
    // the items again.
    doLayout();
}

void ListView::doLayout() {
    if (!_innerContainer) return;
    // Items removed by other means (removeFromParent) are forgotten.
    for (auto it = _items.begin(); it != _items.end();) {
        if ((*it)->getParent() != _innerContainer) {
            (*it)->release();
            it = _items.erase(it);
        } else {
            ++it;
        }
    }
    const Size& view = getContentSize();
    // Uses the absolute scale, so a mirrored item with scale -1 still takes up its full width.
    // Rotation is not counted.
    auto boxOf = [](Node* n) {
        const Size& s = n->getContentSize();
        return Size(s.width * std::fabs(n->getScaleX()), s.height * std::fabs(n->getScaleY()));
    };
    float total = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Size b = boxOf(_items[i]);
        total += (_direction == Direction::HORIZONTAL ? b.width : b.height);
        // The margin goes between neighbours only: three items of 30 with margin 5 give 100, not
        // 105.
        if (i + 1 < _items.size()) total += _itemsMargin;
    }
    if (_direction == Direction::HORIZONTAL) {
        setInnerContainerSize(Size(total, view.height));
        // Read back because the container is never made smaller than the view, so it can differ
        // from the size asked for.
        float h = _innerContainer->getContentSize().height;
        float x = 0;
        for (Node* item : _items) {
            Size b = boxOf(item);
            const Vec2& a = item->getAnchorPoint();
            float y;
            switch (_gravity) {
                case Gravity::TOP:
                    y = h - b.height + a.y * b.height;
                    break;
                case Gravity::BOTTOM:
                    y = a.y * b.height;
                    break;
                default:
                    // Gravities meant for the other axis end up here too and centre the item.
                    y = (h - b.height) / 2 + a.y * b.height;
                    break;
            }
            item->setPosition(Vec2(x + a.x * b.width, y));
            x += b.width + _itemsMargin;
        }
    } else {
        setInnerContainerSize(Size(view.width, total));
        const Size& inner = _innerContainer->getContentSize();
        float top = inner.height;
        for (Node* item : _items) {
            Size b = boxOf(item);
            const Vec2& a = item->getAnchorPoint();
            float x;
            switch (_gravity) {
                case Gravity::LEFT:
                    x = a.x * b.width;
                    break;
                case Gravity::RIGHT:
                    x = inner.width - b.width + a.x * b.width;
                    break;
                default:
                    x = (inner.width - b.width) / 2 + a.x * b.width;
                    break;
            }
            // Turns the item's box into its anchor position. With an inner height of 100, items 30
            // high, anchor 0.5 and margin 5, the first lands at 100 - 30 + 15 = 85, the next at 65
            // - 30 + 15 = 50.
            item->setPosition(Vec2(x, top - b.height + a.y * b.height));
            top -= b.height + _itemsMargin;
        }
    }
}

}  // namespace engine::ui

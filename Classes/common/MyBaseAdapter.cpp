/*
 * Turns a list of picture paths into items on request and stores the tap callback and list pointer
 * for the scrolling list. Items are created anew on each getItem call and are not cached here.
 */
#include "common/MyBaseAdapter.h"

#include <new>

using namespace engine;

namespace KDS {

MyBaseAdapter* MyBaseAdapter::create(const std::vector<std::string>& paths) {
    auto* adapter = new (std::nothrow) MyBaseAdapter();
    if (!adapter) return nullptr;
    if (!adapter->init(paths)) {
        delete adapter;
        return nullptr;
    }
    adapter->autorelease();
    return adapter;
}

bool MyBaseAdapter::init(const std::vector<std::string>& paths) {
    _paths = paths;
    return true;
}

EventSprite* MyBaseAdapter::getItem(int index) {
    // getCount is virtual: a derived adapter reporting more entries than _paths must override
    // getItem too, or the lookup below would overrun.
    if (index < 0 || index >= getCount()) return nullptr;
    EventSprite* item = EventSprite::create(_paths[std::size_t(index)]);
    return item ? item : EventSprite::createEmpty();
}

int MyBaseAdapter::getCount() { return int(_paths.size()); }

void MyBaseAdapter::setItemClick(ItemClickCallback callback) { _itemClick = std::move(callback); }

const ItemClickCallback& MyBaseAdapter::getItemClick() { return _itemClick; }

void MyBaseAdapter::setMyScollView(MyScollView* list) { _list = list; }

}  // namespace KDS

/*
 * Turns each requested index into a fresh draggable sprite and hands it a copy of the limit
 * rectangle, so the limit has to be set before items are requested; an index outside the paths
 * gives null.
 */
#include "cookie/CookieCupAdapter.h"

#include <new>

using namespace engine;

CookieCupAdapter* CookieCupAdapter::create(const std::vector<std::string>& paths) {
    auto* adapter = new (std::nothrow) CookieCupAdapter();
    if (!adapter) return nullptr;
    if (!adapter->init(paths)) {
        // Not autoreleased yet, so a failed init has to free it here.
        delete adapter;
        return nullptr;
    }
    adapter->autorelease();
    return adapter;
}

KDS::EventSprite* CookieCupAdapter::getItem(int index) {
    if (index < 0 || std::size_t(index) >= _paths.size()) return nullptr;
    const std::string& path = _paths[std::size_t(index)];
    KDS::MoveSprite* item = KDS::MoveSprite::create(path);
    // A missing picture still takes its place, so that indices match the shapes.
    if (!item) item = KDS::MoveSprite::createEmpty();
    if (!item) return nullptr;
    item->setMoveType(0);
    if (LQRect* limit = LQRect::create(_limit)) item->setRect(limit);
    item->setName(path);
    return item;
}

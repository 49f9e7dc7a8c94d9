// The data behind a scrolling item list: one picture path per item, the factory that turns entry
// i into an item picture, and the callback the list calls when an item is tapped. Screens derive
// their own adapters to build richer items.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/EventSprite.h"
#include "engine.h"

namespace KDS {

class MyScollView;

using ItemClickCallback = std::function<void(EventSprite*, int, MyScollView*)>;

class MyBaseAdapter : public engine::Ref {
public:
    static MyBaseAdapter* create(const std::vector<std::string>& paths);
    bool init(const std::vector<std::string>& paths);

    // A new item made from path `index` (callers pass only indices below getCount()). A missing
    // picture gives an empty item, so that the list's indices still match the paths.
    virtual EventSprite* getItem(int index);
    virtual int getCount();
    virtual void setItemClick(ItemClickCallback callback);
    virtual const ItemClickCallback& getItemClick();
    virtual void setMyScollView(MyScollView* list);

    MyScollView* getMyScollView() const { return _list; }
    // A copy of the paths.
    std::vector<std::string> getFilePath() const { return _paths; }

    MyBaseAdapter() = default;

protected:
    std::vector<std::string> _paths;
    ItemClickCallback _itemClick;
    MyScollView* _list = nullptr;  // not held: the list holds the adapter
};

}  // namespace KDS

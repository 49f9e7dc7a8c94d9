// A one-row or one-column scrolling list of item pictures made by an adapter. It lays the items
// out with margins and spacing, tells a tap on an item from a scroll of the list (10 points of
// travel along the list make a scroll; after 8 points the drag's angle decides whether the list
// scrolls or the item itself follows the finger), and lets an item that asks for it be dragged
// out of the list into a top layer drawn over the list, outside its clipping.
#pragma once

#include <vector>

#include "common/EventSprite.h"
#include "common/MyBaseAdapter.h"
#include "engine.h"
#include "ui/ScrollView.h"

namespace KDS {

class MyScollView : public engine::ui::ScrollView {
public:
    // Travel along the list after which a lift is no tap, and the travel after which the
    // drag's angle is judged.
    static constexpr float kMoveThreshold = 10.0f;
    static constexpr float kAngleThreshold = 8.0f;
    // Local z-order of the top layer.
    static constexpr int kTopLayerZOrder = 20;

    // A list whose view is width x height points, positioned by its centre.
    static MyScollView* create(float width, float height);
    bool init() override;
    ~MyScollView() override;

    // Lays the adapter's items out (null releases the adapter and the items).
    virtual void setAdapter(MyBaseAdapter* adapter);
    // The ended callback of every item.
    virtual void touchEnd(EventSprite* item, int tag, engine::Touch* touch);
    // The began callback of every item.
    virtual bool touchDown(EventSprite* item, int tag, engine::Touch* touch);

    // Clears the list and its top layer and lays the given adapter out afresh.
    void changeAdapter(MyBaseAdapter* adapter);
    // Rebuilds every item from the current adapter.
    void updateButton();
    MyBaseAdapter* getAdapter() const { return _adapter; }

    // Layout parameters; they take effect at the next setAdapter.
    void setSpace(float space) { _space = space; }
    float getSpace() const { return _space; }
    void setMarginLeft(float m) { _marginLeft = m; }
    void setMarginRight(float m) { _marginRight = m; }
    void setMarginTop(float m) { _marginTop = m; }
    void setMarginBottom(float m) { _marginBottom = m; }
    float getMarginLeft() const { return _marginLeft; }
    float getMarginRight() const { return _marginRight; }
    float getMarginTop() const { return _marginTop; }
    float getMarginBottom() const { return _marginBottom; }

    // Whether an item tap must lie inside the list's own view rectangle while the list clips
    // (on by default). Switched off, items drawn outside a clipping list still take taps.
    void setTouchLimitedToView(bool limited) { _touchLimitedToView = limited; }
    bool isTouchLimitedToView() const { return _touchLimitedToView; }

    const std::vector<EventSprite*>& getItems() const { return _items; }
    // Position of the item among the list's items, or -1.
    int indexOfItem(const EventSprite* item) const;
    engine::Layer* getTopLayer() const { return _topLayer; }
    EventSprite* getTouchedItem() const { return _touched; }
    bool isMoved() const { return _moved; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    MyScollView() = default;

protected:
    // Holds the adapter, drops the old items and asks the adapter for the new ones, wiring
    // their callbacks; the widest width and the tallest height go to `maxSize`.
    void takeItems(MyBaseAdapter* adapter, engine::Size& maxSize);
    // Adds a placed item to the container and lets it remember its place.
    void addPlacedItem(EventSprite* item);
    void releaseItems();
    // True while the top layer holds an item dragged out of the list.
    bool isTopLayerBusy() const;
    // Moves an item from the container into the top layer, keeping its place on screen.
    void dragOut(EventSprite* item);
    // Puts an item that glided back from the top layer into the container again.
    void putBack(EventSprite* item);
    void forgetTouched();

    std::vector<EventSprite*> _items;  // each held
    bool _moved = false;
    bool _touchLimitedToView = true;
    float _space = 0;
    float _marginLeft = 0, _marginRight = 0, _marginTop = 0, _marginBottom = 0;
    MyBaseAdapter* _adapter = nullptr;   // held
    EventSprite* _touched = nullptr;     // not held
    engine::Layer* _topLayer = nullptr;  // a child of the view
    engine::Vec2 _touchStart;
};

}  // namespace KDS

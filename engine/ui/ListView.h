// The list view widget: a scroll view whose inner container's children are items laid out in a
// row or a column in order, with a margin between neighbours and a gravity across the list.
#pragma once

#include <vector>

#include "ui/ScrollView.h"

namespace engine::ui {

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };

    static ListView* create();
    bool init() override;
    ~ListView() override;

    // Items are the inner container's children; adding or removing lays the list out again.
    void pushBackCustomItem(Node* item);
    void insertCustomItem(Node* item, int index);
    void removeItem(int index);
    void removeLastItem();
    void removeAllItems();
    Node* getItem(int index) const;
    const std::vector<Node*>& getItems() const { return _items; }
    // Index of the item, or -1.
    int getIndex(Node* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return _gravity; }
    void setDirection(Direction direction) override;

    // Places every item and sizes the inner container (top item first in a column, left item
    // first in a row).
    void doLayout();
    void forceDoLayout() { doLayout(); }

    // Children added through the usual calls become items too.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    ListView() = default;

protected:
    void onSizeChanged() override;
    void itemAdded(Node* item);

    std::vector<Node*> _items;  // retained; the container's children in list order
    float _itemsMargin = 0;
    Gravity _gravity = Gravity::CENTER_HORIZONTAL;
    bool _gravitySet = false;
};

}  // namespace engine::ui

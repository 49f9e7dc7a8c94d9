/*
 * Takes the items from an adapter and places them in equal cells, then sizes the container and
 * scrolls to the top. Column or row count, cell size, spacing and margins are read during
 * setAdapter, so set them first; the setters here do not lay the grid out again.
 */
#include "common/MyGridView.h"

#include <algorithm>
#include <new>

using namespace engine;

namespace KDS {

MyGridView* MyGridView::create(float width, float height) {
    auto* grid = new (std::nothrow) MyGridView();
    if (!grid) return nullptr;
    if (!grid->init()) {
        delete grid;
        return nullptr;
    }
    grid->autorelease();
    grid->setViewSize(Size(width, height));
    return grid;
}

void MyGridView::setAdapter(MyBaseAdapter* adapter) {
    // Keeps the adapter alive for the whole call, even if a reference to it is released while
    // items are exchanged.
    RefPtr<MyBaseAdapter> keep(adapter);
    Size widest;
    takeItems(adapter, widest);
    if (!_adapter) return;
    const int count = int(_items.size());
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    // A vertical grid has a fixed number of columns, a horizontal one a fixed number of rows.
    const int across = std::max(1, horizontal ? _row : _col);
    // Rounds up: 7 items across 3 give (7 + 2) / 3 = 3 lines, the last one partly filled.
    const int lines = (count + across - 1) / across;
    const int columns = horizontal ? lines : across;
    const int rows = horizontal ? across : lines;
    const float cellW = _itemSize.width, cellH = _itemSize.height;
    const float top = _marginBottom + rows * cellH + std::max(0, rows - 1) * _space;
    const Size view = getViewSize();
    // A grid shorter than the view sits at the top of the container (never smaller than the view).
    const float shift = std::max(0.0f, view.height - (top + _marginTop));
    for (int i = 0; i < count; ++i) {
        // With 3 columns item 5 gets column 2, row 1; a horizontal grid fills each column
        // downwards first.
        const int column = horizontal ? i / across : i % across;
        const int row = horizontal ? i % across : i / across;
        EventSprite* item = _items[std::size_t(i)];
        item->setTag(i);
        // y grows upwards, so rows count down from top. With 115 cells, spacing 10, no margins, 3
        // rows and a view 400 high, top is 365 and shift 35; item 5 lands at (307.5, 217.5).
        item->setPosition(Vec2(_marginLeft + column * (_space + cellW) + cellW / 2,
                               top - row * (_space + cellH) - cellH / 2 + shift));
        addPlacedItem(item);
    }
    const Size content(_marginLeft + columns * cellW + std::max(0, columns - 1) * _space + _marginRight,
                       top + _marginTop);
    setInnerContainerSize(content);
    // Content 600 high in a 400 view gives -200, which shows the top; shorter content gives 0.
    setContentOffset(Vec2(0, view.height - std::max(content.height, view.height)));
}

}  // namespace KDS

// The scrolling item list laid out as a grid of equal cells: a column count for a vertical grid
// (a row count for a horizontal one), filled row by row from the top left.
#pragma once

#include "common/MyScollView.h"

namespace KDS {

class MyGridView : public MyScollView {
public:
    static MyGridView* create(float width, float height);

    void setAdapter(MyBaseAdapter* adapter) override;

    void setCol(int columns) { _col = columns; }
    int getCol() const { return _col; }
    void setRow(int rows) { _row = rows; }
    int getRow() const { return _row; }
    void setItemSize(const engine::Size& size) { _itemSize = size; }
    const engine::Size& getItemSize() const { return _itemSize; }
    // The view size.
    void setSize(float width, float height) { setViewSize(engine::Size(width, height)); }

    MyGridView() = default;

private:
    int _col = 1;
    int _row = 1;
    engine::Size _itemSize{115, 115};
};

}  // namespace KDS

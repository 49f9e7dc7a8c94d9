// The cutter row's adapter: every cutter is a draggable item that may be dropped on the dough (the
// limit rectangle, in world points). Dropped there, the release reaches the list as a tap on the
// item; dropped anywhere else, the cutter glides back to its place in the row.
#pragma once

#include <string>
#include <vector>

#include "common/MoveSprite.h"
#include "common/MyBaseAdapter.h"

class CookieCupAdapter : public KDS::MyBaseAdapter {
public:
    static CookieCupAdapter* create(const std::vector<std::string>& paths);

    virtual const std::string& getCurrentcategory() const { return _category; }
    virtual void setCurrentcategory(const std::string& category) { _category = category; }
    virtual const engine::Rect& getLimit() const { return _limit; }
    virtual void setLimit(const engine::Rect& limit) { _limit = limit; }

    // A draggable cutter made from path `index`, named after its path.
    KDS::EventSprite* getItem(int index) override;

private:
    std::string _category;
    engine::Rect _limit;
};

// Turns the check boxes inside a layout node into a one-of-many choice: a pressed box plays a
// jelly squash, becomes the selected one and is reported to the select callback; pressing the
// selected box again either keeps it selected or, with an unselect callback, unselects it.
// Also pages a horizontal list widget by one box to the left or right.
#pragma once

#include <functional>
#include <vector>

#include "engine.h"
#include "ui/CheckBox.h"
#include "ui/ListView.h"

class CheckBoxListView {
public:
    using BoxCallback = std::function<void(engine::ui::CheckBox*, int)>;
    static constexpr float kPageScrollTime = 0.2f;

    CheckBoxListView();
    ~CheckBoxListView();
    // The boxes call back into this object: it stays where the screen made it.
    CheckBoxListView(const CheckBoxListView&) = delete;
    CheckBoxListView& operator=(const CheckBoxListView&) = delete;

    // Wires every check box below `node`; the distance between its first two children becomes
    // the paging step unless one was set.
    void setContainer(engine::Node* node);
    engine::Node* getContainer() const { return _container; }
    // The container as the engine's list widget, or null.
    engine::ui::ListView* getListView() const;
    // Selects child `index` of the container without calling back.
    void chooseIndex(int index);
    // Unselects the current box and forgets it.
    void resetState();
    void setEnable(bool enabled) { _enabled = enabled; }
    bool isEnable() const { return _enabled; }
    void setUserGary(bool gray) { _userGray = gray; }
    void setStep(int step) { _step = step; }
    int getStep() const { return _step; }
    engine::ui::CheckBox* getCurrent() const { return _current; }
    // Scroll the list widget one step left / right.
    void preScolll();
    void nextScoll();

    // Index of the box among the container's direct children, or -1.
    int indexOf(engine::Node* box) const;
    // The container's direct children (of its inner container for a scroll or list view).
    const std::vector<engine::Node*>& items() const;
    // Every choice that exists now, oldest first (scenario scripts find the category tabs here).
    static const std::vector<CheckBoxListView*>& liveLists();

    BoxCallback selectCallback;
    BoxCallback unselectCallback;

private:
    void pressed(engine::ui::CheckBox* box);
    void scrollBy(int pages);

    engine::Node* _container = nullptr;        // not held: the layout owns it
    engine::ui::CheckBox* _current = nullptr;  // not held
    bool _enabled = true;
    int _step = -1;
    bool _userGray = false;
};

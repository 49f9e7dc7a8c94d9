/*
 * Tracks one selected check box in a container and pages a horizontal list by a fixed step.
 * setContainer hooks the boxes' events to pressed, which moves the selection held in _current and
 * then calls the matching callback; chooseIndex and resetState change the same selection without
 * calling back. Both paging methods go through scrollBy, which relies on the step that
 * setContainer measured or a caller set. Each object also stays in a shared list from construction
 * to destruction.
 */
#include "common/CheckBoxListView.h"

#include <algorithm>

#include "common/TramaHelper.h"

using namespace engine;
using engine::ui::CheckBox;

namespace {

// Built on first use, so an object constructed during static initialisation already finds the list
// ready.
std::vector<CheckBoxListView*>& live() {
    static std::vector<CheckBoxListView*> lists;
    return lists;
}

}  // namespace

CheckBoxListView::CheckBoxListView() { live().push_back(this); }

CheckBoxListView::~CheckBoxListView() {
    auto& lists = live();
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

const std::vector<CheckBoxListView*>& CheckBoxListView::liveLists() { return live(); }

const std::vector<Node*>& CheckBoxListView::items() const {
    // A scroll or list view keeps its items in its inner container.
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(_container)) return scroll->getChildren();
    // Without a container (its layout missing) there are no boxes.
    static const std::vector<Node*> none;
    return _container ? _container->getChildren() : none;
}

void CheckBoxListView::setContainer(Node* node) {
    // Screens set the container again when they come back into view; the selected box stays
    // selected as long as it is still one of the container's boxes.
    CheckBox* kept = nullptr;
    _container = node;
    if (!node) {
        _current = nullptr;
        return;
    }
    TramaHelper::visitAllNode(node, [this, &kept](Node* n) {
        if (auto* box = dynamic_cast<CheckBox*>(n)) {
            box->addEventListener([this, box](Ref*, CheckBox::EventType) { pressed(box); });
            if (box == _current) kept = box;
        }
    });
    _current = kept;
    const auto& children = items();
    // A step of -1 means none is set, so one given or measured earlier survives a new container.
    // Children at x 60 and 180 give 120.
    if (_step == -1 && children.size() >= 2)
        _step = int(children[1]->getPositionX() - children[0]->getPositionX());
}

ui::ListView* CheckBoxListView::getListView() const { return dynamic_cast<ui::ListView*>(_container); }

// Only direct children count: a box nested deeper is wired by setContainer too, but is reported
// with index -1.
int CheckBoxListView::indexOf(Node* box) const {
    if (!_container || !box) return -1;
    const auto& children = items();
    auto it = std::find(children.begin(), children.end(), box);
    return it == children.end() ? -1 : int(it - children.begin());
}

void CheckBoxListView::pressed(CheckBox* box) {
    if (!box) return;
    if (!_enabled) {
        // Flips the mark back, so a press while disabled changes nothing.
        box->setSelected(!box->isSelected());
        return;
    }
    box->setColor(Color3B::WHITE);
    box->runAction(
        Sequence::create({ScaleTo::create(0.13f, 1.0f, 0.8f), ScaleTo::create(0.11f, 0.82f, 1.0f),
                          ScaleTo::create(0.1f, 1.0f, 0.86f), ScaleTo::create(0.09f, 0.88f, 1.0f),
                          ScaleTo::create(0.08f, 1.0f, 0.89f), ScaleTo::create(0.07f, 1.0f, 1.0f)}));
    if (box == _current) {
        if (!unselectCallback) {
            box->setSelected(true);
            if (_userGray) box->setColor(Color3B::GRAY);
            return;
        }
        // Cleared before the call, so the callback already sees no selection; it runs from a copy
        // because it may replace unselectCallback meanwhile.
        _current = nullptr;
        BoxCallback callback = unselectCallback;
        callback(box, indexOf(box));
        box->setColor(Color3B::WHITE);
        return;
    }
    if (_current) {
        _current->setSelected(false);
        _current->setColor(Color3B::WHITE);
    }
    _current = box;
    if (_userGray) box->setColor(Color3B::GRAY);
    if (selectCallback) {
        BoxCallback callback = selectCallback;
        callback(box, indexOf(box));
    }
}

void CheckBoxListView::chooseIndex(int index) {
    if (!_container || index < 0) return;
    const auto& children = items();
    if (std::size_t(index) >= children.size()) return;
    auto* box = dynamic_cast<CheckBox*>(children[std::size_t(index)]);
    if (!box || box == _current) return;
    if (_current) _current->setSelected(false);
    _current = box;
    box->setSelected(true);
}

void CheckBoxListView::resetState() {
    if (_current) _current->setSelected(false);
    _current = nullptr;
}

void CheckBoxListView::scrollBy(int pages) {
    ui::ListView* list = getListView();
    if (!list || !_enabled) return;
    const float travel = list->getInnerContainerSize().width - list->getViewSize().width;
    if (!(travel > 0)) return;  // nothing to page through
    // Adding half a step rounds to the nearest page. With step 120 and the inner container at x
    // -170, (170 + 60) / 120 gives page 1; one page on is 240, which is 40 percent of a travel of
    // 600.
    const int page = _step == 0 ? 0 : (int(-list->getInnerContainerPosition().x) + _step / 2) / _step;
    float percent = float(_step) * float(page + pages) / travel * 100.0f;
    // Paging past either end stops at that end.
    percent = std::clamp(percent, 0.0f, 100.0f);
    list->scrollToPercentHorizontal(percent, kPageScrollTime, true);
}

void CheckBoxListView::preScolll() { scrollBy(-1); }

void CheckBoxListView::nextScoll() { scrollBy(1); }

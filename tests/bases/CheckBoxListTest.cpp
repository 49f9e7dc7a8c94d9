// The check-box choice: one selected box at a time, pressing the selected one again, the jelly
// squash, the gray tint, choosing by index, a disabled helper undoing presses, and paging a
// list widget by one box.
#include <gtest/gtest.h>

#include "BasesStage.h"
#include "common/CheckBoxListView.h"

using namespace testkit;

namespace {

using engine::Vec2;
using engine::ui::CheckBox;

class CheckBoxes : public BasesStage {
protected:
    void SetUp() override {
        BasesStage::SetUp();
        container = engine::Node::create();
        container->setPosition(Vec2(100, 300));
        scene->addChild(container);
        for (int i = 0; i < 4; ++i) {
            CheckBox* box = CheckBox::create("bases/box.png", "bases/cross.png");
            ASSERT_NE(box, nullptr);
            box->setPosition(Vec2(50 + 120 * i, 50));
            container->addChild(box);
            boxes.push_back(box);
        }
        choice.setContainer(container);
        choice.selectCallback = [this](CheckBox* box, int index) { seen.push_back({"select", box, index}); };
    }

    void press(int i) {
        harness.tap(worldAnchor(boxes[std::size_t(i)]));
        harness.step();
    }
    std::vector<bool> selection() const {
        std::vector<bool> s;
        for (CheckBox* box : boxes) s.push_back(box->isSelected());
        return s;
    }

    struct Seen {
        std::string what;
        CheckBox* box;
        int index;
    };
    engine::Node* container = nullptr;
    std::vector<CheckBox*> boxes;
    CheckBoxListView choice;
    std::vector<Seen> seen;
};

TEST_F(CheckBoxes, OneBoxAtATimeAndTheStepBetweenThem) {
    // The step is the distance between neighbouring boxes: 170 - 50 = 120.
    EXPECT_EQ(choice.getStep(), 120);
    press(1);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false, false}));
    press(3);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, true}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].box, boxes[1]);
    EXPECT_EQ(seen[0].index, 1);
    EXPECT_EQ(seen[1].index, 3);
    EXPECT_EQ(choice.getCurrent(), boxes[3]);
}

TEST_F(CheckBoxes, PressingTheSelectedBoxAgain) {
    press(2);
    press(2);  // no unselect callback: it stays selected, nothing is reported
    EXPECT_TRUE(boxes[2]->isSelected());
    EXPECT_EQ(choice.getCurrent(), boxes[2]);
    EXPECT_EQ(seen.size(), 1u);

    // Setting this callback is what allows a box to be unselected. From here on, pressing the
    // selected box clears it and reports its index.
    choice.unselectCallback = [this](CheckBox* box, int index) { seen.push_back({"unselect", box, index}); };
    press(2);
    EXPECT_FALSE(boxes[2]->isSelected());
    EXPECT_EQ(choice.getCurrent(), nullptr);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].what, "unselect");
    EXPECT_EQ(seen[1].index, 2);
    press(2);  // selected again, as a new choice
    EXPECT_TRUE(boxes[2]->isSelected());
    EXPECT_EQ(seen.back().what, "select");
}

// A screen that comes back into view sets its container again: the selected box stays the
// current one, so pressing it again unselects it instead of choosing it afresh. Another container
// drops it.
TEST_F(CheckBoxes, SettingTheContainerAgainKeepsTheSelectedBox) {
    choice.unselectCallback = [this](CheckBox* box, int index) { seen.push_back({"unselect", box, index}); };
    press(1);
    choice.setContainer(container);
    EXPECT_EQ(choice.getCurrent(), boxes[1]);
    press(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].what, "unselect");
    EXPECT_EQ(choice.getCurrent(), nullptr);

    press(2);
    engine::Node* other = engine::Node::create();
    scene->addChild(other);
    boxes[3]->retain();
    boxes[3]->removeFromParent();
    other->addChild(boxes[3]);
    boxes[3]->release();
    choice.setContainer(other);
    EXPECT_EQ(choice.getCurrent(), nullptr) << "box 2 is not inside the new container";
    choice.setContainer(container);
    EXPECT_EQ(choice.getCurrent(), nullptr);
    EXPECT_TRUE(boxes[2]->isSelected()) << "the box itself is left as it is";
}

TEST_F(CheckBoxes, JellySquashAndTints) {
    choice.setUserGary(true);
    press(0);
    EXPECT_EQ(boxes[0]->getColor(), engine::Color3B::GRAY);
    // The squash runs 0.58 s in six steps and ends at full size.
    harness.advance(0.1f);
    EXPECT_LT(boxes[0]->getScaleY(), 1.0f);
    // Together with the 0.1 s above this makes 0.6 s, just past the end of the squash.
    harness.advance(0.5f);
    EXPECT_FLOAT_EQ(boxes[0]->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(boxes[0]->getScaleY(), 1.0f);
    press(1);
    // Choosing another box gives the previous one its normal colour back, so one box at most is
    // gray.
    EXPECT_EQ(boxes[0]->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(boxes[1]->getColor(), engine::Color3B::GRAY);
    press(1);  // kept selected, still gray
    EXPECT_EQ(boxes[1]->getColor(), engine::Color3B::GRAY);
}

TEST_F(CheckBoxes, ChooseIndexAndReset) {
    choice.chooseIndex(2);
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, true, false}));
    EXPECT_TRUE(seen.empty());  // no callback
    // With four boxes the valid indices are 0 to 3, so 4 is the first one past the end. A bad
    // index keeps the current choice instead of clearing it.
    for (int past : {4, 9, -1}) {
        choice.chooseIndex(past);
        EXPECT_EQ(selection(), (std::vector<bool>{false, false, true, false})) << past;
    }
    choice.chooseIndex(0);
    EXPECT_EQ(selection(), (std::vector<bool>{true, false, false, false}));
    choice.resetState();
    EXPECT_EQ(selection(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(choice.getCurrent(), nullptr);
    choice.resetState();  // twice is harmless
}

TEST_F(CheckBoxes, DisabledHelperUndoesThePress) {
    press(1);
    choice.setEnable(false);
    // A check box toggles itself when tapped, so the helper has to put it back. Press 2 would
    // otherwise select a second box, and press 1 would clear the selected one.
    press(2);
    press(1);
    EXPECT_EQ(selection(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(CheckBoxes, IndexIsAmongDirectChildrenOnly) {
    // A box deeper in the tree is wired too, but is not one of the container's children.
    CheckBox* nested = CheckBox::create("bases/box.png", "bases/cross.png");
    boxes[3]->addChild(nested);
    nested->setPosition(Vec2(200, 0));
    choice.setContainer(container);
    harness.tap(worldAnchor(nested));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].box, nested);
    EXPECT_EQ(seen[0].index, -1);
}

TEST(CheckBoxListWithoutContainer, NothingHappens) {
    CheckBoxListView choice;
    choice.setContainer(nullptr);
    choice.chooseIndex(0);
    choice.resetState();
    choice.preScolll();
    choice.nextScoll();
    EXPECT_EQ(choice.getListView(), nullptr);
    EXPECT_EQ(choice.getStep(), -1);
    EXPECT_TRUE(choice.items().empty());  // a screen whose layout is missing asks for them
}

class Paging : public BasesStage {};

TEST_F(Paging, OneStepLeftOrRight) {
    auto* list = engine::ui::ListView::create();
    list->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    list->setContentSize(engine::Size(300, 100));
    list->setItemsMargin(10);
    for (int i = 0; i < 6; ++i)
        list->pushBackCustomItem(CheckBox::create("bases/box.png", "bases/cross.png"));
    scene->addChild(list);
    CheckBoxListView choice;
    choice.setContainer(list);
    ASSERT_EQ(choice.getListView(), list);
    ASSERT_EQ(choice.getStep(), 100);  // 90 wide, 10 apart
    // Six boxes and five gaps: 6 * 90 + 5 * 10 = 590. The view is 300 wide, so the content can
    // move by 290 at most.
    ASSERT_FLOAT_EQ(list->getInnerContainerSize().width, 590);
    // Expected position after each press. The third step forward would reach -300 but stops at 300
    // - 590 = -290. The step back from there lands on -200, not -190, so positions return to whole
    // pages.
    struct Step {
        bool next;
        float x;
    };
    // From x = 0: one page is 100 points; the edges hold.
    for (const Step s : {Step{true, -100}, Step{true, -200}, Step{true, -290}, Step{false, -200},
                         Step{false, -100}, Step{false, 0}, Step{false, 0}}) {
        s.next ? choice.nextScoll() : choice.preScolll();
        harness.advance(0.25f);
        EXPECT_NEAR(list->getInnerContainerPosition().x, s.x, 0.5f) << (s.next ? "next" : "previous");
    }
    // The list is at 0, where a working step would take it to -100. Staying at 0 shows that
    // disabling blocks paging as well as presses.
    choice.setEnable(false);
    choice.nextScoll();
    harness.advance(0.25f);
    EXPECT_NEAR(list->getInnerContainerPosition().x, 0, 0.5f);
}

}  // namespace

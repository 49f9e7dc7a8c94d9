// Widget touch flows: the kinds reported to the touch handler, swallowing, enabled and visible
// states, the pressed look, and check boxes toggling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Headless.h"
#include "pixels/SpriteFrame.h"
#include "pixels/Texture2D.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "support/Pictures.h"
#include "support/Stage.h"
#include "ui/UI.h"

using namespace engine;
using namespace testkit;
using namespace engine::ui;
using TE = Widget::TouchEventType;

namespace {

// Each test gets a live stage from the base class, and buttons whose listeners write the reported
// kinds into a vector the test owns. The tests drive touches through the harness and then compare
// that vector with the exact list expected, so an extra report fails as surely as a missing one.
class WidgetTouch : public Stage {
protected:
    // A button of 80 × 40 centred at `centre`, recording what it reports.
    Button* addButton(const Vec2& centre, std::vector<TE>* events) {
        // The listener keeps the bare pointer to the vector, so the vector must outlive every
        // touch the button can get. For a centre of (200, 300) the button covers x 160..240 and y
        // 280..320, which is what the touch points in the tests are chosen against.
        Button* b = Button::create();
        b->setContentSize(Size(80, 40));
        b->setPosition(centre);
        b->addTouchEventListener([events](Ref*, TE e) { events->push_back(e); });
        scene->addChild(b);
        return b;
    }
};

}  // namespace

// Each row plays one finger's path on a fresh button and compares the whole list of reports. A
// lift inside ends with ENDED, while a lift outside or a cancel from the system ends with
// CANCELED.
TEST_F(WidgetTouch, ReportsEachKindOfFlow) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down, moves..., last point is where the finger lifts
        bool cancel;             // the system cancels instead of a lift
        std::vector<TE> expected;
    };
    // With the button covering x 160..240 and y 280..320, in and in2 are both inside, and out is
    // 160 points past the right edge.
    const Vec2 in(200, 300), in2(220, 310), out(400, 300);
    const std::vector<Case> cases = {
        {"tap", {in, in}, false, {TE::BEGAN, TE::ENDED}},
        {"move inside", {in, in2, in2}, false, {TE::BEGAN, TE::MOVED, TE::ENDED}},
        {"release outside", {in, out, out}, false, {TE::BEGAN, TE::MOVED, TE::CANCELED}},
        {"out and back in", {in, out, in2, in2}, false, {TE::BEGAN, TE::MOVED, TE::MOVED, TE::ENDED}},
        {"cancelled", {in, in}, true, {TE::BEGAN, TE::CANCELED}},
        {"press outside", {out, in, in}, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<TE> events;
        Button* b = addButton(in, &events);
        harness.touchDown(c.path.front());
        harness.step();
        // Only the points between the first and the last are moves: a path of two gives none, and
        // {in, out, in2, in2} gives two. A move outside still reports MOVED, because the button
        // that took the press keeps the finger. In "press outside" the finger slides in later, but
        // a press that began elsewhere never becomes the button's.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            harness.touchMove(c.path[i]);
            harness.step();
        }
        if (c.cancel) {
            // The cancel comes at a point inside the button, so CANCELED here is due to the cancel
            // itself and not to the place.
            harness.touchCancel(c.path.back());
        } else {
            harness.touchUp(c.path.back());
        }
        harness.step();
        EXPECT_EQ(events, c.expected) << c.name;
        EXPECT_FALSE(b->isHighlighted()) << c.name;
        // The button leaves the scene before the next row puts another at the same place, and
        // before the vector its listener points to goes out of scope.
        b->removeFromParent();
    }
}

// The highlight is read straight after each touch call with no step between, so it has to change
// while the touch is being delivered. It goes off at x = 400 and comes back at x = 210 within the
// same press, and that press still counts as one click when lifted inside.
TEST_F(WidgetTouch, HighlightFollowsTheFingerAndClickFiresOnlyInside) {
    std::vector<TE> events;
    Button* b = addButton(Vec2(200, 300), &events);
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    harness.touchDown(Vec2(200, 300));
    EXPECT_TRUE(b->isHighlighted());
    harness.touchMove(Vec2(400, 300));
    EXPECT_FALSE(b->isHighlighted());
    harness.touchMove(Vec2(210, 300));
    EXPECT_TRUE(b->isHighlighted());
    harness.touchUp(Vec2(210, 300));
    EXPECT_EQ(clicks, 1);
    harness.tap(Vec2(500, 500));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouch, NoReportsWhenDisabledHiddenOrTouchOff) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // what they change comes in through the two arguments.
        void (*prepare)(Button*, Node*);
    };
    const Case cases[] = {
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }},
        {"touch off", [](Button* b, Node*) { b->setTouchEnabled(false); }},
        {"hidden", [](Button* b, Node*) { b->setVisible(false); }},
        {"hidden parent", [](Button*, Node* parent) { parent->setVisible(false); }},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        scene->addChild(parent);
        std::vector<TE> events;
        Button* b = Button::create();
        b->setContentSize(Size(80, 40));
        b->setPosition(Vec2(200, 300));
        b->addTouchEventListener([&](Ref*, TE e) { events.push_back(e); });
        parent->addChild(b);
        // The state is set once the button is already in the scene, just before the tap on its
        // centre. In the "hidden parent" row the button's own visible flag is left alone, so the
        // touch has to respect the ancestors too.
        c.prepare(b, parent);
        harness.tap(Vec2(200, 300));
        EXPECT_TRUE(events.empty()) << c.name;
        parent->removeFromParent();
    }
}

TEST_F(WidgetTouch, TopWidgetSwallowsUnlessToldNotTo) {
    // The buttons cover x 160..240 and 170..250, so the tap at x = 205 is inside both.
    for (bool swallow : {true, false}) {
        std::vector<TE> below, above;
        Button* b1 = addButton(Vec2(200, 300), &below);
        Button* b2 = addButton(Vec2(210, 300), &above);  // added later: drawn on top
        b2->setSwallowTouches(swallow);
        harness.tap(Vec2(205, 300));
        EXPECT_EQ(above, (std::vector<TE>{TE::BEGAN, TE::ENDED}));
        // One check serves both passes: with swallowing on, the lower button must have heard
        // nothing, and with it off it must have heard something.
        EXPECT_EQ(below.empty(), swallow);
        b1->removeFromParent();
        b2->removeFromParent();
    }
}

TEST_F(WidgetTouch, HandlerMayRemoveTheWidgetOrTurnItsTouchOff) {
    std::vector<TE> events;
    Button* b = addButton(Vec2(200, 300), &events);
    // This listener takes the place of the one from addButton. Both write to the same vector, so
    // if both ran, the list would hold each kind twice.
    b->addTouchEventListener([&](Ref* sender, TE e) {
        events.push_back(e);
        // Touch goes off during the last report of the first tap, so the second tap must add
        // nothing.
        if (e == TE::ENDED) static_cast<Button*>(sender)->setTouchEnabled(false);
    });
    harness.tap(Vec2(200, 300));
    harness.tap(Vec2(200, 300));
    EXPECT_EQ(events, (std::vector<TE>{TE::BEGAN, TE::ENDED}));

    std::vector<TE> events2;
    Button* c = addButton(Vec2(400, 500), &events2);
    c->addTouchEventListener([&](Ref* sender, TE e) {
        events2.push_back(e);
        // The button removes itself during BEGAN, while the finger is still down. The lift that
        // follows must not reach it, hence the single entry, and the test reads only the vector
        // afterwards.
        static_cast<Node*>(sender)->removeFromParent();
    });
    harness.tap(Vec2(400, 500));
    EXPECT_EQ(events2, std::vector<TE>{TE::BEGAN});
}

TEST_F(WidgetTouch, PressedLookShowsThePressedPictureOrZooms) {
    Button* b = Button::create();
    b->loadTextureNormal(wholeFrame(pooledSolidTexture(60, 30)));
    // The normal picture gives the button its size; none was set by hand.
    EXPECT_EQ(b->getContentSize(), Size(60, 30));
    b->setPosition(Vec2(300, 300));
    scene->addChild(b);

    // Without a pressed picture the normal one zooms while pressed.
    b->setPressedActionEnabled(true);
    harness.touchDown(Vec2(300, 300));
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.1f);
    harness.touchUp(Vec2(300, 300));
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.0f);

    // Loaded only after the zoom has been checked, since from here on a press swaps the two
    // pictures' visibility.
    b->loadTexturePressed(wholeFrame(pooledSolidTexture(60, 30)));
    harness.touchDown(Vec2(300, 300));
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    harness.touchUp(Vec2(300, 300));
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());

    b->loadTextureDisabled(wholeFrame(pooledSolidTexture(60, 30)));
    b->setEnabled(false);
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    // Widget pictures are not children of the node tree.
    EXPECT_EQ(b->getChildrenCount(), 0u);
}

// The box covers 275..325 both ways, so the taps at (300, 300) and (310, 290) are inside. Both
// listeners write to one log, which fixes their order too: the touch handler hears ENDED before
// the selection is reported.
TEST_F(WidgetTouch, CheckBoxTogglesOnReleaseInside) {
    CheckBox* box = CheckBox::create();
    box->loadTextureBackGround(wholeFrame(pooledSolidTexture(50, 50)));
    box->setPosition(Vec2(300, 300));
    scene->addChild(box);
    std::vector<std::string> log;
    box->addTouchEventListener([&](Ref*, TE e) {
        if (e == TE::ENDED) log.push_back("ended");
    });
    box->addEventListener([&](Ref* sender, CheckBox::EventType e) {
        EXPECT_EQ(sender, box);
        log.push_back(e == CheckBox::EventType::SELECTED ? "selected" : "unselected");
    });

    harness.tap(Vec2(300, 300));
    EXPECT_TRUE(box->isSelected());
    harness.tap(Vec2(310, 290));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(log, (std::vector<std::string>{"ended", "selected", "ended", "unselected"}));

    // Released outside: no change, no report.
    harness.touchDown(Vec2(300, 300));
    // The lift at x = 500 is outside the box, so neither listener adds a line and the log stays at
    // the four from the two taps.
    harness.touchMove(Vec2(500, 300));
    harness.touchUp(Vec2(500, 300));
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(log.size(), 4u);

    // Set by code: no report.
    box->setSelected(true);
    EXPECT_TRUE(box->isSelected());
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(WidgetTouch, ClippingParentHidesChildrenOutsideIt) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(Vec2(100, 100));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    std::vector<TE> events;
    Button* b = Button::create();
    b->setContentSize(Size(80, 80));
    // In the scene the button's centre is (200, 150) and it covers x 160..240, while the panel
    // ends at x = 200. The tap at x = 230 therefore hits only the clipped half, and the one at x =
    // 180 hits the part that shows.
    b->setPosition(Vec2(100, 50));  // half outside the panel, on its right
    b->addTouchEventListener([&](Ref*, TE e) { events.push_back(e); });
    panel->addChild(b);
    harness.tap(Vec2(230, 150));  // inside the button, outside the panel
    EXPECT_TRUE(events.empty());
    harness.tap(Vec2(180, 150));
    EXPECT_EQ(events, (std::vector<TE>{TE::BEGAN, TE::ENDED}));
}

TEST(Widgets, LoadingBarClampsItsPercent) {
    Headless harness;
    LoadingBar* bar = LoadingBar::create();
    // Values outside 0..100 stop at the nearer end, as -3 gives 0 and 130 gives 100, and the ends
    // themselves pass unchanged.
    for (auto [in, out] :
         std::vector<std::pair<float, float>>{{50, 50}, {-3, 0}, {130, 100}, {0, 0}, {100, 100}}) {
        bar->setPercent(in);
        EXPECT_EQ(bar->getPercent(), out) << in;
    }
    bar->loadTexture(wholeFrame(pooledSolidTexture(200, 20)));
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));
}

TEST(Widgets, ListViewPlacesItemsInOrderWithTheMargin) {
    Headless harness;
    ListView* list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setItemsMargin(10);
    // The heights differ so that a wrong order or a missed margin moves the centres.
    for (float h : {50.0f, 100.0f, 80.0f}) {
        Widget* w = Widget::create();
        w->setContentSize(Size(100, h));
        list->pushBackCustomItem(w);
    }
    ASSERT_EQ(list->getItems().size(), 3u);
    // Column: 50 + 10 + 100 + 10 + 80 = 250 < 300, so the container is the view's height.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    // Anchors in the middle: first item's centre 25 below the top.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(100, 275));
    // Counting down from 300: 50 + 10 + half of 100 is 110, giving 190. The third is 50 + 10 + 100
    // + 10 + half of 80, that is 210, giving 90.
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(100, 190));
    EXPECT_EQ(list->getItem(2)->getPosition(), Vec2(100, 90));
    EXPECT_EQ(list->getIndex(list->getItem(2)), 2);

    // The same items now run left to right, each 100 wide: the second centre is 100 + 10 + 50 =
    // 160. The row needs 3 × 100 + 2 × 10 = 320, more than the view's 200, so the container grows
    // to it.
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(50, 150));
    EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(160, 150));
    EXPECT_EQ(list->getInnerContainerSize(), Size(320, 300));

    list->removeItem(0);
    EXPECT_EQ(list->getItems().size(), 2u);
    // The former second item has moved up into the first place.
    EXPECT_EQ(list->getItem(0)->getPosition(), Vec2(50, 150));
    list->getItem(0)->removeFromParent();  // removed behind the list's back
    // The list learns of the removal when it lays out again, and drops the item then.
    list->doLayout();
    EXPECT_EQ(list->getItems().size(), 1u);
}

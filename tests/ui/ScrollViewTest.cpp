// Scroll view: telling a tap on a child from a drag, gliding and bouncing within the edges,
// jumps and attenuated scrolls to percentages, and the content offset.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Headless.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "support/Stage.h"
#include "ui/UI.h"

using namespace engine;
using namespace testkit;
using namespace engine::ui;
using TE = Widget::TouchEventType;

namespace {

// A 200 × 200 vertical view at (100, 100) onto 200 × 600 of content, with a button near the
// top of the content (visible at first).
class ScrollFixture : public Stage {
protected:
    void prepareScene() override {
        view = ScrollView::create(Size(200, 200));
        view->setPosition(Vec2(100, 100));
        view->setInnerContainerSize(Size(200, 600));
        scene->addChild(view);
        button = Button::create();
        button->setContentSize(Size(100, 60));
        button->setPosition(Vec2(100, 500));  // in content space; shown at (200, 200) on screen
        button->addTouchEventListener([this](Ref*, TE e) { events.push_back(e); });
        view->addChild(button);
    }
    ScrollView* view = nullptr;
    Button* button = nullptr;
    std::vector<TE> events;
};

}  // namespace

TEST_F(ScrollFixture, ChildrenGoIntoTheInnerContainerAndTheTopShowsFirst) {
    EXPECT_EQ(button->getParent(), view->getInnerContainer());
    ASSERT_EQ(view->getChildren().size(), 1u);
    EXPECT_EQ(view->getChildren()[0], button);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    EXPECT_EQ(view->getScrolledPercentVertical(), 0.0f);
}

TEST_F(ScrollFixture, TapOnAChildClicksAndDoesNotScroll) {
    harness.tap(Vec2(200, 200));
    EXPECT_EQ(events, (std::vector<TE>{TE::BEGAN, TE::ENDED}));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    // A small wobble below the threshold is still a tap.
    events.clear();
    harness.drag(Vec2(200, 200), Vec2(200, 206), 3);
    EXPECT_EQ(events.back(), TE::ENDED);
}

TEST_F(ScrollFixture, DragFromAChildScrollsAndCancelsTheChild) {
    harness.touchDown(Vec2(200, 200));
    harness.step();
    bool wasDragging = false;
    for (int i = 1; i <= 10; ++i) {
        harness.touchMove(Vec2(200, 200 + 10.0f * i));
        harness.step();
        wasDragging = wasDragging || view->isDragging();
    }
    EXPECT_TRUE(wasDragging);
    EXPECT_FALSE(button->isHighlighted());
    float moved = view->getInnerContainerPosition().y + 400;
    EXPECT_GT(moved, 60.0f);  // followed the finger after the first 10 points
    EXPECT_LE(moved, 100.0f);
    harness.touchUp(Vec2(200, 300));
    harness.step();
    EXPECT_FALSE(view->isDragging());
    EXPECT_EQ(events.front(), TE::BEGAN);
    EXPECT_EQ(events.back(), TE::CANCELED);
    EXPECT_EQ(std::count(events.begin(), events.end(), TE::ENDED), 0);
}

TEST_F(ScrollFixture, AThrowGlidesOnAndStopsInsideTheEdges) {
    // Fast upward drag on empty content: the content keeps moving after release.
    harness.drag(Vec2(150, 120), Vec2(150, 220), 4);
    float atRelease = view->getInnerContainerPosition().y;
    EXPECT_TRUE(view->isScrolling());
    harness.step(10);
    EXPECT_GT(view->getInnerContainerPosition().y, atRelease);
    harness.step(600);
    EXPECT_FALSE(view->isScrolling());
    float y = view->getInnerContainerPosition().y;
    EXPECT_GE(y, -400.0f);
    EXPECT_LE(y, 0.0f);
}

TEST_F(ScrollFixture, PullingPastAnEdgeBouncesBack) {
    // At the top already: pulling down drags the content beyond the edge, partly.
    harness.touchDown(Vec2(150, 150));
    harness.step();
    for (int i = 1; i <= 10; ++i) {
        harness.touchMove(Vec2(150, 150 - 10.0f * i));
        harness.step();
    }
    float beyond = view->getInnerContainerPosition().y;
    EXPECT_LT(beyond, -400.0f);
    EXPECT_GT(beyond, -500.0f);  // less than the finger's 100 points
    harness.touchUp(Vec2(150, 50));
    harness.step(60);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400.0f);

    // Without bounce the content stops at the edge.
    view->setBounceEnabled(false);
    harness.drag(Vec2(150, 150), Vec2(150, 50), 10);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400.0f);
}

TEST_F(ScrollFixture, JumpsToPercentages) {
    struct Case {
        float percent, y;
    };
    for (Case c :
         {Case{0, -400}, Case{100, 0}, Case{50, -200}, Case{25, -300}, Case{-10, -400}, Case{150, 0}}) {
        view->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.y) << c.percent;
    }
    view->jumpToBottom();
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100.0f);
}

TEST_F(ScrollFixture, ScrollsToAPercentageWithAttenuation) {
    view->scrollToPercentVertical(100, 1.0f, true);
    harness.step(30);
    float half = view->getInnerContainerPosition().y;
    EXPECT_GT(half, -200.0f);  // attenuated: more than half way after half the time
    EXPECT_LT(half, 0.0f);
    harness.step(30);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, 0.0f);
    EXPECT_FALSE(view->isAutoScrolling());

    view->scrollToPercentVertical(0, 1.0f, false);
    harness.step(30);
    EXPECT_NEAR(view->getInnerContainerPosition().y, -200.0f, 1.0f);  // linear
    harness.step(30);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, -400.0f);
}

TEST_F(ScrollFixture, ContentOffsetWithAndWithoutAnimation) {
    view->setContentOffset(Vec2(0, -100));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
    view->setContentOffset(Vec2(0, -300), true);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -100));
    harness.step(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -300));
}

TEST_F(ScrollFixture, TouchOffMeansNoScrollingButChildrenStillClick) {
    view->setTouchEnabled(false);
    harness.drag(Vec2(150, 150), Vec2(150, 250), 10);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));
    harness.tap(Vec2(200, 200));
    EXPECT_EQ(events.back(), TE::ENDED);
}

TEST_F(ScrollFixture, ChildOutsideTheViewTakesNoTouch) {
    Button* low = Button::create();
    low->setContentSize(Size(100, 60));
    low->setPosition(Vec2(100, 100));  // content y 100 → screen y -200: outside the view
    std::vector<TE> lowEvents;
    low->addTouchEventListener([&](Ref*, TE e) { lowEvents.push_back(e); });
    view->addChild(low);
    view->jumpToPercentVertical(50);  // content y 100 now at screen 0..: still below the view
    harness.tap(Vec2(200, 100 + 100 - 200 + 200));
    EXPECT_TRUE(lowEvents.empty());
}

TEST(ScrollViewSize, InnerContainerIsAtLeastTheViewAndKeepsItsTop) {
    Headless harness;
    ScrollView* view = ScrollView::create(Size(300, 200));
    view->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 200));
    view->setInnerContainerSize(Size(300, 500));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -300));
    view->setDirection(ScrollView::Direction::HORIZONTAL);
    view->setInnerContainerSize(Size(900, 200));
    view->jumpToPercentHorizontal(100);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -600.0f);
    view->jumpToPercentHorizontal(50);
    EXPECT_FLOAT_EQ(view->getScrolledPercentHorizontal(), 50.0f);
}

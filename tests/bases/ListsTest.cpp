// The scrolling item lists: layout of rows, columns and grids, tap versus scroll, dragging an
// item out of a list and back, adapters being replaced, and the items' own touch handling.
#include <gtest/gtest.h>

#include "BasesStage.h"
#include "common/MyGridView.h"

using namespace testkit;

namespace {

using engine::Size;
using engine::Vec2;
using KDS::EventSprite;
using KDS::MyScollView;

class Lists : public BasesStage {
protected:
    // The position is the centre of the view: with the default, a list 300 high covers y from 330
    // to 630. The direction is set before an adapter arrives, because it decides how the items are
    // laid out.
    MyScollView* makeList(float w, float h, bool horizontal, const Vec2& centre = Vec2(320, 480)) {
        MyScollView* list = MyScollView::create(w, h);
        list->setDirection(horizontal ? MyScollView::Direction::HORIZONTAL
                                      : MyScollView::Direction::VERTICAL);
        list->setPosition(centre);
        scene->addChild(list);
        return list;
    }

    // Taps on the items end up in clicks. The callback captures the fixture, so it must not be
    // called once the test is over.
    SizedAdapter* recordingAdapter(const std::vector<Size>& sizes) {
        SizedAdapter* adapter = SizedAdapter::create(sizes);
        adapter->setItemClick([this](EventSprite* item, int index, MyScollView* list) {
            clicks.push_back({item, index, list});
        });
        return adapter;
    }

    std::vector<Click> clicks;
};

TEST_F(Lists, HorizontalRowUsesTwiceTheSpaceBetweenItems) {
    struct Case {
        float space, marginLeft, marginRight, marginBottom, marginTop;
        std::vector<float> widths;
        std::vector<float> centresX;
        float contentWidth;
    };
    // First case: the first centre is 10 + 50 = 60, the next 60 + 50 + 2 * 20 + 50 = 200. One
    // single space and the right margin follow the last item: 340 + 50 + 20 + 0 = 410. In the
    // third case this is 133 + 10 + 5 + 7 = 155.
    const Case cases[] = {
        {20, 10, 0, 0, 0, {100, 100, 100}, {60, 200, 340}, 410},
        {0, 0, 0, 0, 0, {50, 70}, {25, 85}, 120},
        {5, 3, 7, 4, 6, {40, 60, 20}, {23, 83, 133}, 155},
    };
    for (const Case& c : cases) {
        MyScollView* list = makeList(100, 90, true);
        list->setSpace(c.space);
        list->setMarginLeft(c.marginLeft);
        list->setMarginRight(c.marginRight);
        // The bottom margin lifts the row and both margins count in the height. The last case
        // needs 4 + 45 + 40 + 6 = 95, more than the view's 90; the others need 85 and get 90.
        list->setMarginBottom(c.marginBottom);
        list->setMarginTop(c.marginTop);
        std::vector<Size> sizes;
        for (float w : c.widths) sizes.push_back(Size(w, 80));
        list->setAdapter(SizedAdapter::create(sizes));
        ASSERT_EQ(list->getItems().size(), c.widths.size());
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_FLOAT_EQ(list->getItems()[i]->getPositionX(), c.centresX[i]) << "item " << i;
            // Row height is the larger of the view height and the tallest item.
            EXPECT_FLOAT_EQ(list->getItems()[i]->getPositionY(), c.marginBottom + 45);
            EXPECT_EQ(list->getItems()[i]->getParent(), list->getInnerContainer());
        }
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, std::max(100.0f, c.contentWidth));
        // The container is never lower than the view.
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height,
                        std::max(90.0f, c.marginBottom + 45 + 40 + c.marginTop));
        // A row starts at its left end, which is offset 0 however long the content is.
        EXPECT_EQ(list->getContentOffset(), Vec2(0, 0));
        list->removeFromParent();
    }
}

TEST_F(Lists, VerticalColumnShowsTheFirstItemAtTheTop) {
    MyScollView* list = makeList(200, 300, false);
    // A column puts the space once between two items, not twice as a row does, hence steps of 100
    // + 10 = 110.
    list->setSpace(10);
    list->setMarginTop(5);
    list->setMarginBottom(7);
    list->setMarginLeft(4);
    std::vector<Size> sizes(6, Size(120, 100));
    sizes[0] = Size(260, 100);  // wider than the view: the column widens
    list->setAdapter(SizedAdapter::create(sizes));
    const auto& items = list->getItems();
    ASSERT_EQ(items.size(), 6u);
    // From the last item at the bottom up: 7 + 50, then 110 apart.
    for (std::size_t i = 0; i < 6; ++i) {
        // Positions count from the bottom of the container, so the first item has the highest y:
        // 57 + 5 * 110 = 607. Its top edge at 657 plus the margin of 5 gives the content height of
        // 662.
        EXPECT_FLOAT_EQ(items[i]->getPositionY(), 57 + 110 * float(5 - i)) << "item " << i;
        // The widest item sets the centre line at 4 + 260 / 2 = 134, and the narrower items are
        // centred on it.
        EXPECT_FLOAT_EQ(items[i]->getPositionX(), 4 + 130);
    }
    const float contentHeight = 7 + 6 * 100 + 5 * 10 + 5;
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, contentHeight);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 4 + 130 + 130);
    // A column starts scrolled to its top end: 300 - 662 = -362 brings the upper edge of the
    // content to the upper edge of the view.
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 300 - contentHeight);
    // On screen, the first item's top edge is the margin below the view's top edge.
    const float viewTop = 480 + 150;
    // The anchor is the item's centre, so half its height leads to the top edge: 630 - 5 = 625.
    EXPECT_FLOAT_EQ(worldAnchor(items[0]).y + 50, viewTop - 5);
}

TEST_F(Lists, ShortColumnStillStartsAtTheTopAndRestsThere) {
    MyScollView* list = makeList(200, 300, false);
    // Two items fill 200 of the 300 points. The free 100 must lie below them, although positions
    // count from the bottom.
    list->setAdapter(SizedAdapter::create({Size(50, 100), Size(50, 100)}));
    const float viewTop = 480 + 150;
    EXPECT_FLOAT_EQ(worldAnchor(list->getItems()[0]).y + 50, viewTop);
    EXPECT_FLOAT_EQ(worldAnchor(list->getItems()[1]).y + 50, viewTop - 100);
    // There is nothing to scroll, so a pull of 40 points upwards may at most bounce and has to
    // settle where it began.
    dragTo(Vec2(320, 500), Vec2(320, 540), 4);
    harness.advance(1.0f);  // any bounce is over
    EXPECT_FLOAT_EQ(worldAnchor(list->getItems()[0]).y + 50, viewTop);
}

TEST_F(Lists, GridPlacesItemsRowByRowFromTheTop) {
    KDS::MyGridView* grid = KDS::MyGridView::create(400, 200);
    scene->addChild(grid);
    grid->setCol(3);
    grid->setSpace(10);
    grid->setMarginLeft(5);
    grid->setMarginBottom(4);
    grid->setMarginTop(6);
    // This is the size of a cell, not of the pictures: the 80 x 80 items sit in the middle of
    // cells of 100 x 90.
    grid->setItemSize(Size(100, 90));
    grid->setAdapter(SizedAdapter::create(std::vector<Size>(7, Size(80, 80))));
    const auto& items = grid->getItems();
    ASSERT_EQ(items.size(), 7u);
    // The upper edge of the first row: 4 + 270 + 20 = 294. Seven items in three columns need three
    // rows, the last one holding a single item.
    const float top = 4 + 3 * 90 + 2 * 10;  // three rows
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(items[std::size_t(i)]->getTag(), i);
        EXPECT_FLOAT_EQ(items[std::size_t(i)]->getPositionX(), 5 + (i % 3) * 110 + 50) << i;
        // Rows go down by 90 + 10 = 100. Item 6 is in column 0 of row 2, at x 55 and y 294 - 200 -
        // 45 = 49, which is half a cell above the bottom margin of 4.
        EXPECT_FLOAT_EQ(items[std::size_t(i)]->getPositionY(), top - (i / 3) * 100 - 45) << i;
    }
    // The three columns take only 325 points, so the width stays that of the view.
    EXPECT_FLOAT_EQ(grid->getInnerContainerSize().width, std::max(400, 5 + 3 * 100 + 2 * 10));
    EXPECT_FLOAT_EQ(grid->getInnerContainerSize().height, top + 6);
    // The content is 300 high in a view of 200, so an offset of -100 shows the first row.
    EXPECT_FLOAT_EQ(grid->getContentOffset().y, 200 - (top + 6));
}

TEST_F(Lists, TwelvePointsAlongARowAreAScrollNineAreATap) {
    struct Case {
        float travel;
        bool tap;
    };
    // Both signs are tried because the distance counts, not the direction. The limit lies
    // somewhere between 9 and 12 points.
    for (const Case c : {Case{12, false}, Case{9, true}, Case{-12, false}, Case{-9, true}}) {
        clicks.clear();
        MyScollView* list = makeList(300, 100, true);
        list->setSpace(20);
        list->setMarginLeft(10);
        // Without bounce a row at offset 0 cannot follow a drag to the right. The 12 points must
        // count as a scroll all the same, so the decision rests on the finger's travel and not on
        // the content's.
        list->setBounceEnabled(false);
        list->setAdapter(recordingAdapter({Size(100, 80), Size(100, 80), Size(100, 80)}));
        EventSprite* second = list->getItems()[1];
        const Vec2 start = worldAnchor(second);
        // The travel is split into three moves of 4 or 3 points. Each is small by itself, so the
        // list has to measure from where the touch began.
        dragTo(start, start + Vec2(c.travel, 0), 3);
        if (c.tap) {
            ASSERT_EQ(clicks.size(), 1u) << c.travel;
            EXPECT_EQ(clicks[0].item, second);
            EXPECT_EQ(clicks[0].index, 1);
            EXPECT_EQ(clicks[0].list, list);
        } else {
            EXPECT_TRUE(clicks.empty()) << c.travel;
            EXPECT_TRUE(list->isMoved());
        }
        // Tap or scroll, the list must forget the item at the end, or the next touch would start
        // with a stale one.
        EXPECT_EQ(list->getTouchedItem(), nullptr);
        list->removeFromParent();
        harness.step();
    }
}

TEST_F(Lists, ItemTouchesOutsideTheClippedViewAreRefused) {
    MyScollView* list = makeList(150, 100, true);  // the second item is half outside the view
    list->setAdapter(recordingAdapter({Size(100, 80), Size(100, 80)}));
    EventSprite* second = list->getItems()[1];
    // The view covers x from 245 to 395 and the second item from 345 to 445. The point at 425 is
    // therefore on the item but 30 points past the view.
    const Vec2 outside = worldAnchor(second) + Vec2(30, 0);  // on the item, right of the view
    harness.tap(outside);
    EXPECT_TRUE(clicks.empty());
    list->setClippingEnabled(false);  // without clipping the whole item takes touches
    harness.tap(outside);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].index, 1);
    // An invisible list refuses its items' touches as well, even at a point that was inside the
    // view.
    list->setVisible(false);
    harness.tap(worldAnchor(list->getItems()[0]));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Lists, TheViewRectangleTestHasItsOwnSwitch) {
    // Clipping on or off, with the test switched off every part of an item takes taps.
    MyScollView* list = makeList(150, 100, true);
    list->setAdapter(recordingAdapter({Size(100, 80), Size(100, 80)}));
    EXPECT_TRUE(list->isTouchLimitedToView());
    // The test before needed clipping off to reach this point; with this switch off the clipping
    // no longer matters.
    list->setTouchLimitedToView(false);
    const Vec2 outside = worldAnchor(list->getItems()[1]) + Vec2(30, 0);
    for (bool clipping : {true, false}) {
        list->setClippingEnabled(clipping);
        clicks.clear();
        harness.tap(outside);
        ASSERT_EQ(clicks.size(), 1u) << "clipping " << clipping;
        EXPECT_EQ(clicks[0].index, 1);
    }
    // A refusal needs both: clipping on and the test switched on. Either one alone lets the tap
    // through.
    list->setClippingEnabled(true);
    list->setTouchLimitedToView(true);
    clicks.clear();
    harness.tap(outside);
    EXPECT_TRUE(clicks.empty());
    harness.tap(worldAnchor(list->getItems()[0]));  // inside the view
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(Lists, DragAcrossAColumnTakesADraggableItemOutAndItGlidesBack) {
    MyScollView* list = makeList(200, 300, false);
    SizedAdapter* adapter = recordingAdapter({Size(100, 80), Size(100, 80), Size(100, 80)});
    adapter->draggable = true;
    // The area reaches from x 500 to 640 over the full height, clear of the list, whose view ends
    // at x 420.
    LQRect* limit = LQRect::create(engine::Rect(500, 0, 140, 960));  // a drop area on the right
    adapter->limit = limit;
    list->setAdapter(adapter);
    auto* item = dynamic_cast<KDS::MoveSprite*>(list->getItems()[1]);
    ASSERT_NE(item, nullptr);
    // home is in the container's coordinates and start in the scene's. The first serves to check
    // the return, the second to place the finger.
    const Vec2 home = item->getPosition();
    const Vec2 start = worldAnchor(item);

    // Sideways on a column: out of the list into its top layer, following the finger.
    dragTo(start, start + Vec2(100, 0), 5, false);
    // Changing the parent changes the coordinate system, so the item's position has to be
    // converted. The world positions below show that it neither jumps nor lags behind the finger.
    EXPECT_EQ(item->getParent(), list->getTopLayer());
    EXPECT_NEAR(worldAnchor(item).x, start.x + 100, 0.01f);
    EXPECT_NEAR(worldAnchor(item).y, start.y, 0.01f);
    // The drag belongs to the item alone; the list must not scroll along with it.
    EXPECT_EQ(list->getContentOffset().x, 0);
    // Released outside the drop area: no click; it glides back into the list in 0.2 s.
    harness.touchUp(start + Vec2(100, 0));
    harness.step();
    EXPECT_TRUE(clicks.empty());
    // The item is not ready until its glide has ended, and the list uses this time to turn touches
    // away.
    EXPECT_FALSE(item->isReady());
    // While it is away the list refuses touches, and other items too.
    harness.tap(worldAnchor(list->getItems()[0]));
    EXPECT_TRUE(clicks.empty());
    harness.advance(0.2f);
    EXPECT_TRUE(item->isReady());
    EXPECT_EQ(item->getParent(), list->getInnerContainer());
    // The position is compared exactly, so the return has to end on the stored place and not
    // merely near it.
    EXPECT_EQ(item->getPosition(), home);
    EXPECT_EQ(item->getLocalZOrder(), 0);
    EXPECT_EQ(list->getTopLayer()->getChildrenCount(), 0u);

    // Dropped into the area it reaches the list as a tap on the item.
    dragTo(start, Vec2(570, start.y), 6);
    // x 570 lies within 500 to 640, so the drop counts, although the finger has travelled far more
    // than a tap allows.
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].item, item);
    EXPECT_EQ(clicks[0].index, 1);
    // After a valid drop the item stays in the top layer. It does not return by itself, and the
    // callback here does nothing with it.
    EXPECT_EQ(item->getParent(), list->getTopLayer());
}

TEST_F(Lists, AngleOfTheDragDecidesBetweenScrollingAndTakingTheItem) {
    struct Case {
        bool horizontal;
        float degrees;
        bool itemTaken;
    };
    // Degrees are counted from the right, with y upwards. A row scrolls up to somewhere between 25
    // and 35 degrees from its axis, to both sides. A column is lopsided: to the right 55 takes the
    // item and 65 scrolls, while to the left 145 still scrolls and only 155 takes it. A change of
    // the angle rule must keep both limits.
    const Case cases[] = {
        {false, 0, true},    {false, 45, true},    {false, 55, true},  {false, 65, false},
        {false, 90, false},  {false, 145, false},  {false, 155, true}, {false, 180, true},
        {false, -90, false}, {false, -120, false}, {false, -45, true}, {true, 0, false},
        {true, 25, false},   {true, 35, true},     {true, 90, true},   {true, 145, true},
        {true, 155, false},  {true, -170, false},  {true, -100, true},
    };
    for (const Case& c : cases) {
        // The long side follows the scroll direction, and six items of 100 make 600 points in 300,
        // so the list has room to scroll.
        MyScollView* list = makeList(c.horizontal ? 300 : 200, c.horizontal ? 200 : 300, c.horizontal);
        SizedAdapter* adapter = recordingAdapter(std::vector<Size>(6, Size(100, 100)));
        adapter->draggable = true;
        list->setAdapter(adapter);
        EventSprite* item = list->getItems()[1];
        const Vec2 start = worldAnchor(item);
        const float r = c.degrees * float(M_PI) / 180.0f;
        // 30 points are well past the limit for a tap, so a decision has been made. The finger
        // stays down because a taken item is in the top layer only while it is away.
        dragTo(start, start + Vec2(std::cos(r), std::sin(r)) * 30.0f, 3, false);
        EXPECT_EQ(item->getParent() == list->getTopLayer(), c.itemTaken)
            << (c.horizontal ? "row " : "column ") << c.degrees;
        // Cancelling sends a taken item home. The 0.3 s cover its glide of 0.2 s, so that no
        // movement is running when the list is removed.
        harness.touchCancel(start);
        harness.advance(0.3f);
        list->removeFromParent();
        harness.step();
    }
}

TEST_F(Lists, DragAlongAColumnScrollsAndLeavesTheItemInPlace) {
    MyScollView* list = makeList(200, 300, false);
    SizedAdapter* adapter = recordingAdapter(std::vector<Size>(6, Size(100, 100)));
    adapter->draggable = true;
    adapter->limit = LQRect::create(engine::Rect(500, 0, 140, 960));
    list->setAdapter(adapter);
    // Without inertia the content stops with the finger, so the offset can be compared with the 60
    // points of the drag.
    list->setInertiaScrollEnabled(false);
    EventSprite* item = list->getItems()[1];
    const Vec2 home = item->getPosition();
    const float offset = list->getContentOffset().y;
    const Vec2 start = worldAnchor(item);
    dragTo(start, start + Vec2(0, 60), 6);
    EXPECT_EQ(item->getParent(), list->getInnerContainer());
    // The item moves on the screen but not inside the container, as it is the container that
    // scrolls.
    EXPECT_EQ(item->getPosition(), home);
    // The content of 600 starts at offset 300 - 600 = -300, so moving up to -240 stays within the
    // range and no bounce interferes.
    EXPECT_NEAR(list->getContentOffset().y, offset + 60, 0.01f);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Lists, ChangeAdapterDropsTheOldItemsAndStartsAfresh) {
    MyScollView* list = makeList(300, 100, true);
    // The test holds the first adapter itself, so that it can still be asked for its list after
    // the list has let go of it.
    engine::RefPtr<SizedAdapter> first(
        recordingAdapter({Size(100, 80), Size(100, 80), Size(100, 80), Size(100, 80)}));
    list->setAdapter(first.get());
    harness.step();  // the items are no longer in the release pool
    std::vector<engine::RefPtr<EventSprite>> old(list->getItems().begin(), list->getItems().end());
    // The row is scrolled away from its start so that the offset of 0 after the change proves a
    // reset.
    list->setContentOffset(Vec2(-50, 0));
    EXPECT_EQ(first->getMyScollView(), list);
    list->changeAdapter(recordingAdapter({Size(60, 80)}));
    harness.step();
    for (auto& item : old) {
        EXPECT_EQ(item->getParent(), nullptr);
        EXPECT_EQ(item->getReferenceCount(), 1u);  // only this test still holds it
    }
    EXPECT_EQ(list->getItems().size(), 1u);
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 1u);
    EXPECT_EQ(list->getContentOffset(), Vec2(0, 0));
    // The way back to the list is cleared too, or the dropped adapter would keep pointing to a
    // list it no longer serves.
    EXPECT_EQ(first->getMyScollView(), nullptr);
    // Setting the same adapter again rebuilds the items without showing the old ones twice.
    EventSprite* before = list->getItems()[0];
    list->updateButton();
    // before is only compared as an address and not read, because the old item may already be
    // gone.
    EXPECT_NE(list->getItems()[0], before);
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 1u);
    // The adapter passed in is the one the list already holds, so it has to survive being dropped
    // and set again.
    list->setAdapter(list->getAdapter());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 1u);
    // Null is allowed and empties the list.
    list->setAdapter(nullptr);
    EXPECT_EQ(list->getAdapter(), nullptr);
    EXPECT_TRUE(list->getItems().empty());
}

TEST_F(Lists, ClickCallbackMayReplaceTheAdapter) {
    MyScollView* list = makeList(300, 100, true);
    SizedAdapter* adapter = SizedAdapter::create({Size(100, 80), Size(100, 80)});
    int calls = 0;
    adapter->setItemClick([&](EventSprite*, int, MyScollView* l) {
        ++calls;
        // The change drops the very item whose touch is being handled, and the adapter whose
        // callback is running. The list must not depend on either of them once the callback
        // returns.
        l->changeAdapter(SizedAdapter::create({Size(50, 50)}));
    });
    list->setAdapter(adapter);
    harness.tap(worldAnchor(list->getItems()[0]));
    // One more frame lets go of what was only waiting for release, so a late use of the old items
    // would show up here.
    harness.step();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(list->getItems().size(), 1u);
}

TEST_F(Lists, AnItemOutlivingItsListCallsNothing) {
    MyScollView* list = makeList(300, 100, true);
    list->setAdapter(recordingAdapter({Size(100, 80)}));
    // Only this reference keeps the item alive; after the next step the list must not be used any
    // more.
    engine::RefPtr<EventSprite> item(list->getItems()[0]);
    list->removeFromParent();
    harness.step();
    // Back in a running scene the item takes touches again. Its callbacks came from the list, so
    // they have to be cut off when the list goes.
    scene->addChild(item.get());
    item->setPosition(Vec2(100, 100));
    harness.tap(Vec2(100, 100));
    EXPECT_TRUE(clicks.empty());
}

// --- the item picture on its own -----------------------------------------------------------------

class Items : public BasesStage {
protected:
    // Records each callback by name. The picture of 100 x 60 at (200, 200) covers x from 150 to
    // 250 and y from 170 to 230; the tag is added to "began" to show that it is passed on.
    EventSprite* makeItem(const Vec2& at) {
        EventSprite* item = EventSprite::createWithTex(pooledSolidTexture(100, 60));
        item->setPosition(at);
        item->setTag(7);
        item->setTouchBeganCallback([this](EventSprite*, int tag, engine::Touch*) {
            calls.push_back("began" + std::to_string(tag));
            // claim is read at each touch, so a test can change the answer after the item has been
            // made.
            return claim;
        });
        item->setTouchMovedCallback([this](EventSprite*, int, engine::Touch*) { calls.push_back("moved"); });
        item->setTouchEndedCallback([this](EventSprite*, int, engine::Touch*) { calls.push_back("ended"); });
        item->setTouchCancelledCallback(
            [this](EventSprite*, int, engine::Touch*) { calls.push_back("cancel"); });
        scene->addChild(item);
        return item;
    }
    std::vector<std::string> calls;
    bool claim = true;
};

TEST_F(Items, CallbacksFollowWhereTheFingerIs) {
    EventSprite* item = makeItem(Vec2(200, 200));
    using V = std::vector<std::string>;
    dragTo(Vec2(200, 200), Vec2(210, 200), 1);
    EXPECT_EQ(calls, (V{"began7", "moved", "ended"}));
    calls.clear();
    // x 400 is beyond the item's edge at 250: the move is not reported, and the release arrives as
    // a cancel instead of an end.
    dragTo(Vec2(200, 200), Vec2(400, 200), 1);  // lifted outside
    EXPECT_EQ(calls, (V{"began7", "cancel"}));
    calls.clear();
    // The lock holds back the moves only; the end of the touch is still reported.
    item->setLockMove(true);
    dragTo(Vec2(200, 200), Vec2(205, 200), 1);
    EXPECT_EQ(calls, (V{"began7", "ended"}));
    EXPECT_FALSE(item->isLockMove());  // cleared by the end of the touch
    calls.clear();
    harness.touchDown(Vec2(200, 200));
    harness.step();
    harness.touchCancel(Vec2(200, 200));
    harness.step();
    EXPECT_EQ(calls, (V{"began7", "cancel"}));
    calls.clear();
    harness.tap(Vec2(400, 400));  // not on it
    EXPECT_TRUE(calls.empty());
    item->setVisible(false);
    harness.tap(Vec2(200, 200));
    EXPECT_TRUE(calls.empty());
    item->setVisible(true);
    item->setEnable(false);
    harness.tap(Vec2(200, 200));
    EXPECT_TRUE(calls.empty());
    item->setEnable(true);
    // The item is visible and enabled again at this point, so the missing "ended" comes from the
    // refused claim alone.
    claim = false;  // not claimed: nothing more
    harness.tap(Vec2(200, 200));
    EXPECT_EQ(calls, (V{"began7"}));
}

TEST_F(Items, ListenerComesAndGoesWithTheRunningScene) {
    EventSprite* item = makeItem(Vec2(200, 200));
    ASSERT_NE(item->getListener(), nullptr);
    EXPECT_TRUE(item->getListener()->isRegistered());
    // removeFromParent drops the scene's reference, so the item needs another one to be added
    // again.
    engine::RefPtr<EventSprite> keep(item);
    item->removeFromParent();
    EXPECT_FALSE(item->getListener()->isRegistered());
    scene->addChild(item);
    // Registration happens on entering the running scene, without waiting for a frame.
    EXPECT_TRUE(item->getListener()->isRegistered());
    harness.tap(Vec2(200, 200));
    // A tap on the item gives two calls, "began" and "ended"; the counts below rely on this.
    EXPECT_EQ(calls.size(), 2u);
    // Served at a fixed priority instead of the drawing order.
    item->setTouchProtity(-5);
    item->setSwallowTouches(true);
    calls.clear();
    harness.tap(Vec2(200, 200));
    EXPECT_EQ(calls.size(), 2u);
    item->removeListener();
    item->removeListener();  // twice is harmless
    harness.tap(Vec2(200, 200));
    // calls was not cleared, so these are still the two of the tap before the removal.
    EXPECT_EQ(calls.size(), 2u);
    item->reAddListner();
    harness.tap(Vec2(200, 200));
    // Two more calls and not four: the listener is back once.
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(Items, PicturesFromFilesAndMissingOnes) {
    EXPECT_NE(EventSprite::create("icon_category/candy/candy0.png"), nullptr);
    EventSprite* uncached = EventSprite::createWithNoCache("icon_category/candy/candy1.png");
    ASSERT_NE(uncached, nullptr);
    EXPECT_EQ(uncached->getContentSize(), Size(100, 80));
    EXPECT_EQ(EventSprite::create("no/such.png"), nullptr);
    EXPECT_EQ(EventSprite::createWithNoCache("no/such.png"), nullptr);
    // A null texture gives no item, just like a missing file, so callers have to check the result.
    EXPECT_EQ(EventSprite::createWithTex(nullptr), nullptr);
    // The plain adapter keeps its indices with a missing picture: an empty item stands in.
    KDS::MyBaseAdapter* adapter = KDS::MyBaseAdapter::create(
        {"icon_category/candy/candy0.png", "no/such.png", "icon_category/candy/candy2.png"});
    // Counts the paths and not the pictures found. The third icon therefore keeps index 2, and the
    // index given to a click still fits the path.
    EXPECT_EQ(adapter->getCount(), 3);
    ASSERT_NE(adapter->getItem(1), nullptr);
    EXPECT_EQ(adapter->getItem(1)->getContentSize(), Size(0, 0));
    EXPECT_EQ(adapter->getItem(2)->getContentSize(), Size(100, 80));
    EXPECT_EQ(adapter->getFilePath().size(), 3u);
}

TEST_F(Items, DraggableItemOnItsOwn) {
    // Move type 2 keeps the check point inside the limit shape.
    auto* item = KDS::MoveSprite::createWithTex(pooledSolidTexture(40, 40));
    item->setPosition(Vec2(100, 100));
    item->setMoveType(2);
    // The allowed shape reaches from 50 to 150 on both axes.
    item->setRect(LQRect::create(engine::Rect(50, 50, 100, 100)));
    item->setTouchBeganCallback([](EventSprite*, int, engine::Touch*) { return true; });
    // A z-order other than the default, so that its return at the end can be told from a reset to
    // 0.
    scene->addChild(item, 3);
    harness.touchDown(Vec2(100, 100));
    harness.step();
    EXPECT_EQ(item->getLocalZOrder(), KDS::MoveSprite::kDragZOrder);
    harness.touchMove(Vec2(130, 110));
    harness.step();
    EXPECT_EQ(item->getPosition(), Vec2(130, 110));
    harness.touchMove(Vec2(200, 110));  // would take the centre out of the shape
    harness.step();
    // A move that leaves the shape is dropped as a whole: the item stays at its last allowed place
    // and is not pushed along to the edge at x 150.
    EXPECT_EQ(item->getPosition(), Vec2(130, 110));
    harness.touchUp(Vec2(200, 110));
    harness.step();
    EXPECT_EQ(item->getPosition(), Vec2(130, 110));  // type 2 does not glide back
    // moveBack glides to the origin in 0.2 s and restores the z-order of before the first drag.
    item->setOrnPoint(Vec2(60, 60));
    item->moveBack();
    // Six frames are 0.1 s, half of the glide, so the item has to be between x 130 and 60. The
    // next six complete the 0.2 s.
    harness.step(6);
    EXPECT_FALSE(item->isReady());
    const Vec2 midway = item->getPosition();
    EXPECT_GT(midway.x, 60);
    EXPECT_LT(midway.x, 130);
    harness.step(6);
    EXPECT_TRUE(item->isReady());
    EXPECT_EQ(item->getPosition(), Vec2(60, 60));
    // The 3 from before the drag, not the raised value the item had while it was held.
    EXPECT_EQ(item->getLocalZOrder(), 3);
}

}  // namespace

namespace {

// Looks at real pixels, so it sets up its own harness of 640 x 960 and its own scene in place of
// the fixture's.
TEST(ListDrawing, TheTopLayerIsDrawnOutsideTheClipping) {
    engine::Headless harness(Size(640, 960), true);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    MyScollView* list = MyScollView::create(200, 100);
    list->setDirection(MyScollView::Direction::HORIZONTAL);
    list->setPosition(Vec2(320, 480));  // the view covers x 220..420, y 430..530
    scene->addChild(list);
    // Without space or margins the items cover x 220 to 320, 320 to 420 and 420 to 520, so the
    // third lies wholly outside the view.
    list->setAdapter(SizedAdapter::create({Size(100, 80), Size(100, 80), Size(100, 80)}));
    harness.step();
    // Red-free white items on a dark screen: sample the red channel.
    auto redAt = [&](float x, float y) {
        engine::RefPtr<engine::Image> shot(harness.screenshot());
        // Image rows count from the top and scene positions from the bottom, hence 960 - y. The
        // lowest byte of the pixel is the red channel.
        return shot->getPixelRGBA(int(x), 960 - int(y)) & 0xffu;
    };
    EXPECT_GT(redAt(270, 480), 200u);  // first item, inside the view
    EXPECT_LT(redAt(470, 480), 50u);   // third item, clipped away
    // An item in the top layer shows wherever it is.
    EventSprite* item = list->getItems()[1];
    // Held while it has no parent, between leaving the list and joining the top layer.
    engine::RefPtr<EventSprite> keep(item);
    item->removeFromParent();
    list->getTopLayer()->addChild(item);
    // The top layer starts at the view's lower left corner (220, 430), so (-100, 200) is (120,
    // 630) on the screen, the centre that is sampled below.
    item->setPosition(Vec2(-100, 200));  // left of and above the view
    harness.step();
    EXPECT_GT(redAt(120, 630), 200u);
}

}  // namespace

// "item K" and "tab K" on fixture lists: a row and a grid of the game's item lists and a row of
// category tabs, each longer than its view, so that far items are scrolled into view first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHooks.h"
#include "ScenarioRunner.h"
#include "common/CheckBoxListView.h"
#include "common/MyBaseAdapter.h"
#include "common/MyGridView.h"
#include "common/MyScollView.h"
#include "engine.h"
#include "support/Pictures.h"
#include "support/Stage.h"
#include "ui/UI.h"

using namespace engine;
using splash::playScenario;

namespace {

// Plain square items of one size.
class SquareAdapter : public KDS::MyBaseAdapter {
public:
    static SquareAdapter* create(int count, float side) {
        auto* adapter = new SquareAdapter();
        adapter->init(std::vector<std::string>(std::size_t(count), ""));
        adapter->side = side;
        adapter->autorelease();
        return adapter;
    }
    KDS::EventSprite* getItem(int) override {
        return KDS::EventSprite::createWithTex(testkit::pooledSolidTexture(int(side), int(side)));
    }
    float side = 0;
};

// The row "row" (8 items of 100 in a 300-point view), the grid "grid" inside "grid_panel"
// (12 items of 90 in 3 columns, 4 rows in a 300-point view) and the tabs "tabs" (6 boxes of 80
// in a 200-point list). Every click and selection is written down as "row 3", "tab 1", ...
class Lists : public testkit::Stage {
protected:
    void prepareScene() override {
        row = KDS::MyScollView::create(300, 120);
        row->setName("row");
        row->setDirection(KDS::MyScollView::Direction::HORIZONTAL);
        row->setPosition(320, 150);
        row->setSpace(10);
        scene->addChild(row);
        row->setAdapter(recording(SquareAdapter::create(8, 100), "row"));

        Node* panel = Node::create();
        panel->setName("grid_panel");
        scene->addChild(panel);
        grid = KDS::MyGridView::create(300, 300);
        grid->setName("grid");
        grid->setDirection(KDS::MyScollView::Direction::VERTICAL);
        grid->setCol(3);
        grid->setItemSize(Size(90, 90));
        grid->setSpace(10);
        grid->setPosition(320, 500);
        panel->addChild(grid);
        grid->setAdapter(recording(SquareAdapter::create(12, 90), "grid"));

        tabList = ui::ListView::create();
        tabList->setName("tabs");
        tabList->setDirection(ui::ScrollView::Direction::HORIZONTAL);
        tabList->setContentSize(Size(200, 80));
        tabList->setItemsMargin(10);
        tabList->setPosition(Vec2(100, 780));
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(testkit::pooledSolidTexture(80, 80), Rect(0, 0, 80, 80));
        for (int i = 0; i < 6; ++i) {
            auto* box = ui::CheckBox::create();
            box->loadTextureBackGround(frame);
            tabList->pushBackCustomItem(box);
        }
        tabList->forceDoLayout();
        scene->addChild(tabList);
        tabs.setContainer(tabList);
        tabs.selectCallback = [this](ui::CheckBox*, int index) {
            clicks.push_back("tab " + std::to_string(index));
        };
    }

    KDS::MyBaseAdapter* recording(KDS::MyBaseAdapter* adapter, const std::string& name) {
        adapter->setItemClick([this, name](KDS::EventSprite*, int index, KDS::MyScollView*) {
            clicks.push_back(name + " " + std::to_string(index));
        });
        return adapter;
    }

    void SetUp() override {
        testkit::Stage::SetUp();
        splash::installGameListProbe();
    }
    void TearDown() override {
        splash::ScenarioRunner::setListProbe(splash::ScenarioListProbe());
        testkit::Stage::TearDown();
    }

    KDS::MyScollView* row = nullptr;
    KDS::MyGridView* grid = nullptr;
    ui::ListView* tabList = nullptr;
    CheckBoxListView tabs;
    std::vector<std::string> clicks;
};

TEST_F(Lists, ItemsAndTabsAreTappedByTheirIndex) {
    struct Case {
        const char* script;
        const char* clicked;
    };
    const Case cases[] = {
        {"tap item 0 of row", "row 0"},
        {"tap item 2 of row", "row 2"},
        {"tap item 7 of row", "row 7"},
        {"tap item 0 of row", "row 0"},
        {"tap item 0 of grid", "grid 0"},
        {"tap item 5 of grid_panel", "grid 5"},
        {"tap item 10 of grid", "grid 10"},
        {"tap item 1 of grid", "grid 1"},
        {"tap tab 1", "tab 1"},
        {"tap tab 5", "tab 5"},
        {"tap tab 0 of tabs", "tab 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        clicks.clear();
        EXPECT_EQ(playScenario(c.script), "");
        EXPECT_EQ(clicks, std::vector<std::string>{c.clicked});
    }
}

// A far item is brought into view by the list's own offset, not by a swipe, and stays there.
TEST_F(Lists, AFarItemIsScrolledIntoViewFirst) {
    EXPECT_EQ(row->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(playScenario("expect-visible row\ntap item 6 of row"), "");
    EXPECT_EQ(clicks, std::vector<std::string>{"row 6"});
    const float offset = row->getContentOffset().x;
    EXPECT_LT(offset, -400);
    const Vec2 centre = row->convertToNodeSpace(row->getItems()[6]->convertToWorldSpace(Vec2(50, 50)));
    EXPECT_NEAR(centre.x, 150, 1);  // in the middle of the view
    // An item in view does not move the list.
    EXPECT_EQ(playScenario("tap item 5 of row"), "");
    EXPECT_FLOAT_EQ(row->getContentOffset().x, offset);
    // The grid scrolls down to its last row.
    EXPECT_EQ(playScenario("tap item 11 of grid"), "");
    EXPECT_GT(grid->getContentOffset().y, -90);
}

TEST_F(Lists, ListTargetsThatCannotBeFoundFailTheLine) {
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"tap item 0", "inline:1: tap item 0: 2 item lists on screen: name one (item K of NAME)"},
        {"tap item 8 of row",
         "inline:1: tap item 8 of row: item 8 of row is out of range: the list has 8 entries"},
        {"drag item 0 of grid to item 12 of grid",
         "inline:1: drag item 0 of grid to item 12 of grid: item 12 of grid is out of range: the list has 12 "
         "entries"},
        {"tap tab 6", "inline:1: tap tab 6: tab 6 is out of range: the list has 6 entries"},
        {"tap item 0 of nowhere", "inline:1: tap item 0 of nowhere: no node named \"nowhere\" on screen"},
        {"tap item 0 of tabs", "inline:1: tap item 0 of tabs: no item list in \"tabs\""},
        {"tap tab 0 of row", "inline:1: tap tab 0 of row: no category tab list in \"row\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(playScenario(c.script), c.failure);
    }
    EXPECT_TRUE(clicks.empty());

    // Hidden lists are not on screen; a list that is still sliding is waited for.
    row->getInnerContainer()->runAction(MoveBy::create(0.5f, Vec2(400, 0)));
    EXPECT_EQ(playScenario("tap item 7 of row"),
              "inline:1: tap item 7 of row: the list is still moving (wait for it)");
    EXPECT_EQ(playScenario("wait 0.6\ntap item 7 of row"), "");
    row->setVisible(false);
    EXPECT_EQ(playScenario("tap item 0 of row"), "inline:1: tap item 0 of row: no item list in \"row\"");
    grid->setVisible(false);
    tabList->setVisible(false);
    EXPECT_EQ(playScenario("tap item 0"), "inline:1: tap item 0: no item list on screen");
    EXPECT_EQ(playScenario("tap tab 0"), "inline:1: tap tab 0: no category tab list on screen");
}

// A list made and dropped again leaves no tabs behind.
TEST_F(Lists, OnlyLiveTabListsAreFound) {
    {
        CheckBoxListView other;
        other.setContainer(row);
        EXPECT_EQ(playScenario("tap tab 0"),
                  "inline:1: tap tab 0: 2 category tab lists on screen: name one (tab K of NAME)");
    }
    EXPECT_EQ(playScenario("tap tab 2"), "");
    EXPECT_EQ(clicks, std::vector<std::string>{"tab 2"});
}

}  // namespace

// What widgets draw: panel colours and clipping, nine-slice stretching keeping the borders,
// and the filled part of a loading bar.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Headless.h"
#include "pixels/Image.h"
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

namespace {

constexpr uint32_t kBlack = 0xFF000000u;  // getPixelRGBA packs R in the low byte
// Read from the top byte down, a value is alpha, blue, green, red, so opaque red ends in FF and
// opaque blue starts with FFFF. Reading these as ARGB would swap the two.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A w × h picture with a `border`-pixel red frame around a blue middle.
SpriteFrame* framedPicture(int w, int h, int border) {
    return wholeFrame(pooledTexture(w, h, [w, h, border](int x, int y) {
        const bool edge = x < border || y < border || x >= w - border || y >= h - border;
        return edge ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    }));
}

class WidgetDraw : public Stage {
protected:
    WidgetDraw() : Stage(true) {}
    // Colour at a design point (y up); the frame is the design size.
    uint32_t at(float x, float y) {
        if (!shot) shot = harness.screenshot();
        if (!shot) return 0;
        return shot->getPixelRGBA(int(x), 959 - int(y));
    }
    Image* shot = nullptr;
};

}  // namespace

TEST_F(WidgetDraw, PanelColourAndClipping) {
    Layout* panel = Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(Vec2(100, 100));
    panel->setBackGroundColor(Color3B::RED);
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    Layout* inner = Layout::create();
    inner->setContentSize(Size(300, 50));
    inner->setBackGroundColor(Color3B::GREEN);
    panel->addChild(inner);
    ASSERT_NE(harness.screenshot(), nullptr);
    EXPECT_EQ(at(150, 175), kRed);
    EXPECT_EQ(at(150, 125), kGreen);
    EXPECT_EQ(at(250, 125), kBlack);  // the green panel goes on, but is clipped
    EXPECT_EQ(at(50, 50), kBlack);
}

TEST_F(WidgetDraw, NineSliceKeepsItsBordersWhileWholeScalingStretchesThem) {
    for (bool scale9 : {true, false}) {
        scene->removeAllChildren();
        // Without this the second pass would read the screenshot of the first.
        shot = nullptr;
        ImageView* image = ImageView::create();
        image->setScale9Enabled(scale9);
        // Matches the blue middle of the 30-pixel picture, leaving 10 pixels of red on each side
        // as the borders to keep.
        image->setCapInsets(Rect(10, 10, 10, 10));
        image->loadTexture(framedPicture(30, 30, 10));
        image->setContentSize(Size(300, 90));  // left edge at x = 170, bottom at y = 435
        image->setPosition(Vec2(320, 480));
        scene->addChild(image);
        // Nine-slice keeps the left border at x 170 to 180 and the bottom one at y 435 to 445.
        // Whole scaling stretches ten times across and three times up, to 170 to 270 and 435 to
        // 465. Hence x 190 and y 455 tell the modes apart, while x 175 and y 440 are red in both.
        EXPECT_EQ(at(175, 480), kRed) << scale9;
        EXPECT_EQ(at(190, 480), scale9 ? kBlue : kRed) << scale9;  // 20 points in
        EXPECT_EQ(at(320, 480), kBlue) << scale9;
        EXPECT_EQ(at(320, 440), kRed) << scale9;
        EXPECT_EQ(at(320, 455), scale9 ? kBlue : kRed) << scale9;  // 20 points above the bottom
        EXPECT_EQ(at(100, 480), kBlack) << scale9;
    }
}

TEST_F(WidgetDraw, LoadingBarShowsItsFilledPart) {
    struct Case {
        LoadingBar::Direction direction;
        float percent;
        uint32_t at110, at190, at290;  // the bar spans x 100..300
    };
    const Case cases[] = {
        {LoadingBar::Direction::LEFT, 25, kWhite, kBlack, kBlack},
        {LoadingBar::Direction::LEFT, 100, kWhite, kWhite, kWhite},
        {LoadingBar::Direction::RIGHT, 25, kBlack, kBlack, kWhite},
        {LoadingBar::Direction::LEFT, 0, kBlack, kBlack, kBlack},
        {LoadingBar::Direction::RIGHT, 60, kBlack, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        shot = nullptr;
        LoadingBar* bar = LoadingBar::create();
        bar->loadTexture(wholeFrame(pooledSolidTexture(200, 20)));
        bar->setDirection(c.direction);
        bar->setPercent(c.percent);
        bar->setPosition(Vec2(200, 300));
        scene->addChild(bar);
        EXPECT_EQ(at(110, 300), c.at110) << c.percent;
        EXPECT_EQ(at(190, 300), c.at190) << c.percent;
        EXPECT_EQ(at(290, 300), c.at290) << c.percent;
    }
}

TEST_F(WidgetDraw, ScrollViewClipsItsContentToTheView) {
    ScrollView* view = ScrollView::create(Size(200, 200));
    view->setPosition(Vec2(100, 100));
    view->setInnerContainerSize(Size(200, 600));
    // An invisible scroll bar adds no colour of its own to the pixels read below.
    view->setScrollBarOpacity(0);
    scene->addChild(view);
    Layout* block = Layout::create();
    block->setContentSize(Size(200, 600));
    block->setBackGroundColor(Color3B::BLUE);
    view->addChild(block);
    EXPECT_EQ(at(200, 200), kBlue);
    EXPECT_EQ(at(200, 350), kBlack);  // above the view: the rest of the content is hidden
    // The view starts at the top of its content, so the block spans screen y -300 to 300. This
    // point lies on the block and is black only because of the clipping.
    EXPECT_EQ(at(200, 50), kBlack);
}

TEST_F(WidgetDraw, UnclippedViewChildrenDrawOutsideTheView) {
    ScrollView* view = ScrollView::create(Size(200, 200));
    view->setPosition(Vec2(100, 100));
    view->setScrollBarOpacity(0);
    scene->addChild(view);
    Layout* content = Layout::create();
    content->setContentSize(Size(400, 50));
    content->setBackGroundColor(Color3B::BLUE);
    view->addChild(content);
    Layout* top = Layout::create();  // like an item dragged out of a list
    top->setContentSize(Size(400, 50));
    // Relative to the view, so the strip covers screen x 100 to 500 and y 200 to 250, well past
    // the view's right edge at 300.
    top->setPosition(Vec2(0, 100));
    top->setBackGroundColor(Color3B::GREEN);
    view->addChildToView(top, 20, false);
    EXPECT_EQ(at(150, 125), kBlue);
    EXPECT_EQ(at(350, 125), kBlack);  // clipped content
    EXPECT_EQ(at(150, 225), kGreen);
    EXPECT_EQ(at(350, 225), kGreen);  // outside the view, still drawn
    EXPECT_FALSE(view->isChildClipped(top));
    top->removeFromParent();
    // The exemption from clipping ends when the child leaves the view; the answer falls back to
    // clipped.
    EXPECT_TRUE(view->isChildClipped(top));
}

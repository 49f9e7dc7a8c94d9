// The column profile of a rendered picture: heights of the topmost and lowest opaque pixel of
// every column, from the bottom edge; 0 for a column without one.
#include "PaintStage.h"
#include "PicHelp.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace testkit;

namespace {

class PicHelpTest : public PaintStage {};

// A 6 x 8 picture (rows from the top): column 0 opaque in rows 2..5, column 1 only row 7,
// column 2 fully transparent, column 3 alpha exactly 150 everywhere (not opaque), column 4
// alpha 151 in rows 0 and 3 only, column 5 opaque everywhere.
Color4B profilePixel(int x, int row) {
    const Color4B clear(255, 0, 0, 0), full(200, 100, 50, 255);
    switch (x) {
        case 0:
            return row >= 2 && row <= 5 ? full : clear;
        case 1:
            return row == 7 ? full : clear;
        case 2:
            return clear;
        case 3:
            return Color4B(10, 20, 30, 150);
        case 4:
            return row == 0 || row == 3 ? Color4B(10, 20, 30, 151) : clear;
        default:
            return full;
    }
}

TEST_F(PicHelpTest, ProfileOfARenderedPictureWithATransparentColumn) {
    cachePicture("pichelp_food.png", 6, 8, profilePixel);
    Sprite* s = food("pichelp_food.png", Vec2(123, 45));
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    s->setScale(2.0f);
    s->setRotation(30);
    RefPtr<RenderTexture> rendered = PicHelp::renderAlone(s, s->getContentSize());
    ASSERT_TRUE(rendered);
    // The node comes back as it was.
    EXPECT_EQ(s->getPosition(), Vec2(123, 45));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(s->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(s->getRotation(), 30.0f);

    std::vector<int> top{99, 99}, bottom{7};  // old contents are dropped
    PicHelp::caluteImage(rendered.get(), top, bottom);
    const std::vector<int> wantTop{6, 1, 0, 0, 8, 8};
    const std::vector<int> wantBottom{3, 1, 0, 0, 5, 1};
    EXPECT_EQ(top, wantTop);
    EXPECT_EQ(bottom, wantBottom);
}

TEST_F(PicHelpTest, ChildrenAreDrawnWithTheNode) {
    cachePicture("pichelp_base.png", 4, 4,
                 [](int, int row) { return row >= 2 ? Color4B::WHITE : Color4B(0, 0, 0, 0); });
    cacheSolid("pichelp_dot.png", 1, 1, Color4B::WHITE);
    Sprite* s = food("pichelp_base.png", Vec2(10, 10));
    Sprite* dot = Sprite::create("pichelp_dot.png");
    dot->setAnchorPoint(Vec2::ZERO);
    dot->setPosition(Vec2(3, 3));
    s->addChild(dot);
    RefPtr<RenderTexture> rendered = PicHelp::renderAlone(s, Size(4, 4));
    std::vector<int> top, bottom;
    PicHelp::caluteImage(rendered.get(), top, bottom);
    EXPECT_EQ(top, (std::vector<int>{2, 2, 2, 4}));
    EXPECT_EQ(bottom, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(PicHelpTest, NothingToMeasure) {
    std::vector<int> top{1}, bottom{2};
    PicHelp::caluteImage(static_cast<RenderTexture*>(nullptr), top, bottom);
    EXPECT_TRUE(top.empty());
    EXPECT_TRUE(bottom.empty());
    EXPECT_EQ(PicHelp::renderAlone(nullptr, Size(4, 4)), nullptr);
    Node* n = Node::create();
    EXPECT_EQ(PicHelp::renderAlone(n, Size(0.5f, 4)), nullptr);
    // A blank rendering: every column 0.
    RefPtr<RenderTexture> blank = PicHelp::renderAlone(n, Size(5, 3));
    PicHelp::caluteImage(blank.get(), top, bottom);
    EXPECT_EQ(top, std::vector<int>(5, 0));
    EXPECT_EQ(bottom, std::vector<int>(5, 0));
}

}  // namespace

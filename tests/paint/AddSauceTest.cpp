// Sauce drips on a rendered food picture: drop pairs every 3 points, running drops that stop
// at the rising fill level, falling drops that fade, and the refill of an overflowing column.
#include "AddSauce.h"
#include "PaintStage.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace testkit;

namespace {

const Vec2 kFoodOrigin(100, 100);

// A 60 x 300 food: every column opaque in its lower 200 pixels (top 200, bottom 1) except
// column 30, which is transparent.
class AddSauceTest : public PaintStage {
protected:
    void SetUp() override {
        PaintStage::SetUp();
        cachePicture("sauce_food.png", 60, 300, [](int x, int row) {
            return x != 30 && row >= 100 ? Color4B(240, 200, 150, 255) : Color4B(0, 0, 0, 0);
        });
        cacheSolid("sauce_drop.png", 4, 4, Color4B(120, 40, 20, 255));
        plate = food("sauce_food.png", kFoodOrigin);
        sauce = AddSauce::create();
        sauce->setSaucePath("sauce_drop.png");
        plate->addChild(sauce);
        sauce->caculatePos();
    }
    // World point of a food point.
    static Vec2 at(float x, float y) { return kFoodOrigin + Vec2(x, y); }
    static std::size_t drops(Node* layer) { return layer ? layer->getChildrenCount() : 0; }

    Sprite* plate = nullptr;
    AddSauce* sauce = nullptr;
};

TEST_F(AddSauceTest, MeasuresTheFoodAndTheVisibleScreen) {
    EXPECT_EQ(sauce->getFoodSize(), Size(60, 300));
    const Rect area = sauce->getFoodArea();
    EXPECT_EQ(area.origin, Vec2::ZERO);
    EXPECT_FLOAT_EQ(area.size.width, 60);
    EXPECT_FLOAT_EQ(area.size.height, 960 - kFoodOrigin.y);  // the screen's top in food points
    ASSERT_EQ(sauce->getTopList().size(), 60u);
    for (int x = 0; x < 60; ++x) {
        EXPECT_EQ(sauce->getTopList()[x], x == 30 ? 0 : 200) << x;
        EXPECT_EQ(sauce->getBottomList()[x], x == 30 ? 0 : 1) << x;
    }
    // The two static layers come first.
    ASSERT_EQ(sauce->getChildrenCount(), 2u);
    EXPECT_EQ(sauce->getChildren()[0], sauce->getBackStaticLayer());
    EXPECT_EQ(sauce->getChildren()[1], sauce->getFrontStaticLayer());
}

TEST_F(AddSauceTest, DropPairsEveryThreePoints) {
    sauce->paint(at(10, 280));
    EXPECT_TRUE(sauce->isDrawing());
    EXPECT_FLOAT_EQ(sauce->getFillLevel(), 300 - 200);
    ASSERT_NE(sauce->getBackFlowingLayer(), nullptr);
    EXPECT_EQ(sauce->getChildrenCount(), 4u);  // the stroke's flowing layers after the static ones
    EXPECT_EQ(sauce->getChildren()[2], sauce->getBackFlowingLayer());
    EXPECT_EQ(sauce->getChildren()[3], sauce->getFrontFlowingLayer());
    EXPECT_EQ(drops(sauce->getFrontFlowingLayer()), 0u);  // the first point draws nothing

    struct Step {
        float x;
        std::vector<float> newDropsAt;
    };
    const Step steps[] = {{12, {10}}, {19, {12, 15, 18}}, {19.5f, {}}, {20.5f, {19.5f}}};
    std::size_t total = 0;
    for (const Step& s : steps) {
        sauce->paint(at(s.x, 280));
        const auto& front = sauce->getFrontFlowingLayer()->getChildren();
        const auto& back = sauce->getBackFlowingLayer()->getChildren();
        ASSERT_EQ(front.size(), total + s.newDropsAt.size());
        ASSERT_EQ(back.size(), front.size());
        for (std::size_t i = 0; i < s.newDropsAt.size(); ++i) {
            auto* drop = dynamic_cast<Sprite*>(front[total + i]);
            auto* shadow = dynamic_cast<Sprite*>(back[total + i]);
            ASSERT_TRUE(drop && shadow);
            EXPECT_NEAR(drop->getPositionX(), s.newDropsAt[i], 1e-4);
            EXPECT_FLOAT_EQ(drop->getPositionY(), 280);
            EXPECT_EQ(shadow->getPosition(), drop->getPosition());
            EXPECT_EQ(shadow->getColor(), Color3B(200, 200, 200));
            EXPECT_FLOAT_EQ(shadow->getScale(), 1.3f);
            EXPECT_FLOAT_EQ(drop->getScale(), 1.0f);
        }
        total = front.size();
        EXPECT_FLOAT_EQ(sauce->getLastPoint().x, s.x);
    }
    EXPECT_EQ(drops(sauce->getFrontStaticLayer()), 0u);
}

TEST_F(AddSauceTest, DropsOffTheFoodFallAndFade) {
    struct Case {
        Vec2 from, to;
    };
    const Case cases[] = {
        {{-1, 250}, {-6, 250}},    // left of the food
        {{62, 250}, {67, 250}},    // right of it
        {{20, 0.5f}, {25, 0.5f}},  // below the lowest opaque pixel of the column
        {{20, 870}, {25, 870}},    // above the top of the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y);
        sauce->paintEnd();
        sauce->paint(at(c.from.x, c.from.y));
        sauce->paint(at(c.to.x, c.to.y));
        EXPECT_EQ(drops(sauce->getFrontFlowingLayer()), 0u);
    }
    Node* back = sauce->getBackStaticLayer();
    Node* front = sauce->getFrontStaticLayer();
    ASSERT_EQ(drops(back), 8u);
    ASSERT_EQ(drops(front), 8u);
    auto* shadow = dynamic_cast<Sprite*>(back->getChildren()[0]);
    auto* drop = dynamic_cast<Sprite*>(front->getChildren()[0]);
    EXPECT_EQ(shadow->getColor(), Color3B(200, 200, 200));
    const float y0 = drop->getPositionY();

    harness.advance(1.0f);
    EXPECT_NEAR(shadow->getPositionY(), y0 - 90, 1e-3);  // 180 in 2 s
    EXPECT_NEAR(drop->getPositionY(), y0 - 90, 1e-3);    // 360 in 4 s
    EXPECT_EQ(drop->getOpacity(), 255);                  // fading starts at 1.2 s
    harness.advance(0.55f);                              // 1.55 s: half faded
    EXPECT_NEAR(drop->getOpacity(), 128, 8);
    harness.advance(0.4f);  // 1.95 s
    EXPECT_EQ(drop->getOpacity(), 0);
    EXPECT_EQ(drops(back), 8u);
    harness.advance(0.1f);  // 2.05 s: the shadows are gone
    EXPECT_EQ(drops(back), 0u);
    EXPECT_EQ(drops(front), 8u);
    harness.advance(2.0f);
    EXPECT_EQ(drops(front), 0u);
}

TEST_F(AddSauceTest, RunningDropsStopAtTheRisingFillLevel) {
    sauce->paint(at(10, 280));
    sauce->paint(at(12, 280));  // one pair at x = 10
    auto* drop = dynamic_cast<Sprite*>(sauce->getFrontFlowingLayer()->getChildren()[0]);
    auto* shadow = dynamic_cast<Sprite*>(sauce->getBackFlowingLayer()->getChildren()[0]);
    harness.advance(1.0f);
    EXPECT_NEAR(drop->getPositionY(), 280 - 90, 0.01);
    EXPECT_FLOAT_EQ(sauce->getFillLevel(), 100);
    harness.advance(1.5f);  // both are below the fill level of 100 now
    for (Sprite* s : {drop, shadow}) {
        EXPECT_LT(s->getPositionY(), 100);
        EXPECT_GT(s->getPositionY(), 100 - 1.6f);
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    }
    EXPECT_FLOAT_EQ(sauce->getFillLevel(), 102);  // one point per stopped drop
    const float rest = drop->getPositionY();
    harness.advance(1.0f);
    EXPECT_FLOAT_EQ(drop->getPositionY(), rest);

    // The next drops in that column stop on top of them (the level is 102 now).
    sauce->paint(at(13, 280));  // x = 12
    auto* next = dynamic_cast<Sprite*>(sauce->getFrontFlowingLayer()->getChildren()[1]);
    harness.advance(2.5f);
    EXPECT_LT(next->getPositionY(), 102);
    EXPECT_GT(next->getPositionY(), 102 - 1.6f);
    EXPECT_FLOAT_EQ(sauce->getFillLevel(), 104);
}

TEST_F(AddSauceTest, OverflowingColumnRefills) {
    sauce->paint(at(30.5f, 280));
    sauce->paint(at(32.5f, 280));  // one pair in the transparent column 30
    ASSERT_EQ(drops(sauce->getFrontFlowingLayer()), 1u);
    Node* firstFront = sauce->getFrontFlowingLayer();
    harness.advance(2.0f);  // 280 - 180 = 100: not yet below the level
    EXPECT_EQ(sauce->getChildrenCount(), 4u);
    harness.advance(0.1f);
    // Both drops went below the level of 100 over an empty column (top 0): each was removed
    // and started fresh layers with the level at 300 - 150.
    EXPECT_EQ(drops(firstFront), 0u);
    EXPECT_EQ(drops(sauce->getBackStaticLayer()), 0u);
    EXPECT_EQ(sauce->getChildrenCount(), 8u);
    EXPECT_FLOAT_EQ(sauce->getFillLevel(), 150);
    EXPECT_NE(sauce->getFrontFlowingLayer(), firstFront);
    EXPECT_EQ(sauce->getChildren().back(), sauce->getFrontFlowingLayer());
}

TEST_F(AddSauceTest, PaintEndStartsANewStroke) {
    sauce->paint(at(10, 280));
    sauce->paint(at(20, 280));
    harness.advance(2.5f);  // stopped drops raised the level above 100
    EXPECT_GT(sauce->getFillLevel(), 100);
    Node* oldFront = sauce->getFrontFlowingLayer();
    sauce->paintEnd();
    EXPECT_FALSE(sauce->isDrawing());
    sauce->paint(at(40, 280));
    EXPECT_TRUE(sauce->isDrawing());
    EXPECT_NE(sauce->getFrontFlowingLayer(), oldFront);
    EXPECT_EQ(drops(sauce->getFrontFlowingLayer()), 0u);
    EXPECT_FLOAT_EQ(sauce->getFillLevel(), 100);
    EXPECT_EQ(sauce->getLastPoint(), Vec2(40, 280));
}

TEST_F(AddSauceTest, TouchHandlersFollowPaint) {
    Touch touch;
    touch.setTouchInfo(0, at(10, 280));
    EXPECT_TRUE(sauce->onTouchBegan(&touch, nullptr));
    touch.setLocation(at(17, 280));
    sauce->onTouchMoved(&touch, nullptr);
    EXPECT_EQ(drops(sauce->getFrontFlowingLayer()), 3u);
    sauce->onTouchEnded(&touch, nullptr);
    EXPECT_FALSE(sauce->isDrawing());
    // Nothing is registered: a real touch paints nothing.
    harness.drag(at(40, 280), at(50, 280));
    EXPECT_FALSE(sauce->isDrawing());
}

TEST_F(AddSauceTest, MissingDropPictureDrawsNothingAndLogsOnce) {
    LogCapture logs;
    sauce->setSaucePath("sauce_missing.png");
    sauce->paint(at(10, 280));
    for (int i = 1; i <= 5; ++i) sauce->paint(at(10 + 5.0f * i, 280));
    EXPECT_EQ(drops(sauce->getFrontFlowingLayer()), 0u);
    EXPECT_EQ(logs.count("sauce_missing.png"), 1);
}

TEST_F(AddSauceTest, UnmeasuredSauceLetsEverythingFall) {
    AddSauce* loose = AddSauce::create();
    loose->setSaucePath("sauce_drop.png");
    loose->caculatePos();  // no parent: nothing happens
    EXPECT_EQ(loose->getFoodSize(), Size(0, 0));
    loose->caculatePos(Size(60, 300));  // no food to render: no profile
    EXPECT_TRUE(loose->getTopList().empty());
    scene->addChild(loose);
    loose->paint(Vec2(10, 100));
    loose->paint(Vec2(20, 100));
    EXPECT_EQ(drops(loose->getFrontFlowingLayer()), 0u);
    EXPECT_EQ(drops(loose->getFrontStaticLayer()), 4u);
}

}  // namespace

namespace {

TEST_F(AddSauceTest, RunningDropsStopWhenTheSauceGoesWithoutCleanup) {
    sauce->paint(at(10, 280));
    sauce->paint(at(20, 280));
    harness.step();  // out of the release pool: the parent holds the only reference
    RefPtr<Node> drop = sauce->getFrontFlowingLayer()->getChildren()[0];
    ASSERT_GT(drop->getNumberOfRunningActions(), 0u);
    sauce->retain();
    sauce->removeFromParentAndCleanup(false);
    sauce->release();
    harness.step();  // the release pool lets it go at the end of the frame
    EXPECT_EQ(drop->getNumberOfRunningActions(), 0u);
    harness.advance(0.5f);  // nothing calls back into the freed node
}

}  // namespace

// The drinking picture: the liquid slides through the cup mask at 30 points a second, pauses and
// resumes with the time that is left, ends once, and shows only inside the mask.
#include <gtest/gtest.h>

#include "EatStage.h"
#include "common/ShadeSprite.h"

using namespace engine;
using namespace testkit;

namespace {

const Color4B kLiquid(240, 60, 120, 255);
const Color4B kBackground(0, 0, 255, 255);

class ShadeSpriteTest : public EatStage {
protected:
    void SetUp() override {
        EatStage::SetUp();
        picture("liquid.png", 60, 120, solid(kLiquid));
        // The inside of the cup: a 60 × 120 picture whose left 10 columns are transparent.
        picture("cup.png", 60, 120,
                [](int x, int) { return x < 10 ? Color4B(0, 0, 0, 0) : Color4B(255, 255, 255, 255); });
    }
};

}  // namespace

TEST_F(ShadeSpriteTest, SetUpFollowsTheTypeAndMissingPicturesGiveNull) {
    using KDS::ShadeSprite;
    ShadeSprite* down = ShadeSprite::create("liquid.png", "cup.png", Vec2(0, 0), Vec2(5, 6), KDS::kShadeDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->getContentSize(), Size(60, 120));
    EXPECT_EQ(down->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(down->getSrcSprite()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(down->getMaskSprite()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(down->getMaskSprite()->getPosition(), Vec2(5, 6));
    EXPECT_EQ(down->getClippingNode()->getStencil(), down->getMaskSprite());
    EXPECT_FALSE(down->getClippingNode()->isInverted());
    EXPECT_FLOAT_EQ(down->getClippingNode()->getAlphaThreshold(), 0.05f);
    EXPECT_FLOAT_EQ(down->getDistance(), 120);
    EXPECT_FLOAT_EQ(down->getSpeed(), 30);

    ShadeSprite* up = ShadeSprite::create("liquid.png", "cup.png", Vec2(0, 120), Vec2(0, 0), KDS::kShadeUp);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->getSrcSprite()->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(up->getStartY(), 120);

    EXPECT_EQ(ShadeSprite::create("no_liquid.png", "cup.png", Vec2(), Vec2(), KDS::kShadeDown), nullptr);
    EXPECT_EQ(ShadeSprite::create("liquid.png", "no_cup.png", Vec2(), Vec2(), KDS::kShadeDown), nullptr);
}

// (type, start y, end y): type 1 sinks by its distance, type 0 rises by it.
class ShadeDirection : public ShadeSpriteTest, public ::testing::WithParamInterface<KDS::shde_action_type> {};

TEST_P(ShadeDirection, PausedHalfwayItFinishesInTheRemainingTime) {
    const KDS::shde_action_type type = GetParam();
    const float startY = type == KDS::kShadeDown ? 0.0f : 120.0f;
    auto* drink = KDS::ShadeSprite::create("liquid.png", "cup.png", Vec2(0, startY), Vec2(0, 0), type);
    ASSERT_NE(drink, nullptr);
    drink->setDistance(90);  // 3 s at 30 points a second
    drink->setPosition(Vec2(320, 480));
    scene->addChild(drink);
    int ends = 0;
    drink->endCallback = [&](KDS::ShadeSprite* which) {
        EXPECT_EQ(which, drink);
        ++ends;
    };
    const float sign = type == KDS::kShadeDown ? -1.0f : 1.0f;
    Sprite* liquid = drink->getSrcSprite();

    drink->resumAction();
    EXPECT_TRUE(drink->isMoving());
    drink->resumAction();  // ignored while moving: it does not restart the time
    harness.step(90);      // 1.5 s: half way
    EXPECT_NEAR(liquid->getPositionY(), startY + sign * 45, 0.6);
    drink->pasuAction();
    EXPECT_FALSE(drink->isMoving());
    harness.advance(5.0f);
    EXPECT_NEAR(liquid->getPositionY(), startY + sign * 45, 0.6);  // the level stays

    drink->resumAction();
    harness.step(88);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(drink->isEnded());
    harness.step(3);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(drink->isEnded());
    EXPECT_FLOAT_EQ(liquid->getPositionY(), startY + sign * 90);

    // After the end nothing moves it again.
    drink->resumAction();
    harness.advance(4.0f);
    EXPECT_FLOAT_EQ(liquid->getPositionY(), startY + sign * 90);
    EXPECT_EQ(ends, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, ShadeDirection, ::testing::Values(KDS::kShadeUp, KDS::kShadeDown));

TEST_F(ShadeSpriteTest, LiquidShowsOnlyInsideTheMaskAndTheLevelSinks) {
    auto* drink = KDS::ShadeSprite::create("liquid.png", "cup.png", Vec2(0, 0), Vec2(0, 0), KDS::kShadeDown);
    ASSERT_NE(drink, nullptr);
    drink->setPosition(Vec2(320, 480));  // covers x 290..350, y 420..540
    scene->addChild(drink);
    harness.step();
    EXPECT_EQ(shownAt(295.5f, 480.5f), kBackground);  // the mask's transparent columns
    EXPECT_EQ(shownAt(310.5f, 535.5f), kLiquid);
    EXPECT_EQ(shownAt(310.5f, 425.5f), kLiquid);
    EXPECT_EQ(shownAt(310.5f, 545.5f), kBackground);  // above the cup

    drink->resumAction();
    harness.step(120);  // 2 s: 60 points down
    EXPECT_EQ(shownAt(310.5f, 535.5f), kBackground);
    EXPECT_EQ(shownAt(310.5f, 485.5f), kBackground);
    EXPECT_EQ(shownAt(310.5f, 475.5f), kLiquid);
    EXPECT_EQ(shownAt(310.5f, 425.5f), kLiquid);
    // Below the cup the sunken liquid stays hidden.
    EXPECT_EQ(shownAt(310.5f, 415.5f), kBackground);
}

TEST_F(ShadeSpriteTest, EndCallbackIsOptionalAndRemovalMidDrinkIsSafe) {
    auto* drink = KDS::ShadeSprite::create("liquid.png", "cup.png", Vec2(0, 0), Vec2(0, 0), KDS::kShadeDown);
    ASSERT_NE(drink, nullptr);
    scene->addChild(drink);
    drink->setDistance(3);
    drink->resumAction();
    harness.advance(0.2f);
    EXPECT_TRUE(drink->isEnded());  // no callback set: nothing else happens

    auto* other = KDS::ShadeSprite::create("liquid.png", "cup.png", Vec2(0, 0), Vec2(0, 0), KDS::kShadeDown);
    scene->addChild(other);
    other->resumAction();
    harness.step(10);
    other->removeFromParent();
    harness.advance(5.0f);  // the pending end step went with it
}

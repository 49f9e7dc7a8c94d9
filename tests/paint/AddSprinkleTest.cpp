// The sprinkle shaker on rendered food pictures: 15 sprinkles per tap over the food's columns,
// landing on its visible surface below the tap, ordered by landing height with equal heights
// dropped, falling in groups of four 0.15 s apart.
#include <algorithm>
#include <map>
#include <set>

#include "AddSprinkle.h"
#include "PaintStage.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace testkit;

namespace {

const Vec2 kFoodOrigin(200, 300);
const Color4B kDough(230, 190, 130, 255), kClear(0, 0, 0, 0);

// Straight colour of a food whose column x is opaque from height `bottom(x)` to `top(x)`
// (heights of the pixels' top edges above the bottom; 0, 0 for a transparent column).
PixelFn profile(int h, std::function<int(int)> top, std::function<int(int)> bottom) {
    return [=](int x, int row) {
        const int height = h - row;
        return height >= bottom(x) && height <= top(x) && top(x) > 0 ? kDough : kClear;
    };
}

class AddSprinkleTest : public PaintStage {
protected:
    void SetUp() override {
        PaintStage::SetUp();
        cacheSolid("spr_a.png", 6, 2, Color4B(255, 80, 160, 255));
        cacheSolid("spr_b.png", 6, 2, Color4B(80, 200, 255, 255));
    }
    // A food picture with a shaker measured on it.
    AddSprinkle* shakerOn(const std::string& name, int w, int h, const PixelFn& fn) {
        cachePicture(name, w, h, fn);
        plate = food(name, kFoodOrigin);
        AddSprinkle* s = AddSprinkle::create();
        s->setSprinklePath({"spr_a.png", "spr_b.png"});
        s->shakeCallBack = [this](Touch* t) {
            ++shakes;
            EXPECT_NE(t, nullptr);
        };
        plate->addChild(s);
        s->caculatePos();
        return s;
    }
    // The standard food: 120 x 100, columns 0..4 empty, others opaque from 10 up to 40 + x / 4.
    AddSprinkle* dome() {
        return shakerOn(
            "spr_dome.png", 120, 100,
            profile(
                100, [](int x) { return x < 5 ? 0 : 40 + x / 4; }, [](int x) { return x < 5 ? 0 : 10; }));
    }
    static std::vector<Sprite*> sprinkles(AddSprinkle* s) {
        std::vector<Sprite*> out;
        for (Node* n : s->getChildren()) out.push_back(static_cast<Sprite*>(n));
        return out;
    }
    static Vec2 world(float x, float y) { return kFoodOrigin + Vec2(x, y); }

    Sprite* plate = nullptr;
    int shakes = 0;
};

TEST_F(AddSprinkleTest, MeasuresTheParent) {
    AddSprinkle* s = dome();
    EXPECT_EQ(s->getAreaSize(), Size(120, 100));
    ASSERT_EQ(s->getTopList().size(), 120u);
    EXPECT_EQ(s->getTopList()[0], 0);
    EXPECT_EQ(s->getTopList()[5], 41);
    EXPECT_EQ(s->getTopList()[119], 69);
    EXPECT_EQ(s->getBottomList()[4], 0);
    EXPECT_EQ(s->getBottomList()[60], 10);
    int f = 0, n = 0;
    s->columnRange(f, n);
    EXPECT_EQ(f, 15);
    EXPECT_EQ(n, 119);
}

TEST_F(AddSprinkleTest, TapAboveTheFoodLandsOnTheTopSurface) {
    AddSprinkle* s = dome();
    const auto& top = s->getTopList();
    const auto& bottom = s->getBottomList();
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        s->removeAllChildren();
        harness.tap(world(60, 95));  // above every top (the highest is 69)
        auto list = sprinkles(s);
        ASSERT_GE(list.size(), 5u);
        ASSERT_LE(list.size(), 15u);
        for (Sprite* sp : list) {
            // Start at the tap; the hidden ones have not begun to fall.
            EXPECT_LE(sp->getPositionY(), 95);
            if (!sp->isVisible()) {
                EXPECT_EQ(sp->getPositionY(), 95);
            }
            const float r = sp->getRotation(), k = (sp->getScale() - 0.6f) * 10;
            EXPECT_TRUE(r >= 0 && r < 360 && r == std::floor(r));
            EXPECT_NEAR(k, std::round(k), 1e-4);
            EXPECT_TRUE(k > -0.01f && k < 3.01f);
        }
        harness.advance(0.15f * 3 + 0.6f + 0.05f);
        int previous = -1;
        for (Sprite* sp : list) {
            const int w = int(sp->getPositionX()), d = int(sp->getPositionY());
            EXPECT_EQ(sp->getPositionX(), float(w));
            EXPECT_GE(w, 15);
            EXPECT_LT(w, 15 + (119 - 15 - 11));
            EXPECT_TRUE(sp->isVisible());
            EXPECT_EQ(sp->getPositionY(), float(d));
            EXPECT_LE(d, top[w]) << w;  // on the surface, never above it
            EXPECT_GE(d, bottom[w]) << w;
            EXPECT_GT(d, previous);  // lowest first, no two at one height
            previous = d;
        }
    }
    EXPECT_EQ(shakes, 5);
}

TEST_F(AddSprinkleTest, TallFoodLandsWithin120OfItsTop) {
    // 40 x 300, opaque from 10 up to 250: the landing spreads over the upper 120 points.
    AddSprinkle* s = shakerOn("spr_tall.png", 40, 300,
                              profile(
                                  300, [](int) { return 250; }, [](int) { return 10; }));
    harness.tap(world(20, 280));
    auto list = sprinkles(s);
    ASSERT_GE(list.size(), 10u);
    harness.advance(1.2f);
    for (Sprite* sp : list) {
        EXPECT_LE(sp->getPositionY(), 250);
        EXPECT_GT(sp->getPositionY(), 250 - 120);
    }
    // A tap inside the food lands below the tap instead.
    s->removeAllChildren();
    harness.tap(world(20, 200));
    list = sprinkles(s);
    ASSERT_FALSE(list.empty());
    harness.advance(1.2f);
    for (Sprite* sp : list) {
        EXPECT_LE(sp->getPositionY(), 200);
        EXPECT_GT(sp->getPositionY(), 200 - 120);
    }
}

TEST_F(AddSprinkleTest, EqualHeightsAreDropped) {
    // A flat line one pixel high: every sprinkle would land at height 5, so one is kept.
    AddSprinkle* s = shakerOn("spr_line.png", 60, 20,
                              profile(
                                  20, [](int) { return 5; }, [](int) { return 5; }));
    harness.tap(world(30, 15));
    auto list = sprinkles(s);
    ASSERT_EQ(list.size(), 1u);
    harness.advance(0.7f);
    EXPECT_FLOAT_EQ(list[0]->getPositionY(), 5);
    EXPECT_EQ(shakes, 1);
}

TEST_F(AddSprinkleTest, GroupsOfFourStartFalling015sApart) {
    AddSprinkle* s = dome();
    std::srand(7);
    harness.touchDown(world(60, 95));
    harness.step();
    harness.touchUp(world(60, 95));
    harness.step();
    auto list = sprinkles(s);
    ASSERT_GE(list.size(), 9u);  // at least three groups
    std::vector<int> shown(list.size(), -1), started(list.size(), -1);
    for (int frame = 0; frame < 60; ++frame) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (shown[i] < 0 && list[i]->isVisible()) shown[i] = frame;
            if (started[i] < 0 && list[i]->getPositionY() < 95) started[i] = frame;
        }
        harness.step();
    }
    // The first group shows and starts in the frame of the tap's end; every further group
    // 0.15 s (9 frames) later.
    for (std::size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(i);
        const int group = int(i / 4);
        EXPECT_EQ(started[i], 9 * group);
        EXPECT_GE(shown[i], started[i] - 1);
        EXPECT_LE(shown[i], started[i]);
    }
}

TEST_F(AddSprinkleTest, SprinklesWithoutSurfaceBelowTheTapAreNotUsed) {
    AddSprinkle* s = dome();
    harness.tap(world(60, 5));  // inside the area, below every column's lowest pixel (10)
    EXPECT_TRUE(sprinkles(s).empty());
    EXPECT_EQ(shakes, 1);
}

TEST_F(AddSprinkleTest, TapsOutsideTheFoodOrWithoutNamesDoNothing) {
    AddSprinkle* s = dome();
    harness.tap(world(121, 50));
    harness.tap(world(-1, 50));
    harness.tap(world(60, 101));
    EXPECT_EQ(shakes, 0);
    EXPECT_TRUE(sprinkles(s).empty());
    s->setSprinklePath({});
    harness.tap(world(60, 95));
    EXPECT_EQ(shakes, 0);
    s->setSprinklePath({"spr_a.png"});
    s->setEnable(false);
    harness.tap(world(60, 95));
    EXPECT_EQ(shakes, 0);
    s->setEnable(true);
    harness.tap(world(60, 95));
    EXPECT_EQ(shakes, 1);
    // Began inside, ended outside: nothing.
    harness.touchDown(world(60, 95));
    harness.step();
    harness.touchUp(world(160, 95));
    harness.step();
    EXPECT_EQ(shakes, 1);
}

TEST_F(AddSprinkleTest, SwallowingHidesTheTapFromListenersBelow) {
    AddSprinkle* s = dome();
    int below = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return ++below, true; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    harness.tap(world(60, 95));
    EXPECT_EQ(below, 1);
    s->setSwallowTouches(true);
    EXPECT_TRUE(s->isSwallowTouches());
    harness.tap(world(60, 95));
    EXPECT_EQ(below, 1);
    EXPECT_EQ(shakes, 2);
    Director::getInstance()->getEventDispatcher()->removeEventListener(l);
}

TEST_F(AddSprinkleTest, NarrowFoodKeepsColumnsInRange) {
    struct Case {
        int width;
        int first, last;  // columns the sprinkles may use
    };
    // 15 wide: f = 10, n = 14 (n - f - 11 < 0): f..n. 8 wide: f = 10 is past n = 7: the opaque
    // columns 0..7.
    const Case cases[] = {{15, 10, 14}, {8, 0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const std::string name = "spr_narrow" + std::to_string(c.width) + ".png";
        AddSprinkle* s = shakerOn(name, c.width, 200,
                                  profile(
                                      200, [](int) { return 190; }, [](int) { return 10; }));
        std::set<int> columns;
        for (int tap = 0; tap < 10; ++tap) {
            s->removeAllChildren();
            harness.tap(world(float(c.width) / 2, 195));
            for (Sprite* sp : sprinkles(s)) columns.insert(int(sp->getPositionX()));
        }
        ASSERT_FALSE(columns.empty());
        EXPECT_EQ(*columns.begin(), c.first);
        EXPECT_EQ(*columns.rbegin(), c.last);
        EXPECT_EQ(int(columns.size()), c.last - c.first + 1);
        plate->removeFromParent();
    }
}

TEST_F(AddSprinkleTest, FramesOfTheSharedCacheComeFirst) {
    Texture2D* sheet = cacheSolid("spr_sheet.png", 8, 8, Color4B(10, 200, 10, 255));
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(0, 0, 4, 2)),
                                                    "spr_a.png");
    AddSprinkle* s = dome();
    s->setSprinklePath({"spr_a.png"});
    harness.tap(world(60, 95));
    auto list = sprinkles(s);
    ASSERT_FALSE(list.empty());
    for (Sprite* sp : list) {
        EXPECT_EQ(sp->getTexture(), sheet);
        EXPECT_EQ(sp->getContentSize(), Size(4, 2));
    }
    SpriteFrameCache::getInstance()->removeSpriteFrameByName("spr_a.png");
}

TEST_F(AddSprinkleTest, MissingPicturesLogOnceAndScatterNothing) {
    LogCapture logs;
    AddSprinkle* s = dome();
    s->setSprinklePath({"spr_missing.png"});
    harness.tap(world(60, 95));
    harness.tap(world(60, 95));
    EXPECT_TRUE(sprinkles(s).empty());
    EXPECT_EQ(logs.count("spr_missing.png"), 1);
    EXPECT_EQ(shakes, 2);
}

TEST_F(AddSprinkleTest, ShakeCallbackMayRemoveTheShaker) {
    AddSprinkle* s = dome();
    s->shakeCallBack = [&](Touch*) {
        ++shakes;
        s->removeFromParent();
    };
    harness.tap(world(60, 95));
    EXPECT_EQ(shakes, 1);
    harness.tap(world(60, 95));
    EXPECT_EQ(shakes, 1);
}

TEST_F(AddSprinkleTest, UnmeasuredShakerIgnoresTouches) {
    cachePicture("spr_dome.png", 50, 50, [](int, int) { return kDough; });
    plate = food("spr_dome.png", kFoodOrigin);
    AddSprinkle* s = AddSprinkle::create();
    s->setSprinklePath({"spr_a.png"});
    s->shakeCallBack = [this](Touch*) { ++shakes; };
    plate->addChild(s);
    harness.tap(world(25, 25));
    EXPECT_EQ(shakes, 0);
    AddSprinkle* loose = AddSprinkle::create();
    loose->caculatePos();  // no parent
    EXPECT_TRUE(loose->getTopList().empty());
}

}  // namespace

// The slushy flavour choice: a row of eleven cups with name plates, the six flights in with input
// off until the first cup lands, and a pick that keeps the flavour, sends the other cups off by
// their side, lifts the chosen one and turns the page to the flavour's next screen.
#include <gtest/gtest.h>

#include "common/DynObject.h"
#include "common/MyScollView.h"
#include "engine.h"
#include "particleLayer.h"
#include "slushy/SlushyChooseLayer.h"
#include "slushy/SlushyFoodData.h"
#include "support/ScreenTest.h"

using namespace engine;
using testkit::findOfType;
using testkit::worldCentre;

namespace {

const char kFlyIn[] = "sound/general/ingredients_fly_in.mp3";

class SlushyChoose : public testkit::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] { SlushyFoodData::resetAll(); });
        layer = open<SlushyChooseLayer>();
        list = layer->getItemList();
    }
    KDS::EventSprite* item(int i) { return list->getItems()[std::size_t(i)]; }
    bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }
    // After the entrance: the row scrolled so that cup i is in the middle of the screen.
    void bringToMiddle(int i) {
        step(3.0);
        Node* container = list->getInnerContainer();
        const float x = worldCentre(item(i)).x;
        container->setPositionX(container->getPositionX() + 320 - x);
        stepFrames();
    }

    SlushyChooseLayer* layer = nullptr;
    KDS::MyScollView* list = nullptr;
};

TEST_F(SlushyChoose, ARowOfElevenCupsEachWithItsNamePlate) {
    step(0.1);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_FALSE(list->isClippingEnabled());
    EXPECT_EQ(list->getParent(), node("optionlayer"));
    ASSERT_EQ(list->getItems().size(), 11u);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const std::string& flavor = SlushyFoodData::getAllFlavor()[std::size_t(i)];
        auto* cup = item(i);
        EXPECT_EQ(list->getAdapter()->getFilePath()[std::size_t(i)], "Slushy/PNG/1/" + flavor + ".png");
        ASSERT_EQ(cup->getChildrenCount(), 1u);
        Node* plate = cup->getChildren()[0];
        EXPECT_EQ(plate->getPosition(), Vec2(cup->getContentSize().width / 2, 15));
        EXPECT_EQ(layer->getNamePlates()[std::size_t(i)], "Slushy/PNG/1/" + flavor + "_.png");
    }
}

TEST_F(SlushyChoose, TheFirstSixCupsFlyInHighestFirstWithInputOffUntilTheFirstLands) {
    const double t0 = openedAt();
    stepFrames();
    EXPECT_FALSE(inputOn());
    for (int i = 6; i < 11; ++i) EXPECT_TRUE(item(i)->isVisible()) << i;  // they keep their places
    step(2.6);
    expectTimes(kFlyIn, {t0, t0 + 0.4, t0 + 0.8, t0 + 1.2, t0 + 1.6, t0 + 2.0});
    EXPECT_FALSE(inputOn());
    step(0.3);
    EXPECT_TRUE(inputOn());
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(item(i)->getScale(), 1.0f, 1e-4f) << i;
}

TEST_F(SlushyChoose, EveryFlavourLeadsToItsScreen) {
    struct Case {
        int index;
        std::string flavor, next;
    };
    // One case per test run of the table: each pick needs a fresh screen.
    const std::vector<Case> cases = {{0, "cola", "SlushyOpenLidLayer"},
                                     {2, "kiwi", "SlushyCutFruitLayer"},
                                     {10, "grape", "SlushyTouchFallLayer"},
                                     {1, "love", "SlushyMakeIce"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flavor);
        layer = open<SlushyChooseLayer>();
        list = layer->getItemList();
        bringToMiddle(c.index);
        tapNode(item(c.index));
        EXPECT_EQ(SlushyFoodData::getFlavor(), c.flavor);
        EXPECT_EQ(SlushyFoodData::getChooseNext(), c.next);
        EXPECT_GT(recorder()->countEffectPlays("sound/choose.mp3"), 0u);
        if (DynObject::findClassInfo(c.next)) {
            expectNextScreen(c.next);
        } else {
            // No such screen yet: the cup stays in the middle and the child may go on.
            step(3.0);
            EXPECT_TRUE(inputOn());
            EXPECT_NEAR(worldCentre(item(c.index)).x, 320, 1.0f);
        }
    }
}

// A pick starts decoding the flavour's fruit pictures while the cup is lifted and celebrated.
TEST_F(SlushyChoose, APickDecodesTheFlavoursFruitForTheNextScreen) {
    struct Case {
        int index;
        std::string flavor, next;
    };
    const std::vector<Case> cases = {{2, "kiwi", "SlushyCutFruitLayer"},
                                     {10, "grape", "SlushyTouchFallLayer"}};
    TextureCache* cache = TextureCache::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flavor);
        layer = open<SlushyChooseLayer>();
        list = layer->getItemList();
        bringToMiddle(c.index);
        const std::size_t before = cache->pendingCount();
        tapNode(item(c.index));
        ASSERT_EQ(SlushyFoodData::getFlavor(), c.flavor);
        EXPECT_GT(cache->pendingCount(), before) << "the fruit decodes in the background";
        step(0.9 + 2 * kFrame);
        EXPECT_NE(findOfType<particleLayer>(layer), nullptr);
        EXPECT_GT(cache->pendingCount(), before) << "the celebration keeps it";
        expectNextScreen(c.next);
    }
}

TEST_F(SlushyChoose, APickSendsTheOtherCupsOffByTheirSideAndLiftsTheChosenOne) {
    bringToMiddle(3);
    // Cup 4 in the exact middle leaves to the right, cups scrolled off the screen too.
    Node* container = list->getInnerContainer();
    container->setPositionX(container->getPositionX() + 320 - worldCentre(item(4)).x);
    stepFrames();
    const Vec2 at = worldCentre(item(3));
    game().tap(at);
    const double picked = now() - kFrame;  // the lift of the tap
    EXPECT_EQ(SlushyFoodData::getFlavor(), "perfume");
    EXPECT_FALSE(inputOn());
    EXPECT_EQ(item(3)->getChildrenCount(), 0u);  // its name plate went
    std::vector<float> before;
    for (int i = 0; i < 11; ++i) before.push_back(worldCentre(item(i)).x);
    // In the last frame of their 0.6 s they are off the screen on their own side.
    runUntil(picked + 0.6 - kFrame);
    for (int i = 0; i < 11; ++i) {
        if (i == 3) continue;
        SCOPED_TRACE(i);
        const float x = worldCentre(item(i)).x;
        if (before[std::size_t(i)] < 320) {
            EXPECT_LT(x, 0);
        } else {
            EXPECT_GT(x, 600);
        }
    }
    step(0.1);
    for (int i = 0; i < 11; ++i) {
        if (i != 3) {
            EXPECT_EQ(item(i)->getParent(), nullptr) << i;  // removed after leaving
        }
    }
    step(0.3);
    EXPECT_NEAR(item(3)->getScale(), 1.25f, 0.01f);
    EXPECT_NEAR(worldCentre(item(3)).x, 320, 1.0f);
    EXPECT_NE(findOfType<particleLayer>(layer), nullptr);
}

}  // namespace

namespace {

TEST_F(SlushyChoose, AScreenClosedDuringTheFlightsGivesInputBack) {
    step(1.0);  // cups still flying, input off
    EXPECT_FALSE(inputOn());
    show(nullptr);
    step(0.5);
    EXPECT_TRUE(inputOn());
}

}  // namespace

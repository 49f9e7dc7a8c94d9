// The ice-cream flavour row: the cones fly in from the corner, the highest of the first six first,
// with input off until the vanilla cone has landed; a tap keeps the flavour, sends the other cones
// off to their side, lifts the chosen one and turns the page to the ingredients 2.4 s later.
#include <algorithm>
#include <cmath>

#include "icecream/IcecreamChooseLayer.h"
#include "icecream/IcecreamFoodData.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

namespace {

using namespace engine;
using testkit::countOfType;

const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";

class IcecreamChooseLayerTest : public testkit::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] { IcecreamFoodData::setFlavor("vanilla"); });
    }
    // Opens the screen and keeps the places the cones fly to.
    IcecreamChooseLayer* start() {
        layer = open<IcecreamChooseLayer>();
        rememberPlaces();
        return layer;
    }
    const std::vector<KDS::EventSprite*>& items() { return layer->getItemList()->getItems(); }
    bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }
    // When the vanilla cone has landed: its flight starts last, at 2.0 s.
    double landing() {
        KDS::EventSprite* first = items()[0];
        const float cornerX = first->getParent()->convertToNodeSpace(Vec2::ZERO).x;
        return openedAt() + 2.0 + 0.65 + std::fabs(places[0].x - cornerX) * 0.0007;
    }
    void rememberPlaces() {
        places.clear();
        for (KDS::EventSprite* item : items()) places.push_back(item->getPosition());
    }
    // Runs the entrance to its end; the list as the child finds it.
    void afterEntrance() {
        start();
        runUntil(landing() + 0.1);
    }

    IcecreamChooseLayer* layer = nullptr;
    std::vector<Vec2> places;
};

TEST_F(IcecreamChooseLayerTest, OneConePerFlavourInARowThatDrawsOutsideItself) {
    start();
    EXPECT_EQ(layer->getCategories(), std::vector<std::string>{"flavor"});
    const std::vector<std::string> icons = layer->getIconPath("anything");
    ASSERT_EQ(icons.size(), 7u);
    EXPECT_EQ(icons.front(), "Icecream/PNG/icecream _make0/choose_vanilla.png");
    EXPECT_EQ(icons.back(), "Icecream/PNG/icecream _make0/choose_rainbow.png");
    KDS::MyScollView* list = layer->getItemList();
    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_FALSE(list->isClippingEnabled());
    EXPECT_EQ(list->getParent(), node("optionlayer"));
    EXPECT_EQ(list->getContentSize().height, 528);
    stepFrames(1);
    EXPECT_EQ(items().size(), 7u);
    EXPECT_NEAR(list->getInnerContainer()->getPositionX(), 0, 1e-3) << "the 400-point offset is undone";
}

TEST_F(IcecreamChooseLayerTest, FlightsStartHighestFirstAndInputReturnsWhenVanillaLands) {
    start();
    EXPECT_FALSE(inputOn());
    for (int j = 0; j < 6; ++j) EXPECT_FALSE(items()[j]->isVisible()) << j;
    EXPECT_TRUE(items()[6]->isVisible()) << "the seventh does not fly";
    const double t0 = openedAt();
    for (int j = 5; j >= 0; --j) {
        SCOPED_TRACE(j);
        const double begins = t0 + (5 - j) * 0.4;
        if (j < 5) {
            runUntil(begins - 2 * kFrame);
            EXPECT_FALSE(items()[j]->isVisible());
        }
        runUntil(begins + kFrame / 2);
        ASSERT_TRUE(items()[j]->isVisible());
        const Vec2 world = items()[j]->getParent()->convertToWorldSpace(items()[j]->getPosition());
        EXPECT_NEAR(world.x, 0, 20) << "from the lower-left corner";
        EXPECT_NEAR(items()[j]->getScale(), 0.8f, 0.02f);
    }
    std::vector<double> expected;
    for (int m = 0; m < 6; ++m) expected.push_back(t0 + m * 0.4);
    expectTimes(kFlyIn, expected);
    runUntil(landing() - 2 * kFrame);
    EXPECT_FALSE(inputOn()) << "until the vanilla cone has landed";
    runUntil(landing() + 2 * kFrame);
    EXPECT_TRUE(inputOn());
    for (int j = 0; j < 7; ++j) {
        EXPECT_NEAR(items()[j]->getPositionX(), places[j].x, 0.01) << j;
        EXPECT_NEAR(items()[j]->getPositionY(), places[j].y, 0.01) << j;
    }
}

class IcecreamPickTest : public IcecreamChooseLayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(IcecreamPickTest, APickKeepsTheFlavourLiftsTheConeAndTurnsThePage) {
    const int index = GetParam();
    afterEntrance();
    // The row scrolled (within its bounds) so that the cone is on screen.
    Node* container = layer->getItemList()->getInnerContainer();
    const float lowest = 640 - container->getContentSize().width;
    container->setPositionX(std::max(lowest, std::min(0.0f, 320 - places[index].x)));
    KDS::EventSprite* picked = items()[index];
    std::vector<std::pair<Node*, bool>> others;  // and whether it is left of the middle
    for (KDS::EventSprite* item : items())
        if (item != picked) others.push_back({item, testkit::worldCentre(item).x < 320});
    tapNode(picked);
    const double tapped = now();
    EXPECT_EQ(IcecreamFoodData::getFlavor(), IcecreamFoodData::getAllFlavor()[index]);
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(layer->getStudioLayer()->getIsChange());
    EXPECT_EQ(effectTimes(IcecreamChooseLayer::kPickSound).size(), 1u);
    step(0.6 + 2 * kFrame);
    for (auto& [item, left] : others) {
        EXPECT_EQ(item->getParent(), nullptr) << "gone once it has left";
        // Where it stopped: just outside the screen on its side.
        const float x = container->convertToWorldSpace(item->getPosition()).x;
        EXPECT_NEAR(x, left ? -130 : 640 + 130, 1);
    }
    runUntil(tapped + 0.9 + 2 * kFrame);
    EXPECT_NEAR(picked->getScale(), 1.25f, 0.01f);
    EXPECT_NEAR(testkit::worldAnchor(picked).x, 320, 1);
    EXPECT_NEAR(testkit::worldAnchor(picked).y, 480, 1);
    EXPECT_EQ(countOfType<particleLayer>(layer), 1);
    runUntil(tapped + 2.4 - 2 * kFrame);
    EXPECT_FALSE(inputOn());
    EXPECT_NE(expectNextScreen("IcecreamAddIngredients", 0.2), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Flavours, IcecreamPickTest, ::testing::Values(0, 1, 6));

TEST_F(IcecreamChooseLayerTest, AConeRightAtTheMiddleLeavesToTheRight) {
    afterEntrance();
    Node* container = layer->getItemList()->getInnerContainer();
    KDS::EventSprite* middle = items()[1];
    container->setPositionX(320 - places[1].x);  // its centre exactly at x = 320
    ASSERT_NEAR(testkit::worldCentre(middle).x, 320, 1e-3);
    tapNode(items()[0]);
    step(0.6 + 2 * kFrame);
    EXPECT_NEAR(container->convertToWorldSpace(middle->getPosition()).x, 640 + 130, 1);
}

TEST_F(IcecreamChooseLayerTest, LeavingDuringTheFlightsLeavesNothingHoldingTheScreenAndInputOn) {
    start();
    step(1.0);  // cones in the air, the rest waiting for their turn
    RefPtr<IcecreamChooseLayer> screen(layer);
    RefPtr<KDS::MyScollView> list(layer->getItemList());
    std::vector<RefPtr<KDS::EventSprite>> cones(items().begin(), items().end());
    show(Node::create());
    step(0.1);
    EXPECT_EQ(screen->getReferenceCount(), 1u);
    // The screen still holds its list: let it go first.
    screen = nullptr;
    EXPECT_EQ(list->getReferenceCount(), 1u);
    list = nullptr;
    for (auto& cone : cones) EXPECT_EQ(cone->getReferenceCount(), 1u);
    EXPECT_TRUE(inputOn());
    step(3.0);  // the delayed flights went with the screen
}

}  // namespace

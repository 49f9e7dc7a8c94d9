// The cookie flavour choice: the grid of flavour pictures, its grow-in and idle invitations, a
// pick that stores the flavour and turns the page to the ingredients, and what a new game resets.
#include <cstdlib>

#include "common/ActionHelper.h"
#include "cookie/CookieChooseLayer.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

// Drives the flavour screen by taps and a stepped clock, then reads the result from the grid, from
// CookieFoodData and from the screen that follows. Each test first calls start(), which opens the
// screen and fills choose; item() reads through that pointer, so it has no meaning before. A pick
// is followed from the tap through the stored flavour and the blocked touches to the page turn.
// The stored choices are static and outlive a screen, so SetUp registers their reset.
class CookieChooseTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] { CookieFoodData::resetAll(); });
    }
    CookieChooseLayer* start() {
        choose = open<CookieChooseLayer>();
        stepFrames(1);
        return choose;
    }
    KDS::EventSprite* item(int i) { return choose->getGrid()->getItems()[std::size_t(i)]; }
    bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }

    CookieChooseLayer* choose = nullptr;
};

TEST_F(CookieChooseTest, TheGridHoldsTheSixFlavourPicturesAndANewGameStartsWithThePlainDough) {
    // All three values are set before opening, so the checks can tell the one that is reset from
    // the two that are kept.
    CookieFoodData::setFlavor("strawberry");
    CookieFoodData::setShapeIndex(2);
    CookieFoodData::setAddIngredientsCount(1);
    start();
    // Only the stage is reset: flavour and shape stay until they are chosen again.
    EXPECT_EQ(CookieFoodData::getIngredientsCount(), 0);
    EXPECT_EQ(CookieFoodData::getFlavor(), "strawberry");
    EXPECT_EQ(CookieFoodData::getShapeIndex(), 2u);

    // The argument names no category, yet the six paths come back: the list does not depend on it.
    const std::vector<std::string> icons = choose->getIconPath("anything");
    ASSERT_EQ(icons.size(), 6u);
    for (std::size_t i = 0; i < icons.size(); ++i) {
        const std::string& flavor = CookieFoodData::getAllFlavor()[i];
        EXPECT_NE(icons[i].find("flavour_" + flavor + ".png"), std::string::npos) << icons[i];
        EXPECT_FALSE(node(flavor)->isVisible()) << "the layout's own card stays hidden";
    }
    KDS::MyGridView* grid = choose->getGrid();
    EXPECT_EQ(grid->getParent(), node("optionlayer"));
    // Two columns of 254 take 508 of the 528 width, and six items make three rows, 657 of the 687
    // height.
    EXPECT_EQ(grid->getViewSize(), Size(528, 687));
    EXPECT_EQ(grid->getCol(), 2);
    EXPECT_EQ(grid->getItemSize(), Size(254, 219));
    EXPECT_FALSE(grid->isTouchEnabled());
    EXPECT_FALSE(grid->isTouchLimitedToView());
    EXPECT_EQ(choose->getCategories(), std::vector<std::string>{"flavor"});
}

TEST_F(CookieChooseTest, ItemsGrowInOneAfterTheOther) {
    start();
    ASSERT_EQ(choose->getGrid()->getItems().size(), 6u);
    // The decoration base moves the items 400 up; they start 360 below that.
    const Node* container = choose->getGrid()->getInnerContainer();
    EXPECT_NEAR(container->getPositionY(), 40, 0.01f);
    EXPECT_GT(item(0)->getScale(), 0.0f);
    EXPECT_FLOAT_EQ(item(1)->getScale(), 0.0f);
    // start() has already run one frame, so the clock stands just short of the 0.5 s at which the
    // last item begins.
    step(0.45);  // item 5 waits 0.5 s
    EXPECT_GT(item(0)->getScale(), 0.9f);
    EXPECT_FLOAT_EQ(item(5)->getScale(), 0.0f);
    step(1.5);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(item(i)->getScale(), 1.0f, 0.011f) << i;
}

TEST_F(CookieChooseTest, NowAndThenOneItemSquashesOrHops) {
    start();
    step(2.0);  // grown in
    int squashes = 0, hops = 0;
    for (int round = 0; round < 12; ++round) {
        // Looks 0.05 s after each multiple of three seconds since opening, 3.05, 6.05 and so on,
        // while the invitation just begun is still running. Counting from openedAt() keeps errors
        // from adding up over the rounds.
        runUntil(openedAt() + 3.0 * (round + 1) + 0.05);
        int busy = 0;
        for (KDS::EventSprite* it : choose->getGrid()->getItems()) {
            if (it->getNumberOfRunningActions() == 0) continue;
            ++busy;
            if (it->getActionByTag(CookieChooseLayer::kSquashTag))
                ++squashes;
            else
                ++hops;
        }
        EXPECT_EQ(busy, 1) << "round " << round;
    }
    EXPECT_GT(squashes, 0);
    EXPECT_GT(hops, 0);
    // Only a squash plays the button sound: with 7 squashes and 5 hops there must be 7 sounds.
    EXPECT_EQ(effectTimes("sound/general/button_general.mp3").size(), std::size_t(squashes));
}

TEST_F(CookieChooseTest, APickStoresItsFlavourByPosition) {
    // First, last and a middle item; each differs from the pick before, so a flavour left over
    // from the previous round would fail.
    for (int index : {0, 5, 2}) {
        SCOPED_TRACE(index);
        start();
        step(2.0);
        tapNode(item(index));
        EXPECT_EQ(CookieFoodData::getFlavor(), CookieFoodData::getAllFlavor()[std::size_t(index)]);
        EXPECT_FALSE(inputOn());
        expectNextScreen("CookieAddIngredients");
        EXPECT_TRUE(inputOn());
    }
}

TEST_F(CookieChooseTest, ThePickedFlavourComesBigIntoTheMiddleAndTheOthersLeaveByTheirSide) {
    start();
    step(2.0);
    // An item standing exactly at half the screen's width leaves to the right.
    item(4)->setPositionX(320);
    const double tapped = now();
    tapNode(item(0));
    EXPECT_GE(effectTimes(BaseDecorationLayer::kSelectionSound).size(), 1u);
    runUntil(tapped + 0.72);
    EXPECT_NEAR(item(0)->getScale(), 1.5f, 0.01f);
    const Vec2 centre = worldAnchor(item(0));
    EXPECT_NEAR(centre.x, 320, 1);
    EXPECT_NEAR(centre.y, 480, 1);
    EXPECT_EQ(item(0)->getLocalZOrder(), 10);
    EXPECT_NE(findOfType<particleLayer>(choose), nullptr);
    // With two columns, items 0, 2 and 4 stand on the left. Item 4 was moved to 320, which counts
    // as right, so item 2 alone leaves to the left.
    EXPECT_LT(worldAnchor(item(2)).x, 0);
    for (int i : {1, 3, 4, 5}) EXPECT_GT(worldAnchor(item(i)).x, 640) << i;
    // The idle invitations are over.
    EXPECT_EQ(choose->getNumberOfRunningActions(), 0u);
    // The page must still be here at 1.45 s and turn shortly afterwards.
    runUntil(tapped + 1.45);
    EXPECT_EQ(classNameOf(screen()), "CookieChooseLayer");
    expectNextScreen("CookieAddIngredients", 0.2);
}

TEST_F(CookieChooseTest, ATapDuringTheGrowInIsAPickLikeAnyOther) {
    start();
    step(0.15);
    ASSERT_LT(item(0)->getScale(), 1.0f);
    tapNode(item(0));
    EXPECT_EQ(CookieFoodData::getFlavor(), "original");
    // A grow-in still running would pull the scale back towards 1 instead of leaving it at 1.5.
    step(0.75);
    EXPECT_NEAR(item(0)->getScale(), 1.5f, 0.01f) << "the grow-in does not fight the enlargement";
    expectNextScreen("CookieAddIngredients");
}

TEST_F(CookieChooseTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start();
        step(1.0);
        tapNode(item(1));
        // Half a second after the tap the page turn is still pending, so the screen closes with
        // its steps unfinished.
        step(0.5);
        show(Layer::create());
        step(0.1);
        // The pick switched touches off, and the next screen that would bring them back never
        // opens; closing must do it.
        EXPECT_TRUE(inputOn());
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

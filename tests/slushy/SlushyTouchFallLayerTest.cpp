// Tap-to-drop fruit: one tap per fruit of the crate, each fruit's pieces falling into their places
// one after another, taps while a fruit falls doing nothing, the crate leaving after its last
// fruit, fruits counted by names that contain "food", and no screen for a flavour without layout.
#include <gtest/gtest.h>

#include "common/DynObject.h"
#include "engine.h"
#include "particleLayer.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyTouchFallLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using testkit::findOfType;

namespace {

// Each test opens the screen through openWith, which chooses the flavour first, then moves it on
// with taps and stepped time. Results are read from the nodes' visibility and position, the
// layer's fruit counter and the number of times the drop sound was played.
class SlushyTouchFall : public testkit::ScreenTest {
protected:
    // The reset is registered before the flavour changes, so a failing test cannot pass its
    // flavour on to the next one. The flavour is set in the function handed to open because
    // create() already depends on it and returns null for one without a layout.
    SlushyTouchFallLayer* openWith(const std::string& flavor) {
        restoreAfter([] { SlushyFoodData::resetAll(); });
        layer = open<SlushyTouchFallLayer>([flavor] { SlushyFoodData::setFlavor(flavor); });
        step(1.3);  // bowl and crate come in
        return layer;
    }
    // Matches by substring among the bowl's direct children and keeps their order, so index 0 is
    // the first matching child.
    std::vector<Node*> piecesOf(int k) {
        std::vector<Node*> pieces;
        for (Node* child : node("bowl")->getChildren())
            if (child->getName().find("inbowl" + std::to_string(k)) != std::string::npos)
                pieces.push_back(child);
        return pieces;
    }
    SlushyTouchFallLayer* layer = nullptr;
};

TEST_F(SlushyTouchFall, OnlyTheBowlsFrontShowsUntilTheFruitFalls) {
    openWith("grape");
    EXPECT_TRUE(node("bowlUp")->isVisible());
    for (int k = 0; k < 3; ++k)
        for (Node* piece : piecesOf(k)) EXPECT_FALSE(piece->isVisible()) << piece->getName();
    EXPECT_EQ(layer->getFruitCount(), 3);
    EXPECT_TRUE(node("chick_2")->isVisible());
    EXPECT_NE(node("foodContainer")->getComponent("TouchNodeComponent"), nullptr);
}

TEST_F(SlushyTouchFall, EachTapDropsTheNextFruitWhosePiecesFallOneAfterAnother) {
    openWith("blue-raspberry");
    tap("foodContainer");
    const double tapped = now();
    EXPECT_EQ(recorder()->countEffectPlays("sound/add.mp3"), 1u);
    EXPECT_FALSE(node("chick_2")->isVisible());
    std::vector<Node*> pieces = piecesOf(0);
    ASSERT_EQ(pieces.size(), 3u);
    // The second piece is still waiting here, so its height serves as the starting level for the
    // checks below.
    const Vec2 start = pieces[1]->getPosition();
    runUntil(tapped + 0.35);  // the second piece waits 0.2 s after the first
    EXPECT_TRUE(node("food0") == nullptr || !node("food0")->isVisible());
    EXPECT_TRUE(pieces[1]->isVisible());
    EXPECT_NEAR(pieces[1]->getPositionY(), start.y, 1.0f);
    EXPECT_NE(pieces[0]->getPosition(),
              layer->getStudioLayer()->getNodeByName(pieces[0]->getName())->getPosition() + Vec2(1000, 0));

    tap("foodContainer");  // while the fruit falls: nothing
    EXPECT_EQ(recorder()->countEffectPlays("sound/add.mp3"), 1u);
    // The sum is 1.25 s: 0.2 s before the first piece, two waits of 0.2 s until the third, and
    // 0.65 s for its fall. By the same count the second piece starts at 0.4 s, so at 0.35 s it is
    // still at its starting height.
    runUntil(tapped + 0.2 + 0.4 + 0.65 + 2 * kFrame);
    EXPECT_EQ(layer->getNextFruit(), 1);
    for (Node* piece : pieces) EXPECT_LT(piece->getPositionY(), start.y - 200) << piece->getName();
    EXPECT_FALSE(piecesOf(1)[0]->isVisible());
}

TEST_F(SlushyTouchFall, ThreeFruitsNeedExactlyThreeTapsThenTheCrateLeaves) {
    openWith("grape");
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(node("foodContainer"), nullptr);
        tap("foodContainer");
        // Lets the fruit finish falling; a tap made too early would be ignored and the sound count
        // would stay below three.
        step(1.3);
    }
    EXPECT_EQ(recorder()->countEffectPlays("sound/add.mp3"), 3u);
    EXPECT_EQ(layer->getNextFruit(), 3);
    step(0.7);
    EXPECT_EQ(node("foodContainer"), nullptr);
    EXPECT_FALSE(node("bowlShade")->isVisible());
    step(0.4);
    EXPECT_NE(findOfType<particleLayer>(layer), nullptr);
    if (DynObject::findClassInfo("SlushyMakeIce")) expectNextScreen("SlushyMakeIce");
}

TEST_F(SlushyTouchFall, AFlavourWithoutItsLayoutMakesNoScreen) {
    restoreAfter([] { SlushyFoodData::resetAll(); });
    // "Grape" shows that case matters, since "grape" does open a screen.
    for (const char* flavor : {"love", "cola", "Grape"}) {
        SlushyFoodData::setFlavor(flavor);
        EXPECT_EQ(SlushyTouchFallLayer::create(), nullptr) << flavor;
        EXPECT_EQ(BaseStepLayer::createByName("SlushyTouchFallLayer"), nullptr) << flavor;
    }
}

TEST_F(SlushyTouchFall, AScreenClosedHalfWayLeavesNoObjectsBehind) {
    auto halfWay = [this] {
        openWith("grape");
        tap("foodContainer");
        // Short enough that the screen closes while the fruit is still falling.
        step(0.5);
        show(nullptr);
        step(0.5);
    };
    // A first run outside the check, so that things loaded once and kept are not counted as left
    // behind.
    halfWay();
    expectNothingLeftBehind(halfWay);
}

}  // namespace

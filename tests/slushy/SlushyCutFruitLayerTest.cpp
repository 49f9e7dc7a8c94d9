// Fruit cutting: the knife dragged onto the board and sawn down each line, the pieces moving
// apart, pieces dragged into the bowl (back when dropped outside, to their own places inside),
// the next fruit when the highest piece lands, four strawberries in a row, and a screen closed
// half-way leaving nothing behind.
#include <gtest/gtest.h>

#include "CutComponent.h"
#include "common/DynObject.h"
#include "engine.h"
#include "particleLayer.h"
#include "slushy/SlushyCutFruitLayer.h"
#include "slushy/SlushyFoodData.h"
#include "support/ScreenTest.h"

using namespace engine;
using testkit::findOfType;
using testkit::worldCentre;

namespace {

class SlushyCutFruit : public testkit::ScreenTest {
protected:
    SlushyCutFruitLayer* openWith(const std::string& flavor) {
        restoreAfter([] { SlushyFoodData::resetAll(); });
        layer = open<SlushyCutFruitLayer>([flavor] { SlushyFoodData::setFlavor(flavor); });
        step(1.6);  // the pieces, then the knife come in
        return layer;
    }
    Node* piece(int i) { return layer->getFruitLayout()->getNodeByName("food" + std::to_string(i)); }
    Node* slot(int fruit, int i) { return node("food" + std::to_string(fruit) + std::to_string(i)); }
    Node* knife() { return layer->getFruitLayout()->getNodeByName("knife"); }
    // The knife dragged onto the board, then sawn down every line.
    void cutEverything() {
        Node* k = knife();
        ASSERT_NE(k, nullptr);
        drag(worldCentre(k), worldCentre(layer->getFruitLayout()->getNodeByName("board")), 12);
        step(0.2);
        auto* cut = dynamic_cast<CutComponent*>(k->getComponent("CutComponent"));
        ASSERT_NE(cut, nullptr);
        while (!cut->getCutPoints().empty()) {
            const Vec2 from = worldCentre(k);
            drag(from, from + Vec2(0, -260), 12);
            step(0.3);
        }
    }
    // Every piece dropped in the bowl, lowest first, and their flights finished.
    void dropAll() {
        const Vec2 bowl = worldCentre(node("bowl"));
        for (std::size_t i = 0; i < layer->getPieces().size(); ++i)
            if (Node* p = layer->getPieces()[i]) drag(worldCentre(p), bowl, 8);
        step(1.2);
    }

    SlushyCutFruitLayer* layer = nullptr;
};

TEST_F(SlushyCutFruit, SawingEveryLineMovesThePiecesApartAndSendsTheKnifeAway) {
    openWith("kiwi");
    ASSERT_EQ(layer->getPieces().size(), 3u);
    EXPECT_EQ(layer->getRemainingFruits().size(), 2u);
    std::vector<float> xs;
    for (Node* p : layer->getPieces()) xs.push_back(p->getPositionX());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layer->getPieces()[std::size_t(i)]->getLocalZOrder(), i);

    cutEverything();
    EXPECT_EQ(recorder()->countEffectPlays("sound/cut.mp3"), 2u);
    // Cut 1 sends piece 0 20 points to the right; the last cut sends piece 2 20 points left.
    EXPECT_NEAR(piece(0)->getPositionX(), xs[0] + 20, 0.5f);
    EXPECT_NEAR(piece(1)->getPositionX(), xs[1], 0.5f);
    EXPECT_NEAR(piece(2)->getPositionX(), xs[2] - 20, 0.5f);
    for (Node* line : layer->getGuideLines()) EXPECT_EQ(line, nullptr);
    EXPECT_NE(findOfType<ParticleSystem>(layer), nullptr);
    EXPECT_EQ(recorder()->countEffectPlays("sound/general/draw_success.mp3"), 1u);
    step(0.7);
    EXPECT_EQ(knife(), nullptr);
}

TEST_F(SlushyCutFruit, APieceDroppedOutsideTheBowlGoesBackOneInsideFliesToItsOwnPlace) {
    openWith("orange");
    cutEverything();
    step(0.6);  // the pieces become draggable
    Node* p = piece(1);
    const Vec2 home = p->getPosition();
    drag(worldCentre(p), Vec2(320, 860), 8);
    step(0.5);
    EXPECT_EQ(p->getPosition(), home);
    EXPECT_FALSE(slot(0, 1)->isVisible());

    drag(worldCentre(p), worldCentre(node("bowl")), 8);
    const double dropped = now();
    runUntil(dropped + 0.13 - kFrame);
    const Vec2 waiting = p->getPosition();
    step(0.1);
    EXPECT_NE(p->getPosition(), waiting);  // on its way after 1 x 0.13 s
    runUntil(dropped + 0.13 + 0.6 + 2 * kFrame);
    EXPECT_TRUE(slot(0, 1)->isVisible());
    EXPECT_EQ(piece(1), nullptr);
    EXPECT_FALSE(slot(0, 0)->isVisible());
    EXPECT_EQ(layer->getRemainingFruits().size(), 2u);  // not the highest piece: same fruit
}

TEST_F(SlushyCutFruit, TheHighestPieceLandingStartsTheNextFruitAndTheOthersGoWithTheOldOne) {
    openWith("kiwi");
    cutEverything();
    step(0.6);
    StudioLayer* first = layer->getFruitLayout();
    drag(worldCentre(piece(2)), worldCentre(node("bowl")), 8);
    step(0.26 + 0.6 + 0.1);
    EXPECT_TRUE(slot(0, 2)->isVisible());
    EXPECT_FALSE(slot(0, 0)->isVisible());
    EXPECT_FALSE(slot(0, 1)->isVisible());
    EXPECT_EQ(layer->getRemainingFruits().size(), 1u);
    EXPECT_NE(layer->getFruitLayout(), first);
    ASSERT_EQ(layer->getPieces().size(), 3u);
    for (Node* p : layer->getPieces()) EXPECT_EQ(p->getParent(), layer->getFruitLayout()->getRoot());
}

TEST_F(SlushyCutFruit, FourStrawberriesFillTheSlotsOfFruitsZeroToThreeThenTheBowlIsLifted) {
    openWith("strawberry");
    for (int fruit = 0; fruit < 4; ++fruit) {
        SCOPED_TRACE("strawberry " + std::to_string(fruit));
        ASSERT_EQ(layer->getPieces().size(), 2u);
        EXPECT_EQ(layer->getRemainingFruits().size(), std::size_t(4 - fruit));
        cutEverything();
        step(0.6);
        dropAll();
        EXPECT_TRUE(slot(fruit, 0)->isVisible());
        EXPECT_TRUE(slot(fruit, 1)->isVisible());
        if (fruit < 3) step(1.6);  // the next strawberry and the knife come in
    }
    EXPECT_TRUE(layer->getRemainingFruits().empty());
    step(1.0);
    EXPECT_FALSE(node("bowlShade")->isVisible());
    EXPECT_NEAR(node("bowl")->getScale(), 1.25f, 0.01f);
    EXPECT_NE(findOfType<particleLayer>(layer), nullptr);
    if (DynObject::findClassInfo("SlushyMakeIce")) expectNextScreen("SlushyMakeIce");
}

TEST_F(SlushyCutFruit, AFlavourWithoutFruitToCutLeavesTheScreenIdle) {
    layer = open<SlushyCutFruitLayer>([] { SlushyFoodData::setFlavor("grape"); });
    restoreAfter([] { SlushyFoodData::resetAll(); });
    step(2.0);
    EXPECT_EQ(layer->getFruitLayout(), nullptr);
    EXPECT_TRUE(layer->getPieces().empty());
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(SlushyCutFruit, AScreenClosedHalfWayLeavesNoObjectsBehind) {
    auto halfWay = [this] {
        openWith("kiwi");
        Node* k = knife();
        drag(worldCentre(k), worldCentre(layer->getFruitLayout()->getNodeByName("board")), 12);
        step(0.2);
        const Vec2 from = worldCentre(k);
        drag(from, from + Vec2(0, -260), 12);  // one cut of two
        step(0.1);
        show(nullptr);
        step(0.5);
    };
    expectNothingLeftBehind(halfWay);
}

}  // namespace

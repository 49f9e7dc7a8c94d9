// The loading screen: the stand, the girl and the shelves come in at their times with their
// sounds, and after 8 s the page turns to the home screen with the common buttons installed.
#include "HomeLayer.h"
#include "LoadingLayer.h"
#include "common/BaseStepLayer.h"
#include "common/ParentalGate.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

class LoadingLayerTest : public ScreenTest {};

TEST_F(LoadingLayerTest, CreationHidesTheOptionLayerAndFlattensTheStand) {
    LoadingLayer* loading = LoadingLayer::create();
    ASSERT_NE(loading, nullptr);
    Node* options = loading->findDescendant("optionlayer");
    ASSERT_NE(options, nullptr);
    ASSERT_GE(options->getChildrenCount(), 11u);
    for (Node* child : options->getChildren()) EXPECT_FALSE(child->isVisible()) << child->getName();
    Node* tent = loading->findDescendant("tent");
    ASSERT_NE(tent, nullptr);
    EXPECT_TRUE(tent->isVisible());
    EXPECT_FLOAT_EQ(tent->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(tent->getScaleY(), 0.0f);
}

TEST_F(LoadingLayerTest, StandGirlShelvesAndNameComeInAtTheirTimes) {
    LoadingLayer* loading = LoadingLayer::create();
    Node* tent = loading->findDescendant("tent");
    Node* girl = loading->findDescendant("girl");
    Node* logo = loading->findDescendant("logo");
    const Vec2 girlPlace = girl->getPosition();
    const double t0 = runFirst(loading);

    // the stand grows with a back-out ease: past half way early, overshooting, then exactly 1
    runUntil(t0 + 0.25);
    EXPECT_GT(tent->getScaleY(), 0.5f);
    EXPECT_FALSE(girl->isVisible());
    runUntil(t0 + 0.5 + 2 * kFrame);
    EXPECT_FLOAT_EQ(tent->getScaleY(), 1.0f);

    // the girl jumps in from up and to the right, growing from 0.4
    EXPECT_TRUE(girl->isVisible());
    EXPECT_LT(girl->getScale(), 0.5f);
    EXPECT_GT(girl->getPositionX(), girlPlace.x + 150);
    runUntil(t0 + 0.5 + 0.4);
    EXPECT_GT(girl->getPositionY(), girlPlace.y + 60) << "half way through a jump of 200";
    runUntil(t0 + 1.3 + 2 * kFrame);
    EXPECT_NEAR(girl->getPositionX(), girlPlace.x, 0.01);
    EXPECT_NEAR(girl->getPositionY(), girlPlace.y, 0.01);

    // after the jelly wobble (0.58 s) the shelves start filling and the name fades in
    const double food = t0 + 0.5 + 0.8 + 0.58;
    runUntil(food - 3 * kFrame);
    EXPECT_FALSE(logo->isVisible());
    EXPECT_FALSE(loading->findDescendant("donut0")->isVisible());
    runUntil(food + 2 * kFrame);
    EXPECT_TRUE(logo->isVisible());
    EXPECT_LT(logo->getOpacity(), 60);
    EXPECT_TRUE(loading->findDescendant("donut2")->isVisible());
    EXPECT_FLOAT_EQ(loading->findDescendant("donut2")->getScale(), 0.0f) << "item 2 waits 0.8 s";
    EXPECT_FALSE(loading->findDescendant("BBQ0")->isVisible()) << "row 1 starts 1.2 s later";
    runUntil(food + 0.5 + 2 * kFrame);
    EXPECT_EQ(logo->getOpacity(), 255);
    runUntil(food + 1.2 + 2 * kFrame);
    EXPECT_TRUE(loading->findDescendant("BBQ0")->isVisible());
    EXPECT_FALSE(loading->findDescendant("cupcake0")->isVisible());
    runUntil(food + 2.4 + 2 * kFrame);
    EXPECT_TRUE(loading->findDescendant("cupcake0")->isVisible());

    // every item ends at its place at scale 0.99 x 1.0 (the wobble's last step); the last of each row bobs
    runUntil(food + 2.4 + 0.8 + 0.65 + 0.47 + 0.1);
    for (const char* row : {"donut", "BBQ", "cupcake"})
        for (int j = 0; j < 3; ++j) {
            Node* item = loading->findDescendant(row + std::to_string(j));
            EXPECT_NEAR(item->getScaleX(), 0.99f, 1e-4) << row << j;
            EXPECT_NEAR(item->getScaleY(), 1.0f, 1e-4) << row << j;
            EXPECT_EQ(item->getNumberOfRunningActions(), j == 2 ? 1u : 0u) << row << j;
        }

    // sounds: the fly-in with the girl, the row sound with the last item of each row
    expectTimes("sound/general/ingredients_fly_in.mp3", {t0 + 0.5});
    expectTimes("sound/general/loading_3.mp3", {food + 1.45, food + 1.2 + 1.45, food + 2.4 + 1.45});
}

TEST_F(LoadingLayerTest, TheLastItemOfARowBobsTenPointsUpAndDown) {
    LoadingLayer* loading = LoadingLayer::create();
    Node* item = loading->findDescendant("donut2");
    const Vec2 place = item->getPosition();
    const double t0 = runFirst(loading);
    const double bobStart = t0 + 0.5 + 0.8 + 0.58 + 0.8 + 0.65 + 0.464;
    runUntil(bobStart + 0.9);
    EXPECT_NEAR(item->getPositionY(), place.y + 10, 0.5);
    runUntil(bobStart + 1.8);
    EXPECT_NEAR(item->getPositionY(), place.y, 0.5);
}

TEST_F(LoadingLayerTest, AfterEightSecondsThePageTurnsForwardToTheHomeScreen) {
    const double t0 = runFirst(LoadingLayer::create());
    runUntil(t0 + 8.0 - 2 * kFrame);
    EXPECT_EQ(findOfType<HomeLayer>(running()), nullptr);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr);
    runUntil(t0 + 8.0 + 2 * kFrame);
    auto* turn = dynamic_cast<TransitionPageTurn*>(running());
    ASSERT_NE(turn, nullptr);
    EXPECT_FLOAT_EQ(turn->getDuration(), 1.2f);
    EXPECT_FALSE(turn->isBackwards());
    ASSERT_NE(turn->getInScene(), nullptr);
    EXPECT_NE(findOfType<HomeLayer>(turn->getInScene()), nullptr);
    runUntil(now() + 1.3);
    EXPECT_NE(findOfType<HomeLayer>(running()), nullptr);
    EXPECT_EQ(findOfType<LoadingLayer>(running()), nullptr);
}

TEST_F(LoadingLayerTest, TheHandOverInstallsTheCommonButtonsOnce) {
    // (the fixture installs them as the real flow does; the hand-over's install changes nothing)
    auto more = BaseStepLayer::clickBtns().find("btn_more");
    auto home = BaseStepLayer::clickBtns().find("btn_home");
    ASSERT_NE(more, BaseStepLayer::clickBtns().end());
    ASSERT_NE(home, BaseStepLayer::clickBtns().end());
    ASSERT_TRUE(static_cast<bool>(BaseStepLayer::keyBack));
    const std::size_t entries = BaseStepLayer::clickBtns().size();
    const double t0 = runFirst(LoadingLayer::create());
    runUntil(t0 + 8.1);
    EXPECT_EQ(BaseStepLayer::clickBtns().size(), entries);

    // "btn_more" reaches the host's cross-promotion behind the grown-up gate (the home screen
    // puts the gate in front of it); "btn_home" asks to start over
    runUntil(now() + 1.3);
    more->second(nullptr);
    EXPECT_EQ(host->count("showMoreGame"), 0) << "the grown-up gate comes first";
    hold(ParentalGate::kHold, ParentalGate::kHoldSeconds + 0.1);
    EXPECT_EQ(host->count("showMoreGame"), 1);
    answer(MyDialog::kOk);  // the "more games" panel
    runUntil(now() + 1.0);
    home->second(nullptr);
    game().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getMessage(), LoadingLayer::kStartOverQuestion);
    EXPECT_EQ(std::string(LoadingLayer::kStartOverQuestion), "Do you want to start over with a new game?");
}

}  // namespace

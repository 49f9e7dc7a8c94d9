// Drinking the slushy: the cup with the chosen straw and pattern (or the layout's straw when none
// was chosen), drinking only while the straw area is held (200/30 s twice finishes), the buttons
// when the drink is gone, eating again, back to the decorated cup, next, the photo panel, and a
// screen closed half-way.
#include "common/AblumLayer.h"
#include "common/ShadeSprite.h"
#include "slushy/SlushyEatLayer.h"
#include "slushy/SlushyFoodData.h"
#include "support/EatScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

// Every test opens the eating screen through the shared eat-screen fixture, which supplies eat,
// opened and below. What the cup shows comes from SlushyFoodData and from the saved drink picture,
// so a test sets these up before it calls start().
class SlushyEatTest : public EatScreenTest<SlushyEatLayer> {
protected:
    SlushyEatTest() : EatScreenTest("slushy_eat") {}
    void SetUp() override {
        EatScreenTest::SetUp();
        // The flavour and the decorations are static state that outlives a test, so the reset is
        // registered before anything is changed.
        restoreAfter([] { SlushyFoodData::resetAll(); });
        SlushyFoodData::setFlavor("orange");
    }
    // The drink picture the decoration screen saves: as big as the cup.
    void saveDrink() { saveFood(200, 260, Color4B(250, 160, 60, 255)); }
    // The cup has jumped in and touches are on.
    void untilCupIn() { runUntil(opened + 0.5 + 1.4 + 0.1); }
    // The liquid's fall so far (points) of each drinking picture.
    std::vector<float> drunk() {
        // One entry per drink, in the order of getDrinks(): 0 before any drinking, growing as the
        // picture sinks, because y falls while getStartY() stays put.
        std::vector<float> fallen;
        for (const auto& drink : eat->getDrinks())
            fallen.push_back(drink->getStartY() - drink->getSrcSprite()->getPositionY());
        return fallen;
    }
    // The middle of the touch area, not of the straw picture. It is worked out on each call, so
    // ask for it once the cup has landed.
    Vec2 straw() { return worldCentre(node("toucNode")); }
};

TEST_F(SlushyEatTest, TheChosenStrawAndPatternStandInTheCupThatJumpsIn) {
    // The two decorations get distinctive positions and a scale of 0.9, so that a screen showing
    // the right picture but dropping its placement is noticed.
    RefPtr<Sprite> straw(Sprite::create("Slushy/PNG/6/straw/straw3.png"));
    straw->setPosition(Vec2(104, 215));
    RefPtr<Sprite> pattern(Sprite::create("Slushy/PNG/6/decorative pattern/2.png"));
    pattern->setPosition(Vec2(100, 130));
    pattern->setScale(0.9f);
    SlushyFoodData::addDecoration("straw", straw.get());
    SlushyFoodData::addDecoration("cup", pattern.get());
    saveDrink();
    start();
    // Touches are off for the whole screen while the cup comes in; untilCupIn() ends after they
    // are back on.
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    for (const char* name : {"cupDown", "cup_shadow", "eat_again"})
        EXPECT_FALSE(node(name)->isVisible()) << name;
    EXPECT_TRUE(node("girl")->isVisible());
    EXPECT_TRUE(eat->getDrinks().empty());

    // Just past the 0.5 s wait that untilCupIn() also counts: the drinks now exist, but the cup is
    // still in its 1.4 s jump.
    step(0.55);
    // One drink is the flavour's own and the other comes from the saved picture. Each sits in its
    // own container, and the indexes used below rely on this order.
    ASSERT_EQ(eat->getDrinks().size(), 2u);
    EXPECT_EQ(eat->getDrinks()[0]->getParent(), node("eatContainer"));
    EXPECT_EQ(eat->getDrinks()[1]->getParent(), node("eatContainer0"));
    for (const auto& drink : eat->getDrinks()) {
        EXPECT_FLOAT_EQ(drink->getDistance(), 400.0f);
        EXPECT_EQ(drink->getActionType(), KDS::kShadeDown);
        EXPECT_FALSE(drink->isMoving()) << "nothing is drunk before the straw is held";
    }
    auto* shownStraw = dynamic_cast<Sprite*>(node("strawDec"));
    // Only a part of the path is searched for, so the test does not depend on what stands in front
    // of the resource folder.
    EXPECT_NE(shownStraw->getTexture()->getPath().find("straw/straw3.png"), std::string::npos);
    EXPECT_EQ(shownStraw->getPosition(), Vec2(104, 215));
    auto* shownPattern = dynamic_cast<Sprite*>(node("cupDec"));
    EXPECT_TRUE(shownPattern->isVisible());
    EXPECT_FLOAT_EQ(shownPattern->getScale(), 0.9f);
    EXPECT_NE(shownPattern->getTexture()->getPath().find("decorative pattern/2.png"), std::string::npos);
    EXPECT_GT(node("cupDown")->getScale(), 1.0f) << "it lands from bigger";

    untilCupIn();
    EXPECT_FLOAT_EQ(node("cupDown")->getScale(), 1.0f);
    EXPECT_TRUE(node("cup_shadow")->isVisible());
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

// Without a straw (or with the straw taken off again) the cup keeps the eating layout's straw;
// without the saved picture only the plain drink is made, and drinking still ends the screen.
TEST_F(SlushyEatTest, WithNoStrawChosenTheLayoutStrawStaysAndDrinkingStillWorks) {
    // A decoration that was taken off stays in the list as an invisible sprite, so the screen has
    // to look at visibility and not just at whether an entry exists.
    RefPtr<Sprite> removed(Sprite::create("Slushy/PNG/6/decorative pattern/4.png"));
    removed->setVisible(false);
    SlushyFoodData::addDecoration("cup", removed.get());
    start();
    untilCupIn();
    auto* shownStraw = dynamic_cast<Sprite*>(node("strawDec"));
    EXPECT_TRUE(shownStraw->isVisible());
    EXPECT_NE(shownStraw->getTexture()->getPath().find("straw/straw0.png"), std::string::npos);
    EXPECT_FALSE(node("cupDec")->isVisible()) << "a pattern taken off stays off";
    ASSERT_EQ(eat->getDrinks().size(), 1u);
    // The full 400 points at 30 points a second take 13.33 s; the extra 0.1 s keeps frame rounding
    // from leaving a last sliver.
    hold(straw(), 400.0 / 30.0 + 0.1);
    EXPECT_TRUE(eat->isEaten());
    step(1.0);
    EXPECT_TRUE(node("btn_next")->isVisible());
}

TEST_F(SlushyEatTest, HalfTheTimeLeavesHalfTheDrinkLiftingPausesAndTheOtherHalfFinishesIt) {
    saveDrink();
    start();
    untilCupIn();
    hold(straw(), 200.0 / 30.0);
    // One point of tolerance is a thirtieth of a second of drinking, enough for the frames on
    // which the touch starts and ends.
    for (float fallen : drunk()) EXPECT_NEAR(fallen, 200.0f, 1.0f);
    EXPECT_FALSE(eat->getDrinks()[0]->isMoving());
    step(2.0);
    for (float fallen : drunk()) EXPECT_NEAR(fallen, 200.0f, 1.0f) << "lifting pauses";
    // A single unbroken hold gives a single slurp.
    EXPECT_EQ(effectTimes("sound/slushy/slurp.mp3").size(), 1u);
    EXPECT_FALSE(node("btn_next")->isVisible());

    // The second 6.67 s only finishes the drink if it goes on from 200 points; a restart would
    // leave it half full here.
    hold(straw(), 200.0 / 30.0);
    EXPECT_TRUE(eat->isEaten());
    for (const auto& drink : eat->getDrinks()) {
        EXPECT_TRUE(drink->isEnded()) << "both end together";
        EXPECT_FALSE(drink->getSrcSprite()->isVisible());
    }
    step(1.0);
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_TRUE(node("eat_again")->isVisible());
    EXPECT_EQ(effectTimes("sound/general/eat_again.mp3").size(), 1u);
    // Index 1 is there only because saveDrink() ran. Another second on the straw would lower the
    // picture by 30 points if holding still had an effect.
    const float bottom = drunk()[1];
    hold(straw(), 1.0);
    EXPECT_FLOAT_EQ(drunk()[1], bottom) << "nothing left to drink";
}

TEST_F(SlushyEatTest, QuickLiftsNeitherRestartNorSpeedUpTheDrinks) {
    saveDrink();
    start();
    untilCupIn();
    // Four holds of 0.5 s make 2 s, so 60 points in all. Starting over at each touch would leave
    // about 15, and stacking a new movement on the old one would give more than 60.
    for (int i = 0; i < 4; ++i) hold(straw(), 0.5);
    for (float fallen : drunk()) EXPECT_NEAR(fallen, 4 * 0.5f * 30.0f, 1.0f);
    // The remaining 340 points need 11.33 s. Stopping 0.1 s early leaves about 3 points, and the
    // next 0.2 s covers them, which pins the total time from both sides.
    hold(straw(), (400.0 - 60.0) / 30.0 - 0.1);
    EXPECT_FALSE(eat->isEaten());
    hold(straw(), 0.2);
    EXPECT_TRUE(eat->isEaten());
}

TEST_F(SlushyEatTest, EatAgainStartsAFreshDrinkAndBackReturnsToTheScreenBelow) {
    saveDrink();
    start();
    untilCupIn();
    hold(straw(), 400.0 / 30.0 + 0.1);
    step(1.0);
    tap("eat_again");
    step(0.1);
    auto* again = dynamic_cast<SlushyEatLayer*>(screen());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, eat);
    EXPECT_FALSE(again->isEaten());
    // The new eating screen takes the place of the old one; pushing it on top would make the count
    // 3.
    EXPECT_EQ(director()->getSceneCount(), 2u) << "still over the screen below";
    // Both fixture values must follow the new screen. With the old opening time, untilCupIn()
    // would be waiting for a moment long past and the tap on btn_pre would come during the jump.
    eat = again;
    opened = now();
    untilCupIn();
    tap("btn_pre");
    step(0.1);
    // Back removes the eating scene and uncovers the very same layer that was there before, not a
    // new copy of it.
    EXPECT_EQ(below->getParent(), running());
}

TEST_F(SlushyEatTest, NextGoesToTheFoodChoiceAndTheCameraOpensThePhotoPanel) {
    saveDrink();
    start();
    untilCupIn();
    tap("btn_camer");
    step(0.1);
    EXPECT_TRUE(node("uiLayer")->isVisible());
    EXPECT_NE(findOfType<AblumLayer>(eat), nullptr);
    EXPECT_EQ(effectTimes("sound/camera.mp3").size(), 1u);
    step(1.0);  // the panel's way in
    tap("btn_close");
    step(1.0);
    // A full drink after the panel has closed shows that the photo panel does not leave the straw
    // dead to touches.
    hold(straw(), 400.0 / 30.0 + 0.1);
    step(1.0);
    tap("btn_next");
    expectANewGameAtTheFoodChoice();
}

TEST_F(SlushyEatTest, AScreenClosedHalfWayLeavesNothingBehind) {
    saveDrink();
    // Each round stops 1 s into the drink, with about 30 of the 400 points gone, so the screen
    // goes away with its drinks unfinished.
    auto cycle = [&] {
        start();
        untilCupIn();
        hold(straw(), 1.0);
        director()->popScene();
        step(0.1);
        show(Layer::create());
        step(0.1);
        // The texture cache holds references of its own; unless they are dropped, cached pictures
        // would look like leftovers of the screen.
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

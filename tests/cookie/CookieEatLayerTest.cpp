// Eating the cookie: the saved picture on the plate (or an empty plate without it), biting only once
// the plate is in, the voice every eighth bite, the buttons after most of it is eaten (once), the
// photo panel, back to decorating, eating again, next to the food choice, and nothing left behind.
#include "common/AblumLayer.h"
#include "common/EatSprite.h"
#include "cookie/CookieEatLayer.h"
#include "support/EatScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

// The spelling with a space before the 2 has to match the path the screen gives its EatSprite,
// because effects are counted by exact path.
const char* const kBite = "sound/eat 2.mp3";
// Either line may be spoken at an eighth bite, so a test that needs a count has to add up both.
const char* const kVoices[] = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};

// Each test opens the screen with start() and then moves the clock from `opened`. Taps aimed at
// the cookie use the plate's centre plus (9, 20), the offset at which the screen lays the picture
// on the plate.
class CookieEatLayerTest : public EatScreenTest<CookieEatLayer> {
protected:
    CookieEatLayerTest() : EatScreenTest("cookie_eat") {}
    // A square "cookie" of `side` points saved where the decoration screen puts it.
    void saveFood(int side) { EatScreenTest::saveFood(side, side, Color4B(200, 140, 60, 255)); }
    // The end of the entrance counted from `opened`: 0.9 s until the plate appears, 0.9 s for its
    // flight and 0.1 s to spare. A test that reaches a new screen by tapping must set `opened`
    // itself first, or this returns too early.
    void untilPlateIn() { runUntil(opened + 0.9 + 0.9 + 0.1); }
    std::size_t voices() { return effectTimes(kVoices[0]).size() + effectTimes(kVoices[1]).size(); }
    Vec2 plateCentre() { return worldCentre(node("plate")); }
};

TEST_F(CookieEatLayerTest, TheButtonsComeInThenThePlateWithTheSavedCookieAndOnlyThenBitesWork) {
    saveFood(200);
    start();
    // Touches are shut off for the whole entrance, so a tap sent before untilPlateIn() would do
    // nothing.
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    EXPECT_FALSE(node("eat_again")->isVisible());
    EXPECT_FALSE(node("plate")->isVisible());
    for (const char* name : {"btn_home", "btn_camer", "btn_pre"})
        EXPECT_TRUE(node(name)->isVisible()) << name;
    // Just past the first 0.9 s: the plate is already visible but still in flight, which is the
    // moment to see that bites are held back.
    runUntil(opened + 0.95);
    EatSprite* food = eat->getEatSprite();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->getParent(), node("plate"));
    ASSERT_EQ(food->getSprites().size(), 1u);
    const Size plate = node("plate")->getContentSize();
    EXPECT_EQ(food->getSprites()[0]->getPosition(), Vec2(plate.width / 2 + 9, plate.height / 2 + 20));
    EXPECT_EQ(food->eatPath, "Cookie/PNG/eat.png");
    EXPECT_EQ(food->eatSound, kBite);
    EXPECT_TRUE(food->getCheckEnable());
    EXPECT_FALSE(food->getEnable()) << "no bites while the plate flies in";
    EXPECT_TRUE(node("plate")->isVisible());

    untilPlateIn();
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(food->getEnable());
    tap(plateCentre() + Vec2(9, 20));
    EXPECT_EQ(effectTimes(kBite).size(), 1u);
}

TEST_F(CookieEatLayerTest, WithoutASavedCookieThePlateComesInEmpty) {
    start();
    untilPlateIn();
    ASSERT_NE(eat->getEatSprite(), nullptr);
    EXPECT_TRUE(eat->getEatSprite()->getSprites().empty());
    EXPECT_TRUE(node("plate")->isVisible());
    tap(plateCentre());
    EXPECT_TRUE(effectTimes(kBite).empty()) << "nothing to bite";
}

TEST_F(CookieEatLayerTest, TheVoiceComesAtTheEighthBiteAndEveryEighthAfter) {
    saveFood(400);
    start();
    untilPlateIn();
    // The cookie reaches 200 points each way from its middle. Starting 150 points in and going in
    // steps of 100 gives offsets of -150, -50, 50 and 150, so all 16 taps land on the picture at
    // different places.
    const Vec2 corner = plateCentre() + Vec2(9, 20) - Vec2(150, 150);
    for (int bite = 1; bite <= 16; ++bite) {
        const int i = bite - 1;
        tap(corner + Vec2(float(i % 4) * 100, float(i / 4) * 100));
        EXPECT_EQ(effectTimes(kBite).size(), std::size_t(bite));
        // Whole-number division gives the expected count: 0 up to bite 7, 1 from bite 8 to 15, and
        // 2 at bite 16.
        EXPECT_EQ(voices(), std::size_t(bite / 8)) << "bite " << bite;
    }
}

TEST_F(CookieEatLayerTest, MostlyEatenTheEatAgainAndNextButtonsComeInOnce) {
    saveFood(110);
    start();
    untilPlateIn();
    const Vec2 food = plateCentre() + Vec2(9, 20);
    // A three by three grid with offsets of -40, 0 and 40 covers the 110 point square, whose edges
    // lie 55 points from its middle.
    for (int i = 0; i < 9; ++i) tap(food + Vec2(float(i % 3 - 1) * 40, float(i / 3 - 1) * 40));
    EXPECT_FALSE(node("eat_again")->isVisible());
    // Read while the button is still hidden, this is its resting place, and the entrance has to
    // end exactly there.
    const Vec2 againPlace = node("eat_again")->getPosition();
    // How much is eaten is looked at from time to time, not at the bite itself, so the buttons are
    // still hidden right after the last tap.
    step(EatSprite::kCheckInterval * 2 + 0.1);
    ASSERT_TRUE(node("eat_again")->isVisible()) << "more than 85 % eaten";
    EXPECT_TRUE(node("btn_next")->isVisible());
    EXPECT_EQ(effectTimes("sound/general/eat_again.mp3").size(), 1u) << "the eat-again button's own sound";
    // Both callbacks are dropped once the buttons come, so further eating cannot bring them in a
    // second time or start another voice.
    EXPECT_FALSE(eat->getEatSprite()->eatPercentageCallback);
    EXPECT_FALSE(eat->getEatSprite()->biteCallback);
    step(1.0);
    EXPECT_EQ(node("eat_again")->getPosition(), againPlace);
    for (int i = 0; i < 3; ++i) eat->checkEnd();  // later checks bring nothing in again
    EXPECT_EQ(node("eat_again")->getNumberOfRunningActions(), 0);
    EXPECT_EQ(effectTimes("sound/general/eat_again.mp3").size(), 1u);
}

TEST_F(CookieEatLayerTest, TheCameraPutsAPictureOfTheScreenIntoThePhotoPanel) {
    saveFood(200);
    start();
    untilPlateIn();
    tap("btn_camer");
    expectPhotoOfTheScreen();
}

TEST_F(CookieEatLayerTest, BackReturnsToTheScreenBelowEatAgainStartsAfreshAndNextGoesToTheFoodChoice) {
    saveFood(200);
    start();
    untilPlateIn();
    tap("btn_pre");
    step(0.1);
    EXPECT_EQ(running()->getChildren().front(), below);
    EXPECT_EQ(director()->getSceneCount(), 1u);

    start();
    untilPlateIn();
    tap(plateCentre() + Vec2(9, 20));
    // Calling the check directly brings the buttons in without eating the cookie; the second that
    // follows lets them arrive before the tap.
    eat->checkEnd();
    step(1.0);
    tap("eat_again");
    step(0.1);
    auto* again = dynamic_cast<CookieEatLayer*>(screen());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, eat);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr);
    EXPECT_EQ(director()->getSceneCount(), 2u) << "still over the screen below";
    // The game opened this screen itself, so the fixture still holds the old screen and its
    // opening time. Both must be replaced before untilPlateIn() or any use of `eat`.
    eat = again;
    opened = now();
    untilPlateIn();
    EXPECT_EQ(eat->getEatSprite()->getSprites().size(), 1u) << "the cookie is whole again";

    eat->checkEnd();
    step(1.0);
    tap("btn_next");
    EXPECT_EQ(eat->getEatSprite(), nullptr);
    expectANewGameAtTheFoodChoice();
}

TEST_F(CookieEatLayerTest, AScreenClosedHalfWayLeavesNothingBehind) {
    saveFood(200);
    auto cycle = [&] {
        start();
        untilPlateIn();
        tap(plateCentre());
        director()->popScene();
        step(0.1);
        show(Layer::create());
        step(0.1);
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        // Textures held by nothing but the cache are dropped, so that whatever remains after a
        // cycle is held by something the screen left behind.
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

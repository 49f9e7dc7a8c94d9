// Eating the ice cream: the girl slides in, then the cone's back, the saved ice cream and the
// cone's front become one eating picture and the stand jumps in; the checker measures every half
// second; the buttons come at the first share above 0.86 (exactly 0.86 is not enough), once; back,
// eat again, next (with the flavour back to vanilla), the photo, a missing picture, and nothing
// left behind.
#include "common/AblumLayer.h"
#include "common/CheckEatPercent.h"
#include "common/EatSprite.h"
#include "icecream/IcecreamEatLayer.h"
#include "icecream/IcecreamFoodData.h"
#include "support/EatScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

const char* const kBite = "sound/eat 2.mp3";

// Fixture for the eating screen. The tests run it on a timeline measured from `opened`: the eating
// picture is there after 0.5 s, and the stand has come in 1.4 s later.
class IcecreamEatLayerTest : public EatScreenTest<IcecreamEatLayer> {
protected:
    IcecreamEatLayerTest() : EatScreenTest("icecream_eat") {}
    void SetUp() override {
        EatScreenTest::SetUp();
        // The flavour is static data that outlives the screen, and one test sets it to mint, so it
        // is put back for the tests that follow.
        restoreAfter([] { IcecreamFoodData::setFlavor("vanilla"); });
    }
    // A decorated ice cream as the cone decoration saves it (its own size plus 200).
    void saveFood() { EatScreenTest::saveFood(500, 530, Color4B(255, 140, 170, 255)); }
    // With `opened` at 10 s this runs to 11.9 s plus two frames of slack. A test that swaps the
    // screen must set `opened` again first, or the target time already lies in the past.
    void untilStandIn() { runUntil(opened + 0.5 + 1.4 + 2 * kFrame); }
    Vec2 foodCentre() { return worldCentre(node("eatContainer")); }
};

TEST_F(IcecreamEatLayerTest, TheGirlSlidesInThenTheConeAndIceCreamBecomeOneEatingPictureOnTheStand) {
    saveFood();
    start();
    EXPECT_EQ(eat->getSlideButtons(), (std::vector<std::string>{"btn_pre", "btn_home", "btn_camer"}));
    ASSERT_NE(eat->getChecker(), nullptr);
    EXPECT_FLOAT_EQ(eat->getChecker()->getCheckPercent(), 0.5f);
    // Input is off from the first frame and stays off until the stand has landed; the checks
    // further down follow it through to the end.
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(node("girl")->isVisible());
    EXPECT_GT(worldAnchor(node("girl")).x, 640) << "from beyond the right edge";
    EXPECT_FALSE(node("stand")->isVisible());
    EXPECT_EQ(eat->getEatSprite(), nullptr);

    // One frame past the half second, so that the step which builds the eating picture has run.
    runUntil(opened + 0.5 + kFrame);
    EatSprite* food = eat->getEatSprite();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->getParent(), node("eatContainer"));
    EXPECT_FALSE(food->getCheckEnable()) << "the screen's checker measures it";
    // The order of the three is the drawing order the cone depends on: back, saved ice cream,
    // front. The indices below rely on it.
    ASSERT_EQ(food->getSprites().size(), 3u);
    const Size area = node("eatContainer")->getContentSize();
    const Vec2 middle(area.width / 2, area.height / 2);
    EXPECT_NE(food->getSprites()[0]->getTexture()->getPath().find("icecream _make3/icecone0.png"),
              std::string::npos);
    EXPECT_EQ(food->getSprites()[0]->getPosition(), middle);
    // The ice cream is centred across the container but sits at a fixed height, unlike the cone's
    // back, which takes the exact middle.
    EXPECT_EQ(food->getSprites()[1]->getPosition(), Vec2(middle.x, 405.5f));
    EXPECT_EQ(food->getSprites()[1]->getContentSize(), Size(500, 530));
    EXPECT_NE(food->getSprites()[2]->getTexture()->getPath().find("icecream _make3/icecone1.png"),
              std::string::npos);
    EXPECT_EQ(food->eatPath, "Icecream/PNG/eat.png");
    EXPECT_EQ(food->eatSound, kBite);
    EXPECT_EQ(eat->getChecker()->getCheckNodes(), (std::vector<Node*>{food}));
    EXPECT_EQ(eat->getChecker()->getRenderSize(), area);
    EXPECT_TRUE(node("stand")->isVisible());
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "not while the stand comes in";

    // Half a second after the picture appeared, which is one interval of the checker. Input is
    // still off here, so the count is taken from an untouched ice cream.
    runUntil(opened + 1.0 + kFrame);
    EXPECT_GT(eat->getChecker()->getFullCount(), 0u) << "the whole ice cream measured before any bite";
    untilStandIn();
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(node("title")->isVisible());
    tap(foodCentre() + Vec2(0, -150));  // the cone bites like the ice cream
    EXPECT_EQ(effectTimes(kBite).size(), 1u);
}

TEST_F(IcecreamEatLayerTest, TheButtonsComeAtTheFirstShareAboveEightySixHundredthsOnce) {
    saveFood();
    start();
    untilStandIn();
    // Asserted rather than expected, because the loop below calls the callback directly and an
    // empty one cannot be called.
    ASSERT_TRUE(eat->getChecker()->eatPercentageCallback) << "listening once the stand is in";
    // The rows run in order on one screen. The passing share has to come last: it clears the
    // callback, so a row after it would have nothing to call.
    const struct {
        float share;
        bool buttons;
    } reports[] = {{0.5f, false}, {0.86f, false}, {0.8601f, true}};
    for (const auto& r : reports) {
        SCOPED_TRACE(r.share);
        // Reporting by hand gives exact shares, which real bites could not, so the limit itself
        // can be tested: 0.86f shows nothing and 0.8601f shows both buttons.
        eat->getChecker()->eatPercentageCallback(r.share);
        EXPECT_EQ(eat->isEaten(), r.buttons);
        EXPECT_EQ(node("btn_next")->isVisible(), r.buttons);
        EXPECT_EQ(node("eat_again")->isVisible(), r.buttons);
    }
    EXPECT_FALSE(eat->getChecker()->eatPercentageCallback) << "no more reports";
    EXPECT_EQ(effectTimes("sound/general/eat_again.mp3").size(), 1u);
    const Vec2 againPlace(120, 100);
    // A second is enough for the button to stand at its final place; the test for eating again
    // waits as long before tapping it.
    step(1.0);
    EXPECT_EQ(node("eat_again")->getPosition(), againPlace);
    tap(foodCentre());
    EXPECT_EQ(effectTimes(kBite).size(), 1u) << "biting goes on";
}

TEST_F(IcecreamEatLayerTest, WithoutTheSavedPictureTheConeIsEmptyAndTheOtherButtonsStillWork) {
    // Nothing is saved beforehand. The eating node is still made and handed to the checker, but it
    // holds no sprites, not even the cone's two halves.
    start();
    untilStandIn();
    EatSprite* food = eat->getEatSprite();
    ASSERT_NE(food, nullptr);
    EXPECT_TRUE(food->getSprites().empty());
    EXPECT_EQ(eat->getChecker()->getCheckNodes(), (std::vector<Node*>{food}));
    tap(foodCentre());
    EXPECT_TRUE(effectTimes(kBite).empty()) << "nothing to bite";
    // Two seconds cover about four checker intervals. An empty picture must not be reported as
    // eaten up, so the buttons have to stay hidden throughout.
    step(2.0);
    EXPECT_FALSE(node("btn_next")->isVisible());
    EXPECT_FALSE(node("eat_again")->isVisible());
    tap("btn_camer");
    EXPECT_NE(findOfType<AblumLayer>(eat), nullptr);
}

TEST_F(IcecreamEatLayerTest, TheCameraPutsAPictureOfTheScreenIntoThePhotoPanel) {
    saveFood();
    start();
    untilStandIn();
    tap("btn_camer");
    expectPhotoOfTheScreen();
}

TEST_F(IcecreamEatLayerTest, BackReturnsEatAgainStartsAfreshAndNextGoesToTheFoodChoiceWithVanilla) {
    saveFood();
    start();
    untilStandIn();
    tap("btn_pre");
    step(0.1);
    // Back pops the eating scene: the screen below is showing again and is the one scene left on
    // the stack.
    EXPECT_EQ(running()->getChildren().front(), below);
    EXPECT_EQ(director()->getSceneCount(), 1u);

    start();
    untilStandIn();
    tap(foodCentre());
    // Called directly to bring the buttons at once, without biting the ice cream away.
    eat->checkEnd();
    step(1.0);
    tap("eat_again");
    step(kFrame);
    auto* again = dynamic_cast<IcecreamEatLayer*>(screen());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, eat);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr) << "at once";
    EXPECT_EQ(director()->getSceneCount(), 2u) << "still over the screen below";
    // The helpers work on `eat` and `opened`, so both must move to the new screen before the next
    // wait. The old pointer is compared by address above and not used again.
    eat = again;
    opened = now();
    untilStandIn();
    EXPECT_EQ(eat->getEatSprite()->getSprites().size(), 3u) << "whole again";

    // Set to something other than vanilla first; otherwise the check after the tap would pass even
    // if the button left the flavour alone.
    IcecreamFoodData::setFlavor("mint");
    eat->checkEnd();
    step(1.0);
    tap("btn_next");
    EXPECT_EQ(IcecreamFoodData::getFlavor(), "vanilla");
    expectANewGameAtTheFoodChoice();
}

TEST_F(IcecreamEatLayerTest, AScreenClosedHalfWayLeavesNothingBehind) {
    saveFood();
    auto cycle = [&] {
        start();
        // Between 0.5 s, when the picture is built, and 1.9 s, when the stand has landed. Closing
        // here must also give the input back, which is checked below.
        runUntil(opened + 1.0);  // the stand still jumping in, input off
        director()->popScene();
        step(0.1);
        show(Layer::create());
        step(0.1);
        tap(Vec2(5, 5));  // the input lets go of the listeners it dropped at its next touch
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
        // The cache keeps textures nobody uses until it is told to drop them, and those would look
        // like something the screen left behind.
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

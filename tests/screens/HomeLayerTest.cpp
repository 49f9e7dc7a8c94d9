// The home screen: the entrance (every time, place and sound), the play button's fade to the food
// choice screen made by name, and the exit question on the back key (the grown-up links and the
// speaker button: HomeLayerGateTest).
#include "BaseHomeLayer.h"
#include "ChooseLayer.h"
#include "HomeLayer.h"
#include "common/ParentalGate.h"
#include "common/StudioLayer.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

// Drives a home screen in stepped game time and checks what it shows and plays at chosen moments.
// The fixture makes the screen, keeps its nodes and their layout places, and runs it; tests then
// step to times counted from the returned start and compare nodes with those places. The places
// are read before the scene runs, because the entrance moves the nodes away and brings them back.
// Checks sit a frame or more beside each expected moment, since the state changes in steps. The
// later tests use play or the back key and look at the running scene, the dialog, the input state
// and the recorded sounds.
const char* const kFlyIn = "sound/general/ingredients_fly_in.mp3";

class HomeLayerTest : public ScreenTest {
protected:
    // Runs a home screen as the first scene and remembers the layout places of its nodes.
    double start() {
        // EXPECT is used here because ASSERT returns without a value, which a function returning
        // double can't do.
        home = HomeLayer::create();
        EXPECT_NE(home, nullptr);
        for (const char* name :
             {"logo", "btn_play", "btn_more", "btn_privacy", "food0", "food1", "food2", "girl1"}) {
            nodes[name] = home->findDescendant(name);
            EXPECT_NE(nodes[name], nullptr) << name;
            // A missing node gets a zero place, so the failure is reported by name and the loop
            // goes on to the other names.
            places[name] = nodes[name] ? nodes[name]->getPosition() : Vec2::ZERO;
        }
        return runFirst(home);
    }
    // Five seconds is past the last landing, the "btn_more" jump that ends at 4.2 s. Only the
    // endless pulse and bob tested below go on after that.
    double afterEntrance(double t0) {
        runUntil(t0 + 5.0);
        return now();
    }
    HomeLayer* home = nullptr;
    std::map<std::string, Node*> nodes;
    std::map<std::string, Vec2> places;
};

TEST_F(HomeLayerTest, CreationHidesWhatTheEntranceBringsIn) {
    HomeLayer* layer = HomeLayer::create();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getPlayTarget(), "ChooseLayer");
    for (const char* name : {"logo", "btn_play", "btn_more", "food0", "food1", "food2", "girl1"})
        EXPECT_FALSE(layer->findDescendant(name)->isVisible()) << name;
    // The privacy button takes no part in the entrance, so it has to be visible from creation on.
    EXPECT_TRUE(layer->findDescendant("btn_privacy")->isVisible());
    EXPECT_TRUE(layer->getSlideButtons().empty()) << "nothing slides in on the home screen";
}

TEST_F(HomeLayerTest, EntranceSoundsAndMusicAtTheirTimes) {
    const double t0 = start();
    afterEntrance(t0);
    EXPECT_EQ(musicPlayed(), std::vector<std::string>{"sound/1.music.mp3"});
    // the entrance, food 0, food 1, food 2, the girl, the play button
    expectTimes(kFlyIn, {t0, t0, t0 + 0.4, t0 + 0.8, t0 + 1.0, t0 + 3.3});
    expectTimes("sound/general/award stick_in.mp3", {t0 + 2.5});
    // The start sound belongs to the play click, so an entrance without a tap must leave it
    // unplayed.
    EXPECT_TRUE(effectTimes("sound/start.mp3").empty());
}

// Joins the home fixture with a food index, so the parameterised test can still use start(), nodes
// and places.
class HomeFoodTest : public HomeLayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(HomeFoodTest, JumpsInFromItsOffsetAndLandsInFrontOfTheGirl) {
    const int i = GetParam();
    // Start points relative to the layout place, indexed by food: 0 and 2 come from 500 to the
    // right and 500 below, 1 from 120 to the left and 200 below.
    const Vec2 offsets[] = {Vec2(500, -500), Vec2(-120, -200), Vec2(500, -500)};
    const float heights[] = {400, 220, 400};
    const std::string name = "food" + std::to_string(i);
    const double t0 = start();
    Node* food = nodes[name];
    const Vec2 place = places[name];
    // The foods start 0.4 s apart, at 0, 0.4 and 0.8 s, the same moments as their fly-in sounds.
    const double begin = t0 + 0.4 * i;
    // Food 0 starts together with the scene, so there is no earlier moment at which to see it
    // hidden.
    if (i > 0) {
        runUntil(begin - 2 * kFrame);
        EXPECT_FALSE(food->isVisible());
    }
    runUntil(begin + kFrame);
    ASSERT_TRUE(food->isVisible());
    // A 500 point path covered in one second moves about 8 points a frame, so 20 leaves room for
    // two frames.
    EXPECT_NEAR(food->getPositionX(), place.x + offsets[i].x, 20);
    EXPECT_LT(food->getScale(), 0.05f);
    EXPECT_EQ(food->getLocalZOrder(), -1);
    // One frame before the middle, the food is near the top of its jump but still has the back z
    // order. For food 0 the expected height is -500 / 2 + 400, which is 150 above its place; for
    // food 1 it is -200 / 2 + 220, or 120 above.
    runUntil(begin + 0.5 - kFrame);
    // half way: the jump's height stands on top of the straight line
    EXPECT_NEAR(food->getPositionY(), place.y + offsets[i].y / 2 + heights[i], 15);
    EXPECT_NEAR(food->getScale(), 0.5f, 0.05f);
    EXPECT_EQ(food->getLocalZOrder(), -1);
    runUntil(begin + 0.5 + 2 * kFrame);
    // The order changes from -1 to 1 in mid-air, so the food rises behind the girl and comes down
    // in front of her.
    EXPECT_EQ(food->getLocalZOrder(), 1);
    runUntil(begin + 1.0 + 2 * kFrame);
    EXPECT_NEAR(food->getPositionX(), place.x, 0.01);
    EXPECT_NEAR(food->getPositionY(), place.y, 0.01);
    runUntil(begin + 1.0 + 0.58 + 2 * kFrame);
    // The wobble's last step leaves the x scale at 0.99, so a check against 1 would fail at this
    // tolerance.
    EXPECT_NEAR(food->getScaleX(), 0.99f, 1e-4) << "the jelly wobble's end";
}

// The values index the offset and height arrays and complete the node name, so another food needs
// an entry in both arrays as well.
INSTANTIATE_TEST_SUITE_P(EachFood, HomeFoodTest, ::testing::Values(0, 1, 2));

TEST_F(HomeLayerTest, GirlSlidesInFromTheRightEdgeAtOneSecond) {
    const double t0 = start();
    Node* girl = nodes["girl1"];
    runUntil(t0 + 1.0 - 2 * kFrame);
    EXPECT_FALSE(girl->isVisible());
    runUntil(t0 + 1.0 + kFrame);
    ASSERT_TRUE(girl->isVisible());
    const Rect box = girl->getBoundingBox();
    // The bounding box is in the parent's coordinates, so its left edge goes through the parent to
    // world space before it is compared with the visible right edge. The 30 points allow for the
    // movement of the first frames.
    EXPECT_GE(girl->getParent()->convertToWorldSpace(Vec2(box.getMinX(), 0)).x,
              director()->getVisibleOrigin().x + director()->getVisibleSize().width - 30)
        << "starts just outside the right edge";
    runUntil(t0 + 2.5 + 2 * kFrame);
    EXPECT_NEAR(girl->getPositionX(), places["girl1"].x, 0.01);
    EXPECT_NEAR(girl->getPositionY(), places["girl1"].y, 0.01);
}

// The logo moves from 2.5 to 3.5 s, play from 3.3 to 4.0 s and "btn_more" from 3.3 to 4.2 s. The
// spans overlap, so the checks switch between the nodes in time order; game time can't be stepped
// back.
TEST_F(HomeLayerTest, LogoSpinsInAndThePlayButtonTurnsInThenBothMoveForever) {
    const double t0 = start();
    Node* logo = nodes["logo"];
    Node* play = nodes["btn_play"];
    Node* more = nodes["btn_more"];
    runUntil(t0 + 2.5 + kFrame);
    ASSERT_TRUE(logo->isVisible());
    EXPECT_NEAR(logo->getScale(), 0.4f, 0.05f);
    EXPECT_NEAR(logo->getPositionX(), places["logo"].x + 400, 60);
    runUntil(t0 + 2.5 + 0.2);
    // exponential ease-out: most of the way after a fifth of the time
    EXPECT_LT(logo->getPositionX(), places["logo"].x + 400 * 0.3f);
    EXPECT_GT(logo->getRotation(), 720 * 0.7f);
    runUntil(t0 + 3.3 - 2 * kFrame);
    EXPECT_FALSE(play->isVisible());
    EXPECT_FALSE(more->isVisible());

    runUntil(t0 + 3.3 + kFrame);
    ASSERT_TRUE(play->isVisible());
    EXPECT_LT(play->getRotation(), -550);
    EXPECT_LT(play->getScale(), 0.1f);
    ASSERT_TRUE(more->isVisible());
    EXPECT_NEAR(more->getPositionY(), places["btn_more"].y - 400, 60);
    runUntil(t0 + 3.5 + 2 * kFrame);
    // The logo stops at two full turns and isn't set back to 0; it looks upright either way.
    EXPECT_NEAR(logo->getRotation(), 720, 0.01);
    EXPECT_NEAR(logo->getPositionX(), places["logo"].x, 0.01);
    EXPECT_NEAR(logo->getPositionY(), places["logo"].y, 0.01);
    EXPECT_NEAR(logo->getScale(), 1.0f, 1e-4);
    runUntil(t0 + 3.3 + 0.6);
    // At 0.6 of 0.9 s, two thirds through, an even jump adds 500 * 4 * 2/3 * 1/3 = 444 to a line
    // that is still 133 below the place. The button is then about 311 above it, which a plain rise
    // would never reach.
    EXPECT_GT(more->getPositionY(), places["btn_more"].y) << "a jump of 500 over a rise of 400";
    runUntil(t0 + 4.0 + 2 * kFrame);
    EXPECT_NEAR(play->getRotation(), 0, 0.01);
    // The pulse begins as soon as the growing ends, so the scale may already be slightly above 1
    // here.
    EXPECT_NEAR(play->getScale(), 1.0f, 0.02f);
    runUntil(t0 + 4.2 + 2 * kFrame);
    EXPECT_NEAR(more->getPositionY(), places["btn_more"].y, 0.01);

    // after the play button has grown: the pulse (1.1 after 0.9 s) and the logo's bob (+10)
    runUntil(t0 + 4.0 + 0.9);
    EXPECT_NEAR(play->getScale(), 1.1f, 0.01f);
    EXPECT_NEAR(logo->getPositionY(), places["logo"].y + 10, 0.5);
    runUntil(t0 + 4.0 + 1.8);
    // The second 0.9 s takes the button from 1.1 down to 0.9, past its normal size, while the logo
    // only returns to its place.
    EXPECT_NEAR(play->getScale(), 0.9f, 0.01f);
    EXPECT_NEAR(logo->getPositionY(), places["logo"].y, 0.5);
}

TEST_F(HomeLayerTest, PlayFadesThroughTealToTheChoiceScreenMadeByName) {
    const double t0 = start();
    afterEntrance(t0);
    tapNode(nodes["btn_play"]);
    EXPECT_TRUE(home->getStudioLayer()->getIsChange()) << "the layout is locked after the tap";
    EXPECT_EQ(effectTimes("sound/start.mp3").size(), 1u);
    // The transition is itself the running scene while it lasts, and the choice screen already
    // exists inside it as the incoming scene.
    auto* fade = dynamic_cast<TransitionFade*>(running());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.8f);
    EXPECT_EQ(fade->getFadeColor().r, 47);
    EXPECT_EQ(fade->getFadeColor().g, 150);
    EXPECT_EQ(fade->getFadeColor().b, 180);
    ASSERT_NE(findOfType<ChooseLayer>(fade->getInScene()), nullptr);
    // 0.9 s outlasts the 0.8 s fade, so the choice screen is now looked for under the scene that
    // follows it.
    runUntil(now() + 0.9);
    EXPECT_NE(findOfType<ChooseLayer>(running()), nullptr);
}

TEST_F(HomeLayerTest, PlayDuringTheEntranceSwitchesAtOnceAndASecondTapIsIgnored) {
    const double t0 = start();
    runUntil(t0 + 3.7);  // the play button is still turning in
    // The button must have grown enough to be hit; otherwise the tap below would test nothing.
    ASSERT_GT(nodes["btn_play"]->getScale(), 0.4f);
    tapNode(nodes["btn_play"]);
    ASSERT_NE(dynamic_cast<TransitionFade*>(running()), nullptr);
    // a second tap on the (locked) home layout makes nothing more
    home->getStudioLayer()->touchBtn(nodes["btn_play"], ui::Widget::TouchEventType::ENDED);
    // The second touch was handed straight to the layout, past the event dispatcher, so the
    // unchanged count depends on the layout's own lock.
    EXPECT_EQ(effectTimes("sound/start.mp3").size(), 1u);
    EXPECT_EQ(countOfType<ChooseLayer>(dynamic_cast<TransitionScene*>(running())->getInScene()), 1);
}

// A home screen whose play button opens another class name.
class TargetedHome : public HomeLayer {
public:
    // Repeats the two-step creation for the derived type, since HomeLayer::create() would make a
    // plain home screen. A failed init deletes the object; a good one goes to the autorelease pool
    // and must get a parent to stay alive.
    static TargetedHome* create() {
        auto* layer = new TargetedHome();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    // Can be called after init: the test changes the target between clicks on the same screen.
    void setTarget(const std::string& name) { _playTarget = name; }
};

TEST_F(HomeLayerTest, PlayWithATargetThatIsNotAScreenStays) {
    TargetedHome* targeted = TargetedHome::create();
    ASSERT_NE(targeted, nullptr);
    const double t0 = runFirst(targeted);
    runUntil(t0 + 5.0);
    // Covers an unknown name, the name of a class that isn't a screen, and an empty name, one
    // after another on the same screen.
    for (const char* target : {"NoSuchLayer", "StudioLayer", ""}) {
        targeted->setTarget(target);
        targeted->playClick();
        game().step(2);
        EXPECT_EQ(running()->getChildren().front(), targeted) << target;
        EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr) << target;
        // A switch that fails must leave input on, or the player would be stuck on a screen that
        // no longer reacts.
        EXPECT_TRUE(director()->getEventDispatcher()->isEnabled()) << target;
    }
    // One sound for each of the three clicks shows that the sound doesn't depend on the target,
    // and that a failed click doesn't block the next.
    EXPECT_EQ(effectTimes("sound/start.mp3").size(), 3u);
}

TEST_F(HomeLayerTest, BackKeyAsksToExitAndYesEndsHalfASecondLater) {
    const double t0 = start();
    afterEntrance(t0);
    game().backKey();
    game().step();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getMessage(), "Are you sure you want to exit this game?");
    EXPECT_EQ(dialog()->getScene(), home->getScene());
    answer("btn_yes");
    // The step limit makes a question that never closes fail the test instead of hanging it.
    for (int i = 0; i < 60 && dialog(); ++i) game().step();
    ASSERT_EQ(dialog(), nullptr) << "the question closed";
    // The half second counts from the closing of the question, not from the tap on yes. The
    // closing is seen only to the nearest step, hence the margins of a few frames below.
    const double closed = now();
    EXPECT_FALSE(director()->getEventDispatcher()->isEnabled()) << "input is off while leaving";
    EXPECT_FALSE(director()->isEnded());
    runUntil(closed + 0.5 - 3 * kFrame);
    EXPECT_FALSE(director()->isEnded());
    runUntil(closed + 0.5 + 2 * kFrame);
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(HomeLayerTest, NoToTheExitQuestionChangesNothing) {
    const double t0 = start();
    afterEntrance(t0);
    game().backKey();
    game().step();
    answer("btn_no");
    // Two seconds cover the closing animation and the half-second exit delay, so an exit wrongly
    // started by "no" would show.
    runUntil(now() + 2.0);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(running()->getChildren().front(), home);
}

TEST_F(HomeLayerTest, BackAgainWhileTheQuestionIsOpenClosesIt) {
    const double t0 = start();
    afterEntrance(t0);
    game().backKey();
    game().step();
    ASSERT_NE(dialog(), nullptr);
    runUntil(now() + 0.5);  // the question has finished showing
    game().backKey();
    runUntil(now() + 1.0);
    // Counting finds a second question even if the first is still there; a plain search would stop
    // at the first.
    EXPECT_EQ(countOfType<MyDialog>(running()), 0) << "closed, and no second question opened";
    EXPECT_FALSE(director()->isEnded());
    // and the back key asks again afterwards
    game().backKey();
    game().step();
    EXPECT_EQ(countOfType<MyDialog>(running()), 1);
}

TEST_F(HomeLayerTest, TheCelebrationOverlayDoesNotCatchTouches) {
    const double t0 = start();
    afterEntrance(t0);
    particleLayer* burst = particleLayer::create();
    ASSERT_NE(burst, nullptr);
    // Order 10 puts the overlay above the home layout, so the tap on the privacy button has to
    // pass through it.
    home->addChild(burst, 10);
    game().step();
    tapNode(nodes["btn_privacy"]);
    EXPECT_NE(findOfType<ParentalGate>(running()), nullptr) << "the privacy button's gate opened";
}

}  // namespace

// The cookie stirring screen: the spoon's way into the bowl, progress by speed (and the screen's
// size), the wobbling levels and the failure that starts the screen again, and the finish by
// stage.
#include <cmath>

#include "MixPoint.h"
#include "common/FrameStatus.h"
#include "common/InertiaComponent.h"
#include "common/PercentChangeComponent.h"
#include "common/systemfunction/STSystemFunction.h"
#include "cookie/CookieFoodData.h"
#include "cookie/CookieMixLayer.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

const char kWatchOut[] = "sound/Voice Over/watch out.mp3";

// A test normally calls start() and then spoonIn(). After that it either reports speeds straight
// to the screen, which gives exact numbers, or moves a finger through game() when the path from
// touch to speed matters.
class CookieMixTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        DeviceInfo::reset();
        // Some tests change the recipe or the screen's size, and both live outside the screen, so
        // they are put back when the test is over.
        restoreAfter([] {
            CookieFoodData::resetAll();
            DeviceInfo::reset();
        });
    }
    CookieMixLayer* start(int stage, const std::string& flavor = "original") {
        mix = open<CookieMixLayer>([&] {
            CookieFoodData::setFlavor(flavor);
            CookieFoodData::setAddIngredientsCount(stage);
        });
        return mix;
    }
    // The spoon flies in, is dragged into the bowl and set up for stirring.
    void spoonIn() {
        // One second is enough for the flight, as the spoon already rests in its place after about
        // 0.95 s; a drag during the flight would miss it.
        step(1.0);
        drag("spoon", Vec2(428, 328));
        // Gives the spoon time to settle into its stirring pose after it is dropped in the bowl.
        step(0.3);
    }
    // Gives null as long as the component has not been added to the node, which happens when the
    // spoon goes into the bowl.
    InertiaComponent* inertia() {
        return dynamic_cast<InertiaComponent*>(node("mixLayer")->getComponent("InertiaComponent"));
    }
    PercentChangeComponent* changer() {
        return dynamic_cast<PercentChangeComponent*>(
            node("mixLayer")->getComponent("PercentChangeComponent"));
    }
    bool wobbling() { return node("bowl")->getActionByTag(CookieMixLayer::kWobbleTag) != nullptr; }
    // Speed reports for `seconds` at one a frame.
    void reports(float speed, double seconds) {
        // The end is measured on the test's own clock, which moves on with each stepped frame, so
        // the loop depends on stepFrames() to finish.
        const double end = now() + seconds;
        while (now() < end) {
            mix->inertiaInvoking(speed);
            stepFrames(1);
        }
    }

    // The screen that start() opened last. It does not follow the game when that opens another
    // screen, so a test compares it with screen() to tell the two apart.
    CookieMixLayer* mix = nullptr;
};

TEST_F(CookieMixTest, TheStageChoosesTheLayoutAndOnlyTheChosenFlavourLiesInTheBowl) {
    start(0);
    EXPECT_EQ(mix->getStudioLayer()->getFileName(), "Cookie/MixLayer.csb");
    start(1, "strawberry");
    EXPECT_EQ(mix->getStudioLayer()->getFileName(), "Cookie/MixLayer2.csb");
    EXPECT_TRUE(mix->getSlideButtons().empty());
    for (const std::string& flavor : CookieFoodData::getAllFlavor())
        if (Node* n = node(flavor + "Inbowl")) {
            // The original flavour adds nothing to the bowl and may have no node here, so the
            // flavours without one are passed over.
            EXPECT_EQ(n->isVisible(), flavor == "strawberry") << flavor;
        }
    EXPECT_EQ(mix->getFinger(), node("mixPrompt"));
    EXPECT_EQ(mix->getProgress(), 0);
}

TEST_F(CookieMixTest, TheSpoonFliesInWaitsWithThePromptAndGoesIntoTheBowl) {
    start(0);
    const Vec2 place(470, 650);  // in the layout
    stepFrames(1);
    EXPECT_TRUE(node("spoon")->isVisible());
    EXPECT_GT(worldAnchor(node("spoon")).x, 640) << "from the right";
    EXPECT_GE(effectTimes("sound/general/ingredients_fly_in.mp3").size(), 1u);
    step(0.95);
    EXPECT_LT(node("spoon")->getPosition().distance(place), 0.01f);
    Node* prompt = node("mixPrompt");
    EXPECT_TRUE(prompt->isVisible());
    const float turned = prompt->getRotation();
    step(0.5);
    EXPECT_NEAR(prompt->getRotation() - turned, 45, 1) << "90 degrees a second";
    // The mover is made when the spoon enters the bowl, so null here means that stirring has not
    // begun.
    EXPECT_EQ(mix->getSpoonMover(), nullptr);

    // A drag that keeps the spoon's tip outside the bowl does nothing.
    drag("spoon", Vec2(560, 700));
    EXPECT_EQ(mix->getSpoonMover(), nullptr);
    step(0.3);  // it springs back
    EXPECT_LT(node("spoon")->getPosition().distance(place), 0.01f);
    drag("spoon", Vec2(428, 328));
    // Letting go with the tip over the bowl is what creates the mover and hides the prompt.
    ASSERT_NE(mix->getSpoonMover(), nullptr);
    EXPECT_FALSE(prompt->isVisible());
    step(0.3);
    Node* spoon = node("spoon");
    EXPECT_LT(spoon->getPosition().distance(Vec2(378, 300)), 0.01f) << "the spoon's stirring pose";
    EXPECT_EQ(mix->getSpoonMover()->getMoveType(), 1);
    EXPECT_FALSE(mix->getSpoonMover()->isSwallowTouches());
    EXPECT_FALSE(spoon->getChildByName("noshade")->isVisible());
    // The spoon's own picture is faded out while its "mixing" child stays at full opacity, so the
    // spoon must not pass its opacity on to its children or the stirring spoon would vanish as
    // well.
    EXPECT_EQ(spoon->getOpacity(), 0);
    EXPECT_EQ(spoon->getChildByName("mixing")->getOpacity(), 255);
    ASSERT_NE(changer(), nullptr);
    ASSERT_NE(inertia(), nullptr);
}

TEST_F(CookieMixTest, ProgressGrowsWithTheSpeedCappedAt1Point7) {
    start(0);
    spoonIn();
    struct Case {
        float speed, growth;
    };
    // Each report adds 0.48 times the speed, with the speed cut off at 1.7: 2.0 and 1.7 both give
    // 0.816, 1.0 gives 0.48 and 0.1 gives 0.048.
    for (const Case& c : {Case{2.0f, 0.816f}, Case{1.7f, 0.816f}, Case{1.0f, 0.48f}, Case{0.1f, 0.048f}}) {
        const float before = mix->getProgress();
        mix->inertiaInvoking(c.speed);
        EXPECT_NEAR(mix->getProgress() - before, c.growth, 1e-4f) << c.speed;
    }
    // Progress runs from 0 to 100 and the component works with a fraction, hence the division by
    // 100.
    EXPECT_NEAR(changer()->getCurrentPercent(), mix->getProgress() / 100, 1e-5f);
}

TEST_F(CookieMixTest, AtSpeedOneTheBatterIsMixedAfter209Reports) {
    start(0);
    spoonIn();
    // 208 reports of 0.48 make 99.84, just short of 100, and one more makes 100.32 and finishes
    // the batter.
    for (int i = 0; i < 208; ++i) mix->inertiaInvoking(1.0f);
    EXPECT_FALSE(mix->isOver());
    mix->inertiaInvoking(1.0f);
    EXPECT_TRUE(mix->isOver());
    // Late reports cannot start a wobble any more.
    mix->shake(15, 0.04f);
    EXPECT_FALSE(wobbling());
}

TEST_F(CookieMixTest, TooFastForTooLongWobblesWarnsAndThrowsTheBowlOff) {
    start(1, "strawberry");
    spoonIn();
    const Vec2 rest = node("bowl")->getPosition();
    // Speed 0.7 is enough to start the wobble. The first level comes after about one second of it,
    // the second about a second later together with the warning and the failure check, and the two
    // further seconds below let that check run out.
    reports(0.7f, 1.05);
    EXPECT_TRUE(mix->isShaking());
    EXPECT_FALSE(mix->isFastShaking());
    EXPECT_TRUE(wobbling());
    EXPECT_FALSE(mix->isWarned());
    reports(0.7f, 1.1);
    EXPECT_TRUE(mix->isFastShaking());
    EXPECT_TRUE(mix->isWarned());
    EXPECT_TRUE(mix->isPending(CookieMixLayer::kFailureCheckTag));
    reports(0.7f, 2.0);
    // Reports went on at the same speed for two more seconds after the warning, so a count of one
    // shows that it is not repeated for each report.
    EXPECT_EQ(effectTimes(kWatchOut).size(), 1u) << "spoken once";
    EXPECT_GE(effectTimes("sound/Voice Over/let's try again.mp3").size(), 1u);
    // The spoon is taken out of the player's hand as soon as the failure begins, so stirring
    // cannot go on while the bowl flies off.
    EXPECT_FALSE(mix->getSpoonMover()->isEnabled());
    EXPECT_EQ(node("bowl")->getParent()->getChildByName("mixPointName"), nullptr);
    step(0.5);
    EXPECT_GT(node("bowl")->getPosition().distance(rest), 600) << "the bowl flies off";
    step(0.5);
    EXPECT_TRUE(node("splatter0")->isVisible());
    EXPECT_GT(node("splatter0")->getOpacity(), 0);
    EXPECT_GE(effectTimes("sound/general/splash.mp3").size(), 1u);
    EXPECT_NEAR(mix->getScale(), 2.0f, 0.01f);
    step(0.5);
    // The two splashes come one after the other, which is why a single sound was enough in the
    // check half a second earlier.
    EXPECT_EQ(effectTimes("sound/general/splash.mp3").size(), 2u);
    Node* again = expectScreenChange("CookieMixLayer", 2.0);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, mix);
    // The new screen picks its layout from the stage, so a failure must leave the stage as it was
    // for the player to try the same dough again.
    EXPECT_EQ(CookieFoodData::getIngredientsCount(), 1) << "the same stage again";
}

TEST_F(CookieMixTest, SlowingDownClearsBothLevelsAndEveryPendingCheck) {
    start(0);
    spoonIn();
    reports(0.7f, 2.2);
    ASSERT_TRUE(mix->isFastShaking());
    ASSERT_TRUE(mix->isPending(CookieMixLayer::kFailureCheckTag));
    // A single slow report is enough to drop both levels and cancel all three timers.
    mix->inertiaInvoking(0.1f);
    EXPECT_FALSE(mix->isShaking());
    EXPECT_FALSE(mix->isFastShaking());
    for (int tag : {CookieMixLayer::kShakeTimerTag, CookieMixLayer::kFastShakeTimerTag,
                    CookieMixLayer::kFailureCheckTag})
        EXPECT_FALSE(mix->isPending(tag)) << tag;
    // Longer than the failure check needs to run out, so one that was still pending would have
    // changed the screen by now.
    step(3.0);
    EXPECT_EQ(classNameOf(screen()), "CookieMixLayer");
    EXPECT_EQ(screen(), mix);
}

TEST_F(CookieMixTest, LiftingTheFingerCancelsOnlyTheFailureCheck) {
    start(0);
    spoonIn();
    // One fast report starts the shake timer; it needs no more of them to run out.
    mix->inertiaInvoking(0.7f);
    ASSERT_TRUE(mix->isPending(CookieMixLayer::kShakeTimerTag));
    // The event goes straight to the mover without any touch, so no speed from a real stroke
    // disturbs the timers.
    mix->getSpoonMover()->dispatcherEvent(ComponentTouchEnd);
    step(1.05);
    EXPECT_TRUE(mix->isShaking()) << "the shake timer still fires";

    reports(0.7f, 1.1);
    ASSERT_TRUE(mix->isPending(CookieMixLayer::kFailureCheckTag));
    // A cancelled touch has to act like a lifted finger. It stops the way to failure but leaves
    // the level already reached, which takes a slow report to clear.
    mix->getSpoonMover()->dispatcherEvent(ComponentTouchCancle);
    EXPECT_FALSE(mix->isPending(CookieMixLayer::kFailureCheckTag));
    EXPECT_TRUE(mix->isFastShaking());
}

TEST_F(CookieMixTest, EveryStrokeBringsTheSpoonsWhirlBack) {
    start(0);
    spoonIn();
    Node* operating = node("spoon")->getChildByName("operating");
    // The second round is the one that matters: lifting the finger hides the whirl, and the next
    // stroke has to show it again.
    for (int stroke = 0; stroke < 2; ++stroke) {
        SCOPED_TRACE(stroke);
        const Vec2 at = worldAnchor(node("spoon"));
        game().touchDown(at);
        stepFrames(1);
        game().touchMove(at + Vec2(20, 0));
        stepFrames(1);
        EXPECT_TRUE(operating->isVisible());
        game().touchUp(at + Vec2(20, 0));
        stepFrames(1);
        EXPECT_FALSE(operating->isVisible());
    }
}

TEST_F(CookieMixTest, AfterTheFingerLetsGoTheSpoonCoastsRoundTheBowlClockwise) {
    start(0);
    spoonIn();
    const Vec2 centre(378, 288);
    game().touchDown(centre + Vec2(0, 60));
    stepFrames(1);
    for (int i = 1; i <= 40; ++i) {
        // The angle starts at the top, where the finger went down, and falls by half a radian a
        // frame, which is clockwise with y pointing up. Forty steps make 20 radians, a little over
        // three turns, enough speed for the spoon to coast.
        const float a = float(M_PI) / 2 - float(i) * 0.5f;
        game().touchMove(centre + Vec2(std::cos(a), std::sin(a)) * 60);
        stepFrames(1);
    }
    game().touchUp(centre);
    stepFrames(1);
    ASSERT_TRUE(inertia()->isCoasting());
    // The spoon's tip turns about the bowl's middle: same distance, smaller angle.
    const Vec2 bowl = worldAnchor(node("bowl"));
    // The mover works out where the spoon's tip lies for a given position of the spoon. The tip is
    // followed because it, and not the spoon's anchor, circles the bowl's middle.
    auto tip = [&] { return mix->getSpoonMover()->getCheckPointInPoints(node("spoon")->getPosition()); };
    const Vec2 before = tip() - bowl;
    step(0.1);
    const Vec2 after = tip() - bowl;
    EXPECT_NEAR(after.length(), before.length(), 0.5f);
    // The cross and dot products give the signed angle between the two directions directly.
    // Subtracting two separate angles would jump by a full turn where they pass from -180 to 180
    // degrees.
    const float turned = std::atan2(before.cross(after), before.dot(after));
    EXPECT_LT(turned, -0.01f) << "clockwise";
}

TEST_F(CookieMixTest, TheStirringSpeedFollowsTheScreenSize) {
    // A stroke of 30 points: f = 30 / 80 x s / 6, s the diagonal in inches kept within 5..7.9; the
    // sparkles' interval is 0.4 / f within 0.7..1.4 s.
    struct Case {
        float width, height, dpi;
        float interval;
    };
    // With no metrics s is 5, so f is 0.3125 and 0.4 / f is 1.28. The second screen's diagonal is
    // about 2203 pixels, 6 inches at 367 dpi, which makes f 0.375 and the interval 1.0667. The
    // third works out at 34 inches and is held at 7.9, giving f 0.49375 and 0.8101.
    const std::vector<Case> cases = {
        {0, 0, 0, 1.28f},            // no metrics: 5 inches
        {1080, 1920, 367, 1.0667f},  // 6 inches
        {2048, 2732, 100, 0.8101f},  // a big tablet: 7.9 inches
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        host->width = c.width;
        host->height = c.height;
        host->dpi = c.dpi;
        // The reset has to come after the new metrics are written and before the screen opens, so
        // that the size is worked out anew from them.
        DeviceInfo::reset();
        start(0);
        spoonIn();
        const Vec2 at = worldAnchor(node("spoon"));
        game().touchDown(at);
        stepFrames(1);
        // The whole 30 points are covered in one move, because the expected intervals are worked
        // out for a single stroke of that length.
        game().touchMove(at + Vec2(30, 0));
        stepFrames(1);
        auto* sparkles = dynamic_cast<MixPoint*>(node("mixPointName"));
        ASSERT_NE(sparkles, nullptr);
        EXPECT_EQ(sparkles->getParent(), node("bowl"));
        EXPECT_NEAR(sparkles->getInterval(), c.interval, 1e-3f);
        EXPECT_EQ(sparkles->getPointPath(), CookieFoodData::getMixDrop());
        Node* operating = node("spoon")->getChildByName("operating");
        EXPECT_TRUE(operating->isVisible());
        EXPECT_NE(operating->getActionByTag(CookieMixLayer::kOperatingTag), nullptr);
        game().touchUp(at + Vec2(30, 0));
        stepFrames(1);
        // Lifting the finger has to stop the sparkles and the whirl's action as well as hide it,
        // or they would run on unseen.
        EXPECT_FALSE(sparkles->isRunningBursts());
        EXPECT_FALSE(operating->isVisible());
        EXPECT_EQ(operating->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(CookieMixTest, MixedPlainDoughGoesBackForTheFlavourIngredients) {
    start(0);
    spoonIn();
    for (int i = 0; i < 209; ++i) mix->inertiaInvoking(1.0f);
    ASSERT_TRUE(mix->isOver());
    // Finishing the dough does not raise the stage at once; it is still 0 while the spoon leaves
    // and is 1 by the time the ingredients screen is there.
    EXPECT_EQ(CookieFoodData::getIngredientsCount(), 0);
    const float spoonX = worldAnchor(node("spoon")).x;
    step(0.45);
    EXPECT_GT(worldAnchor(node("spoon")).x, spoonX + 50) << "the spoon leaves to the right";
    Scene* before = running();
    // Going one frame at a time stops at the very first frame of the new scene, where a transition
    // would still be running and be seen. The limit of 40 frames keeps the loop from hanging if
    // the scene never changes.
    for (int i = 0; i < 40 && running() == before; ++i) stepFrames(1);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr) << "no transition";
    EXPECT_EQ(classNameOf(screen()), "CookieAddIngredients");
    EXPECT_EQ(CookieFoodData::getIngredientsCount(), 1);
}

TEST_F(CookieMixTest, MixedFlavouredDoughCelebratesAndTurnsThePageToRolling) {
    start(1, "chocolate");
    spoonIn();
    for (int i = 0; i < 209; ++i) mix->inertiaInvoking(1.0f);
    ASSERT_TRUE(mix->isOver());
    // Long enough for the bowl to finish its move to the middle of the screen and its growth to
    // 1.2, both of which are compared with their final values.
    step(0.55);
    EXPECT_EQ(node("bowl")->getPosition(), Vec2(320, 480));
    EXPECT_NEAR(node("bowl")->getScale(), 1.2f, 1e-4f);
    EXPECT_NE(findOfType<particleLayer>(mix), nullptr);
    expectNextScreen("CookieRollStep", 1.5);
}

TEST_F(CookieMixTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start(1, "greentea");
        spoonIn();
        // After 2.5 s of fast stirring the bowl is wobbling and the failure check is still
        // pending, so the screen is closed with its timers and actions running.
        reports(0.7f, 2.5);
        show(Layer::create());
        step(0.1);
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

namespace {

// Kept apart from the stirring tests because it takes the content away and opens several of the
// making screens by name.
class CookieWithoutContentTest : public ScreenTest {};

TEST_F(CookieWithoutContentTest, TheMakingScreensWithoutTheirLayoutsStandStill) {
    // No content at all: every screen is made, enters and waits without doing anything.
    FileUtils::getInstance()->setSearchPaths({::testing::TempDir()});
    restoreAfter([] { CookieFoodData::resetAll(); });
    for (int stage : {0, 1}) {
        CookieFoodData::setAddIngredientsCount(stage);
        for (const char* name : {"CookieChooseLayer", "CookieAddIngredients", "CookieMixLayer"}) {
            SCOPED_TRACE(std::string(name) + " stage " + std::to_string(stage));
            BaseStepLayer* made = openByName(name);
            ASSERT_NE(made, nullptr);
            step(3.0);
            // The waiting time lets any delayed step come due, and the tap then tries the middle
            // of the screen. Neither may crash or lead to another screen.
            tap(Vec2(320, 480));
            step(1.0);
            EXPECT_EQ(screen(), made);
        }
    }
}

}  // namespace

namespace {

class CookieMixLayoutTest : public ScreenTest {};

// The contract between the code and the two layouts: every node and pose the screen uses.
TEST_F(CookieMixLayoutTest, BothLayoutsHoldEveryNodeAndPose) {
    for (const char* file : {CookieMixLayer::kLayoutPlain, CookieMixLayer::kLayoutFlavour}) {
        SCOPED_TRACE(file);
        // The layout is not added to any scene here, so the RefPtr is what keeps it alive until
        // the end of the pass.
        RefPtr<StudioLayer> layout(StudioLayer::create(file));
        ASSERT_NE(layout->getRoot(), nullptr);
        for (const char* name : {"spoon", "mixPrompt", "mixLayer", "bowl", "splatter0", "splatter1"})
            EXPECT_NE(layout->getNodeByName(name), nullptr) << name;
        Node* spoon = layout->getNodeByName("spoon");
        for (const char* child : {"noshade", "mixing", "operating", "Audio"})
            EXPECT_NE(spoon->getChildByName(child), nullptr) << child;
        // Looks the pose up in the layout's own action through a FrameStatus for the node. An
        // empty result means that the layout has no such pose for it.
        auto hasPose = [&](const std::string& node, const std::string& pose) {
            RefPtr<FrameStatus> status(FrameStatus::create(node));
            status->setSearchAction(layout->getAction());
            return !status->searchFrame(pose).empty();
        };
        EXPECT_TRUE(hasPose("bowl", "mixing"));
        EXPECT_TRUE(hasPose("bowl", "start"));
        EXPECT_TRUE(hasPose("spoon", "mixing"));
    }
    RefPtr<StudioLayer> flavoured(StudioLayer::create(CookieMixLayer::kLayoutFlavour));
    // The original is left out because it has no flavour ingredient to show in the bowl. For the
    // others a missing node would go unnoticed in the screen's own test, which skips flavours
    // without one.
    for (const std::string& flavor : CookieFoodData::getAllFlavor())
        if (flavor != "original") {
            EXPECT_NE(flavoured->getNodeByName(flavor + "Inbowl"), nullptr) << flavor;
        }
}

}  // namespace

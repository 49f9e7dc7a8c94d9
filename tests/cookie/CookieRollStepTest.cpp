// Rolling the dough: the entrance (bowl, the batter dropping out, the pin), rolling only while the
// pin moves on the dough, the pin that springs back when dropped beside it, and the hand-over to
// the cutting screen.
#include "common/MoveHideShade.h"
#include "common/TimerChangeComponent.h"
#include "cookie/CookieFoodData.h"
#include "cookie/CookieRollStep.h"
#include "particleLayer.h"
#include "support/ScreenTest.h"

using namespace engine;
using namespace testkit;

namespace {

std::string pictureOf(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class CookieRollStepTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        restoreAfter([] { CookieFoodData::resetAll(); });
    }
    // Opens the screen for a chocolate dough in its flavour stage and waits for the pin.
    CookieRollStep* start() {
        CookieFoodData::setFlavor("chocolate");
        CookieFoodData::setAddIngredientsCount(1);
        CookieRollStep* fresh = CookieRollStep::create();
        for (const char* name : {"tool", "bowl"}) places[name] = findNode(fresh, name)->getPosition();
        roll = open<CookieRollStep>();
        return roll;
    }
    void untilPinArrived() { runUntil(openedAt() + 0.9 + 0.7 + 0.9 + 0.1); }
    // The finger goes down on the pin and moves onto the dough.
    void pinOnDough() {
        game().touchDown(pointOf("tool"));
        game().step();
        finger = pointOf("dough");
        game().touchMove(finger);
        game().step();
    }
    // Moves the finger to and fro over the dough for `seconds`.
    void rollFor(double seconds) {
        const int frames = int(seconds * 60);
        for (int i = 0; i < frames; ++i) {
            finger += Vec2((i / 20) % 2 ? -6.0f : 6.0f, 0);
            game().touchMove(finger);
            game().step();
        }
    }
    TimerChangeComponent* changer() { return roll->getRollChanger(); }

    CookieRollStep* roll = nullptr;
    std::map<std::string, Vec2> places;
    Vec2 finger;
};

TEST_F(CookieRollStepTest, BowlComesInTheBatterDropsOutAsABallAndThePinFollows) {
    CookieRollStep* made = CookieRollStep::create();
    for (const char* name : {"dough", "bowl", "tool"})
        EXPECT_FALSE(findNode(made, name)->isVisible()) << name;

    start();
    stepFrames(1);
    EXPECT_TRUE(endsWith(pictureOf(node("inBowl")), CookieFoodData::getMixPaths().back()))
        << "the fully mixed batter";
    EXPECT_EQ(effectTimes("sound/general/ingredients_fly_in.mp3").size(), 1u);
    EXPECT_TRUE(node("bowl")->isVisible());
    runUntil(openedAt() + 0.95);
    EXPECT_EQ(node("bowl")->getPosition(), places["bowl"]);
    EXPECT_FALSE(node("dough")->isVisible());
    EXPECT_TRUE(endsWith(pictureOf(node("dough")), CookieFoodData::getRollPaths().front()));

    runUntil(openedAt() + 0.9 + 0.7 + 0.05);
    EXPECT_TRUE(node("dough")->isVisible());
    EXPECT_FALSE(node("inBowl")->isVisible());
    EXPECT_TRUE(node("tool")->isVisible());
    untilPinArrived();
    EXPECT_EQ(node("tool")->getPosition(), places["tool"]);
    EXPECT_NE(node("tool")->getActionByTag(CookieRollStep::kHintTag), nullptr) << "the pin wiggles as a hint";
    ASSERT_NE(changer(), nullptr);
    EXPECT_EQ(changer()->getOwner(), node("dough"));
    EXPECT_FLOAT_EQ(changer()->getDelayPerUnit(), 1.6f) << "8 s shared by the five roll pictures";
    bool hasShade = false;
    for (Component* c : node("tool")->getComponents()) hasShade |= dynamic_cast<MoveHideShade*>(c) != nullptr;
    EXPECT_TRUE(hasShade);
}

// The dough pictures are decoded in the background from the entrance on; the dough shown when the
// bowl arrives is the one decoded there.
TEST_F(CookieRollStepTest, TheDoughPicturesDecodeInTheBackgroundWhileTheBowlComesIn) {
    start();
    TextureCache* cache = TextureCache::getInstance();
    const std::vector<std::string> rolls = CookieFoodData::getRollPaths();
    ASSERT_EQ(rolls.size(), 5u);
    for (const std::string& path : rolls) EXPECT_TRUE(cache->isPrefetched(path)) << path;
    runUntil(openedAt() + 0.95);
    EXPECT_FALSE(cache->isPrefetched(rolls.front()));
    EXPECT_TRUE(endsWith(pictureOf(node("dough")), rolls.front()));
    untilPinArrived();
    for (const std::string& path : rolls) EXPECT_FALSE(cache->isPrefetched(path)) << path << " taken";
}

TEST_F(CookieRollStepTest, TheDoughFlattensOnlyWhileThePinMovesOnItAndGoesOnFromWhereItStopped) {
    start();
    untilPinArrived();
    pinOnDough();
    EXPECT_EQ(node("tool")->getActionByTag(CookieRollStep::kHintTag), nullptr)
        << "the hint stops on the dough";
    rollFor(0.4);
    EXPECT_NEAR(node("tool")->getRotation(), 87.22f, 0.01f) << "the pin lies across the dough";
    rollFor(2.0);
    const int reached = changer()->getCurrentIndex();
    EXPECT_GE(reached, 0);

    // Lifted: the pictures and the squash freeze where they are.
    game().touchUp(finger);
    game().step();
    const float scaleX = node("dough")->getScaleX();
    step(4.0);
    EXPECT_EQ(changer()->getCurrentIndex(), reached);
    EXPECT_FLOAT_EQ(node("dough")->getScaleX(), scaleX);
    EXPECT_EQ(node("tool")->getActionByTag(CookieRollStep::kHintTag), nullptr)
        << "once on the dough the pin no longer wiggles";

    // Again: rolling goes on from there.
    game().touchDown(finger);
    game().step();
    rollFor(1.7);
    EXPECT_EQ(changer()->getCurrentIndex(), reached + 1);
    game().touchUp(finger);
    game().step();
}

TEST_F(CookieRollStepTest, APinDroppedBesideTheDoughSpringsBackAndWigglesAgain) {
    start();
    untilPinArrived();
    drag("tool", Vec2(610, 60), 10);  // away from the dough
    step(0.5);
    // back at its place, give or take the hint wiggle (5 points each way)
    EXPECT_LT(node("tool")->getPosition().distance(places["tool"]), 7.1f);
    EXPECT_NE(node("tool")->getActionByTag(CookieRollStep::kHintTag), nullptr);
    EXPECT_EQ(changer()->getCurrentIndex(), -1) << "no rolling off the dough";
}

TEST_F(CookieRollStepTest, TheFlatDoughCelebratesAndTheCuttingScreenFollowsWithoutATransition) {
    start();
    untilPinArrived();
    pinOnDough();
    double pictureTwo = -1;
    while (changer()->getCurrentIndex() < 4 && now() < openedAt() + 20) {
        rollFor(0.1);
        if (pictureTwo < 0 && changer()->getCurrentIndex() == 2) pictureTwo = now();
    }
    ASSERT_GT(pictureTwo, 0);
    // The last picture fades in, then the changer reports the end and the pin lets go.
    while (!node("tool")->getComponents().empty() && now() < openedAt() + 20) rollFor(1.0 / 60);
    const double end = now();
    game().touchUp(finger);
    EXPECT_NEAR(node("tool")->getRotation(), -5.0f, 0.01f) << "turned back at the third picture";
    EXPECT_TRUE(node("tool")->getComponents().empty());
    EXPECT_FLOAT_EQ(node("dough")->getScale(), 1.0f);
    EXPECT_FALSE(changer()->isEnabled());

    runUntil(end + 0.55);
    auto* burst = findOfType<particleLayer>(roll);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(node("dough")->getParent(), burst) << "the dough stays in front of the celebration";
    runUntil(end + 0.95);
    EXPECT_EQ(screen(), roll);
    runUntil(end + 1.1);
    EXPECT_EQ(classNameOf(screen()), "CookieCutStep");
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running()), nullptr);
}

TEST_F(CookieRollStepTest, AScreenClosedHalfWayLeavesNothingBehind) {
    auto cycle = [&] {
        start();
        untilPinArrived();
        pinOnDough();
        rollFor(1.0);
        show(Layer::create());
        step(0.1);
        TextureCache::getInstance()->removeUnusedTextures();
    };
    expectNothingLeftBehind(cycle);
}

}  // namespace

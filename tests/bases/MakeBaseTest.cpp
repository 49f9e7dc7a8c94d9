// The making screen base: the bowl's entrance and poses, ingredients dragged and poured (plain
// and tilted, the tilt ended by the device or by a tap), counting until the spoon comes,
// stirring that pauses and resumes where it was, the end of stirring, prompts, masks and the
// "rote" buttons.
#include <gtest/gtest.h>

#include "BasesStage.h"
#include "common/AccleComponent.h"
#include "common/ActionHelper.h"
#include "common/BaseMakeLayer.h"

using namespace testkit;

namespace {

// A making screen on the test layout that records what the base calls.
class MakeProbe : public BaseMakeLayer {
    DYN_DECLARE_CLASS(MakeProbe)

public:
    bool init() override {
        if (!BaseMakeLayer::init()) return false;
        if (!createStudioLayer("bases/MakeLayer.csb")) return false;
        if (engine::Node* own = studioLayer->getNodeByName("finger")) finger = own;
        setMixFrameFiles({"bases/batter1.png", "bases/batter2.png", "bases/batter3.png"});
        return true;
    }
    void startFall(LQComponent* c, OperateListner* l) override {
        BaseMakeLayer::startFall(c, l);
        starts.push_back(c->getOwner()->getName());
    }
    void fallEnd(LQComponent* c, OperateListner* l) override {
        BaseMakeLayer::fallEnd(c, l);
        ++fallEnds;
    }
    void showSpoon() override {
        BaseMakeLayer::showSpoon();
        spoonTimes.push_back(engine::Director::getInstance()->getTotalTime());
    }
    void mixEnd(LQComponent* c, OperateListner* l) override {
        BaseMakeLayer::mixEnd(c, l);
        ++mixEnds;
    }
    engine::Node* find(const std::string& name) const { return studioLayer->getNodeByName(name); }

    std::vector<std::string> starts;
    int fallEnds = 0;
    int mixEnds = 0;
    std::vector<double> spoonTimes;
};

DYN_DEFINE_CLASS(MakeProbe)

}  // namespace

namespace {

using engine::Vec2;

class MakeBase : public BasesStage {
protected:
    void SetUp() override {
        BasesStage::SetUp();
        screen = dynamic_cast<MakeProbe*>(MakeProbe::createObject());
        ASSERT_NE(screen, nullptr);
        scene->addChild(screen);
        harness.step();
        engine::AudioEngine::getRecorder()->clear();
    }
    void TearDown() override { engine::InputQueue::instance().setAccelerometerEnabled(false); }

    double now() const { return engine::Director::getInstance()->getTotalTime(); }
    engine::Node* node(const std::string& name) const { return screen->find(name); }
    std::size_t plays(const std::string& path) const {
        return engine::AudioEngine::getRecorder()->countEffectPlays(path);
    }
    // Drags an ingredient from where it stands to the middle of the "limit" rectangle.
    void dragIntoLimit(const std::string& name) { dragTo(worldAnchor(node(name)), Vec2(320, 520), 12); }

    MakeProbe* screen = nullptr;
};

TEST_F(MakeBase, EnteringStopsEveryParticleEmitterAndFindsTheTiltPrompt) {
    auto* particle = dynamic_cast<engine::ParticleSystem*>(node("particle"));
    ASSERT_NE(particle, nullptr);
    EXPECT_FALSE(particle->isActive());
    EXPECT_FALSE(dynamic_cast<engine::ParticleSystem*>(node("mixEndPraticle"))->isActive());
    EXPECT_EQ(screen->getGravityPrompt(), node("gravityPrompt"));
}

TEST_F(MakeBase, TwoIngredientsPouredThenTheSpoonComes) {
    DragFall* flour = screen->createDraOperate(node("flour"));
    DragFall* milk = screen->createDraOperate(node("milk"));
    ASSERT_NE(flour, nullptr);
    ASSERT_NE(milk, nullptr);
    EXPECT_EQ(screen->getIngredientCount(), 2);

    dragIntoLimit("flour");
    // In the target: the bowl takes its pouring pose, the flour moves to its own in 0.4 s.
    EXPECT_TRUE(screen->isPouringPoseTaken());
    harness.advance(0.3f);
    EXPECT_NEAR(node("bowl")->getRotation(), 15, 0.01f);
    EXPECT_TRUE(screen->starts.empty());
    harness.advance(0.15f);
    EXPECT_EQ(node("flour")->getPosition(), Vec2(300, 560));
    ASSERT_EQ(screen->starts, (std::vector<std::string>{"flour"}));
    // Pouring shows the pouring picture, hides the flour's own, plays its sound and particles,
    // and puts the flour just behind the bowl's rim.
    EXPECT_EQ(node("flour")->getChildByName("pouring")->getOpacity(), 255);
    EXPECT_EQ(node("flour")->getOpacity(), 0);
    EXPECT_TRUE(dynamic_cast<engine::ParticleSystem*>(node("particle"))->isActive());
    EXPECT_EQ(plays("sound/bases/pour.mp3"), 1u);
    EXPECT_EQ(node("flour")->getLocalZOrder(), node("bowlUp")->getLocalZOrder() - 1);

    flour->dispatcherEvent(FallThingfallEnd);  // the screen's own pour is over
    EXPECT_FALSE(dynamic_cast<engine::ParticleSystem*>(node("particle"))->isActive());
    EXPECT_EQ(screen->fallEnds, 1);
    EXPECT_EQ(screen->getPouredCount(), 1);
    EXPECT_FALSE(screen->isPouringPoseTaken());
    EXPECT_EQ(plays("sound/bases/bowl.mp3"), 1u);
    harness.advance(0.17f);
    EXPECT_NEAR(node("bowl")->getScale(), 1.05f, 0.01f);  // the bounce, at its top
    harness.advance(1.0f);
    EXPECT_FLOAT_EQ(node("bowl")->getScale(), 1.0f);
    EXPECT_TRUE(screen->spoonTimes.empty());

    dragIntoLimit("milk");
    harness.advance(0.5f);
    EXPECT_EQ(screen->starts.back(), "milk");
    milk->dispatcherEvent(FallThingfallEnd);
    const double second = now();
    harness.advance(0.38f);
    EXPECT_TRUE(screen->spoonTimes.empty());
    harness.advance(0.05f);
    ASSERT_EQ(screen->spoonTimes.size(), 1u);
    EXPECT_NEAR(screen->spoonTimes[0] - second, 0.4, 1.0 / 60 + 1e-6);
    EXPECT_TRUE(node("spoon")->isVisible());
    // The bowl goes to its stirring pose, the spoon flies in from the right.
    harness.advance(0.9f);
    EXPECT_EQ(node("bowl")->getPosition(), Vec2(320, 390));
    EXPECT_EQ(node("bowlUp")->getPosition(), Vec2(320, 320));
    EXPECT_EQ(node("spoon")->getPosition(), Vec2(520, 600));
}

TEST_F(MakeBase, PouringPoseIsTakenOnceUntilTheFallEnds) {
    screen->moveToTarget(nullptr, nullptr);
    EXPECT_EQ(node("bowl")->getNumberOfRunningActions(), 1u);
    screen->moveToTarget(nullptr, nullptr);
    screen->moveToTarget(nullptr, nullptr);
    EXPECT_EQ(node("bowl")->getNumberOfRunningActions(), 1u);
    harness.advance(0.4f);
    screen->fallEnd(nullptr, nullptr);
    EXPECT_FALSE(screen->isPouringPoseTaken());
    harness.advance(0.4f);
    screen->moveToTarget(nullptr, nullptr);
    EXPECT_TRUE(screen->isPouringPoseTaken());
}

TEST(DragFallAngles, TiltTargetsAreNormalisedAndClamped) {
    struct Case {
        float layout, normalised, clamped;
    };
    const Case cases[] = {
        {70, 70, 55},       {270, -90, -55}, {-270, 90, 55},  {30.9f, 30, 30},
        {-30.9f, -30, -30}, {180, 180, 55},  {-180, 180, 55}, {181.7f, -179, -55},
        {720, 0, 0},        {-55, -55, -55}, {535, 175, 55},  {0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DragFall::normaliseAngle(c.layout), c.normalised) << c.layout;
        EXPECT_FLOAT_EQ(DragFall::clampTilt(c.layout), c.clamped) << c.layout;
    }
    EXPECT_FLOAT_EQ(DragFall::clampTilt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_FLOAT_EQ(DragFall::clampTilt(std::numeric_limits<float>::infinity()), 0);
}

TEST_F(MakeBase, TiltedPourEndedByTheTilt) {
    DragFall* milk = screen->createDraOperate(node("milk"));
    milk->setNeedGravity(true);
    dragIntoLimit("milk");
    // The pose moves the milk but leaves its angle (70 in the layout) to the player.
    TouchAccleRoteComponent* tilt = milk->getTilt();
    ASSERT_NE(tilt, nullptr);
    EXPECT_FLOAT_EQ(tilt->getEndRote(), 55);
    EXPECT_FALSE(tilt->isEnabled());
    // The tilt prompt points to the right for a positive angle.
    engine::Node* prompt = node("gravityPrompt");
    EXPECT_NE(prompt->getActionByTag(BaseMakeLayer::kGravityPromptTag), nullptr);
    EXPECT_FLOAT_EQ(prompt->getScaleX(), -1);
    harness.advance(0.45f);
    EXPECT_EQ(node("milk")->getPosition(), Vec2(340, 560));
    EXPECT_FLOAT_EQ(node("milk")->getRotation(), 0);
    EXPECT_TRUE(tilt->isEnabled());
    EXPECT_TRUE(screen->starts.empty());

    engine::InputQueue::instance().setAccelerometerEnabled(true);
    for (int i = 0; i < 8; ++i) {
        harness.tilt(0.1 * (i + 1), 0, 0.01 * i);
        harness.step();
    }
    // At 55 degrees the tilt is over; the milk turns to its full angle in 0.6 s and pours.
    EXPECT_FALSE(tilt->isEnabled());
    EXPECT_FLOAT_EQ(tilt->getEndRote(), 0);
    EXPECT_TRUE(screen->starts.empty());
    harness.advance(0.6f);
    EXPECT_FLOAT_EQ(node("milk")->getRotation(), 70);
    EXPECT_EQ(screen->starts, (std::vector<std::string>{"milk"}));
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_EQ(prompt->getNumberOfRunningActions(), 0u);
}

TEST_F(MakeBase, TiltedPourEndedByATapRunsThePourEndPose) {
    DragFall* juice = screen->createDraOperate(node("juice"));
    juice->setNeedGravity(true);
    dragIntoLimit("juice");
    TouchAccleRoteComponent* tilt = juice->getTilt();
    ASSERT_NE(tilt, nullptr);
    EXPECT_FLOAT_EQ(tilt->getEndRote(), -55);  // 270 is -90, kept within 55
    EXPECT_FLOAT_EQ(node("gravityPrompt")->getScaleX(), 1);
    harness.advance(0.45f);
    EXPECT_FLOAT_EQ(node("juice")->getScale(), 0.9f);
    harness.tap(worldAnchor(node("juice")));
    // Tapped: the juice is at the end angle and pours at once, then takes its "pourEnd" pose.
    ASSERT_EQ(screen->starts, (std::vector<std::string>{"juice"}));
    EXPECT_NEAR(node("juice")->getRotation(), -55, 0.3f);  // one frame into the pose already
    harness.advance(1.0f - 1.0f / 60);
    EXPECT_NEAR(node("juice")->getRotation(), -40, 0.01f);
    EXPECT_NEAR(node("juice")->getPositionX(), 310, 0.01f);
    // Then it sways: 30 left and 40 right over 2 s, turning a further 10 degrees.
    harness.advance(1.0f);
    EXPECT_NEAR(node("juice")->getPositionX(), 280, 0.01f);
    harness.advance(1.0f);
    EXPECT_NEAR(node("juice")->getPositionX(), 320, 0.01f);
    EXPECT_NEAR(node("juice")->getRotation(), -50, 0.01f);
}

TEST_F(MakeBase, StirringPausesAndResumesWhereItWas) {
    screen->showSpoon();
    harness.advance(1.0f);
    MoveHideShade* mover = screen->getSpoonMover();
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->isEnabled());
    EXPECT_TRUE(node("mixPrompt")->isVisible());
    engine::NodeGrid* wave = screen->getWaveContainer();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(node("mixLayer")->getParent(), wave);
    EXPECT_EQ(wave->getPosition(), Vec2(320, 420));

    // Into the bowl: the spoon takes its stirring pose in 0.2 s.
    dragTo(Vec2(520, 600), Vec2(370, 480), 10);
    harness.advance(0.3f);
    engine::Node* spoon = node("spoon");
    EXPECT_EQ(spoon->getPosition(), Vec2(330, 470));
    EXPECT_EQ(spoon->getOpacity(), 0);
    EXPECT_TRUE(spoon->getChildByName("mixing")->isVisible());
    EXPECT_EQ(mover->getMoveType(), 1);
    EXPECT_EQ(node("bowlUp")->getLocalZOrder(), 501);

    // Stir in circles for one second.
    auto stir = [&](float seconds) {
        const Vec2 centre(330, 470);
        harness.touchDown(centre);
        harness.step();
        const int frames = int(seconds * 60);
        for (int i = 1; i <= frames; ++i) {
            const float a = float(i) * 0.25f;
            harness.touchMove(centre + Vec2(std::cos(a), std::sin(a)) * 25.0f);
            harness.step();
        }
        harness.touchUp(centre);
        harness.step();
    };
    stir(1.0f);
    engine::Action* liquid = wave->getActionByTag(BaseMakeLayer::kWaveTag);
    ASSERT_NE(liquid, nullptr);
    EXPECT_FALSE(node("mixPrompt")->isVisible());
    TimerChangeComponent* frames = screen->getMixFrameChanger();
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->getCurrentIndex(), -1);
    // Resting: nothing moves on, however long.
    harness.advance(5.0f);
    EXPECT_EQ(frames->getCurrentIndex(), -1);
    EXPECT_TRUE(engine::Director::getInstance()->getActionManager()->isTargetPaused(wave));
    // Stirring again continues: the first picture comes 2.4 s of stirring after the start.
    stir(1.2f);
    EXPECT_EQ(frames->getCurrentIndex(), -1);
    stir(0.3f);
    EXPECT_EQ(frames->getCurrentIndex(), 0);
    EXPECT_EQ(wave->getActionByTag(BaseMakeLayer::kWaveTag), liquid);  // the same wave, resumed
    EXPECT_EQ(screen->mixEnds, 0);
}

TEST_F(MakeBase, LastBatterPictureEndsTheStirring) {
    screen->showSpoon();
    harness.advance(1.0f);
    dragTo(Vec2(520, 600), Vec2(370, 480), 10);
    harness.advance(0.3f);
    harness.touchDown(Vec2(330, 470));
    for (int i = 1; i <= 3 * 144 + 20 && screen->mixEnds == 0; ++i) {
        harness.touchMove(Vec2(330, 470) + Vec2(std::cos(i * 0.25f), std::sin(i * 0.25f)) * 25.0f);
        harness.step();
    }
    EXPECT_EQ(screen->mixEnds, 1);
    harness.touchUp(Vec2(330, 470));
    harness.step();
    EXPECT_EQ(screen->getWaveContainer()->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(screen->getSpoonMover()->isEnabled());
}

TEST_F(MakeBase, MixEndMovesTheBowlAndSendsTheSpoonAwayWithOrWithoutParticles) {
    for (bool withParticle : {true, false}) {
        if (!withParticle) node("mixEndPraticle")->removeFromParent();
        screen->showSpoon();
        harness.advance(1.0f);
        engine::AudioEngine::getRecorder()->clear();
        screen->mixEnd(nullptr, nullptr);
        if (withParticle) {
            EXPECT_TRUE(dynamic_cast<engine::ParticleSystem*>(node("mixEndPraticle"))->isActive());
            EXPECT_EQ(plays("sound/bases/done.mp3"), 1u);
        } else {
            EXPECT_EQ(plays("sound/bases/done.mp3"), 0u);
        }
        EXPECT_FALSE(screen->getSpoonMover()->isEnabled());
        harness.advance(0.65f);
        EXPECT_EQ(node("bowl")->getPosition(), Vec2(320, 410));
        EXPECT_EQ(node("bowlUp")->getPosition(), Vec2(320, 340));
        EXPECT_GT(worldAnchor(node("spoon")).x, 640);
        node("bowl")->setPosition(Vec2(320, 400));
        node("bowlUp")->setPosition(Vec2(320, 330));
    }
}

TEST_F(MakeBase, ASecondRoundBringsTheSpoonBackAndStirsToTheEndAgain) {
    // A screen that pours a second set of ingredients calls showSpoon again after the spoon left.
    const Vec2 place = node("spoon")->getPosition();
    for (int round = 0; round < 2; ++round) {
        screen->showSpoon();
        harness.advance(1.0f);
        EXPECT_EQ(node("spoon")->getPosition(), place) << "round " << round;
        EXPECT_TRUE(screen->getSpoonMover()->isEnabled());
        // Stirring runs through the batter pictures again and ends the round.
        dragTo(Vec2(520, 600), Vec2(370, 480), 10);
        harness.advance(0.3f);
        harness.touchDown(Vec2(330, 470));
        for (int i = 1; i <= 3 * 144 + 20 && screen->mixEnds == round; ++i) {
            harness.touchMove(Vec2(330, 470) + Vec2(std::cos(i * 0.25f), std::sin(i * 0.25f)) * 25.0f);
            harness.step();
        }
        harness.touchUp(Vec2(330, 470));
        harness.step();
        EXPECT_EQ(screen->mixEnds, round + 1);
        harness.advance(0.65f);
        EXPECT_GT(worldAnchor(node("spoon")).x, 640);
    }
}

TEST_F(MakeBase, BowlEntrance) {
    screen->showBowl();
    engine::Node* bowl = node("bowl");
    engine::Node* rim = node("bowlUp");
    EXPECT_EQ(rim->getLocalZOrder(), 3);
    EXPECT_EQ(bowl->getOpacity(), 0);  // only its shadowless picture shows while it moves
    EXPECT_LT(worldAnchor(bowl).x, 0);
    EXPECT_LT(worldAnchor(rim).y, 0);
    harness.advance(0.92f);
    EXPECT_EQ(bowl->getPosition(), Vec2(320, 400));
    EXPECT_EQ(rim->getPosition(), Vec2(320, 330));
    EXPECT_EQ(bowl->getOpacity(), 255);

    // Without a rim the bowl spins in from the left.
    rim->removeFromParent();
    screen->showBowl();
    EXPECT_FLOAT_EQ(bowl->getRotation(), 200);
    harness.advance(0.97f);
    EXPECT_FLOAT_EQ(bowl->getRotation(), 360);
    EXPECT_EQ(bowl->getPosition(), Vec2(320, 400));
}

TEST_F(MakeBase, ShowNodeAfterADelayAndHideThing) {
    engine::Node* box = node("flourbowl");
    screen->showNode("flourbowl", ActionHelper::show_from_left, 0.5f);
    harness.advance(0.45f);
    EXPECT_EQ(box->getPosition(), Vec2(100, 120));
    EXPECT_EQ(plays(BaseMakeLayer::kFlyInSound), 0u);
    harness.advance(0.1f);
    EXPECT_EQ(plays(BaseMakeLayer::kFlyInSound), 1u);
    EXPECT_LT(box->getPositionY(), 120);
    harness.advance(0.9f);
    EXPECT_EQ(box->getPosition(), Vec2(100, 120));
    screen->showNode("nothing", 0, 0);  // missing: nothing happens

    // The flour left of the bowl leaves to the left, its container with it.
    engine::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    node("flour")->setRotation(30);
    screen->hideThing(node("flour"), 0.3f);
    harness.advance(0.25f);
    EXPECT_FALSE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    harness.advance(0.7f);
    EXPECT_TRUE(engine::Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_FLOAT_EQ(node("flour")->getRotation(), 0);
    EXPECT_LT(worldAnchor(node("flour")).x, 0);
    EXPECT_LT(worldAnchor(box).x, 0);
    // The milk, right of the bowl, leaves to the right.
    screen->hideThing(node("milk"), 0);
    harness.advance(0.65f);
    EXPECT_GT(worldAnchor(node("milk")).x, 640);
}

TEST_F(MakeBase, FingerPromptFromWhereItStandsToTheBowl) {
    engine::Node* finger = screen->getFinger();
    engine::Node* down = node("down");
    screen->showAddPrompt();
    EXPECT_TRUE(finger->isVisible());
    EXPECT_TRUE(down->isVisible());
    harness.advance(0.5f);
    // Half way: (P0 + 3 P1 + 3 P2 + P3) / 8 with P0 (560, 260), P1 P0 + (-140, 130),
    // P2 P0 + (-330, 90) and P3 the bowl (320, 400).
    EXPECT_NEAR(finger->getPositionX(), (560 + 3 * 420 + 3 * 230 + 320) / 8.0f, 2.0f);
    EXPECT_NEAR(finger->getPositionY(), (260 + 3 * 390 + 3 * 350 + 400) / 8.0f, 2.0f);
    harness.advance(0.52f);
    EXPECT_EQ(finger->getPosition(), Vec2(320, 400));
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(finger->getOpacity(), 0);
    harness.advance(2.7f);  // and again from the start
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_TRUE(down->isVisible());
    EXPECT_GT(finger->getPositionX(), 500);
    screen->stopPrompt();
    EXPECT_FALSE(finger->isVisible());
    EXPECT_FALSE(down->isVisible());
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);
}

TEST_F(MakeBase, RoteButtonsWobbleOthersDoNot) {
    auto* rote = dynamic_cast<engine::ui::Widget*>(node("btn_rote"));
    ASSERT_NE(rote, nullptr);
    rote->setRotation(33);
    screen->touchEnd(rote);
    EXPECT_FLOAT_EQ(rote->getRotation(), 0);
    // Frames 13 and 40 are the nearest to the turning points at 0.22 s and 0.66 s.
    harness.step(13);
    EXPECT_NEAR(rote->getRotation(), 10, 0.5f);
    harness.step(27);
    EXPECT_NEAR(rote->getRotation(), -10, 0.5f);
    harness.advance(1.2f);
    EXPECT_FLOAT_EQ(rote->getRotation(), 0);
    EXPECT_EQ(rote->getNumberOfRunningActions(), 0u);
    rote->setName("btn_other");
    screen->touchEnd(rote);
    EXPECT_EQ(rote->getNumberOfRunningActions(), 0u);
}

TEST_F(MakeBase, PicturesTurnedIntoMasks) {
    auto* mask = dynamic_cast<engine::Sprite*>(node("mask"));
    ASSERT_NE(mask, nullptr);
    screen->changeNodeToClipping({"mask", "nothing", "spoonLImit"});
    EXPECT_EQ(mask->getName(), "");
    EXPECT_EQ(mask->getOpacity(), 0);
    EXPECT_FALSE(mask->isCascadeOpacityEnabled());
    ASSERT_EQ(mask->getChildrenCount(), 1u);
    auto* clip = dynamic_cast<engine::ClippingNode*>(mask->getChildren()[0]);
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.5f);
    ASSERT_NE(clip->getStencil(), nullptr);
    EXPECT_EQ(clip->getStencil()->getPosition(), Vec2(50, 50));
    engine::Node* inner = clip->getChildByName("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getPosition(), Vec2(50, 50));
    EXPECT_EQ(node("spoonLImit")->getChildrenCount(), 0u);  // not a picture: left alone
}

}  // namespace

namespace {

TEST(DragFallComponent, MadeByNameWithItsDragSubComponent) {
    engine::Headless harness;
    auto* fall = dynamic_cast<DragFall*>(DynObject::createDynObject("DragFall"));
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->getName(), "DragFall");
    ASSERT_NE(fall->getMover(), nullptr);
    EXPECT_EQ(fall->getMover()->getMoveType(), 0);
    EXPECT_FLOAT_EQ(fall->getMoveToTargetTime(), 0.4f);
    EXPECT_FALSE(fall->getNeedGravity());
    EXPECT_EQ(DragFall::fallingAnimation, "pouring");
    engine::Node* node = engine::Node::create();
    node->addComponent(fall);
    EXPECT_EQ(node->getComponent("MoveHideShade"), fall->getMover());
    fall->setEnabled(false);
    EXPECT_FALSE(fall->getMover()->isEnabled());
    fall->setTargetRect(engine::Rect(10, 20, 30, 40));
    ASSERT_EQ(fall->getMover()->getTargets().size(), 1u);
    EXPECT_TRUE(fall->getMover()->getTargets()[0]->containsPoint(Vec2(15, 25)));
    fall->setCheckPoint(Vec2(0.1f, 0.9f));
    EXPECT_EQ(fall->getMover()->getCheckPoint(), Vec2(0.1f, 0.9f));
    // Pouring without an owner, or a pour that ends without having started, is harmless.
    auto* lonely = createComponent<DragFall>();
    lonely->pouring();
    lonely->dispatcherEvent(FallThingfallEnd);
}

}  // namespace

namespace {

class MakeBaseLifetime : public BasesStage {};

TEST_F(MakeBaseLifetime, APouredScreenLeavesNothingBehind) {
    // One screen: an ingredient poured, the spoon in; then the scene is replaced.
    auto cycle = [&] {
        engine::Scene* next = engine::Scene::create();
        auto* screen = dynamic_cast<MakeProbe*>(MakeProbe::createObject());
        next->addChild(screen);
        engine::Director::getInstance()->replaceScene(next);
        harness.step(2);
        DragFall* fall = screen->createDraOperate(screen->find("flour"));
        dragTo(worldAnchor(screen->find("flour")), Vec2(320, 520), 12);
        harness.advance(0.5f);
        fall->dispatcherEvent(FallThingfallEnd);
        harness.advance(1.5f);
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        harness.step(3);
        engine::TextureCache::getInstance()->removeUnusedTextures();
    };
    cycle();
    const std::size_t live = engine::Ref::liveCount();
    cycle();
    EXPECT_EQ(engine::Ref::liveCount(), live);
}

}  // namespace

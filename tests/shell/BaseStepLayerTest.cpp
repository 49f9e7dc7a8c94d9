// Step screens: the prompt finger, fitting the background, the corner buttons sliding in with
// their delay steps, the pulsing next button, high-resolution overlays, the click path with
// its overrides, and the looping sound stopped when the screen goes away.
#include <algorithm>

#include "ProbeStep.h"
#include "ShellStage.h"
#include "common/BaseStepLayer.h"
#include "common/SoundPlayer.h"
#include "support/LogCapture.h"
#include "ui/Widget.h"

using namespace engine;
using namespace testkit;

namespace {

class Step : public ShellStage {
protected:
    // Runs the screen as the first scene: it has entered and finished entering on return.
    ProbeStep* enter(const std::string& file) {
        ProbeStep* screen = ProbeStep::make(file);
        EXPECT_NE(screen, nullptr);
        Scene* scene = Scene::create();
        scene->addChild(screen);
        Director::getInstance()->runWithScene(scene);
        return screen;
    }
    Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
};

// Builds its layout before the base creation step, so the base takes the layout's finger.
class EarlyStep : public BaseStepLayer {
public:
    bool init() override {
        studioLayer = StudioLayer::create("ShellStep.csb");
        addChild(studioLayer);
        return BaseStepLayer::init();
    }
};

}  // namespace

TEST_F(Step, TheFingerIsTheLayoutsOrAHiddenHand) {
    ProbeStep* plain = ProbeStep::make("");
    ASSERT_NE(plain, nullptr);
    Node* hand = plain->getFinger();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getParent(), plain);
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getLocalZOrder(), 300);

    auto* early = createPooled<EarlyStep>();
    ASSERT_NE(early, nullptr);
    ASSERT_NE(early->getFinger(), nullptr);
    EXPECT_EQ(early->getFinger(), early->getStudioLayer()->getNodeByName("finger"));

    Node* finger = early->getFinger();
    finger->setVisible(true);
    finger->setOpacity(90);
    finger->setRotation(30);
    finger->runAction(RepeatForever::create(MoveBy::create(1, Vec2(10, 0))));
    early->stopPrompt();
    EXPECT_EQ(finger->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(finger->isVisible());
    EXPECT_EQ(finger->getOpacity(), 255);
    EXPECT_EQ(finger->getRotation(), 0);
}

TEST_F(Step, CornerButtonsSlideInOneAfterTheOther) {
    ProbeStep* screen = enter("ShellStep.csb");
    StudioLayer* layout = screen->getStudioLayer();
    Node* home = layout->getNodeByName("btn_home");
    Node* more = layout->getNodeByName("btn_more");
    // btn_home (x 60) comes from the left at once; btn_more (x 580) from the right 0.15 s later.
    EXPECT_TRUE(home->isVisible());
    EXPECT_LE(world(home).x, -60 + 1e-3);
    EXPECT_FLOAT_EQ(world(home).y, 900);
    EXPECT_FALSE(more->isVisible());
    app->advance(0.1f);
    EXPECT_FALSE(more->isVisible());
    app->advance(0.1f);
    EXPECT_TRUE(more->isVisible());
    EXPECT_GE(world(more).x, 640 + 60 - 1e-3);
    app->advance(0.75f);  // 0.95 s: btn_home has arrived, btn_more not yet
    EXPECT_EQ(home->getPosition(), Vec2(60, 900));
    EXPECT_NE(more->getPosition(), Vec2(580, 900));
    app->advance(0.2f);
    EXPECT_EQ(more->getPosition(), Vec2(580, 900));
}

TEST_F(Step, OnlyButtonsThatExistCountForTheDelay) {
    ProbeStep* screen = enter("ShellStepNoHome.csb");
    Node* more = screen->getStudioLayer()->getNodeByName("btn_more");
    EXPECT_TRUE(more->isVisible());  // no btn_home: btn_more starts at once
    EXPECT_GE(world(more).x, 700 - 1e-3);
    app->advance(0.95f);
    EXPECT_EQ(more->getPosition(), Vec2(580, 900));
}

TEST_F(Step, ExactlyHalfTheVisibleWidthSlidesInFromTheLeft) {
    ProbeStep* screen = enter("ShellStepHalf.csb");
    Node* home = screen->getStudioLayer()->getNodeByName("btn_home");  // world x 320
    Node* more = screen->getStudioLayer()->getNodeByName("btn_more");  // world x 321
    EXPECT_LT(world(home).x, 0.f);
    app->advance(0.2f);
    EXPECT_GT(world(more).x, 640.f);
}

TEST_F(Step, HiddenOnEnterEvenWithoutSlidingAndTheBackgroundFits) {
    ProbeStep* screen = ProbeStep::make("ShellStepHalf.csb");
    screen->clearSlideButtons();
    show(screen);
    // No sliding list: the buttons stay as the layout has them.
    EXPECT_TRUE(screen->getStudioLayer()->getNodeByName("btn_home")->isVisible());
    // 400 × 480 in 640 × 960: scaled by 2 for the height, then 1.6 for the width (replacing it).
    EXPECT_FLOAT_EQ(screen->getStudioLayer()->getNodeByName("bg")->getScale(), 1.6f);
    ProbeStep* other = ProbeStep::make("ShellStep.csb");
    show(other);
    EXPECT_FLOAT_EQ(other->getStudioLayer()->getNodeByName("bg")->getScale(), 2.0f);
}

TEST_F(Step, TheNextButtonPulsesEveryTwoSecondsAndItsLightTurns) {
    ProbeStep* screen = enter("ShellStep.csb");
    Node* next = screen->getStudioLayer()->getNodeByName("btn_next");
    Node* light = screen->getStudioLayer()->getNodeByName("btn_next_light");
    float before = 0, peak = 0;
    for (int frame = 0; frame < 118; ++frame) {
        app->step();
        before = std::max(before, std::abs(next->getScale() - 1.0f));
    }
    EXPECT_LT(before, 1e-4f);  // still for the first two seconds
    EXPECT_NEAR(light->getRotation(), 118 * 90.0f / 60, 2.0f);
    for (int frame = 0; frame < 70; ++frame) {
        app->step();
        peak = std::max(peak, next->getScale());
    }
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_NEAR(next->getScale(), 1.0f, 0.002f);  // back at 3.15 s
    app->advance(2.15f);                          // the second pulse, near its peak
    EXPECT_GT(next->getScale(), 1.05f);
}

TEST_F(Step, HighResolutionOverlaysOnlyOnLargeFrames) {
    struct Case {
        Size frame;
        const char* layout;
        bool overlay;
    };
    const Case cases[] = {
        {Size(1536, 2048), "ShellStep.csb", true},
        {Size(1080, 1920), "ShellStep.csb", false},
        {Size(1536, 2048), "ShellStepNoHome.csb", false},  // its background has no "_h" file
    };
    for (const Case& c : cases) {
        start(c.frame);
        LogCapture logs;
        ProbeStep* screen = enter(c.layout);
        Node* bg = screen->getStudioLayer()->getNodeByName("bg");
        auto* overlay = dynamic_cast<Sprite*>(bg->getChildByName("bg_h"));
        ASSERT_EQ(overlay != nullptr, c.overlay)
            << c.frame.width << " x " << c.frame.height << " " << c.layout;
        if (!overlay) {
            EXPECT_TRUE(bg->getChildren().empty());
            // The overlay is optional: a background without one is no fault to tell.
            EXPECT_EQ(logs.count("_h."), 0) << c.layout;
            continue;
        }
        EXPECT_FLOAT_EQ(overlay->getScale(), 0.5f);
        EXPECT_EQ(overlay->getPosition(), Vec2(160, 240));
        EXPECT_NE(overlay->getTexture()->getPath().find("shell/bg_h.png"), std::string::npos);
        // Entering again (after a pushed scene went away) does not stack a second one.
        screen->changeHDPic("bg", "_h");
        EXPECT_EQ(bg->getChildrenCount(), 1u);
    }
}

TEST_F(Step, ClicksGoToTheOverridesFirstThenToTheScreen) {
    ProbeStep* screen = enter("ShellStep.csb");
    std::vector<std::string> overridden;
    BaseStepLayer::insertBtnClick("btn_shell_override",
                                  [&](ui::Widget* w) { overridden.push_back(w->getName()); });
    BaseStepLayer::insertBtnClick("btn_shell_override", nullptr);  // ignored: the entry stays
    EXPECT_LE(BaseStepLayer::clickBtns().max_load_factor(), 1.0f);
    app->advance(1.2f);
    tap(screen->getStudioLayer(), "btn_plain");
    tap(screen->getStudioLayer(), "btn_shell_override");
    EXPECT_EQ(screen->touched, std::vector<std::string>{"btn_plain"});
    EXPECT_EQ(overridden, std::vector<std::string>{"btn_shell_override"});
    // Replacing the entry: the newest handler is used.
    int replaced = 0;
    BaseStepLayer::insertBtnClick("btn_shell_override", [&](ui::Widget*) { ++replaced; });
    tap(screen->getStudioLayer(), "btn_shell_override");
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(overridden.size(), 1u);
}

TEST_F(Step, AScreensOwnClickCallbackIsKept) {
    ProbeStep* screen = ProbeStep::make("ShellStep.csb");
    int own = 0;
    screen->getStudioLayer()->clickCallback = [&](ui::Widget*) { ++own; };
    show(screen);
    tap(screen->getStudioLayer(), "btn_plain");
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(screen->touched.empty());
}

TEST_F(Step, TheLoopingSoundStopsWhenTheScreenGoesAway) {
    ProbeStep* screen = enter("ShellStep.csb");
    screen->startLoop("shell/loop.mp3");
    const int id = screen->getLoopSoundId();
    ASSERT_GE(id, 1);
    app->step(2);
    EXPECT_EQ(callCount(AudioCall::Op::StopEffect), 0u);
    show(nullptr);
    app->step(2);
    const auto stops = recorder()->getCalls(AudioCall::Op::StopEffect);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, id);

    // Without a looping sound nothing is stopped.
    enter("ShellStep.csb");
    show(nullptr);
    app->step(2);
    EXPECT_EQ(callCount(AudioCall::Op::StopEffect), 1u);
}

TEST_F(Step, ScreensAreMadeByNameOnlyWhenTheyAreScreens) {
    show(nullptr);
    Scene* before = Director::getInstance()->getRunningScene();
    EXPECT_FALSE(BaseStepLayer::replaceByName("NobodyRegisteredThis"));
    EXPECT_FALSE(BaseStepLayer::replaceByName("StudioLayer"));  // made, but not a screen
    app->step(2);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), before);

    Scene* transition = nullptr;
    ASSERT_TRUE(BaseStepLayer::replaceByName("ProbeStep", [&](Scene* scene) {
        transition = TransitionFade::create(0.8f, scene, Color3B(47, 150, 180));
        return transition;
    }));
    app->step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), transition);
    app->advance(0.9f);
    Scene* now = Director::getInstance()->getRunningScene();
    ASSERT_EQ(now->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<ProbeStep*>(now->getChildren()[0]), nullptr);
}

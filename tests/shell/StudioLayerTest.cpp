// Layout screens: node look-up order, fitting, the input lock, the press squash, click sounds,
// the click path, named animations with end callbacks, node sounds and picture swaps.
#include <cmath>

#include "ShellStage.h"
#include "common/StudioLayer.h"
#include "layout/ActionTimeline.h"
#include "support/LogCapture.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Scale9Sprite.h"

using namespace engine;
using namespace testkit;

namespace {

class Studio : public ShellStage {
protected:
    // Show steps one frame, so the layer is on stage with its widgets bound and its lock off when
    // the test gets it. A tap can follow at once.
    StudioLayer* open(const std::string& file = "ShellStudio.csb") {
        StudioLayer* layer = StudioLayer::create(file);
        EXPECT_NE(layer, nullptr);
        show(layer);
        return layer;
    }
};

// Remembers the order of the click hook and the click callback.
class OrderLayer : public StudioLayer {
public:
    // Borrowed from the test, which must set it before the first click, as clickBtn writes through
    // it unchecked.
    std::vector<std::string>* log = nullptr;
    void clickBtn(ui::Widget* widget) override { log->push_back("clickBtn " + widget->getName()); }
};

}  // namespace

TEST_F(Studio, LookUpIsDepthFirstWithANodeBeforeItsChildren) {
    StudioLayer* layer = open();
    Node* twin = layer->getNodeByName("twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->getParent(), layer->getRoot());  // the parent, not its child of that name
    Node* cousin = layer->getNodeByName("cousin");
    ASSERT_NE(cousin, nullptr);
    EXPECT_EQ(cousin->getParent()->getName(), "deepfirst");  // the first subtree is searched whole first
    EXPECT_EQ(layer->getNodeByName("nobody"), nullptr);
    EXPECT_EQ(layer->getNodeByName<ui::Button*>("btn_plain")->getName(), "btn_plain");
    // The typed look-up also checks the class: a node that exists but is not a button gives null,
    // the same result as a missing node.
    EXPECT_EQ(layer->getNodeByName<ui::Button*>("pic"), nullptr);

    EXPECT_EQ(layer->getPosinWord("btn_plain"), Vec2(100, 100));
    // An unknown name gives the origin and no error, so a tap on a misspelt node lands at (0, 0)
    // instead of failing.
    EXPECT_EQ(layer->getPosinWord("nobody"), Vec2::ZERO);
    EXPECT_EQ(layer->getClassInfo()->name, "StudioLayer");
}

TEST_F(Studio, AMissingFileGivesAnEmptyLayer) {
    StudioLayer* layer = StudioLayer::create("no/such/layout.csb");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getRoot(), nullptr);
    EXPECT_EQ(layer->getAction(), nullptr);
    EXPECT_EQ(layer->getNodeByName("btn_plain"), nullptr);
    EXPECT_EQ(layer->playNodeSound("sfx"), -1);
    bool called = false;
    // With no layout the callback is dropped, not called at once. Code that continues from an end
    // callback gets no signal in this case.
    layer->playAction("in", [&] { called = true; });
    layer->changeNode("pic", "shell/pic2.png");
    show(layer);
    app->step(30);
    EXPECT_FALSE(called);
}

TEST_F(Studio, TheLayoutIsFittedToTheVisibleSizeUnlessReadAsStored) {
    // Replaces the harness made by SetUp. The frame is as wide as the design, so the extra height
    // becomes visible area.
    start(Size(640, 1136));  // visible 640 × 1136
    StudioLayer* fitted = StudioLayer::create("ShellFlat.csb");
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->getRoot()->getContentSize(), Size(640, 1136));
    // The corner node keeps its distance of 20 from the right and top edges: 640 − 20 = 620 and
    // 1136 − 20 = 1116. Read as stored, at 300 × 200, the same margins give (280, 180).
    EXPECT_EQ(fitted->getNodeByName("corner")->getPosition(), Vec2(620, 1116));

    StudioLayer* stored = StudioLayer::createNoLayout("ShellFlat.csb");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getContentSize(), Size(300, 200));
    EXPECT_EQ(stored->getNodeByName("corner")->getPosition(), Vec2(280, 180));
}

TEST_F(Studio, TheTimelineIsStoppedAtFrameZero) {
    StudioLayer* layer = open();
    ASSERT_NE(layer->getAction(), nullptr);
    EXPECT_FALSE(layer->getAction()->isPlaying());
    EXPECT_EQ(layer->getAction()->getCurrentFrame(), 0);
    // Thirty frames pass to show that nothing advances by itself before playAction is called.
    app->step(30);
    EXPECT_EQ(layer->getNodeByName("mover")->getPosition(), Vec2(320, 480));
}

// Follows one layer through three states: entering, where no listener is bound; open, where a tap
// sounds and calls back; and locked by hand, where even the press squash must not start.
TEST_F(Studio, TouchesWaitForTheEntranceAndTheLock) {
    // Entering through a one-second fade: the widgets are bound only when it has finished.
    show(nullptr);
    StudioLayer* layer = StudioLayer::create("ShellStudio.csb");
    int clicks = 0;
    layer->clickCallback = [&](ui::Widget*) { ++clicks; };
    Scene* scene = Scene::create();
    scene->addChild(layer);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, scene));
    app->step(5);
    EXPECT_TRUE(layer->getIsChange());
    EXPECT_FALSE(layer->getNodeByName<ui::Widget*>("btn_plain")->getTouchEventListener());
    tap(layer, "btn_plain");
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(clicks, 0);

    // This second, added to the five frames already run, outlasts the fade, so the entrance has
    // finished and the listeners are bound.
    app->advance(1.0f);
    EXPECT_FALSE(layer->getIsChange());
    tap(layer, "btn_plain");
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{StudioLayer::generalBtnSound});
    EXPECT_EQ(clicks, 1);

    // A screen locks its layout during a hand-over: taps then do nothing at all.
    layer->setIsChange(true);
    app->advance(1.0f);  // the squash of the last tap is over
    // Down and up are sent apart so that the squash can be looked for while the finger is still on
    // the button.
    app->touchDown(layer->getPosinWord("btn_plain"));
    app->step();
    EXPECT_EQ(layer->getNodeByName("btn_plain")->getActionByTag(StudioLayer::kPressActionTag), nullptr);
    app->touchUp(layer->getPosinWord("btn_plain"));
    app->step();
    EXPECT_EQ(effectsPlayed().size(), 1u);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Studio, TheExitTransitionLocksAndUnbinds) {
    StudioLayer* layer = open();
    // Replacing the scene drops its hold on the layer; this extra reference keeps the layer alive
    // for the checks that follow.
    layer->retain();
    EXPECT_TRUE(layer->getNodeByName<ui::Widget*>("btn_plain")->getTouchEventListener());
    show(nullptr);
    EXPECT_TRUE(layer->getIsChange());
    EXPECT_FALSE(layer->getNodeByName<ui::Widget*>("btn_plain")->getTouchEventListener());
    layer->release();
}

TEST_F(Studio, APressRunsTheSquashTagged521) {
    StudioLayer* layer = open();
    Director::getInstance()->setAnimationInterval(0.001f);  // millisecond frames for the timings
    Node* button = layer->getNodeByName("btn_plain");
    // A start scale other than 1 makes the reset visible: the press must first set (1, 1),
    // whatever the button had before.
    button->setScale(0.5f);
    app->touchDown(layer->getPosinWord("btn_plain"));
    app->step();
    ASSERT_NE(button->getActionByTag(StudioLayer::kPressActionTag), nullptr);
    EXPECT_NEAR(button->getScaleX(), 1.0f, 1e-3);  // set to (1, 1) at once
    struct Step {
        float seconds, sx, sy;
    };
    // Each row is one stage: its length and the scale reached at its end. Together they last 0.696
    // s, and the last row is back at full size.
    const Step steps[] = {{0.156f, 1.0f, 0.8f},  {0.132f, 0.82f, 1.0f}, {0.12f, 1.0f, 0.86f},
                          {0.108f, 0.88f, 1.0f}, {0.096f, 1.0f, 0.89f}, {0.084f, 1.0f, 1.0f}};
    for (const Step& s : steps) {
        // One frame is one millisecond here, so 0.156 s becomes 156 frames. Rounding guards
        // against a float product just below the whole number, which a plain cast would cut to
        // 155.
        app->step(static_cast<int>(std::lround(s.seconds * 1000)));
        EXPECT_NEAR(button->getScaleX(), s.sx, 0.01f) << "after a step of " << s.seconds;
        EXPECT_NEAR(button->getScaleY(), s.sy, 0.01f) << "after a step of " << s.seconds;
    }
    // A few spare frames let the finished action be removed from the button.
    app->step(5);
    EXPECT_EQ(button->getActionByTag(StudioLayer::kPressActionTag), nullptr);

    // A second press restarts the squash instead of stacking a second one.
    app->touchUp(layer->getPosinWord("btn_plain"));
    app->step();
    app->touchDown(layer->getPosinWord("btn_plain"));
    // Stops 100 ms into the first stage of 156 ms, while the height is still shrinking towards
    // 0.8. The next press thus meets a squash in progress.
    app->step(100);
    app->touchUp(layer->getPosinWord("btn_plain"));
    app->touchDown(layer->getPosinWord("btn_plain"));
    app->step();
    // One running action shows that the old squash was removed, and a height near 1 shows that the
    // new one began from full size.
    EXPECT_EQ(button->getNumberOfRunningActions(), 1u);
    EXPECT_NEAR(button->getScaleY(), 1.0f, 0.01f);

    // Widgets that are not buttons get no squash.
    Node* image = layer->getNodeByName("img");
    app->touchUp(layer->getPosinWord("btn_plain"));
    app->step();
    app->touchDown(layer->getPosinWord("img"));
    app->step(50);
    EXPECT_EQ(image->getActionByTag(StudioLayer::kPressActionTag), nullptr);
    EXPECT_EQ(image->getScaleX(), 1.0f);
}

TEST_F(Studio, ClickSoundsFollowTheAudioConvention) {
    StudioLayer* layer = open();
    std::vector<std::string> clicked;
    layer->clickCallback = [&](ui::Widget* w) { clicked.push_back(w->getName()); };
    struct Case {
        const char* node;
        std::vector<std::string> sounds;
    };
    const Case cases[] = {
        {"btn_plain", {StudioLayer::generalBtnSound}},
        {"btn_own", {"shell/own.mp3"}},  // its own sound only, never the general click
        {"check", {StudioLayer::generalBtnSound}},
        {"img", {}},  // not a button: clicked, but silent
    };
    for (const Case& c : cases) {
        // Cleared for each row, so the comparison sees this tap's sounds alone. The list of clicks
        // is kept, which is why the newest name is read from its end.
        recorder()->clear();
        tap(layer, c.node);
        EXPECT_EQ(effectsPlayed(), c.sounds) << c.node;
        ASSERT_FALSE(clicked.empty());
        EXPECT_EQ(clicked.back(), c.node);
    }
    EXPECT_EQ(clicked.size(), 4u);
    for (const AudioCall& call : recorder()->getCalls(AudioCall::Op::PlayEffect)) {
        EXPECT_FALSE(call.loop);
        EXPECT_EQ(call.pitch, 1.0f);
        EXPECT_EQ(call.pan, 0.0f);
        EXPECT_EQ(call.gain, 1.0f);
    }

    // A release outside the button is no click.
    recorder()->clear();
    app->touchDown(layer->getPosinWord("btn_plain"));
    app->step();
    app->touchMove(Vec2(600, 600));
    app->step();
    app->touchUp(Vec2(600, 600));
    app->step();
    // The press alone is silent: the click sound comes with a completed click, so sliding off
    // before letting go gives neither sound nor callback.
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_EQ(clicked.size(), 4u);
}

TEST_F(Studio, TheClickHookRunsBeforeTheClickCallback) {
    // Built by hand, since StudioLayer::create would make the base class. The order is init, then
    // the layout, then autorelease, and `log` must be set before the tap.
    auto* layer = new OrderLayer();
    ASSERT_TRUE(layer->init());
    ASSERT_TRUE(layer->initWithFile("ShellStudio.csb"));
    layer->autorelease();
    std::vector<std::string> log;
    layer->log = &log;
    layer->clickCallback = [&](ui::Widget* w) { log.push_back("callback " + w->getName()); };
    show(layer);
    tap(layer, "btn_own");
    EXPECT_EQ(log, (std::vector<std::string>{"clickBtn btn_own", "callback btn_own"}));
}

TEST_F(Studio, PlayActionCallsItsCallbackOnceAtTheEnd) {
    StudioLayer* layer = open();
    int a = 0, b = 0;
    layer->playAction("in", [&] { ++a; });
    // The animation ends between frame 15 and frame 25: the callback is still waiting at the first
    // check and has run by the second.
    app->step(15);
    EXPECT_EQ(a, 0);
    app->step(10);
    EXPECT_EQ(a, 1);
    // The hook is cleared once it has fired, so the replay below leaves the count at 1.
    EXPECT_FALSE(layer->getAction()->hasLastFrameCallFunc());
    layer->playAction("in");
    app->step(30);
    EXPECT_EQ(a, 1);  // one-shot

    // A newer callback replaces one that has not fired.
    layer->playAction("in", [&] { ++a; });
    layer->playAction("in", [&] { ++b; });
    app->step(30);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    // Looping: still called once only.
    layer->playAction(
        "pose", [&] { ++b; }, true);
    // `b` goes from 1 to 2 and stays there, although the animation is still repeating after sixty
    // frames.
    app->step(60);
    EXPECT_EQ(b, 2);
    EXPECT_TRUE(layer->getAction()->isPlaying());

    // An empty callback leaves a pending one in place: it fires at the end of what plays next.
    layer->playAction("in", [&] { ++a; });
    // The callback given with "in" is still pending and fires at the end of "pose", taking `a`
    // from 1 to 2. Whoever interrupts an animation this way inherits its callback unless a new one
    // is passed.
    layer->playAction("pose");
    app->step(20);
    EXPECT_EQ(a, 2);
}

TEST_F(Studio, PlayActionWithoutTimelineNeitherPlaysNorCalls) {
    StudioLayer* layer = open("ShellFlat.csb");
    ASSERT_EQ(layer->getAction(), nullptr);
    bool called = false;
    // A layout can load well and still have no timeline; the callback is dropped then too.
    layer->playAction("in", [&] { called = true; });
    app->step(60);
    EXPECT_FALSE(called);
}

TEST_F(Studio, NodeSoundsComeFromADirectAudioChild) {
    StudioLayer* layer = open();
    const int id = layer->playNodeSound("sfx");
    EXPECT_GE(id, 1);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"shell/node.mp3"});
    EXPECT_EQ(layer->playNodeSound("deepsfx"), -1);  // the "Audio" node is a grandchild
    EXPECT_EQ(layer->playNodeSound("nobody"), -1);
    // Having a click sound of its own does not give a button a node sound.
    EXPECT_EQ(layer->playNodeSound("btn_own"), -1);
    EXPECT_EQ(effectsPlayed().size(), 1u);
}

TEST_F(Studio, ChangeNodeSwapsPicturesOfEachKind) {
    StudioLayer* layer = open();
    auto* pic = layer->getNodeByName<Sprite*>("pic");
    // A sprite may have no texture, and an empty path then stands for it.
    auto pathOf = [](Sprite* s) { return s->getTexture() ? s->getTexture()->getPath() : std::string(); };
    const std::string before = pathOf(pic);
    {
        // The block limits the log capture to the two failing swaps. Asking twice for the same
        // missing picture must log one message and leave the old picture in place.
        testkit::LogCapture logs;
        layer->changeNode("pic", "shell/no_such_picture.png");
        layer->changeNode("pic", "shell/no_such_picture.png");
        EXPECT_EQ(logs.count("shell/no_such_picture.png"), 1);  // told once, not silently
    }
    EXPECT_EQ(pathOf(pic), before);
    layer->changeNode("pic", "shell/pic2.png");
    // Looks for the name inside the path, as the texture may report a full path with the search
    // folder in front.
    EXPECT_NE(pathOf(pic).find("shell/pic2.png"), std::string::npos);

    Texture2D* texture = TextureCache::getInstance()->addImage("shell/pic.png");
    ASSERT_NE(texture, nullptr);
    layer->changeNode("pic", texture);
    EXPECT_EQ(pic->getTexture(), texture);

    layer->changeNode("btn_plain", "shell/pic2.png");
    auto* button = layer->getNodeByName<ui::Button*>("btn_plain");
    // One call must change both the normal and the pressed picture, or the button would show its
    // old look while held down.
    EXPECT_NE(button->getNormalFile().find("shell/pic2.png"), std::string::npos);
    EXPECT_NE(button->getPressedFile().find("shell/pic2.png"), std::string::npos);

    // The sprite only lends its texture to the image widget; it is never added to the scene
    // itself.
    Sprite* source = Sprite::create("shell/pic2.png");
    layer->changeNode("img", source);
    auto* image = layer->getNodeByName<ui::ImageView*>("img");
    ASSERT_NE(image->getVirtualRenderer()->getTexture(), nullptr);
    EXPECT_NE(image->getVirtualRenderer()->getTexture()->getPath().find("shell/pic2.png"), std::string::npos);
    layer->changeNode("nobody", texture);  // nothing to change
    // The cast picks the texture overload, since a bare nullptr would fit the sprite one as well.
    // A null texture must leave the current picture alone.
    layer->changeNode("pic", static_cast<Texture2D*>(nullptr));
    EXPECT_EQ(pic->getTexture(), texture);
}

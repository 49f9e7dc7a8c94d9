// Redrawing only what changed gives the pixels of a full redraw: every kind of change on a small
// scene (each frame compared with a renderer that draws every frame whole, on one thread and on
// four), a page turn, and whole scenarios of the game compared frame by frame.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "FoodData.h"
#include "ScenarioRunner.h"
#include "core/Ref.h"
#include "nodes/ClippingNode.h"
#include "nodes/GridActions.h"
#include "nodes/Label.h"
#include "nodes/LayerColor.h"
#include "nodes/NodeGrid.h"
#include "nodes/RenderTexture.h"
#include "nodes/Sprite.h"
#include "stage/Director.h"
#include "support/GameTest.h"
#include "support/Pictures.h"
#include "support/Stage.h"
#include "support/TempFolder.h"
#include "support/TestHost.h"
#include "ui/Layout.h"

using namespace engine;
using namespace testkit;

namespace {

// After every frame the director draws, the same scene drawn whole by a renderer of its own (that
// leaves no hidden pixels out) and compared with the director's screen.
class EveryFrameCompared {
public:
    EveryFrameCompared() {
        testkit::makeReference(_reference);
        Director::getInstance()->setAfterFrameHook([this] { compare(); });
    }
    ~EveryFrameCompared() { Director::getInstance()->setAfterFrameHook(nullptr); }
    EveryFrameCompared(const EveryFrameCompared&) = delete;
    EveryFrameCompared& operator=(const EveryFrameCompared&) = delete;

    int frames = 0, different = 0, firstDifferent = -1;
    int partial = 0, unchanged = 0;  // frames that drew only part of the screen, and nothing

private:
    void compare() {
        Director* director = Director::getInstance();
        Renderer* renderer = director->getRenderer();
        Scene* scene = director->getRunningScene();
        if (!renderer || !scene || !renderer->getScreenTarget()) return;
        const RenderTarget* screen = renderer->getScreenTarget();
        Director::drawFrame(_reference, scene, director->getDesignToFrameTransform(),
                            Size(float(screen->getWidth()), float(screen->getHeight())));
        ++frames;
        if (!samePixels(screen, _reference.getScreenTarget())) {
            if (different++ == 0) firstDifferent = frames;
        }
        const int64_t redrawn = renderer->getRedrawnPixels();
        if (redrawn == 0) ++unchanged;
        if (redrawn > 0 && redrawn < int64_t(screen->getWidth()) * screen->getHeight()) ++partial;
    }

    Renderer _reference;
};

// A small scene of every kind of node that draws, each reachable by name for the changes below.
struct SmallScene {
    RefPtr<Texture2D> picture, disc, other, nearest;
    Scene* scene = nullptr;
    Sprite* shape = nullptr;  // the clip's stencil (not among its children)

    SmallScene() {
        picture = makeTexture(40, 30, [](int x, int y) {
            return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), uint8_t(x % 9 ? 255 : 70));
        });
        picture->release();
        disc = makeTexture(32, 32, testkit::disc(15, Color4B(250, 120, 30, 255)));
        disc->release();
        other = makeTexture(24, 24,
                            [](int x, int y) { return Color4B(uint8_t(x * 10), 200, uint8_t(y * 10), 255); });
        other->release();
        nearest = makeTexture(
            20, 20, [](int x, int y) { return Color4B(uint8_t(x * 12), uint8_t(y * 12), 90, 255); });
        nearest->release();
        nearest->setAliasTexParameters();

        Node* root = Node::create();
        Sprite* back = Sprite::createWithTexture(picture);
        back->setAnchorPoint(Vec2());
        back->setScale(5.1f, 5.3f);
        root->addChild(back, -1, "back");
        LayerColor* veil = LayerColor::create(Color4B(20, 40, 200, 90), 150, 60);
        veil->setPosition(20, 40);
        root->addChild(veil, 0, "veil");
        for (int i = 0; i < 6; ++i) {
            Sprite* s = Sprite::createWithTexture(i % 2 ? disc : picture);
            s->setPosition(30.0f * i + 13.3f, 22.0f * i + 9.7f);
            s->setRotation(29.0f * i);
            s->setScale(0.8f + 0.17f * i);
            root->addChild(s, 0, "sprite" + std::to_string(i));
        }
        shape = Sprite::createWithTexture(disc);
        shape->setScale(2.5f);
        ClippingNode* clip = ClippingNode::create(shape);
        clip->setAlphaThreshold(0.3f);
        clip->setPosition(150, 110);
        for (int k = 0; k < 3; ++k) {
            Sprite* s = Sprite::createWithTexture(picture);
            s->setPosition(-30.0f + 25 * k, 15.0f - 12 * k);
            clip->addChild(s, 0, "clipped" + std::to_string(k));
        }
        root->addChild(clip, 0, "clip");
        // And an inverted clip: its pictures everywhere but inside its shape.
        Sprite* hole = Sprite::createWithTexture(disc);
        hole->setScale(1.5f);
        ClippingNode* inverted = ClippingNode::create(hole);
        inverted->setInverted(true);
        inverted->setPosition(60, 40);
        Sprite* around = Sprite::createWithTexture(picture);
        around->setScale(1.6f);
        inverted->addChild(around, 0, "around");
        root->addChild(inverted, 0, "inverted");
        // A picture for each way of sampling: unscaled (copied), enlarged twice, shrunk, turned,
        // nearest texel, and a gradient (colours across triangles).
        const struct {
            const char* name;
            float scale, rotation;
            Vec2 at;
        } kinds[] = {{"copied", 1, 0, Vec2(20, 100)},
                     {"doubled", 2, 0, Vec2(120, 140)},
                     {"shrunk", 0.3f, 0, Vec2(190, 90)},
                     {"turned", 1.4f, 33, Vec2(80, 60)},
                     {"nearest", 1.7f, 0, Vec2(170, 150)}};
        for (const auto& k : kinds) {
            Sprite* s =
                Sprite::createWithTexture(std::string(k.name) == "nearest" ? nearest.get() : picture.get());
            s->setScale(k.scale);
            s->setRotation(k.rotation);
            s->setPosition(k.at);
            root->addChild(s, 0, k.name);
        }
        ui::Layout* gradient = ui::Layout::create();
        gradient->setContentSize(Size(90, 50));
        gradient->setBackGroundColorType(ui::Layout::BackGroundColorType::GRADIENT);
        gradient->setBackGroundColor(Color3B(250, 30, 30), Color3B(20, 40, 250));
        gradient->setPosition(Vec2(100, 5));
        root->addChild(gradient, 0, "gradient");
        RenderTexture* canvas = RenderTexture::create(48, 40);
        canvas->setPosition(60, 150);
        canvas->clear(0.2f, 0.9f, 0.4f, 1.0f);
        root->addChild(canvas, 0, "canvas");
        Label* label = Label::createWithTTF("Hi", std::string(SPLASH_FONT_DIR) + "/DejaVuSans.ttf", 20);
        if (label) {
            label->setPosition(170, 30);
            root->addChild(label, 0, "label");
        }
        scene = runInNewScene(root);
    }
    Node* node(const std::string& name) { return scene->findDescendant(name); }
};

// Design points are frame pixels here.
class Redraw : public Stage {
protected:
    Redraw() : Stage(true, Size(211, 173)) {
        director()->getView()->setDesignResolutionSize(211, 173, ResolutionPolicy::ShowAll);
    }
    static Director* director() { return Director::getInstance(); }
};

}  // namespace

// Each change is made between two frames; both frames, and an unchanged one after, equal a full
// redraw. A change of one place redraws only part of the screen (some columns of some rows);
// nothing changed redraws nothing.
TEST_F(Redraw, EveryKindOfChangeGivesThePixelsOfAFullRedraw) {
    struct Case {
        const char* name;
        std::function<void(SmallScene&)> change;
        bool someRowsOnly;  // and only some columns of them; false: the frame may be redrawn whole
    };
    const Case cases[] = {
        {"move", [](SmallScene& s) { s.node("sprite2")->setPosition(100.5f, 20.25f); }, true},
        {"scale and turn",
         [](SmallScene& s) { s.node("sprite3")->setScale(1.3f), s.node("sprite3")->setRotation(80); }, true},
        {"picture", [](SmallScene& s) { static_cast<Sprite*>(s.node("sprite1"))->setTexture(s.other); },
         true},
        {"colour", [](SmallScene& s) { s.node("sprite4")->setColor(Color3B(200, 40, 90)); }, true},
        {"opacity", [](SmallScene& s) { s.node("veil")->setOpacity(30); }, true},
        {"hidden", [](SmallScene& s) { s.node("sprite5")->setVisible(false); }, true},
        {"added",
         [](SmallScene& s) {
             Sprite* n = Sprite::createWithTexture(s.disc);
             n->setPosition(40, 120);
             s.node("sprite0")->getParent()->addChild(n, 3);
         },
         true},
        {"removed", [](SmallScene& s) { s.node("sprite0")->removeFromParent(); }, true},
        {"z-order", [](SmallScene& s) { s.node("sprite1")->setLocalZOrder(5); }, true},
        {"under a clip", [](SmallScene& s) { s.node("clipped1")->setPosition(-10, -20); }, true},
        {"clip shape", [](SmallScene& s) { s.shape->setPosition(12, 7); }, true},
        {"under an inverted clip", [](SmallScene& s) { s.node("around")->setPosition(6, -4); }, true},
        {"clip hidden", [](SmallScene& s) { s.node("clip")->setVisible(false); }, false},
        {"render texture painted",
         [](SmallScene& s) {
             auto* canvas = static_cast<RenderTexture*>(s.node("canvas"));
             Sprite* brush = Sprite::createWithTexture(s.disc);
             brush->setPosition(20, 18);
             canvas->begin();
             canvas->visitNode(brush);
             canvas->end();
         },
         true},
        {"label text",
         [](SmallScene& s) {
             if (auto* l = dynamic_cast<Label*>(s.node("label"))) l->setString("Hello");
         },
         true},
        {"background", [](SmallScene& s) { s.node("back")->setPositionX(-3); }, false},
        // A small picture moved over the middle of each kind of picture: only part of their spans
        // is drawn again.
        {"over the copied", [](SmallScene& s) { s.node("sprite0")->setPosition(23.5f, 97); }, true},
        {"over the doubled", [](SmallScene& s) { s.node("sprite0")->setPosition(118, 139.3f); }, true},
        {"over the shrunk", [](SmallScene& s) { s.node("sprite0")->setPosition(191, 88); }, true},
        {"over the turned", [](SmallScene& s) { s.node("sprite0")->setPosition(83, 62); }, true},
        {"over the nearest", [](SmallScene& s) { s.node("sprite0")->setPosition(168.2f, 151); }, true},
        {"over the gradient", [](SmallScene& s) { s.node("sprite0")->setPosition(141, 27); }, true},
        // (not the columns between them)
        {"two apart on the same rows",
         [](SmallScene& s) {
             s.node("sprite0")->setPosition(15, 60);
             s.node("sprite5")->setPosition(200, 58);
         },
         true},
    };
    for (int threads : {1, 4}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            SmallScene scene;
            Renderer* renderer = director()->getRenderer();
            ASSERT_NE(renderer, nullptr);
            renderer->setThreadCount(threads);
            EveryFrameCompared compared;
            harness.step();
            harness.step();
            EXPECT_EQ(renderer->getRedrawnRows(), 0) << "nothing changed";
            c.change(scene);
            harness.step();
            const int rows = renderer->getRedrawnRows();
            EXPECT_GT(rows, 0);
            if (c.someRowsOnly) {
                EXPECT_LT(rows, 173);
                EXPECT_LT(renderer->getRedrawnPixels(), int64_t(211) * rows);
            }
            harness.step();
            EXPECT_EQ(compared.frames, 4);
            EXPECT_EQ(compared.different, 0) << "first at frame " << compared.firstDifferent;
        }
    }
}

// A picture moving every frame (as an action moves it): each frame redraws the rows of where it
// was and where it is, and the rest of the screen keeps its pixels.
TEST_F(Redraw, AMovingPictureRedrawsItsRowsEveryFrame) {
    SmallScene scene;
    Renderer* renderer = director()->getRenderer();
    EveryFrameCompared compared;
    harness.step();
    scene.node("sprite2")->runAction(MoveBy::create(1.0f, Vec2(60, 45)));
    for (int i = 0; i < 30; ++i) {
        harness.step();
        EXPECT_GT(renderer->getRedrawnRows(), 0);
        EXPECT_LT(renderer->getRedrawnRows(), 173);
    }
    EXPECT_EQ(compared.different, 0) << "first at frame " << compared.firstDifferent;
}

// Screenshots and read-backs are the whole frame, also after frames that drew only some rows.
TEST_F(Redraw, AScreenshotIsTheWholeFrame) {
    SmallScene scene;
    harness.step();
    scene.node("sprite2")->setPosition(120, 60);
    harness.step();
    RefPtr<Image> shot(harness.screenshot());
    Renderer reference;
    reference.setFullRedraw(true);
    reference.setOcclusion(false);
    Director::drawFrame(reference, scene.scene, director()->getDesignToFrameTransform(), Size(211, 173));
    RefPtr<Image> want(reference.captureFrame());
    ASSERT_NE(shot.get(), nullptr);
    ASSERT_NE(want.get(), nullptr);
    EXPECT_EQ(std::memcmp(shot->getData(), want->getData(), std::size_t(211) * 173 * 4), 0);
}

// A page turn (the old scene moved and turned away every frame) compares frame by frame like
// any change; once it has ended nothing is drawn until something changes again.
TEST_F(Redraw, APageTurnGivesThePixelsOfAFullRedrawAndTheScreenAfterItComparesAgain) {
    SmallScene first;
    Renderer* renderer = director()->getRenderer();
    renderer->setThreadCount(4);
    EveryFrameCompared compared;
    harness.step();
    Scene* next = Scene::create();
    next->addChild(LayerColor::create(Color4B(240, 200, 60, 255), 211, 173));
    Sprite* mark = Sprite::createWithTexture(first.disc);
    mark->setPosition(100, 80);
    next->addChild(mark);
    director()->replaceScene(TransitionPageTurn::create(0.5f, next, false));
    for (int i = 0; i < 20; ++i) {
        harness.step();
        EXPECT_GT(renderer->getRedrawnRows(), 0);
    }
    harness.advance(0.6f);
    harness.step();
    EXPECT_EQ(renderer->getRedrawnRows(), 0);
    mark->setPosition(110, 80);
    harness.step();
    EXPECT_GT(renderer->getRedrawnRows(), 0);
    EXPECT_LT(renderer->getRedrawnRows(), 173);
    EXPECT_EQ(compared.different, 0) << "first at frame " << compared.firstDifferent;
}

// A grid effect draws its content into a target of its own during the frame: such a frame is
// drawn whole, and the frames after the effect compare again.
// The grid draws its content into a capture of its own in the middle of the frame: the screen's
// draws keep waiting meanwhile, and only the rows of the moving mesh are drawn again.
TEST_F(Redraw, AGridEffectRedrawsOnlyItsRows) {
    SmallScene scene;
    Renderer* renderer = director()->getRenderer();
    NodeGrid* grid = NodeGrid::create();
    Sprite* wavy = Sprite::createWithTexture(scene.picture);
    wavy->setPosition(60, 60);
    grid->addChild(wavy);
    scene.scene->addChild(grid);
    EveryFrameCompared compared;
    harness.step();
    grid->runAction(Liquid::create(0.5f, Size(4, 4), 2, 5.0f));
    for (int i = 0; i < 10; ++i) {
        harness.step();
        // The picture's 30 rows and a row of margin each way (rows 44 to 76); its many pieces are
        // widened to the 32-pixel grid: rows 32 to 96.
        EXPECT_EQ(renderer->getRedrawnRows(), 64);
    }
    grid->stopAllActions();
    grid->setGrid(nullptr);
    harness.step(2);
    EXPECT_EQ(renderer->getRedrawnRows(), 0);
    EXPECT_EQ(compared.different, 0) << "first at frame " << compared.firstDifferent;
}

// A frame that draws into another target in its middle, by its own renderer: the screen's draws
// recorded before wait (and the frame still redraws only what changed) unless they show that
// target, or the target's drawing shows the screen; each frame gives the pixels of a full redraw.
TEST(RedrawTargets, ATargetDrawnInTheMiddleOfTheFrameKeepsTheScreenComparable) {
    RefPtr<Texture2D> picture = makeTexture(40, 30, [](int x, int y) {
        return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), uint8_t(x % 9 ? 255 : 70));
    });
    picture->release();
    RefPtr<Texture2D> disc = makeTexture(16, 16, testkit::disc(7, Color4B(30, 200, 90, 255)));
    disc->release();
    enum class Shows { NOTHING, TARGET_BEFORE, SCREEN_IN_TARGET };
    struct Case {
        const char* name;
        Shows shows;
        bool partial;  // frames after the first redraw less than the whole screen
    };
    const Case cases[] = {
        {"a target not shown", Shows::NOTHING, true},
        {"the target shown before it changes", Shows::TARGET_BEFORE, false},
        {"the screen shown in the target", Shows::SCREEN_IN_TARGET, false},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            RefPtr<RenderTarget> canvas = RenderTarget::create(24, 20), shadow = RenderTarget::create(24, 20);
            // The reference draws at once, outside any frame, into a screen of its own.
            RefPtr<RenderTarget> screen = RenderTarget::create(96, 80);
            Renderer renderer, reference;
            renderer.setThreadCount(threads);
            auto draw = [&](Renderer& r, RenderTarget* onScreen, RenderTarget* target, int frame) {
                DrawParams back, show, spot;
                back.texture = picture;
                r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{2.4f, 0, 0, 2.7f, 0, 0});
                show.texture = target->getTexture();
                if (c.shows == Shows::TARGET_BEFORE)
                    r.drawQuad(show, Rect(0, 0, 24, 20), AffineTransform{1, 0, 0, 1, 3, 4});
                // A spot that moves each frame, in a clip, then the target drawn in.
                spot.texture = disc;
                r.beginClipStencil(1.0f, true);
                r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{1, 0, 0, 1, 40, 40});
                r.beginClipContent();
                r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{2, 0, 0, 2, 30.0f + 3 * frame, 35});
                r.pushTarget(target);
                r.clear(Color4F(0.1f * frame, 0, 1, 1));
                if (c.shows == Shows::SCREEN_IN_TARGET) {
                    DrawParams seen;
                    seen.texture = onScreen->getTexture();
                    r.drawQuad(seen, Rect(20, 20, 24, 20), AffineTransform::IDENTITY);
                }
                r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{1, 0, 0, 1, float(frame), 2});
                r.popTarget();
                r.endClip();
                r.drawQuad(show, Rect(0, 0, 24, 20), AffineTransform{1.5f, 0, 0, 1.5f, 60, 48});
            };
            int partialFrames = 0;
            for (int frame = 0; frame < 4; ++frame) {
                ASSERT_TRUE(renderer.beginFrame(Size(96, 80)));
                draw(renderer, renderer.getScreenTarget(), canvas.get(), frame);
                renderer.endFrame();
                screen->clear(0, 0, 0, 1);
                screen->clearStencil(0);
                reference.pushTarget(screen);
                draw(reference, screen.get(), shadow.get(), frame);
                reference.popTarget();
                EXPECT_TRUE(samePixels(renderer.getScreenTarget(), screen.get())) << "frame " << frame;
                EXPECT_TRUE(samePixels(canvas.get(), shadow.get())) << "frame " << frame;
                if (frame > 0 && renderer.getRedrawnPixels() < 96 * 80) ++partialFrames;
            }
            EXPECT_EQ(partialFrames, c.partial ? 3 : 0);
        }
    }
}

// Small pictures changing all over the screen (as a burst of sparks) redraw little more than
// their own places: not the rows between them, nor the columns between them on the rows they
// share, also when their rows overlap one by one down the screen; each frame gives the pixels of
// a full redraw. (The sparks lie well apart: the few columns between close ones may be drawn
// with them.)
TEST(RedrawScattered, SmallChangesOverTheScreenRedrawLittleMoreThanTheirPlaces) {
    RefPtr<Texture2D> picture = makeTexture(40, 30, [](int x, int y) {
        return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), 255);
    });
    picture->release();
    RefPtr<Texture2D> spark = makeTexture(8, 8, testkit::disc(3, Color4B(250, 220, 40, 255)));
    spark->release();
    // Each spark's last and new place, with their pixel of margin, is 14 by 12 at most; more
    // than a few dozen changed places are widened to a grid of 32 pixels (two cells either way
    // at most).
    constexpr int kOwn = 14 * 12, kWidened = 64 * 64;
    struct Case {
        const char* name;
        int count;
        std::function<Vec2(int)> at;  // of each spark in the first frame
        int64_t mostPixels;           // redrawn in a frame
        int mostRows;
    };
    const Case cases[] = {
        {"a staircase (each one's rows overlap the next one's)", 5,
         [](int i) { return Vec2(8.0f + 100 * i, 10.0f + 5 * i); }, 5 * kOwn, 5 * 12},
        {"a grid", 16, [](int i) { return Vec2(12.0f + 120 * (i % 4), 12.0f + 45 * (i / 4)); }, 16 * kOwn,
         16 * 12},
        {"along one row", 5, [](int i) { return Vec2(5.0f + 100 * i, 70); }, 5 * kOwn, 5 * 12},
        {"at the top and the bottom", 2, [](int i) { return Vec2(20.0f + 400 * i, i ? 185.0f : 5.0f); },
         2 * kOwn, 2 * 12},
        // (enough to be widened to the grid: a burst over a card)
        {"a cluster of a few dozen", 36,
         [](int i) { return Vec2(300.0f + 9 * (i % 6), 100.0f + 7 * (i / 6)); }, 4 * kWidened, 128},
        {"very many", 1200, [](int i) { return Vec2(2.0f + 5 * (i % 40), 3.0f + 5 * (i / 40)); }, 1200 * kOwn,
         1200 * 12},
    };
    for (const Case& c : cases) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            Renderer renderer, reference;
            renderer.setThreadCount(threads);
            testkit::makeReference(reference);
            auto draw = [&](Renderer& r, int frame) {
                EXPECT_TRUE(r.beginFrame(Size(480, 200)));
                DrawParams back, p;
                back.texture = picture;
                r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{12, 0, 0, 6.7f, 0, 0});
                p.texture = spark;
                for (int i = 0; i < c.count; ++i) {
                    const Vec2 at = c.at(i) + Vec2(1.5f, 0.5f) * float(frame);
                    r.drawQuad(p, Rect(0, 0, 8, 8), AffineTransform{1, 0, 0, 1, at.x, at.y});
                }
                r.endFrame();
            };
            for (int frame = 0; frame < 4; ++frame) {
                draw(renderer, frame);
                draw(reference, frame);
                EXPECT_TRUE(samePixels(renderer.getScreenTarget(), reference.getScreenTarget()))
                    << "frame " << frame;
                if (frame == 0) continue;
                EXPECT_GT(renderer.getRedrawnPixels(), 0) << "frame " << frame;
                EXPECT_LE(renderer.getRedrawnPixels(), c.mostPixels) << "frame " << frame;
                EXPECT_LE(renderer.getRedrawnRows(), c.mostRows) << "frame " << frame;
            }
        }
    }
}

namespace {

// The game launched headless (drawing every frame) at the loading screen.
class RedrawGame : public testkit::GameTest {
protected:
    RedrawGame() : GameTest(true, 7) {}
    // The album lies where the scenarios' expect-file looks for it: beside the writable folder.
    std::string hostStorage() const override { return _root.str() + "/data/splashmoor"; }

    // Plays a script of scenarios/ from launch (or from `screen` of the development list) with
    // every frame compared.
    void playCompared(const std::string& script, int threads, const std::string& screen = "") {
        if (!screen.empty()) {
            ASSERT_TRUE(AppDelegate::setStartScreen(screen));
        }
        ASSERT_TRUE(game.applicationDidFinishLaunching());
        FileUtils::getInstance()->setWritablePath(_root.str() + "/writable/");
        Director::getInstance()->getRenderer()->setThreadCount(threads);
        TempFolder shots;
        EveryFrameCompared compared;
        splash::PlayOptions options;
        options.name = script;
        options.screenshotDir = shots.str();
        EXPECT_EQ(
            splash::playScenario(readFile(std::string(SPLASH_SOURCE_DIR) + "/scenarios/" + script), options),
            "");
        EXPECT_GT(compared.frames, 300);
        EXPECT_EQ(compared.different, 0) << "first at frame " << compared.firstDifferent;
        // Redrawing only what changed did happen.
        EXPECT_GT(compared.partial + compared.unchanged, compared.frames / 4);
    }

    TempFolder _root;
};

}  // namespace

// From launch through the loading and home screens, the exit question, the food choice and the
// ice cream picked, on four threads.
TEST_F(RedrawGame, TheDemoScenarioDrawsEveryFrameAsAFullRedrawWould) { playCompared("demo.txt", 4); }

// The whole ice cream recipe (painting with a fragment program, eating bites out of a render
// texture, saving the photo), on four threads.
TEST_F(RedrawGame, TheIcecreamScenarioDrawsEveryFrameAsAFullRedrawWould) { playCompared("icecream.txt", 4); }

// The whole cookie recipe (stirring, the dough rolled and cut through a clip, the oven, icing
// painted with the brush into a render texture, the photo), on four threads.
TEST_F(RedrawGame, TheCookieScenarioDrawsEveryFrameAsAFullRedrawWould) { playCompared("cookie.txt", 4); }

// A slushy (falling pieces, the blender), on one thread.
TEST_F(RedrawGame, TheGrapeSlushyScenarioDrawsEveryFrameAsAFullRedrawWould) {
    playCompared("slushy-grape.txt", 1);
}

// The food choice opened directly (as its script's options line opens it), on one thread.
TEST_F(RedrawGame, TheChoiceScenarioDrawsEveryFrameAsAFullRedrawWould) {
    FoodData::setModuleName("Icecream");
    playCompared("choose.txt", 1, "ChooseLayer");
}

// A translucent full-screen shade fading over a busy screen, a board above it growing: from the
// second frame of the fade on, the screen under the shade is kept after its unchanged draws and
// only the shade and the board are drawn again over that copy. Each frame equals a full redraw,
// also when something under the shade changes mid-fade, the shade lies in a clip, a stencil state
// is set, another target is drawn, the screen is read back or the frame size changes; the copy is
// let go a frame after the fade ends.
TEST(RedrawShade, AFadingShadeIsDrawnOverACopyOfTheScreenUnderIt) {
    RefPtr<Texture2D> picture = makeTexture(40, 30, [](int x, int y) {
        return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), uint8_t(x % 9 ? 255 : 70));
    });
    picture->release();
    RefPtr<Texture2D> disc = makeTexture(16, 16, testkit::disc(7, Color4B(30, 200, 90, 255)));
    disc->release();
    enum class Twist {
        NONE,
        MOVED_UNDER,
        SMALL_UNDER,
        ADDED_OFF_SCREEN,
        IN_CLIP,
        STENCIL_SET,
        TARGET_UNDER,
        READ_BACK,
        NEW_SIZE,
        SMALL
    };
    struct Case {
        const char* name;
        Twist twist;
        int restoredFrames;  // of the ten fading frames (the first of them drawn whole)
    };
    // (The target is painted while the shade fades, each time its texture a new version.)
    const Case cases[] = {
        {"a shade over a busy screen", Twist::NONE, 7},
        {"a picture under it moved mid-fade", Twist::MOVED_UNDER, 4},
        {"a small picture under it moving all along", Twist::SMALL_UNDER, 7},
        // (the shade held for a frame while a picture off the screen is added under it: the
        // draws after it are the last frame's one place on)
        {"a picture added off the screen in a still frame", Twist::ADDED_OFF_SCREEN, 4},
        {"the shade inside a clip", Twist::IN_CLIP, 7},
        {"a stencil state set under it", Twist::STENCIL_SET, 7},
        {"a target drawn and shown under it", Twist::TARGET_UNDER, 7},
        {"the screen read back mid-fade", Twist::READ_BACK, 4},
        {"a new frame size mid-fade", Twist::NEW_SIZE, 4},
        {"a small patch fading, nothing else changing", Twist::SMALL, 0},
    };
    constexpr int kFading = 10, kFrames = kFading + 2;
    for (const Case& c : cases) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            RefPtr<RenderTarget> canvas = RenderTarget::create(24, 20), shadow = RenderTarget::create(24, 20);
            Renderer renderer, reference;
            renderer.setThreadCount(threads);
            testkit::makeReference(reference);
            // `fade`: the frame of the fade, held at the last one after it.
            auto draw = [&](Renderer& r, RenderTarget* target, int frame, bool readBack) {
                const int fade = c.twist != Twist::ADDED_OFF_SCREEN ? std::min(frame, kFading - 1)
                                 : frame < 5                        ? frame
                                                                    : std::min(frame - 1, kFading - 2);
                DrawParams back, spot, shade, board;
                back.texture = picture;
                r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{2.4f, 0, 0, 2.7f, 0, 0});
                if (readBack && fade == 5) r.flush();
                spot.texture = disc;
                for (int i = 0; i < 5; ++i) {
                    float x = 7.0f + 17 * i, y = 5.0f + 11 * i;
                    if (c.twist == Twist::MOVED_UNDER && i == 2 && fade >= 5) x += 6;
                    r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{1.3f, 0.4f, -0.4f, 1.3f, x, y});
                }
                if (c.twist == Twist::SMALL_UNDER)
                    r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{0.5f, 0, 0, 0.5f, 3.0f * fade, 60});
                r.beginClipStencil(0.5f, false);
                r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{3, 0, 0, 3, 30, 20});
                r.beginClipContent();
                r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{1, 0, 0, 1, 28, 25});
                r.endClip();
                if (c.twist == Twist::TARGET_UNDER && frame < kFading) {
                    r.pushTarget(target);
                    r.clear(Color4F(0.2f, 0.5f, 1, 1));
                    r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{1, 0, 0, 1, 4, 2});
                    r.popTarget();
                }
                if (c.twist == Twist::TARGET_UNDER) {
                    DrawParams show;
                    show.texture = target->getTexture();
                    r.drawQuad(show, Rect(0, 0, 24, 20), AffineTransform{1.5f, 0, 0, 1.5f, 50, 40});
                }
                if (c.twist == Twist::STENCIL_SET) r.setStencilState(StencilState());
                if (c.twist == Twist::IN_CLIP) {
                    r.beginClipStencil(1.0f, true);
                    r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{2, 0, 0, 2, 40, 30});
                    r.beginClipContent();
                }
                if (c.twist == Twist::ADDED_OFF_SCREEN) {
                    if (frame >= 5)
                        r.drawQuad(spot, Rect(0, 0, 16, 16), AffineTransform{1, 0, 0, 1, -40, 10});
                    for (int i = 0; i < 2; ++i)
                        r.drawQuad(spot, Rect(0, 0, 16, 16),
                                   AffineTransform{0.4f, 0, 0, 0.4f, 20.0f + 9 * i, 50});
                }
                // The shade, then the board above it growing with it.
                const auto alpha = uint8_t(20 + 20 * fade);
                shade.color = Renderer::modulateColor(Color3B(10, 20, 60), alpha);
                const float side = c.twist == Twist::SMALL ? 12.0f : 200.0f;
                r.drawQuad(shade, Rect(0, 0, side, side), AffineTransform::IDENTITY);
                if (c.twist == Twist::IN_CLIP) r.endClip();
                board.texture = picture;
                const float s = c.twist == Twist::SMALL ? 0.5f : 0.5f + 0.1f * fade;
                r.drawQuad(board, Rect(0, 0, 40, 30), AffineTransform{s, 0, 0, s, 30, 25});
            };
            int restored = 0;
            for (int frame = 0; frame < kFrames; ++frame) {
                const Size size(c.twist == Twist::NEW_SIZE && frame >= 5 ? 101 : 96, 80);
                ASSERT_TRUE(renderer.beginFrame(size));
                draw(renderer, canvas.get(), frame, c.twist == Twist::READ_BACK);
                renderer.endFrame();
                ASSERT_TRUE(reference.beginFrame(size));
                draw(reference, shadow.get(), frame, false);
                reference.endFrame();
                EXPECT_TRUE(samePixels(renderer.getScreenTarget(), reference.getScreenTarget()))
                    << "frame " << frame;
                if (frame < kFading) {
                    restored += renderer.getRestoredPixels() > 0;
                } else {
                    EXPECT_EQ(renderer.getRestoredPixels(), 0) << "frame " << frame;
                }
            }
            EXPECT_EQ(restored, c.restoredFrames);
            EXPECT_EQ(renderer.getLeadingCopyBytes(), 0u) << "let go after the fade";
        }
    }
}

// Two fades over different screens, a still pause between: the second copy is made in the
// first one's buffer (kept while the frame keeps its size), holds nothing of the first screen,
// and each frame equals a full redraw; a frame of another size lets the buffer go.
TEST(RedrawShade, ASecondFadeReusesTheFirstCopysBuffer) {
    RefPtr<Texture2D> picture = makeTexture(40, 30, [](int x, int y) {
        return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), 255);
    });
    picture->release();
    for (int threads : {1, 4}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Renderer renderer, reference;
        renderer.setThreadCount(threads);
        testkit::makeReference(reference);
        // Frames 0-7 fade over one screen, 8-11 stand still, 12-19 fade over another.
        auto draw = [&](Renderer& r, int frame) {
            const bool second = frame >= 10;
            DrawParams back, shade;
            back.texture = picture;
            const float sx = second ? 1.7f : 2.4f;
            r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{sx, 0, 0, 2.7f, second ? 20.0f : 0.0f, 0});
            const int fade = frame < 8 ? frame : frame < 12 ? 7 : frame - 12;
            shade.color = Renderer::modulateColor(Color3B(10, 20, 60), uint8_t(20 + 25 * fade));
            r.drawQuad(shade, Rect(0, 0, 200, 200), AffineTransform::IDENTITY);
        };
        std::size_t firstBytes = 0;
        int restored = 0;
        for (int frame = 0; frame < 21; ++frame) {
            const Size size(frame == 20 ? 97 : 96, 80);
            ASSERT_TRUE(renderer.beginFrame(size));
            draw(renderer, std::min(frame, 19));
            renderer.endFrame();
            ASSERT_TRUE(reference.beginFrame(size));
            draw(reference, std::min(frame, 19));
            reference.endFrame();
            EXPECT_TRUE(samePixels(renderer.getScreenTarget(), reference.getScreenTarget()))
                << "frame " << frame;
            restored += renderer.getRestoredPixels() > 0;
            if (frame == 5) firstBytes = renderer.getLeadingCopyBytes();
            if (frame == 10) {
                EXPECT_EQ(renderer.getLeadingCopyBytes(), 0u);
                EXPECT_EQ(renderer.getLeadingSpareBytes(), firstBytes);
            }
            if (frame == 17) {
                EXPECT_EQ(renderer.getLeadingCopyBytes(), firstBytes);
                EXPECT_EQ(renderer.getLeadingSpareBytes(), 0u) << "the spare is the copy in use";
            }
        }
        EXPECT_GT(firstBytes, 0u);
        EXPECT_EQ(restored, 5 + 6);  // each fade's first two frames compared, drawn whole
        EXPECT_EQ(renderer.getLeadingCopyBytes() + renderer.getLeadingSpareBytes(), 0u);
    }
}

// Shades fading side by side over a scaled background, far enough apart to be redrawn as boxes of
// their own on the same rows: the bands of different boxes draw the same rows at once (sampling
// the background's rows, filling the leading copy). Each frame equals a full redraw on one
// thread; once the copy is filled, two boxes side by side are both restored from it every frame,
// and more boxes on a row than it keeps track of still give the pixels of a full redraw.
TEST(RedrawShade, ShadesSideBySideOnTheSameRowsEachKeepTheirCopy) {
    RefPtr<Texture2D> picture = makeTexture(40, 30, [](int x, int y) {
        return Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(255 - x * 3), uint8_t(x % 9 ? 255 : 70));
    });
    picture->release();
    RefPtr<Texture2D> disc = makeTexture(16, 16, testkit::disc(7, Color4B(30, 200, 90, 255)));
    disc->release();
    struct Case {
        const char* name;
        int shades, width, gap;  // the shades' count, the first one's width, the columns between
        bool allRestored;        // every box drawn again comes from the copy once it is filled
    };
    const Case cases[] = {
        {"two shades", 2, 100, 100, true},
        {"five shades, each a little wider", 5, 20, 70, false},
    };
    constexpr int kFrames = 8, kH = 80;
    for (const Case& c : cases) {
        const int W = c.shades * c.width + c.shades * (c.shades - 1) / 2 + (c.shades - 1) * c.gap;
        for (int threads : {1, 4, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            Renderer renderer, reference;
            renderer.setThreadCount(threads);
            reference.setThreadCount(1);
            reference.setFullRedraw(true);
            auto draw = [&](Renderer& r, int frame) {
                DrawParams back, spot, shade, board;
                back.texture = picture;
                back.filter = DrawParams::Filter::BILINEAR;
                r.drawQuad(back, Rect(0, 0, 40, 30), AffineTransform{float(W) / 40, 0, 0, 2.7f, 0, 0});
                spot.texture = disc;
                for (int i = 0; i < 9; ++i)
                    r.drawQuad(
                        spot, Rect(0, 0, 16, 16),
                        AffineTransform{1.3f, 0.4f, -0.4f, 1.3f, float(i * 41 % W), float(i * 23 % kH)});
                board.texture = picture;
                for (int k = 0, x = 0; k < c.shades; x += c.width + k + c.gap, ++k) {
                    const int w = c.width + k;
                    shade.color =
                        Renderer::modulateColor(Color3B(10, 20, 60), uint8_t(20 + 23 * frame + 7 * k));
                    r.drawQuad(shade, Rect(0, 0, float(w), kH), AffineTransform{1, 0, 0, 1, float(x), 0});
                    const float s = 0.3f + 0.03f * float(frame);
                    r.drawQuad(board, Rect(0, 0, 40, 30), AffineTransform{s, 0, 0, s, float(x + 2), 20});
                }
            };
            for (int frame = 0; frame < kFrames; ++frame) {
                ASSERT_TRUE(renderer.beginFrame(Size(float(W), kH)));
                draw(renderer, frame);
                renderer.endFrame();
                ASSERT_TRUE(reference.beginFrame(Size(float(W), kH)));
                draw(reference, frame);
                reference.endFrame();
                ASSERT_TRUE(samePixels(renderer.getScreenTarget(), reference.getScreenTarget()))
                    << "frame " << frame;
                // Frame 1 is the first compared, frame 2 fills the copy.
                if (frame < 3) continue;
                EXPECT_LT(renderer.getRedrawnPixels(), int64_t(W) * kH) << "frame " << frame;
                EXPECT_GT(renderer.getRestoredPixels(), 0) << "frame " << frame;
                if (c.allRestored) {
                    EXPECT_EQ(renderer.getRestoredPixels(), renderer.getRedrawnPixels()) << "frame " << frame;
                } else {
                    EXPECT_LT(renderer.getRestoredPixels(), renderer.getRedrawnPixels()) << "frame " << frame;
                }
            }
        }
    }
}

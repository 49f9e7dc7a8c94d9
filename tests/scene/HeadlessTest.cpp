// The headless harness: exact time steps and injected touches, keys and tilt reaching listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/Events.h"
#include "platform/Headless.h"
#include "pixels/Image.h"
#include "nodes/LayerColor.h"
#include "stage/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// One listener on a box in a running scene writes each touch event to the log as text. The tests
// then inject input through the harness and compare the log, which checks the whole way from the
// harness to the listener.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        box = Node::create();
        box->setContentSize(Size(100, 100));
        box->setPosition(100, 100);
        scene->addChild(box);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this](Touch* t, Event*) {
            // Logged before the touch is judged, so a touch outside the box also leaves a line.
            log.push_back("began " + where(t->getLocation()));
            // The return value decides whether the touch is claimed; only a claimed one goes on to
            // the moved, ended and cancelled callbacks. The point is brought into the box's own
            // space first, where its corner is at zero.
            return Rect(0, 0, 100, 100).containsPoint(box->convertToNodeSpace(t->getLocation()));
        };
        l->onTouchMoved = [this](Touch* t, Event*) { log.push_back("moved " + where(t->getLocation())); };
        l->onTouchEnded = [this](Touch* t, Event*) {
            log.push_back("ended " + where(t->getLocation()) + " from " + where(t->getStartLocation()));
        };
        l->onTouchCancelled = [this](Touch*, Event*) { log.push_back("cancelled"); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, box);
    }
    // Cuts the coordinates to whole numbers to keep the log lines short. The touches in these
    // tests use whole points, so nothing is lost.
    static std::string where(const Vec2& p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    Headless app;
    Scene* scene = nullptr;
    Node* box = nullptr;
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(HeadlessTest, StepsAreExactFramesOfGameTime) {
    Director* d = Director::getInstance();
    app.step(3);
    EXPECT_EQ(d->getTotalFrames(), 3u);
    app.advance(0.3f);
    EXPECT_EQ(d->getTotalFrames(), 21u);  // 0.3 s is 18 frames
    // 0.01 s is less than the 0.0167 s of a frame, and a whole frame is run for it. Zero seconds
    // run none.
    app.advance(0.01f);
    EXPECT_EQ(d->getTotalFrames(), 22u);  // at least the time asked for
    app.advance(0);
    EXPECT_EQ(d->getTotalFrames(), 22u);
    EXPECT_NEAR(d->getTotalTime(), 22.0 / 60.0, 1e-6);
    EXPECT_FLOAT_EQ(d->getDeltaTime(), 1.0f / 60.0f);
}

TEST_F(HeadlessTest, TapAndDragReachTheListenerInWorldPoints) {
    app.tap(Vec2(150, 150));
    EXPECT_EQ(log, (Lines{"began 150,150", "ended 150,150 from 150,150"}));
    log.clear();
    app.tap(Vec2(10, 10));  // outside: not claimed, so no end
    EXPECT_EQ(log, (Lines{"began 10,10"}));
    log.clear();
    // Two moves split the way of (40, 80) into steps of (20, 40). The last move already lies on
    // the end point, and the finger is lifted there.
    app.drag(Vec2(110, 110), Vec2(150, 190), 2);
    EXPECT_EQ(log, (Lines{"began 110,110", "moved 130,150", "moved 150,190", "ended 150,190 from 110,110"}));
}

TEST_F(HeadlessTest, CancelAndSecondFinger) {
    app.touchDown(Vec2(120, 120), 0);
    app.touchDown(Vec2(130, 130), 1);
    // The two fingers are told apart by their ids: cancelling finger 0 leaves finger 1 active,
    // with its own start point kept for the ended line.
    app.touchCancel(Vec2(120, 120), 0);
    app.touchUp(Vec2(131, 131), 1);
    EXPECT_EQ(log, (Lines{"began 120,120", "began 130,130", "cancelled", "ended 131,131 from 130,130"}));
}

TEST_F(HeadlessTest, BackKeyAndTiltWithTheSensorSwitch) {
    std::vector<KeyCode> keys;
    std::vector<double> tilts;
    auto* d = Director::getInstance()->getEventDispatcher();
    auto* k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode c, Event*) { keys.push_back(c); };
    d->addEventListenerWithFixedPriority(k, 1);
    d->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](Acceleration* a, Event*) { tilts.push_back(a->x); }), 1);
    // One call sends both the press and the release; this listener hears just the release.
    app.backKey();
    EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::Back});
    // The reading is dropped, not held back: once the sensor is on, only 0.25 arrives.
    app.tilt(0.5, 0, -1);  // the sensor is off
    InputQueue::instance().setAccelerometerEnabled(true);
    app.tilt(0.25, 0, -1);
    EXPECT_EQ(tilts, std::vector<double>{0.25});
}

TEST_F(HeadlessTest, HiddenRunningSceneAndScreenshotWithoutRenderer) {
    EXPECT_EQ(app.runningScene(), scene);
    EXPECT_EQ(app.screenshot(), nullptr);  // no renderer asked for
}

TEST(HeadlessRender, ScreenshotHasTheFrameSize) {
    // The last argument asks for a renderer, without which a screenshot is null.
    Headless app(Size(320, 480), true);
    Director::getInstance()->runWithScene(Scene::create());
    // A frame has to run first so that there is a picture to read.
    app.step();
    Image* shot = app.screenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), 320);
    EXPECT_EQ(shot->getHeight(), 480);
}

TEST(HeadlessSeed, SeedFixesTheRandomSequence) {
    int first, second;
    {
        // The random generator is shared by the whole process. The first harness is gone before
        // the second starts, so the second must seed it again with 7 to get the same number.
        Headless app(Size(640, 960), false, 7);
        first = std::rand();
    }
    {
        Headless app(Size(640, 960), false, 7);
        second = std::rand();
    }
    EXPECT_EQ(first, second);
}

TEST(HeadlessRender, PicturesAreTheRightWayUpAndFitted) {
    // A letterboxed frame: 800 × 960 pixels for the 640 × 960 design, 80-pixel bars each side.
    Headless app(Size(800, 960), true);
    Scene* s = Scene::create();
    // The strip is 100 points high at scale 1, because the full height of 960 fits exactly and
    // limits the scale. Counted from the top it fills rows 860 to 959.
    s->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 640, 100));  // along the bottom
    Director::getInstance()->runWithScene(s);
    app.step();
    Image* shot = app.screenshot();
    ASSERT_NE(shot, nullptr);
    // The lowest byte of the pixel holds red. The background must have less than full red for the
    // negative checks to mean anything.
    auto red = [&](int x, int y) { return (shot->getPixelRGBA(x, y) & 0xFF) == 255; };  // y from the top
    EXPECT_TRUE(red(400, 959));
    EXPECT_TRUE(red(400, 861));
    // Row 858 is just above the strip and 861 just inside it. An upside-down picture would fail
    // here and on the bottom row.
    EXPECT_FALSE(red(400, 858));
    EXPECT_FALSE(red(400, 0));
    // The picture spans columns 80 to 719: (800 - 640) / 2 = 80 pixels are left on each side, and
    // the strip must not spill into them.
    EXPECT_FALSE(red(79, 959));  // the bar
    EXPECT_TRUE(red(80, 959));
    EXPECT_TRUE(red(719, 959));
    EXPECT_FALSE(red(720, 959));
}

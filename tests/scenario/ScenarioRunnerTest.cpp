// The scenario runner and the trace on a tiny game built here: a screen with a button that
// clicks and fades to a second screen, hidden and shrunk nodes, a tilt and back-key log, and a
// question box. Also the recorder: a recorded session replays the same inputs at the same frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Recorder.h"
#include "ScenarioRunner.h"
#include "ScenarioScript.h"
#include "Trace.h"
#include "audio/AudioEngine.h"
#include "core/FileUtils.h"
#include "events/Events.h"
#include "nodes/LayerColor.h"
#include "pixels/Image.h"
#include "platform/Headless.h"
#include "scene/Scene.h"
#include "stage/Director.h"
#include "stage/Transition.h"

using namespace engine;
using splash::ScenarioRunner;
using splash::ScenarioScript;
using splash::Trace;

namespace {

// What the game saw, with the frame it arrived before.
struct Seen {
    std::string what;
    unsigned frame;
    // The touch location for touches, the x and y of the sample for "tilt", and a default point
    // for "back".
    Vec2 point;
};
// The listeners of TinyScreen append here in order of arrival. SetUp empties it, but several
// scripts played within one test add to the same list.
std::vector<Seen> g_seen;

// The frame is the director's count at the moment of the call, so an input given before the first
// frame is stored with frame 0.
void see(const std::string& what, const Vec2& p = Vec2()) {
    g_seen.push_back({what, Director::getInstance()->getTotalFrames(), p});
}

// Adds nothing to Layer; the tests need its class name, which is what scene commands and trace
// lines show.
class OtherScreen : public Layer {};

// The dialog probe set in SetUp recognises this type by dynamic_cast and reads its message for the
// "dialog" trace line.
class QuestionBox : public Layer {
public:
    std::string message = "Are you sure?";
};

// The first screen: "button" (100,100 200×100) clicks and fades to OtherScreen over 0.5 s;
// "hidden" is invisible, "shrunk" has scale 0, "faded" opacity 0, "away" lies off screen,
// "group" is an empty node inside the screen. The back key opens a QuestionBox on the scene.
class TinyScreen : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        auto* button = LayerColor::create(Color4B(200, 40, 40, 255), 200, 100);
        button->setName("button");
        button->setPosition(100, 100);
        addChild(button);
        auto add = [this](const char* name, float x, float y) {
            auto* node = LayerColor::create(Color4B(40, 200, 40, 255), 50, 50);
            node->setName(name);
            node->setPosition(x, y);
            addChild(node);
            return node;
        };
        add("hidden", 400, 400)->setVisible(false);
        add("shrunk", 400, 500)->setScale(0);
        add("faded", 400, 600)->setOpacity(0);
        add("away", 2000, 300);
        auto* group = Node::create();
        group->setName("group");
        group->setPosition(320, 480);
        addChild(group);
        // A node inside a scaled parent: its world box is where @FX,FY points are taken.
        auto* panel = Node::create();
        panel->setPosition(300, 700);
        panel->setScale(2);
        addChild(panel);
        auto* knob = LayerColor::create(Color4B(0, 0, 200, 255), 20, 10);
        knob->setName("knob");
        knob->setPosition(5, 5);
        panel->addChild(knob);

        // "later" shows itself after 0.5 s; two of the three "candy" nodes are shown.
        add("later", 500, 100)->setVisible(false);
        getChildByName("later")->runAction(Sequence::create({DelayTime::create(0.5f), Show::create()}));
        add("candy", 500, 200);
        add("candy", 560, 200);
        add("candy", 560, 260)->setVisible(false);
        // A picture from an atlas frame, and a colour node that shows no picture.
        std::vector<uint32_t> texels(16 * 16, 0xffffffffu);
        Texture2D* texture =
            Texture2D::createWithData(reinterpret_cast<const uint8_t*>(texels.data()), 16, 16);
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)), "tiny/star.png");
        SpriteFrameCache::getInstance()->addSpriteFrame(
            SpriteFrame::createWithTexture(texture, Rect(8, 8, 8, 8)), "tiny/moon.png");
        auto* star = Sprite::createWithSpriteFrameName("tiny/star.png");
        star->setName("star");
        star->setPosition(500, 800);
        addChild(star);

        auto* touch = EventListenerTouchOneByOne::create();
        touch->onTouchBegan = [](Touch* t, Event*) {
            see("began", t->getLocation());
            return true;
        };
        touch->onTouchMoved = [](Touch* t, Event*) { see("moved", t->getLocation()); };
        touch->onTouchCancelled = [](Touch* t, Event*) { see("cancelled", t->getLocation()); };
        touch->onTouchEnded = [button](Touch* t, Event*) {
            see("ended", t->getLocation());
            const Rect box = button->getBoundingBox();
            const Vec2 p = t->getLocation();
            if (p.x >= box.getMinX() && p.x <= box.getMaxX() && p.y >= box.getMinY() &&
                p.y <= box.getMaxY()) {
                AudioEngine::play2d("sound/click.mp3");
                Scene* next = Scene::create();
                next->addChild(createPooled<OtherScreen>());
                Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
            }
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyReleased = [this](KeyCode key, Event*) {
            if (key != KeyCode::Back) return;
            see("back");
            if (Scene* scene = getScene()) scene->addChild(createPooled<QuestionBox>());
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
        auto* tilt = EventListenerAcceleration::create([](Acceleration* a, Event*) {
            see("tilt", Vec2(static_cast<float>(a->x), static_cast<float>(a->y)));
        });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tilt, this);
        InputQueue::instance().setAccelerometerEnabled(true);
        return true;
    }
};

// Runs TinyScreen without a window and traces it. A test calls play() with a script, then looks at
// the runner for the result, at the trace for what was reported and at g_seen for what reached the
// game.
class ScenarioRunnerTest : public ::testing::Test {
protected:
    // The headless host comes first, since the scene needs a running engine, and the trace is
    // attached last, after its probe is set. The recording test also calls this by hand to start
    // the game again.
    void SetUp() override {
        g_seen.clear();
        // The view is 640 by 960 points; script coordinates and the expected screenshot size both
        // depend on it.
        headless = std::make_unique<Headless>(Size(640, 960), false, 1);
        FileUtils::getInstance()->setWritablePath(writable());
        Scene* scene = Scene::create();
        scene->addChild(createPooled<TinyScreen>());
        Director::getInstance()->runWithScene(scene);
        trace.setKeepLines(true);
        // The message is filled in just for a QuestionBox; the returned bool tells the trace
        // whether the node is a dialog at all.
        trace.setDialogProbe([](Node* node, std::string& message) {
            auto* box = dynamic_cast<QuestionBox*>(node);
            if (box) message = box->message;
            return box != nullptr;
        });
        trace.attach();
    }
    // Detaches the trace while the engine still exists, then destroys the host. The reverse order
    // would leave the trace attached to an engine that is gone.
    void TearDown() override {
        trace.detach();
        headless.reset();
    }
    // The closing slash matters: the tests build full paths by appending a relative name directly.
    static std::string writable() { return std::string(::testing::TempDir()) + "scenario-writable/"; }

    // Parses and plays a script; the exit code.
    int play(const std::string& text, const std::string& shots = "") {
        int line = 0;
        std::string error;
        // Starts from an empty script so that no commands remain from an earlier play() in the
        // same test.
        script = ScenarioScript();
        script.name = "test.txt";
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used
        // in a function that returns int.
        EXPECT_TRUE(splash::parseScenario(text, script, line, error)) << line << ": " << error;
        ScenarioRunner::Options options;
        options.screenshotDir = shots;
        // Kept in a member so that failure() and framesRun() can be read after the run. Each
        // play() replaces it, so they refer to the latest script, while the game carries on from
        // where it was.
        runner = std::make_unique<ScenarioRunner>(script, trace, options);
        return runner->run();
    }
    // Tilt samples are left out because they arrive before each frame and would bury the touches
    // and keys.
    std::vector<std::string> seenKinds() const {
        std::vector<std::string> out;
        for (const Seen& s : g_seen)
            if (s.what != "tilt") out.push_back(s.what);
        return out;
    }

    std::unique_ptr<Headless> headless;
    Trace trace;
    ScenarioScript script;
    std::unique_ptr<ScenarioRunner> runner;
};

// Follows one tap through the whole chain: touch, sound, scene change, fade and trace.
TEST_F(ScenarioRunnerTest, ATapOnANodeClicksAndTheSceneChangeIsTraced) {
    ASSERT_EQ(play("expect-scene TinyScreen\n"
                   "tap button\n"
                   "expect-sound sound/click.mp3\n"
                   "expect-scene OtherScreen   # the screen coming in counts during the fade\n"
                   "wait-scene OtherScreen\n"),
              0)
        << runner->failure();
    // The second screen is looked for twice in the script but traced once, since the lines record
    // changes and not checks.
    const std::vector<std::string> expected = {"scene TinyScreen", "sound sound/click.mp3",
                                               "scene OtherScreen"};
    EXPECT_EQ(trace.lines(), expected);
    ASSERT_EQ(seenKinds(), (std::vector<std::string>{"began", "ended"}));
    // The centre of the button's box, released one frame after the press.
    EXPECT_EQ(g_seen[0].point, Vec2(200, 150));
    // The press comes before the first frame has run.
    EXPECT_EQ(g_seen[0].frame, 0u);
    // Tap: 2 frames; the fade of 0.5 s (30 frames) has to finish for wait-scene.
    EXPECT_GE(runner->framesRun(), 2u + 30u);
    // Two frames of slack are allowed for the fade to start and finish; an exact count would tie
    // the test to how the transition counts its steps.
    EXPECT_LE(runner->framesRun(), 2u + 32u);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
}

// Durations become frames at 60 per second, and framesRun() starts again with each play().
TEST_F(ScenarioRunnerTest, TimedCommandsTakeExactFrames) {
    struct Case {
        const char* script;
        unsigned frames;
    };
    // 0.5 s is 30 frames, and 0.001 s is 0.06 of a frame but still takes one. A hold of 1 s is 60
    // frames plus one for the release, and a drag of 0.25 s is 15 plus 2. A drag without a time
    // takes 32, the same as 30 plus 2. The points lie outside the button, so no case changes the
    // scene.
    const Case cases[] = {
        {"wait 0.5", 30},        {"wait 0.3", 18},        {"wait 0", 0},      {"wait 0.001", 1},
        {"tap 1,1", 2},          {"press 1,1", 0},        {"hold 1,1 1", 61}, {"drag 1,1 to 9,9 0.25", 17},
        {"drag 1,1 to 9,9", 32}, {"tilt 0 0 -1 0.5", 30}, {"tilt 0 0 -1", 0}, {"back", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_EQ(play(c.script), 0) << runner->failure();
        EXPECT_EQ(runner->framesRun(), c.frames);
        // Leave no finger down for the next case.
        if (std::string(c.script).rfind("press", 0) == 0) play("release");
    }
}

// The waits and the timed move add up: 6 frames for 0.1 s, 3 for the move and 3 for 0.05 s, so the
// release comes before frame 12.
TEST_F(ScenarioRunnerTest, PressMoveAndReleaseReachTheGameAtTheirFrames) {
    ASSERT_EQ(play("press 10,10\nwait 0.1\nmove 20,10 0.05\nmove 30,30\nwait 0.05\nrelease\n"), 0)
        << runner->failure();
    ASSERT_EQ(seenKinds(), (std::vector<std::string>{"began", "moved", "moved", "moved", "moved", "ended"}));
    EXPECT_EQ(g_seen[0].frame, 0u);
    // move over 0.05 s = 3 frames, one sample before each, the last on the target.
    std::vector<Seen> moves;
    // The four moves are the three samples of the timed move followed by the single one of the
    // untimed move.
    for (const Seen& s : g_seen)
        if (s.what == "moved") moves.push_back(s);
    EXPECT_EQ(moves[0].frame, 6u);
    // The first sample is already one third of the way from x = 10 to x = 20, at about 13.33; the
    // starting point is not sent again.
    EXPECT_NEAR(moves[0].point.x, 10 + 10.0f / 3, 1e-4);
    EXPECT_EQ(moves[2].point, Vec2(20, 10));
    EXPECT_EQ(moves[3].point, Vec2(30, 30));  // at once, no time taken
    EXPECT_EQ(moves[3].frame, 9u);
    const Seen& end = g_seen.back();
    EXPECT_EQ(end.point, Vec2(30, 30));  // released where the finger is
    EXPECT_EQ(end.frame, 12u);
}

TEST_F(ScenarioRunnerTest, NodePointsAreFractionsOfTheNodeInWorldPoints) {
    // The second touch is cancelled and not released, because a release on the button would click
    // it and replace the scene.
    ASSERT_EQ(play("press knob@0,0\nrelease knob@1,1\npress button@0.25,1\ncancel\n"), 0)
        << runner->failure();
    ASSERT_EQ(seenKinds(), (std::vector<std::string>{"began", "ended", "began", "cancelled"}));
    // knob at (5,5) in a panel at (300,700) scaled by 2: its corners are (310,710) and (350,730).
    EXPECT_EQ(g_seen[0].point, Vec2(310, 710));
    EXPECT_EQ(g_seen[1].point, Vec2(350, 730));
    // A quarter of the 200-point width from x = 100 gives 150, and the full height of 100 from y =
    // 100 gives 200.
    EXPECT_EQ(g_seen[2].point, Vec2(150, 200));
}

// The ramp of 0.05 s covers three frames and the wait another three, during which the reached tilt
// goes on being sent.
TEST_F(ScenarioRunnerTest, TiltSamplesEveryFrameAndRampsToItsTarget) {
    ASSERT_EQ(play("tilt 1 0.5 0 0.05\nwait 0.05\n"), 0) << runner->failure();
    std::vector<Seen> tilts;
    for (const Seen& s : g_seen)
        if (s.what == "tilt") tilts.push_back(s);
    ASSERT_EQ(tilts.size(), 6u);  // one sample before every frame
    // The ramp starts from x = 0 and goes to 1 in three equal steps, so the samples are 1/3, 2/3
    // and 1.
    EXPECT_NEAR(tilts[0].point.x, 1.0 / 3, 1e-6);
    EXPECT_NEAR(tilts[1].point.x, 2.0 / 3, 1e-6);
    for (std::size_t i = 2; i < tilts.size(); ++i) {
        EXPECT_FLOAT_EQ(tilts[i].point.x, 1);
        EXPECT_FLOAT_EQ(tilts[i].point.y, 0.5f);
        // With one sample before each frame and none skipped, the index of a sample is also its
        // frame number.
        EXPECT_EQ(tilts[i].frame, i);
    }
}

// Each node is asked about both ways. The opposite question has to fail with exit code 1, so a
// command that accepted everything would be caught.
TEST_F(ScenarioRunnerTest, VisibilityMeansAChildWouldSeeIt) {
    struct Case {
        const char* node;
        bool shown;
    };
    // The four hidden nodes each fail for a different reason: the visible flag, a scale of 0, an
    // opacity of 0, and a position outside the view.
    const Case cases[] = {{"button", true},  {"group", true},  {"knob", true}, {"hidden", false},
                          {"shrunk", false}, {"faded", false}, {"away", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const std::string name = c.node;
        EXPECT_EQ(play((c.shown ? "expect-visible " : "expect-hidden ") + name), 0) << runner->failure();
        EXPECT_EQ(play((c.shown ? "expect-hidden " : "expect-visible ") + name), 1);
    }
    EXPECT_EQ(play("expect-hidden nosuchnode"), 0);  // what is not there is not seen
    // A missing node fails with its own message, which tells a misspelt name from a node that
    // exists but cannot be seen.
    EXPECT_EQ(play("expect-visible nosuchnode"), 1);
    EXPECT_EQ(runner->failure(),
              "test.txt:1: expect-visible nosuchnode: no node named \"nosuchnode\" on screen");
}

TEST_F(ScenarioRunnerTest, AFailedCommandStopsTheRunWithOneLineNamingIt) {
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"wait 1\nexpect-scene HomeLayer\nwait 1",
         "test.txt:2: expect-scene HomeLayer: the screen is TinyScreen"},
        {"\n\nwait-scene HomeLayer 0.5",
         "test.txt:3: wait-scene HomeLayer 0.5: not reached within 0.5 s (the "
         "screen is TinyScreen)"},
        {"tap nothing", "test.txt:1: tap nothing: no node named \"nothing\" on screen"},
        {"move 1,1", "test.txt:1: move 1,1: no finger is down (press first)"},
        {"release", "test.txt:1: release: no finger is down"},
        {"press 1,1\ntap 2,2", "test.txt:2: tap 2,2: a finger is already down (release it first)"},
        {"expect-sound sound/click.mp3",
         "test.txt:1: expect-sound sound/click.mp3: not played since the previous expect-sound (played: "
         "nothing)"},
        {"expect-file missing.png", "test.txt:1: expect-file missing.png: there is no file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        g_seen.clear();
        EXPECT_EQ(play(c.script), 1);
        // Compares just the beginning of the message, since the expect-file failure goes on with a
        // path.
        EXPECT_EQ(runner->failure().rfind(c.failure, 0), 0u) << runner->failure();
        // This replaces the runner, so the failure has to be read before it. The exit code is
        // dropped, so it does not matter whether a finger was in fact down.
        play("cancel");  // lift a finger left down
    }
}

TEST_F(ScenarioRunnerTest, ExpectSoundLooksOnlySinceThePreviousOne) {
    EXPECT_EQ(play("tap button\nexpect-sound sound/click.mp3\nexpect-sound sound/click.mp3"), 1);
    EXPECT_EQ(runner->failure(),
              "test.txt:3: expect-sound sound/click.mp3: not played since the previous expect-sound (played: "
              "nothing)");
    // What was checked is let go: a long or repeated run keeps no list of every sound heard.
    EXPECT_TRUE(trace.sounds().empty());
}

// Photos are named by the time they were saved: a "*" in the file name stands for any text.
TEST_F(ScenarioRunnerTest, ExpectedFileNamesMayHoldWildcards) {
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("jpeg", "album/1798138963300.jpg"));
    EXPECT_EQ(play("expect-file album/*.jpg\nexpect-file album/17*3300.jpg\n"), 0) << runner->failure();
    for (const char* missing : {"album/*.png", "elsewhere/*.jpg", "album/*/x.jpg"}) {
        EXPECT_EQ(play(std::string("expect-file ") + missing), 1) << missing;
        EXPECT_NE(runner->failure().find("there is no file"), std::string::npos) << runner->failure();
    }
}

TEST_F(ScenarioRunnerTest, QuestionBoxesAndSavedFilesAreTraced) {
    // Written after the trace was attached but before any script runs.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("hello", "notes/saved.txt"));
    ASSERT_EQ(play("back\nwait 0.1\nexpect-file notes/saved.txt\n"), 0) << runner->failure();
    // The save comes first because it happened before the script ran its first frame; the scene
    // line follows it, and then the box opened by the back key.
    const std::vector<std::string> expected = {"saved " + writable() + "notes/saved.txt", "scene TinyScreen",
                                               "dialog Are you sure?"};
    EXPECT_EQ(trace.lines(), expected);
    EXPECT_EQ(seenKinds(), (std::vector<std::string>{"back"}));
    // A box is reported once while it stays, again when a new one comes.
    trace.event("host", "showMoreGame");
    // The first box is still on the scene here. The wait before the second back gives the trace a
    // chance to report it again, which it must not do.
    ASSERT_EQ(play("wait 0.1\nback\nwait 0.1"), 0);
    EXPECT_EQ(trace.lines().back(), "dialog Are you sure?");
    EXPECT_EQ(trace.lines()[3], "host showMoreGame");
    // Three lines from the first script, the host line and one for the new box make five. A repeat
    // for the old box would make six.
    EXPECT_EQ(trace.lines().size(), 5u);
}

TEST_F(ScenarioRunnerTest, ScreenshotsArePicturesOfTheFrameAndAreNotTracedAsSaved) {
    // Kept apart from the writable folder, where the game's own files go.
    const std::string dir = std::string(::testing::TempDir()) + "scenario-shots";
    // The script names a subfolder that the test does not create, so the runner has to make it.
    ASSERT_EQ(play("wait 0.1\nscreenshot sub/first.png\n", dir), 0) << runner->failure();
    Image picture;
    ASSERT_TRUE(picture.initWithImageFile(dir + "/sub/first.png"));
    // One pixel for each point of the view, which lets the pixel check below use script
    // coordinates directly.
    EXPECT_EQ(picture.getWidth(), 640);
    EXPECT_EQ(picture.getHeight(), 960);
    // The red button's centre (200,150) is 150 points above the bottom of the 960-point frame.
    const uint32_t pixel = picture.getPixelRGBA(200, 960 - 150);
    // The button's red value is 200, and masking with 0xFF leaves just that channel.
    EXPECT_EQ(pixel & 0xFFu, 200u) << std::hex << pixel;  // red, in the lowest byte
    for (const std::string& line : trace.lines())
        EXPECT_EQ(line.rfind("saved", 0), std::string::npos) << line;
}

TEST_F(ScenarioRunnerTest, TheGameEndingStopsTheScript) {
    // Ended before the script starts, so the first line is the one that fails and neither wait is
    // carried out.
    Director::getInstance()->end();
    EXPECT_EQ(play("wait 0.1\nwait 1"), 1);
    EXPECT_EQ(runner->failure(), "test.txt:1: wait 0.1: the game has ended before this line");
}

// Relative targets: from the finger for move, from the previous target for the rest (a drag's
// end from its start).
TEST_F(ScenarioRunnerTest, RelativeTargetsFollowTheFingerOrThePreviousTarget) {
    ASSERT_EQ(play("tap 10,10\ntap +10,-5\npress 20,300\nmove +5,+5\nwait 0.02\nmove +5,+0.05\nrelease\n"
                   "drag 50,50 to +100,+0 0.05\nrelease +0,+0\n"),
              1);
    EXPECT_EQ(runner->failure(), "test.txt:9: release +0,+0: no finger is down");
    std::vector<Vec2> points;
    for (const Seen& s : g_seen)
        if (s.what != "tilt") points.push_back(s.point);
    const std::vector<Vec2> expected = {
        {10, 10},      {10, 10}, {20, 5},          {20, 5},          {20, 300}, {25, 305}, {30, 305.05f},
        {30, 305.05f}, {50, 50}, {250.0f / 3, 50}, {350.0f / 3, 50}, {150, 50}, {150, 50}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-3) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-3) << i;
    }
}

TEST_F(ScenarioRunnerTest, RelativeTargetsNeedSomethingToStartFrom) {
    EXPECT_EQ(play("move +10,+0"), 1);
    EXPECT_EQ(runner->failure(), "test.txt:1: move +10,+0: no finger is down (press first)");
    EXPECT_EQ(play("wait 0.1\ntap -5,+5"), 1);
    EXPECT_EQ(runner->failure(), "test.txt:2: tap -5,+5: there is no previous target for -5,+5");
}

// A circle: one move a frame, clockwise for a positive radius, from the top of the circle for a
// new finger (lifted at the end) or from where the finger that is down lies (left down: the
// scripts' own release would fail otherwise).
TEST_F(ScenarioRunnerTest, CirclesGoRoundTheirCentreOneMoveAFrame) {
    struct Case {
        const char* script;
        unsigned frames;
        std::vector<std::pair<std::size_t, Vec2>> points;  // index among the seen touches
        const char* last;                                  // the last touch seen
    };
    const Case cases[] = {
        // Half a turn clockwise over 0.5 s: top, right, bottom.
        {"circle 450,500 100 0.5",
         32,
         {{0, {450, 600}}, {15, {550, 500}}, {30, {450, 400}}, {31, {450, 400}}},
         "ended"},
        // A quarter turn anticlockwise from the finger at the top ends on the left; the finger stays down.
        {"press 450,600\ncircle 450,500 -100 1 0.25\nrelease",
         60,
         {{0, {450, 600}}, {60, {350, 500}}},
         "ended"},
        // From a finger to the right of the centre, two turns in a second: a quarter of the way is the left.
        {"press 550,500\ncircle 450,500 100 1 2\nrelease", 60, {{15, {350, 500}}, {30, {550, 500}}}, "ended"},
        // One turn a second by default.
        {"circle 450,500 50 2", 122, {{45, {400, 500}}, {60, {450, 550}}}, "ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        g_seen.clear();
        ASSERT_EQ(play(c.script), 0) << runner->failure();
        EXPECT_EQ(runner->framesRun(), c.frames);
        std::vector<Seen> touches;
        for (const Seen& s : g_seen)
            if (s.what != "tilt") touches.push_back(s);
        for (const auto& [index, point] : c.points) {
            ASSERT_LT(index, touches.size());
            EXPECT_NEAR(touches[index].point.x, point.x, 1e-3) << index;
            EXPECT_NEAR(touches[index].point.y, point.y, 1e-3) << index;
        }
        EXPECT_EQ(touches.back().what, c.last);
    }
}

TEST_F(ScenarioRunnerTest, WaitUntilWaitsForANodeToComeOrGo) {
    ASSERT_EQ(play("wait-until hidden hidden\nwait-until later visible"), 0) << runner->failure();
    EXPECT_GE(runner->framesRun(), 30u);
    EXPECT_LE(runner->framesRun(), 31u);
    struct Case {
        const char* script;
        const char* failure;
    };
    const Case cases[] = {
        {"wait-until button hidden 0.1",
         "test.txt:1: wait-until button hidden 0.1: \"button\" is still visible after 0.1 s"},
        {"wait-until nothing visible 0.2",
         "test.txt:1: wait-until nothing visible 0.2: \"nothing\" is still hidden after 0.2 s"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(play(c.script), 1);
        EXPECT_EQ(runner->failure(), c.failure);
    }
    EXPECT_EQ(runner->framesRun(), 12u);  // the timeout's frames, then the failure
}

TEST_F(ScenarioRunnerTest, CountsPicturesAndLogLines) {
    struct Case {
        const char* script;
        const char* failure;  // "" when it passes
    };
    const Case cases[] = {
        {"expect-count candy 2", ""},
        {"expect-count nothing 0", ""},
        {"expect-count candy 3", "test.txt:1: expect-count candy 3: 2 \"candy\" on screen, not 3"},
        {"expect-count hidden 1", "test.txt:1: expect-count hidden 1: 0 \"hidden\" on screen, not 1"},
        {"expect-picture star tiny/star.png", ""},
        {"expect-picture star tiny/moon.png",
         "test.txt:1: expect-picture star tiny/moon.png: \"star\" shows a picture made in memory"},
        {"expect-picture button tiny/star.png",
         "test.txt:1: expect-picture button tiny/star.png: \"button\" is not a picture"},
        {"expect-picture nothing a.png",
         "test.txt:1: expect-picture nothing a.png: no node named \"nothing\" on screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(play(c.script), *c.failure ? 1 : 0);
        EXPECT_EQ(runner->failure(), c.failure);
    }
    ASSERT_EQ(play("log stirring the batter"), 0);
    EXPECT_EQ(trace.lines().back(), "log stirring the batter");
}

// A recorded window session becomes a script that gives the game the same inputs before the
// same frames; tilt samples hold between changes as the window sends them every frame.
TEST_F(ScenarioRunnerTest, ARecordedSessionReplaysTheSameInputsAtTheSameFrames) {
    using K = DesktopInput::Kind;
    // Builds an input without tilt values; the tilt event is filled in separately below.
    auto input = [](K kind, unsigned frame, float x, float y) {
        DesktopInput in;
        in.kind = kind;
        in.frame = frame;
        in.point = Vec2(x, y);
        return in;
    };
    DesktopInput tilt;
    tilt.kind = K::Tilt;
    tilt.frame = 3;
    tilt.tiltX = 0.1f;
    tilt.tiltY = -0.2f;
    tilt.tiltZ = -0.974679434480896;  // not a float: kept to the last digit
    // Must be sorted by frame, because the direct replay walks it once from front to back. It has
    // two moves in the same frame, coordinates such as 1/3 that have no short decimal form, and a
    // long gap between frames 9 and 200. No release lands on the button, so the scene stays the
    // same.
    const std::vector<DesktopInput> session = {
        input(K::TouchBegan, 0, 123.456f, 789.012f),
        input(K::TouchMoved, 2, 130.1f, 700.3f),
        input(K::TouchMoved, 2, 131.7f, 690.9f),
        tilt,
        input(K::TouchEnded, 7, 1.0f / 3, 2.0f / 3),
        input(K::BackKey, 9, 0, 0),
        input(K::TouchBegan, 200, 5, 5),
        input(K::TouchCancelled, 201, 6, 6),
    };
    const std::string path = std::string(::testing::TempDir()) + "recorded.txt";
    {
        // The recorder lives in its own block, so it is destroyed before the file is read back.
        splash::SessionRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.open(path, 42, Size(640, 960), "", error)) << error;
        for (const DesktopInput& in : session) recorder.onInput(in);
        // The session goes on after its last input at frame 201, and the replay must run those
        // remaining frames too.
        recorder.onFrame(230);
    }
    ScenarioScript recorded;
    std::string error;
    ASSERT_TRUE(splash::loadScenarioFile(path, recorded, error)) << error;

    // What the window would have done: the inputs of a frame, then its tilt sample, then the frame.
    auto replayDirectly = [&]() {
        // Sent from frame 0 until the tilt event of frame 3 replaces it.
        Acceleration sample{0, 0, -1, 0};
        std::size_t next = 0;
        for (unsigned frame = 0; frame < 230; ++frame) {
            // The index is kept between frames, so the loop takes the inputs of this frame and
            // stops at the first later one. In frame 2 it gives both moves, in order.
            for (; next < session.size() && session[next].frame == frame; ++next) {
                const DesktopInput& in = session[next];
                switch (in.kind) {
                    case K::TouchBegan:
                        InputQueue::instance().touchBegan(0, in.point);
                        break;
                    case K::TouchMoved:
                        InputQueue::instance().touchMoved(0, in.point);
                        break;
                    case K::TouchEnded:
                        InputQueue::instance().touchEnded(0, in.point);
                        break;
                    case K::TouchCancelled:
                        InputQueue::instance().touchCancelled(0, in.point);
                        break;
                    case K::BackKey:
                        // Press and release go in together, before the same frame, matching the
                        // single "back" command of a script.
                        InputQueue::instance().keyPressed(KeyCode::Back);
                        InputQueue::instance().keyReleased(KeyCode::Back);
                        break;
                    case K::Tilt:
                        // Just changes the held sample; it is sent below, after the other inputs
                        // of the frame.
                        sample = Acceleration{in.tiltX, in.tiltY, in.tiltZ, 0};
                        break;
                }
            }
            sample.timestamp = Director::getInstance()->getTotalTime();
            // Sent in each frame, changed or not, so the recorded script must produce a sample for
            // each frame as well.
            InputQueue::instance().acceleration(sample);
            headless->step();
        }
    };
    replayDirectly();
    // A copy, because SetUp below clears g_seen. The frame count is also read now, before the
    // engine is torn down.
    const std::vector<Seen> direct = g_seen;
    const unsigned directFrames = Director::getInstance()->getTotalFrames();

    // Again from the start with the recorded script.
    TearDown();
    // Gives a fresh game, so the frame numbers of the replay start from the same point as those of
    // the direct run.
    SetUp();
    ScenarioRunner replay(recorded, trace);
    ASSERT_EQ(replay.run(), 0) << replay.failure();
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), directFrames);
    // Stops the test when the sizes differ, since the loop indexes both lists with the same i.
    ASSERT_EQ(g_seen.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_seen[i].what, direct[i].what);
        EXPECT_EQ(g_seen[i].frame, direct[i].frame);
        EXPECT_EQ(g_seen[i].point, direct[i].point);  // exactly, not nearly
    }
}

TEST(SessionRecorder, InputsBecomeCommands) {
    DesktopInput in;
    in.kind = DesktopInput::Kind::TouchBegan;
    in.point = Vec2(0.1f, 300);
    EXPECT_EQ(splash::SessionRecorder::commandFor(in), "press 0.100000001,300");
    in.kind = DesktopInput::Kind::TouchEnded;
    EXPECT_EQ(splash::SessionRecorder::commandFor(in), "release 0.100000001,300");
    in.point = Vec2(-5, -0.0f);  // left of and below the screen: still world points
    EXPECT_EQ(splash::SessionRecorder::commandFor(in), "release =-5,-0");
    in.kind = DesktopInput::Kind::BackKey;
    EXPECT_EQ(splash::SessionRecorder::commandFor(in), "back");
    in.kind = DesktopInput::Kind::Tilt;
    in.tiltX = 0.5;
    in.tiltZ = -1;
    EXPECT_EQ(splash::SessionRecorder::commandFor(in), "tilt 0.5 0 -1");
}

}  // namespace

namespace {

// Starts its own headless engine, because this test does not use the fixture.
TEST(Trace, ScreensAreNamedByTheirClassWithoutNamespaces) {
    Headless headless;
    Scene* scene = Scene::create();
    EXPECT_EQ(Trace::screenName(scene), "Scene");  // no screen: the scene itself
    // A plain node is not a layer, so it must be passed over although it is the first child.
    scene->addChild(Node::create());
    scene->addChild(LayerColor::create(Color4B(1, 2, 3, 255)));
    scene->addChild(createPooled<TinyScreen>());
    EXPECT_EQ(Trace::screenName(scene), "LayerColor");  // the first layer
    // The game says which nodes are its screens.
    Trace::setScreenProbe([](Node* node) { return dynamic_cast<TinyScreen*>(node) != nullptr; });
    // With a probe set, the order of the layers no longer decides: LayerColor still comes first
    // but is not accepted.
    EXPECT_EQ(Trace::screenName(scene), "TinyScreen");
    // The probe is static and would otherwise stay in force for tests that run later in the same
    // process.
    Trace::setScreenProbe(nullptr);
    EXPECT_EQ(Trace::screenName(nullptr), "");
}

}  // namespace

// Timelines of layout files: tweened positions at known frames, easing, the last-frame
// callback, looping, jumping to frames, poses read from key frames, and detached tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "LayoutFixture.h"
#include "layout/ActionTimeline.h"
#include "layout/LayoutReader.h"
#include "stage/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

using namespace engine;
using namespace engine::layout;

namespace {

// Layout timelines are played frame by frame, and the animated nodes are compared with values
// worked out by hand. kAnimated describes a small tree, named frame ranges and tracks of key
// frames. TimelinePlay loads it once as nodes and once as a timeline, then joins the two by
// running the timeline on the root. A test starts a range with play, which shows its first frame
// at once, then moves the clock with app.step and reads the nodes. The easing and track model
// tests need none of that scene.
const char* kAnimated = R"({
  "root": { "name": "Scene", "size": [640, 960], "children": [
    { "name": "knife", "position": [0, 0] },
    { "name": "lid", "position": [300, 300], "children": [ { "name": "knob" } ] } ] },
  "timeline": { "fps": 60, "duration": 100,
    "animations": [ { "name": "move", "start": 0, "end": 60 },
                    { "name": "cut1", "start": 70, "end": 70 },
                    { "name": "wiggle", "start": 80, "end": 90 } ],
    "tracks": [
      { "node": "knife", "property": "position", "frames": [
          { "frame": 60, "value": [120, 60] },
          { "frame": 0, "value": [0, 0] },
          { "frame": 70, "value": [200, 400] } ] },
      { "node": "knife", "property": "rotation", "frames": [
          { "frame": 0, "value": 0, "ease": "quadIn" }, { "frame": 60, "value": 100 },
          { "frame": 70, "value": 45 } ] },
      { "node": "knife", "property": "visible", "frames": [
          { "frame": 0, "value": true }, { "frame": 30, "value": false }, { "frame": 60, "value": true } ] },
      { "node": "knife", "property": "opacity", "frames": [
          { "frame": 0, "value": 0, "tween": false }, { "frame": 60, "value": 255 } ] },
      { "node": "lid", "property": "scale", "frames": [
          { "frame": 80, "value": 1 }, { "frame": 90, "value": [2, 3] } ] },
      { "node": "knob", "property": "color", "frames": [
          { "frame": 0, "value": [0, 0, 0] }, { "frame": 60, "value": "#ff0080" } ] },
      { "node": "ghost", "property": "position", "frames": [ { "frame": 0, "value": [1, 1] } ] }
    ] }
})";

// Gives each test a running scene with the tree of kAnimated and its timeline already attached.
// The nodes are held by plain pointers because the scene tree owns them, so a pointer must not be
// used after its node is removed.
class TimelinePlay : public LayoutFixture {
protected:
    void SetUp() override {
        // The base is set up first because the lines below use its write and app.
        LayoutFixture::SetUp();
        write("Anim.csb", kAnimated);
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        root = LayoutReader::createNode("Anim.csb");
        timeline = LayoutReader::createTimeline("Anim.csb");
        // A failed ASSERT leaves SetUp, and the test body is then not run, so the tests can use
        // root and timeline without checking them.
        ASSERT_NE(root, nullptr);
        ASSERT_NE(timeline, nullptr);
        scene->addChild(root);
        // Running the timeline on root lets its tracks find their nodes by name below root. Tests
        // pick the range to play afterwards with play.
        root->runAction(timeline);
        knife = root->getChildByName("knife");
        app.step();
    }
    Scene* scene = nullptr;
    Node* root = nullptr;
    RefPtr<ActionTimeline> timeline;  // held like a screen holds its layout's timeline
    Node* knife = nullptr;
};

}  // namespace

TEST_F(TimelinePlay, ReadsTheModel) {
    EXPECT_EQ(timeline->getFrameRate(), 60);
    EXPECT_EQ(timeline->getDuration(), 100);
    EXPECT_TRUE(timeline->IsAnimationInfoExists("cut1"));
    EXPECT_FALSE(timeline->IsAnimationInfoExists("nope"));
    AnimationInfo info = timeline->getAnimationInfo("move");
    EXPECT_EQ(info.name, "move");
    EXPECT_EQ(info.startIndex, 0);
    EXPECT_EQ(info.endIndex, 60);
    // An unknown name gives a blank info and no failure, so IsAnimationInfoExists has to be asked
    // before a start index is used.
    EXPECT_EQ(timeline->getAnimationInfo("nope").name, "");
    // Tracks keep the order of the file, so index 0 is the knife's position, 5 the knob's colour
    // and 6 the ghost's position. A track whose node is not found is kept too.
    ASSERT_EQ(timeline->getTimelines().size(), 7u);
    const auto* track = timeline->getTimelines()[0];
    EXPECT_EQ(track->getNodeName(), "knife");
    EXPECT_EQ(track->getNode(), knife);
    // Keys come sorted by frame whatever the file's order.
    ASSERT_EQ(track->getFrames().size(), 3u);
    EXPECT_EQ(track->getFrames()[0]->getFrameIndex(), 0);
    EXPECT_EQ(track->getFrames()[1]->getFrameIndex(), 60);
    EXPECT_EQ(track->getFrames()[2]->getFrameIndex(), 70);
    EXPECT_EQ(timeline->getTimelines()[6]->getNode(), nullptr);  // "ghost" is not in the tree
    // Nodes under other nodes are found too.
    EXPECT_EQ(timeline->getTimelines()[5]->getNode()->getName(), "knob");
}

// Checks the stretch from frame 0 to 60 at its quarters. At frame 15 t is 15 / 60 = 0.25, so the
// position is 0.25 x (120, 60) = (30, 15) and the quadIn rotation is 0.25 x 0.25 x 100 = 6.25. An
// ease or a "tween": false on a key governs the stretch from that key to the next.
TEST_F(TimelinePlay, PlaysPositionsTweenedAtKnownFrames) {
    timeline->play("move", false);
    EXPECT_EQ(knife->getPosition(), Vec2(0, 0));
    struct At {
        int frame;
        Vec2 position;
        float rotation;  // quadIn from 0 to 100
        // Switches exactly at its keys: false from frame 30, true again from frame 60.
        bool visible;
        int opacity;  // held at 0 until frame 60
    };
    const At checks[] = {
        {15, Vec2(30, 15), 6.25f, true, 0},
        {30, Vec2(60, 30), 25.0f, false, 0},
        {45, Vec2(90, 45), 56.25f, false, 0},
        {60, Vec2(120, 60), 100.0f, true, 255},
    };
    int at = 0;
    for (const At& c : checks) {
        // The timeline goes on from where it is, so only the difference to the last check is
        // stepped, 15 frames each time.
        app.step(c.frame - at);
        at = c.frame;
        EXPECT_EQ(timeline->getCurrentFrame(), c.frame);
        EXPECT_NEAR(knife->getPositionX(), c.position.x, 1e-3) << c.frame;
        EXPECT_NEAR(knife->getPositionY(), c.position.y, 1e-3) << c.frame;
        EXPECT_NEAR(knife->getRotation(), c.rotation, 1e-3) << c.frame;
        EXPECT_EQ(knife->isVisible(), c.visible) << c.frame;
        EXPECT_EQ(knife->getOpacity(), c.opacity) << c.frame;
    }
    Node* knob = root->getChildByName("lid")->getChildByName("knob");
    EXPECT_EQ(knob->getColor(), Color3B(255, 0, 128));
    // Not looping: it stays at the end.
    app.step(30);
    EXPECT_FALSE(timeline->isPlaying());
    // The knife has a further key at frame 70 with (200, 400). It lies outside "move", so the 30
    // extra frames must not reach it.
    EXPECT_EQ(knife->getPosition(), Vec2(120, 60));
}

TEST_F(TimelinePlay, LastFrameCallbackOncePerPass) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("move", false);
    // play stands at frame 0, so 59 steps end one frame short of the end. The next step reaches
    // frame 60 and reports it, and the 120 after that must not report it again.
    app.step(59);
    EXPECT_EQ(calls, 0);
    app.step(1);
    EXPECT_EQ(calls, 1);
    app.step(120);
    EXPECT_EQ(calls, 1);

    // Looping: frames 80..90 are 11 frames a pass.
    calls = 0;
    // From 80, ten steps reach frame 90 for the first call. Eleven more wrap round to 90 again,
    // and 22 steps are two whole passes, which takes the count from 2 to 4.
    timeline->play("wiggle", true);
    app.step(10);
    EXPECT_EQ(calls, 1);
    app.step(11);
    EXPECT_EQ(calls, 2);
    app.step(22);
    EXPECT_EQ(calls, 4);
    timeline->clearLastFrameCallFunc();
    app.step(22);
    EXPECT_EQ(calls, 4);
}

TEST_F(TimelinePlay, OneShotCallbackThatClearsItselfAndStartsAnother) {
    std::vector<std::string> order;
    // The callback clears itself and then goes on using its captures, so the timeline must keep
    // the function alive until the call returns. It also sets a new callback and starts another
    // animation from inside the call, and neither may be lost when the call is over.
    timeline->setLastFrameCallFunc([&] {
        timeline->clearLastFrameCallFunc();
        order.push_back("move ended");
        timeline->setLastFrameCallFunc([&] {
            timeline->clearLastFrameCallFunc();
            order.push_back("cut1 ended");
        });
        timeline->play("cut1", false);
    });
    timeline->play("move", false);
    // "move" ends at step 60 and the one-frame "cut1" on the step after, so 100 steps leave room
    // for both.
    app.step(100);
    EXPECT_EQ(order, (std::vector<std::string>{"move ended", "cut1 ended"}));
    EXPECT_EQ(knife->getPosition(), Vec2(200, 400));
}

// "cut1" starts and ends at frame 70. play shows the pose at once but must not call back from
// inside itself, so a caller can finish its own work before the end is reported.
TEST_F(TimelinePlay, OneFrameAnimationReportsItsEndOnTheNextFrame) {
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    timeline->play("cut1", false);
    EXPECT_EQ(knife->getPosition(), Vec2(200, 400));
    EXPECT_EQ(calls, 0);
    app.step();
    EXPECT_EQ(calls, 1);
    app.step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimelinePlay, GotoFrameAndPauseShowsThePose) {
    // Frame 85 is halfway between the keys at 80 and 90. The single 1 of the first key counts for
    // both axes, so x goes from 1 to 2 and shows 1.5, and y goes from 1 to 3 and shows 2.
    timeline->gotoFrameAndPause(85);
    Node* lid = root->getChildByName("lid");
    EXPECT_FLOAT_EQ(lid->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(lid->getScaleY(), 2.0f);
    app.step(30);
    EXPECT_EQ(timeline->getCurrentFrame(), 85);
    EXPECT_FLOAT_EQ(lid->getScaleX(), 1.5f);
    // An unknown animation name changes nothing.
    timeline->play("nope", false);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(TimelinePlay, PosesAreReadFromKeyFramesByNodeNameAndFrameIndex) {
    // What the game's stored poses do: keys of a node at an animation's first frame.
    auto keysAt = [&](const std::string& nodeName, const std::string& animation) {
        std::vector<KeyFrame*> out;
        // Without this test a name that does not exist would be searched with the start index of a
        // blank info.
        if (!timeline->IsAnimationInfoExists(animation)) return out;
        int start = timeline->getAnimationInfo(animation).startIndex;
        for (auto* track : timeline->getTimelines()) {
            for (KeyFrame* k : track->getFrames()) {
                // The ghost track has no node, so the null check must come before the name is
                // read.
                if (k->getNode() && k->getNode()->getName() == nodeName && k->getFrameIndex() == start) {
                    out.push_back(k);
                }
            }
        }
        return out;
    };
    auto keys = keysAt("knife", "cut1");
    // The knife has four tracks, but only position and rotation have a key at frame 70. They come
    // in track order, which the indexes below rely on.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->getProperty(), FrameProperty::Position);
    EXPECT_EQ(keys[0]->getPosition(), Vec2(200, 400));
    EXPECT_EQ(keys[1]->getProperty(), FrameProperty::Rotation);
    EXPECT_EQ(keys[1]->getRotation(), 45);
    EXPECT_TRUE(keysAt("knife", "nope").empty());
    // The lid's keys are at frames 80 and 90, so none is at the start of "cut1".
    EXPECT_TRUE(keysAt("lid", "cut1").empty());
    // Applying a key makes the node jump to the pose.
    for (KeyFrame* k : keys) k->apply();
    EXPECT_EQ(knife->getPosition(), Vec2(200, 400));
    EXPECT_EQ(knife->getRotation(), 45);
}

TEST_F(TimelinePlay, DetachedTracksNoLongerMoveTheirNode) {
    for (auto* track : timeline->getTimelines()) {
        // Setting a null node is a lasting choice: the track keeps the name "knife", yet it must
        // not look the node up by that name again.
        if (track->getNodeName() == "knife") track->setNode(nullptr);
    }
    knife->setPosition(Vec2(7, 7));
    timeline->play("move", false);
    app.step(60);
    EXPECT_EQ(knife->getPosition(), Vec2(7, 7));
    // Starting the timeline again does not bind detached tracks again.
    root->stopAllActions();
    root->runAction(timeline);
    timeline->play("move", false);
    app.step(30);
    EXPECT_EQ(knife->getPosition(), Vec2(7, 7));
}

// Nodes leave the tree while their timeline is still running, first the knife, then the lid
// together with its child knob, and last the root that runs the action. Nothing is compared; the
// test passes if every step gets through.
TEST_F(TimelinePlay, RemovingAnimatedNodesIsSafe) {
    timeline->play("move", true);
    knife->removeFromParent();
    root->getChildByName("lid")->removeFromParent();
    // A pass of "move" has 61 frames, so 200 steps wrap round three times with the nodes gone.
    app.step(200);
    root->removeFromParent();
    app.step(5);
    SUCCEED();
}

TEST(Easing, KnownValues) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // Values at the middle follow from the formulas, such as 0.5 x 0.5 = 0.25 for QuadIn and 1 -
    // 0.25 = 0.75 for QuadOut. QuadInOut at 0.25 gives 2 x 0.25 x 0.25 = 0.125. The curves that
    // overshoot or bounce are checked at an end, where they must land on 0 or 1.
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},       {Ease::QuadIn, 0.5f, 0.25f},   {Ease::QuadOut, 0.5f, 0.75f},
        {Ease::CubicIn, 0.5f, 0.125f},    {Ease::SineInOut, 0.5f, 0.5f}, {Ease::BounceOut, 1.0f, 1.0f},
        {Ease::ElasticOut, 1.0f, 1.0f},   {Ease::BackIn, 0.0f, 0.0f},    {Ease::ExpoOut, 1.0f, 1.0f},
        {Ease::QuadInOut, 0.25f, 0.125f}, {Ease::BackOut, 1.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(applyEase(c.ease, c.t), c.value, 1e-5) << int(c.ease) << " " << c.t;
    EXPECT_LT(applyEase(Ease::BackIn, 0.2f), 0.0f);  // backs up first
    EXPECT_EQ(easeFromName("backOut"), Ease::BackOut);
    // An unknown name falls back to Linear, so a misspelt ease in a file still moves the node.
    EXPECT_EQ(easeFromName("made-up"), Ease::Linear);
}

// A track holds at most one key per frame, and the one added last wins: b with (2, 2) takes the
// place of a. getFrameAt matches the exact frame and gives null in between.
TEST(TimelineModel, KeysAtTheSameFrameReplaceEachOtherAndCloneIsUnbound) {
    // There is no fixture in this test, so it sets up the engine itself before it creates objects.
    Headless app;
    RefPtr<engine::layout::Timeline> t = engine::layout::Timeline::create(FrameProperty::Position);
    KeyFrame* a = KeyFrame::create(FrameProperty::Position, 10);
    a->setVec2(Vec2(1, 1));
    KeyFrame* b = KeyFrame::create(FrameProperty::Position, 10);
    b->setVec2(Vec2(2, 2));
    t->addFrame(a);
    t->addFrame(b);
    ASSERT_EQ(t->getFrames().size(), 1u);
    EXPECT_EQ(t->getFrameAt(10)->getPosition(), Vec2(2, 2));
    EXPECT_EQ(t->getFrameAt(11), nullptr);
    Node* n = Node::create();
    t->setNode(n);
    // The clone takes over the keys but not the node, so a copy does not move the node of the
    // original.
    RefPtr<engine::layout::Timeline> copy = t->clone();
    EXPECT_EQ(copy->getNode(), nullptr);
    EXPECT_FALSE(copy->isBound());
    EXPECT_EQ(copy->getFrames().size(), 1u);
}

TEST_F(TimelinePlay, TracksWithoutKeysInThePlayedRangeLeaveTheirNodeAlone) {
    timeline->play("move", false);
    app.step(61);
    // The game takes the knife over; another animation plays that has no knife keys.
    knife->setPosition(Vec2(5, 5));
    knife->setRotation(12);
    timeline->play("wiggle", true);
    // A pass of "wiggle" has 11 frames, so 30 steps from 80 are two passes and 8 frames, which is
    // frame 88. The lid's x scale is then about 1.8; after 33 steps it would be back at 1 and the
    // check below would fail.
    app.step(30);
    EXPECT_EQ(knife->getPosition(), Vec2(5, 5));
    EXPECT_EQ(knife->getRotation(), 12);
    EXPECT_NE(root->getChildByName("lid")->getScaleX(), 1.0f);  // the lid did animate
    // Held values are not forced back every frame either.
    timeline->play("cut1", false);
    EXPECT_EQ(knife->getPosition(), Vec2(200, 400));
    // play("cut1") has set the pose once. A value written afterwards must survive the next ten
    // frames, so a key is not applied again while it is merely held.
    knife->setPosition(Vec2(1, 1));
    app.step(10);
    EXPECT_EQ(knife->getPosition(), Vec2(1, 1));
}

TEST_F(TimelinePlay, EachLoopPassStartsFromTheFirstKeyAgain) {
    Node* lid = root->getChildByName("lid");
    timeline->play("wiggle", true);
    app.step(10);  // frame 90: scale (2, 3)
    EXPECT_FLOAT_EQ(lid->getScaleY(), 3.0f);
    // A scale that no key contains. If the wrap to frame 80 did not apply the first key again,
    // this 7 would still be there after the step.
    lid->setScale(7);
    app.step(1);  // wraps to frame 80: the first key sets scale 1 again
    EXPECT_FLOAT_EQ(lid->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(lid->getScaleY(), 1.0f);
}

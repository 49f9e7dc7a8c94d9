// Stored poses: the keys at an animation's first frame for one node, applied, turned into an
// action, and detached from the timeline.
#include "ShellStage.h"
#include "common/FrameStatus.h"
#include "common/StudioLayer.h"

using namespace engine;
using namespace testkit;

namespace {

class Poses : public ShellStage {
protected:
    void SetUp() override {
        ShellStage::SetUp();
        layer = StudioLayer::create("ShellStudio.csb");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // layer and its nodes without checking them again.
        ASSERT_NE(layer, nullptr);
        show(layer);
        mover = layer->getNodeByName("mover");
        other = layer->getNodeByName("other");
    }
    // Binds a node's name to the layer's timeline. The timeline must be set before searching:
    // without it a search gives no keys.
    FrameStatus* status(const std::string& node) {
        FrameStatus* s = FrameStatus::create(node);
        s->setSearchAction(layer->getAction());
        return s;
    }
    StudioLayer* layer = nullptr;
    Node* mover = nullptr;
    Node* other = nullptr;
};

}  // namespace

TEST_F(Poses, SearchFindsOnlyThisNodesKeysAtTheStartFrame) {
    FrameStatus* s = status("mover");
    EXPECT_EQ(s->getSearchAction(), layer->getAction());
    const auto keys = s->searchFrame("pose");
    ASSERT_EQ(keys.size(), 3u);  // position, rotation and scale at frame 30; not the key at 35
    for (auto* key : keys) EXPECT_EQ(key->getFrameIndex(), 30);
    EXPECT_EQ(status("other")->searchFrame("pose").size(), 1u);
    EXPECT_TRUE(s->searchFrame("no such animation").empty());
    EXPECT_TRUE(s->searchFrame("empty").empty());
    EXPECT_TRUE(FrameStatus::create("mover")->searchFrame("pose").empty());  // no timeline to search

    // A position search answers with the zero vector both for an unknown animation and for a node
    // without a position there, so zero alone does not say which case it was.
    EXPECT_EQ(s->searchPostion("pose"), Vec2(111, 222));
    EXPECT_EQ(s->searchPostion("in"), Vec2(320, 480));
    EXPECT_EQ(s->searchPostion("no such animation"), Vec2::ZERO);
    EXPECT_EQ(status("twin")->searchPostion("pose"), Vec2::ZERO);
}

TEST_F(Poses, ApplyJumpsToTheStoredPose) {
    // The pose is in place as soon as the call returns: no frame is stepped before the values are
    // read.
    status("mover")->applayAnimation("pose");
    EXPECT_EQ(mover->getPosition(), Vec2(111, 222));
    EXPECT_FLOAT_EQ(mover->getRotation(), 45);
    EXPECT_FLOAT_EQ(mover->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(mover->getScaleY(), 0.5f);
    EXPECT_EQ(other->getPosition(), Vec2(50, 50));  // other nodes stay
}

TEST_F(Poses, CreateActionMovesToThePoseInTheGivenTime) {
    ActionInterval* action = status("mover")->createAction(0.5f, "pose");
    ASSERT_NE(action, nullptr);
    EXPECT_FLOAT_EQ(action->getDuration(), 0.5f);
    mover->runAction(action);
    // Halfway through the 0.5 s the node is still to the right of x 111, so it travels instead of
    // jumping. The next 0.3 s bring the total to 0.55 s, just past the end.
    app->advance(0.25f);
    EXPECT_GT(mover->getPositionX(), 111.f);
    app->advance(0.3f);
    EXPECT_NEAR(mover->getPositionX(), 111, 1e-3);
    EXPECT_NEAR(mover->getPositionY(), 222, 1e-3);
    EXPECT_NEAR(mover->getRotation(), 45, 1e-3);
    EXPECT_NEAR(mover->getScaleX(), 1.5f, 1e-4);
    EXPECT_NEAR(mover->getScaleY(), 0.5f, 1e-4);

    // With nothing to move to there is no action at all, not an empty one, so the result has to be
    // checked before it is run.
    EXPECT_EQ(status("twin")->createAction(0.5f, "pose"), nullptr);  // no key for that node
    EXPECT_EQ(status("mover")->createAction(0.5f, "empty"), nullptr);
    EXPECT_EQ(status("mover")->createAction(0.5f, "nothing"), nullptr);
}

TEST_F(Poses, NearlyEqualSkewAnglesRotateOtherwiseTheySkew) {
    // The first pair differs by only 0.5 degrees and becomes a rotation to its first value; the
    // second differs by 15 and keeps both angles as a skew.
    mover->runAction(status("mover")->createAction(0.2f, "skewpose"));
    app->advance(0.3f);
    EXPECT_NEAR(mover->getRotation(), 30, 1e-3);  // (30, 30.5): a rotation to 30
    EXPECT_NEAR(mover->getSkewX(), 10, 1e-3);     // (10, 25): a skew
    EXPECT_NEAR(mover->getSkewY(), 25, 1e-3);
    EXPECT_EQ(mover->getPosition(), Vec2(10, 20));
}

TEST_F(Poses, RemovedNodesAreNoLongerMovedByTheTimeline) {
    // The reference keeps the object through the frames stepped below, as it is used once more
    // afterwards.
    RefPtr<FrameStatus> s(status("mover"));
    s->remove();
    // Set after the removal and unlike the pose's (111, 222), so any frame the timeline still
    // applied to this node would show.
    mover->setPosition(Vec2(1, 2));
    layer->playAction("pose");
    app->step(15);
    EXPECT_EQ(mover->getPosition(), Vec2(1, 2));
    EXPECT_FLOAT_EQ(mover->getRotation(), 0);
    // This also proves that the animation really ran; otherwise the mover would have stayed put
    // for the wrong reason.
    EXPECT_EQ(other->getPosition(), Vec2(7, 8));  // the others still play
    s->remove();                                  // twice is harmless
    FrameStatus::create("mover")->remove();       // without a timeline too
}

// The knife's cutting behaviour: dragged onto the board it shows only its blade and goes to the
// first cut; it then moves only down each line (never back up to the start), saws only while the
// finger moves down, and reports every finished cut and the end of the last one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CutComponent.h"
#include "common/LQPolygon.h"
#include "engine.h"
#include "support/Stage.h"

using namespace engine;

namespace {

class CutKnife : public testkit::Stage {
protected:
    void prepareScene() override {
        board = addNode(Rect(100, 100, 400, 200));
        knife = addNode(Rect(500, 500, 60, 100));
        inner = addNode(Rect(0, 0, 60, 100), knife);
        inner->setName("inner");
        inner->setVisible(false);
        cut = createComponent<CutComponent>();
        cut->setTarget(LQRect::create(Rect(100, 100, 400, 200)));
        cut->setCutPoints(points);
        for (const char* name : {CutComponent::kMoveToTarget, CutComponent::kCutCount, CutComponent::kCutEnd})
            cut->addListners(name, [this, name](LQComponent*, OperateListner* l) {
                events.push_back(std::string(name) + (l->getData().empty()
                                                          ? ""
                                                          : " " + std::to_string(l->getData().value<int>())));
            });
        knife->addComponent(cut);
    }
    // Drags the knife by its middle until its middle is over the board, and lets go.
    void dragOntoBoard() {
        dragTo(Vec2(530, 550), Vec2(300, 200), 10);
        harness.step(6);  // the short move to the first cut, then the line is ready
    }
    // One finger on the knife, moved by `delta` in `steps` frames, not lifted.
    Vec2 sawFrom(const Vec2& delta, int steps) {
        const Vec2 at = knife->convertToWorldSpace(Vec2(30, 50));
        dragTo(at, at + delta, steps, false);
        return at + delta;
    }

    std::vector<Vec2> points = {Vec2(200, 300), Vec2(200, 150), Vec2(300, 300), Vec2(300, 150)};
    Node* board = nullptr;
    Node* knife = nullptr;
    Node* inner = nullptr;
    CutComponent* cut = nullptr;
    std::vector<std::string> events;
};

TEST_F(CutKnife, DraggedOntoTheBoardOnlyTheBladeShowsAtTheFirstCut) {
    dragTo(Vec2(530, 550), Vec2(530, 420), 5);  // not yet over the board: it springs back
    harness.step(30);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(knife->getPosition(), Vec2(500, 500));

    dragOntoBoard();
    EXPECT_EQ(events, (std::vector<std::string>{"move_to_target"}));
    EXPECT_EQ(knife->getOpacity(), 0);
    EXPECT_FALSE(knife->isCascadeOpacityEnabled());
    EXPECT_TRUE(inner->isVisible());
    EXPECT_EQ(knife->getPosition(), points[0]);
    EXPECT_EQ(cut->getKnifePoint(), points[0]);
    EXPECT_FALSE(cut->getMovePart()->isEnabled());
    EXPECT_EQ(cut->getLinePart()->getDirection(), points[0] - points[1]);
}

TEST_F(CutKnife, TheKnifeMovesOnlyDownAndNeverBackToTheStartOfTheCut) {
    dragOntoBoard();
    Vec2 finger = sawFrom(Vec2(0, -50), 5);
    EXPECT_NEAR(knife->getPositionY(), 250, 0.5f);
    EXPECT_TRUE(cut->isSawing());  // the blade saws while the finger goes down

    // Up along the line: the knife follows but stops short of the start, and the saw pauses.
    for (int i = 1; i <= 4; ++i) {
        harness.touchMove(finger + Vec2(0, 10.0f * i));
        harness.step();
    }
    finger += Vec2(0, 40);
    EXPECT_NEAR(knife->getPositionY(), 290, 0.5f);
    EXPECT_FALSE(cut->isSawing());
    harness.touchMove(finger + Vec2(0, 30));  // would reach above the start: ignored
    harness.step();
    EXPECT_NEAR(knife->getPositionY(), 290, 0.5f);
    EXPECT_LT(knife->getPositionY(), points[0].y);
    // Sideways movement is projected on the line: nothing moves across.
    harness.touchMove(finger + Vec2(60, 30));
    harness.step();
    EXPECT_FLOAT_EQ(knife->getPositionX(), 200);
    harness.touchUp(finger + Vec2(60, 30));
    harness.step();
    EXPECT_FALSE(cut->isSawing());
    EXPECT_TRUE(events.size() == 1u);
}

TEST_F(CutKnife, EachFinishedCutIsCountedAndTheLastEndsTheCutting) {
    dragOntoBoard();
    const Vec2 finger = sawFrom(Vec2(0, -160), 8);
    EXPECT_EQ(events, (std::vector<std::string>{"move_to_target", "cut_count 1"}));
    EXPECT_EQ(cut->getCutCount(), 1);
    EXPECT_EQ(cut->getCutPoints(), (std::vector<Vec2>{points[2], points[3]}));
    EXPECT_FLOAT_EQ(cut->getKnifePoint().y, 150);  // held at the end of the cut
    EXPECT_EQ(knife->getComponent("TouchLineComonent"), nullptr);
    harness.touchUp(finger);
    harness.step(20);  // to the second cut, with a new line part
    EXPECT_EQ(knife->getPosition(), points[2]);
    ASSERT_NE(knife->getComponent("TouchLineComonent"), nullptr);
    EXPECT_EQ(inner->getPosition(), Vec2(30, 50));

    sawFrom(Vec2(0, -160), 8);
    EXPECT_EQ(events, (std::vector<std::string>{"move_to_target", "cut_count 1", "cut_count 2", "cut_end"}));
    EXPECT_TRUE(cut->getCutPoints().empty());
    EXPECT_EQ(knife->getPosition(), Vec2(300, 150));
    EXPECT_EQ(AudioEngine::getRecorder()->countEffectPlays("sound/cut.mp3"), 2u);
}

TEST_F(CutKnife, ACutThatDoesNotGoDownEndsAtTheFirstDownwardMove) {
    points = {Vec2(200, 200), Vec2(200, 260)};
    cut->setCutPoints(points);
    dragOntoBoard();
    sawFrom(Vec2(0, -3), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"move_to_target", "cut_count 1", "cut_end"}));
    EXPECT_EQ(knife->getPosition(), Vec2(200, 260));
}

}  // namespace

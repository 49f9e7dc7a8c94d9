// The canvases that take touches: the revealing canvas with its phase reports (1, 2, 4) and
// the free-painting canvas (0, 1, 2, 3) with its tinted brush.
#include "PaintStage.h"
#include "ScribbleWithCallBack.h"
#include "common/ScribbleSauce.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace testkit;

namespace {

const Color4B kRed(255, 0, 0, 255), kNone(0, 0, 0, 0);

// Each test builds one canvas over world (100, 200) to (200, 260), sends touches through
// `harness`, and then checks three records: the phases the canvas reported, the alpha left in its
// render target, and how many touches got past it to the listener `below`. Canvas pixels are world
// points minus (100, 200), so a touch at (120, 230) lands on canvas pixel (20, 30).
class TouchCanvasTest : public PaintStage {
protected:
    void SetUp() override {
        PaintStage::SetUp();
        cacheSolid("tc_brush4.png", 4, 4, Color4B::WHITE);
        cacheSolid("tc_red.png", 100, 60, kRed);
        below = EventListenerTouchOneByOne::create();
        // The comma expression counts the touch and then returns true, so `belowBegan` rises once
        // for each touch that reaches this listener and stays at 0 while a canvas swallows them.
        below->onTouchBegan = [this](Touch*, Event*) { return ++belowBegan, true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(below, 1);
    }
    void TearDown() override {
        // The listener belongs to no node, so no node's removal takes it away. It has to be
        // unregistered here because its callback captures this fixture and would otherwise outlive
        // it.
        Director::getInstance()->getEventDispatcher()->removeEventListener(below);
        PaintStage::TearDown();
    }
    // A revealing canvas 100 x 60 with its lower-left corner at (100, 200).
    ScribbleWithCallBack* revealing() {
        ScribbleWithCallBack* c = ScribbleWithCallBack::create(Size(100, 60));
        // This canvas is placed by its centre: (150, 230) less half of 100 x 60 gives the corner
        // (100, 200). The free-painting canvas below is placed by the corner itself.
        c->setPosition(Vec2(150, 230));
        scene->addChild(c);
        c->useTarget("tc_red.png");
        c->useBrush("tc_brush4.png", Scribble::eBrush);
        // Phases are appended in the order they arrive and nothing clears them between gestures,
        // so a test with several gestures either clears the vector or expects the accumulated
        // list.
        c->setTouchCallBack([this](Touch* t, int phase) {
            EXPECT_NE(t, nullptr);
            phases.push_back(phase);
        });
        return c;
    }
    // A free-painting canvas 100 x 60 with its lower-left corner at (100, 200).
    ScribbleSauce* sauce() {
        ScribbleSauce* c = ScribbleSauce::create(Size(100, 60));
        c->setPosition(Vec2(100, 200));
        scene->addChild(c);
        c->setBrush(TextureCache::getInstance()->getTextureForKey("tc_brush4.png"));
        c->setTouchCallBack([this](Touch*, int phase) { phases.push_back(phase); });
        return c;
    }
    // Columns come out in ascending order, so a test can compare the result directly with a list
    // of expected pixels, gaps included.
    static std::vector<int> paintedColumns(const RenderTarget* t, int row) {
        std::vector<int> out;
        for (int x = 0; x < t->getWidth(); ++x)
            if (alphaAt(t, x, row)) out.push_back(x);
        return out;
    }
    static int paintedCount(const RenderTarget* t) {
        int n = 0;
        for (int y = 0; y < t->getHeight(); ++y) n += int(paintedColumns(t, y).size());
        return n;
    }

    EventListenerTouchOneByOne* below = nullptr;
    int belowBegan = 0;
    std::vector<int> phases;
};

// The 4-pixel brush centred on x covers x-2 to x+1, so the first stamp at 20 fills 18 to 21. The
// move stamps from 40 down to 21, leaving out the end point, and covers 19 to 41. Together with
// the first stamp that makes 18 to 41.
TEST_F(TouchCanvasTest, RevealingCanvasPaintsAlongTheFingerAndReports) {
    ScribbleWithCallBack* c = revealing();
    const RenderTarget* t = c->getCanvas()->getTarget();
    harness.touchDown(Vec2(120, 230));  // canvas (20, 30)
    harness.step();
    EXPECT_EQ(phases, std::vector<int>{1});
    EXPECT_EQ(paintedColumns(t, 30), (std::vector<int>{18, 19, 20, 21}));
    harness.touchMove(Vec2(140, 230));  // painted from (40, 30) back towards (20, 30), every point
    harness.step();
    EXPECT_EQ(phases, (std::vector<int>{1, 2}));
    std::vector<int> want;
    for (int x = 18; x <= 41; ++x) want.push_back(x);
    EXPECT_EQ(paintedColumns(t, 30), want);
    EXPECT_EQ(pixel(t, 30, 30), kRed);
    harness.touchUp(Vec2(160, 230));  // one stamp at the end
    harness.step();
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(alphaAt(t, 60, 30), 255);
    // The end phase does not join up with the last move: its stamp at 60 covers 58 to 61 and the
    // stroke stopped at 41, so pixel 50 stays empty.
    EXPECT_EQ(alphaAt(t, 50, 30), 0);
    EXPECT_EQ(belowBegan, 0);  // swallowed
}

TEST_F(TouchCanvasTest, RevealingCanvasFlags) {
    ScribbleWithCallBack* c = revealing();
    const RenderTarget* t = c->getCanvas()->getTarget();
    EXPECT_TRUE(c->isEnable() && c->isBeganPaint() && c->isMovedPaint() && c->isEndedPaint());

    // With both flags off the touch is still claimed, so the two moves of the drag paint and
    // report 2 each while phases 1 and 4 are missing.
    c->setBeganPaint(false);  // claimed without painting or report
    c->setEndedPaint(false);
    harness.drag(Vec2(120, 230), Vec2(130, 230), 2);
    EXPECT_EQ(phases, (std::vector<int>{2, 2}));
    // No stamp where the touch began: the moves' stamps (x 125 down to 121) reach pixel 19 only.
    EXPECT_EQ(alphaAt(t, 18, 30), 0);
    EXPECT_EQ(alphaAt(t, 19, 30), 255);
    EXPECT_GT(paintedCount(t), 0);
    EXPECT_EQ(belowBegan, 0);

    c->setEnable(false);  // not claimed: the listener below gets it
    phases.clear();
    // The earlier strokes are still on the canvas and must be cleared, or the count of 0 below
    // would fail whatever the disabled canvas did.
    c->resetCanvas();
    harness.drag(Vec2(120, 230), Vec2(130, 230), 2);
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(paintedCount(t), 0);
    EXPECT_EQ(belowBegan, 1);
}

// Being enabled matters only when a touch begins. The callback switches the canvas off at the very
// first report, yet the claimed touch still delivers its move and its end; the tap afterwards is
// refused and goes to `below`.
TEST_F(TouchCanvasTest, RevealingCanvasSwitchedOffMidTouchFinishesThatTouch) {
    ScribbleWithCallBack* c = revealing();
    const RenderTarget* t = c->getCanvas()->getTarget();
    c->setTouchCallBack([&](Touch*, int phase) {
        phases.push_back(phase);
        c->setEnable(false);  // only the next touch is refused
    });
    harness.touchDown(Vec2(120, 230));
    harness.step();
    harness.touchMove(Vec2(140, 230));
    harness.step();
    harness.touchUp(Vec2(160, 230));
    harness.step();
    EXPECT_EQ(phases, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(alphaAt(t, 30, 30), 255);  // the move painted
    EXPECT_EQ(alphaAt(t, 60, 30), 255);  // the end painted
    phases.clear();
    harness.tap(Vec2(120, 230));
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(belowBegan, 1);
}

TEST_F(TouchCanvasTest, RevealingCanvasListenerGoesWithTheNode) {
    ScribbleWithCallBack* c = revealing();
    EventDispatcher* d = Director::getInstance()->getEventDispatcher();
    // Taken after the canvas exists, so the count includes its listener and must drop by exactly
    // one when the node goes.
    const std::size_t listeners = d->getListenerCount();
    c->removeFromParent();
    harness.step();  // the node is gone with its listener
    EXPECT_EQ(d->getListenerCount(), listeners - 1);
    harness.tap(Vec2(120, 230));
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(belowBegan, 1);
}

// The free canvas strokes from the previous point towards the new one, again without the end
// point: stamps at 20 to 29 cover 18 to 30. The revealing canvas runs the other way, which is why
// its covered range differs.
TEST_F(TouchCanvasTest, FreeCanvasStampsTheTintedBrushEveryPoint) {
    ScribbleSauce* c = sauce();
    EXPECT_EQ(c->getContentSize(), Size(100, 60));
    c->setDrawColor(Color4B(0, 0, 255, 255));
    c->setPaint(true);
    const RenderTarget* t = c->getCanvas()->getTarget();
    harness.touchDown(Vec2(120, 230));  // canvas (20, 30): no stamp (painting on began is off)
    harness.step();
    EXPECT_EQ(paintedCount(t), 0);
    harness.touchMove(Vec2(130, 230));
    harness.step();
    std::vector<int> want;
    for (int x = 18; x <= 30; ++x) want.push_back(x);  // stamps at 20 .. 29, 4 wide
    EXPECT_EQ(paintedColumns(t, 30), want);
    EXPECT_EQ(pixel(t, 25, 30), Color4B(0, 0, 255, 255));
    harness.touchUp(Vec2(130, 230));
    harness.step();
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(c->getCanvas()->getTarget()->getTexture()->isAntialias());
    EXPECT_EQ(belowBegan, 1);  // not swallowed
    harness.touchDown(Vec2(120, 230));
    harness.step();
    harness.touchCancel(Vec2(120, 230));
    harness.step();
    // The second touch adds 0 for its beginning and 3 for the cancel, where a normal end would
    // have added 2.
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 0, 3}));
}

// A stamp at the beginning of a touch needs both switches, `setTouchBeginEnable` and `setPaint`.
// At scale 2 the 4-pixel brush covers 8 columns.
TEST_F(TouchCanvasTest, FreeCanvasPaintsOnBeganOnlyWhenAsked) {
    ScribbleSauce* c = sauce();
    const RenderTarget* t = c->getCanvas()->getTarget();
    c->setTouchBeginEnable(true);
    harness.tap(Vec2(120, 230));  // painting still switched off
    EXPECT_EQ(paintedCount(t), 0);
    c->setPaint(true);
    c->setBrushScale(2.0f);
    harness.tap(Vec2(120, 230));
    EXPECT_EQ(paintedColumns(t, 30).size(), 8u);  // scaled brush
    c->reset();
    EXPECT_EQ(paintedCount(t), 0);

    // Moves without painting switched on, or without a brush: no stamp and no report.
    c->setPaint(false);
    phases.clear();
    harness.drag(Vec2(120, 230), Vec2(140, 230), 2);
    // Beginning and end are reported even with painting off; only the two moves are silent.
    EXPECT_EQ(phases, (std::vector<int>{0, 2}));
    c->setPaint(true);
    c->setBrush(static_cast<Texture2D*>(nullptr));
    harness.drag(Vec2(120, 230), Vec2(140, 230), 2);
    EXPECT_EQ(paintedCount(t), 0);
}

// Each callback removes the canvas that is calling it, in the middle of dispatching a touch. The
// rest of that drag must neither report nor fail, so the free canvas leaves just its 0.
TEST_F(TouchCanvasTest, CallbacksMayRemoveTheirCanvas) {
    ScribbleSauce* free = sauce();
    free->setPaint(true);
    free->setTouchBeginEnable(true);
    free->setTouchCallBack([&](Touch*, int phase) {
        phases.push_back(phase);
        free->removeFromParent();
    });
    harness.drag(Vec2(120, 230), Vec2(140, 230), 2);
    EXPECT_EQ(phases, std::vector<int>{0});

    ScribbleWithCallBack* revealer = revealing();
    revealer->setTouchCallBack([&](Touch*, int phase) {
        phases.push_back(phase);
        if (phase == ScribbleWithCallBack::kPhaseMoved) revealer->removeFromParent();
    });
    harness.drag(Vec2(120, 230), Vec2(140, 230), 2);
    // The list still holds the 0 from the first canvas; the second adds 1 and 2, then is gone
    // before the second move and the end.
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2}));
}

// The value 0 suppresses the report of phase 0 but not the stamp that goes with it, and later
// phases report as usual. The move stamps 20 to 39, which covers pixel 35.
TEST_F(TouchCanvasTest, FreeCanvasEnableValueZeroSilencesOnlyTheBeganReport) {
    ScribbleSauce* c = sauce();
    const RenderTarget* t = c->getCanvas()->getTarget();
    c->setPaint(true);
    c->setTouchBeginEnable(true);
    c->setEnabel(0);
    EXPECT_EQ(c->getEnabel(), 0);
    harness.touchDown(Vec2(120, 230));  // canvas (20, 30): stamped, not reported
    harness.step();
    EXPECT_TRUE(phases.empty());
    EXPECT_EQ(paintedColumns(t, 30), (std::vector<int>{18, 19, 20, 21}));
    harness.touchMove(Vec2(140, 230));
    harness.step();
    harness.touchUp(Vec2(140, 230));
    harness.step();
    EXPECT_EQ(phases, (std::vector<int>{1, 2}));
    EXPECT_EQ(alphaAt(t, 35, 30), 255);
}

// A direct `paint` call ignores the draw colour and works without `setPaint(true)`. One 4 x 4
// stamp gives the 16 pixels.
TEST_F(TouchCanvasTest, FreeCanvasPaintIsOneUntintedStamp) {
    ScribbleSauce* c = sauce();
    c->setDrawColor(Color4B(0, 0, 255, 255));
    c->paint(Vec2(150, 220));  // canvas (50, 20)
    const RenderTarget* t = c->getCanvas()->getTarget();
    EXPECT_EQ(pixel(t, 50, 20), Color4B::WHITE);
    EXPECT_EQ(paintedCount(t), 16);
    c->paint(Vec2(10, 10));  // far outside: nothing lands
    EXPECT_EQ(paintedCount(t), 16);
}

}  // namespace

// The grid node and its wave actions: the mesh moves while the wave runs, holds still while the
// node's actions are paused, moves on when they resume, and is flat and off once stopped; drawing
// through a flat grid gives the plain picture, a displaced one moves pixels.
#include <gtest/gtest.h>

#include "actions/Actions.h"
#include "platform/Headless.h"
#include "nodes/GridActions.h"
#include "nodes/NodeGrid.h"
#include "stage/Director.h"
#include "scene/Scene.h"
#include "support/LogCapture.h"
#include "support/Pictures.h"
#include "support/PlistText.h"
#include "support/Stage.h"
#include "support/TempFolder.h"

using namespace engine;
using namespace testkit;

namespace {

// Content with a size: a rectangle of one colour with a darker left half, so moves show.
class Board : public Node {
public:
    // The size matters beyond drawing: a NodeGrid without a fixed rect takes its area from its
    // children's bounding box, and a child without a size would add nothing to it.
    static Board* create(const Size& size) {
        Board* b = createPooled<Board>();
        b->setContentSize(size);
        return b;
    }
    // The order of the two quads counts: the light one fills the whole board, then the dark one
    // covers its left half. The edge between them in the middle makes sideways moves visible
    // inside the board as well.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override {
        DrawParams params;
        params.color = makeTexel(240, 200, 60, 255);
        renderer.drawQuad(params, Rect(Vec2::ZERO, _contentSize), nodeToWorld);
        params.color = makeTexel(90, 40, 20, 255);
        renderer.drawQuad(params, Rect(0, 0, _contentSize.width / 2, _contentSize.height), nodeToWorld);
    }
};

// Copies the mesh row by row, both borders included, so 4 × 4 cells give 25 points. The result is
// a snapshot that later steps do not change.
std::vector<Vec2> vertices(const GridBase* g) {
    std::vector<Vec2> v;
    for (int j = 0; j <= g->getCellsY(); ++j)
        for (int i = 0; i <= g->getCellsX(); ++i) v.push_back(g->getVertex(i, j));
    return v;
}

class NodeGridTest : public Stage {
protected:
    // Stage::SetUp comes first because the grid is added to the scene, which belongs to the base
    // fixture.
    void SetUp() override {
        Stage::SetUp();
        grid = NodeGrid::create();
        grid->setPosition(100, 200);
        grid->addChild(Board::create(Size(200, 160)));
        scene->addChild(grid);
    }
    NodeGrid* grid = nullptr;
};

TEST_F(NodeGridTest, LiquidWaveMovesPausesResumesAndStops) {
    auto* wave = RepeatForever::create(Liquid::create(4.0f, Size(4, 4), 8, 7.0f));
    wave->setTag(2100);
    grid->runAction(wave);
    harness.step(10);
    GridBase* g = grid->getGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isActive());
    EXPECT_EQ(g->getCellsX(), 4);
    EXPECT_EQ(g->getCellsY(), 4);
    EXPECT_TRUE(g->getGridRect() == Rect(0, 0, 200, 160)) << "the children's bounding box";
    EXPECT_GT(g->maxDisplacement(), 0.5f);
    // Each axis can be off by the full amplitude of 7, so a vertex can move by at most 7·√2 ≈ 9.9
    // along the diagonal.
    EXPECT_LE(g->maxDisplacement(), 7.0f * std::sqrt(2.0f) + 1e-3f);
    for (int k = 0; k <= 4; ++k) {  // the border stays put
        EXPECT_TRUE(g->getVertex(k, 0) == g->getOriginalVertex(k, 0));
        EXPECT_TRUE(g->getVertex(0, k) == g->getOriginalVertex(0, k));
        EXPECT_TRUE(g->getVertex(k, 4) == g->getOriginalVertex(k, 4));
        EXPECT_TRUE(g->getVertex(4, k) == g->getOriginalVertex(4, k));
    }
    EXPECT_NE(grid->getActionByTag(2100), nullptr);

    grid->pauseActions();
    // g points to the live mesh, so holding still can only be shown against a copy of the
    // positions.
    const auto held = vertices(g);
    harness.step(20);
    EXPECT_EQ(vertices(g), held) << "paused: the mesh holds still but stays displaced";
    EXPECT_GT(g->maxDisplacement(), 0.0f);

    grid->resumeActions();
    harness.step(3);
    EXPECT_NE(vertices(g), held);

    harness.advance(5.0f);  // past the first 4 s: the repeat goes on
    EXPECT_TRUE(g->isActive());
    EXPECT_GT(g->maxDisplacement(), 0.0f);
    // The pointer kept from the first frames has to stay the current mesh, as the checks above
    // still read through it.
    EXPECT_EQ(grid->getGrid(), g) << "each repeat reuses the mesh";
    EXPECT_NE(grid->getActionByTag(2100), nullptr);

    grid->stopAllActions();
    // Stopping from outside has to clean up like a wave that ran to its end: the mesh goes back to
    // flat and is switched off.
    EXPECT_FALSE(grid->getGrid()->isActive());
    EXPECT_FLOAT_EQ(grid->getGrid()->maxDisplacement(), 0.0f);
}

TEST_F(NodeGridTest, WavesDirections) {
    struct Case {
        bool horizontal, vertical;
    } cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        // Every case runs on the same node, so a new wave has to work with what the previous one
        // left behind. 5 × 3 cells would also show a mix-up of columns and rows.
        auto* wave = Waves::create(2.0f, Size(5, 3), 2, 10.0f, c.horizontal, c.vertical);
        grid->runAction(wave);
        harness.step(7);
        GridBase* g = grid->getGrid();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getCellsX(), 5);
        float dx = 0, dy = 0;
        for (int j = 0; j <= 3; ++j) {
            for (int i = 0; i <= 5; ++i) {
                dx = std::max(dx, std::fabs(g->getVertex(i, j).x - g->getOriginalVertex(i, j).x));
                dy = std::max(dy, std::fabs(g->getVertex(i, j).y - g->getOriginalVertex(i, j).y));
            }
        }
        // The flags look crossed but are meant so: the vertical flag shifts x and the horizontal
        // flag shifts y. Comparing with == also demands that the other axis stays still.
        EXPECT_EQ(dx > 0.1f, c.vertical) << c.horizontal << c.vertical;
        EXPECT_EQ(dy > 0.1f, c.horizontal) << c.horizontal << c.vertical;
        // The axes are measured apart here, so the limit is the plain amplitude without the factor
        // √2.
        EXPECT_LE(std::max(dx, dy), 10.0f + 1e-3f);
        harness.advance(2.5f);  // the action ends: flat and off
        EXPECT_FALSE(g->isActive());
        EXPECT_FLOAT_EQ(g->maxDisplacement(), 0.0f);
    }
}

TEST_F(NodeGridTest, DrawingThroughTheGrid) {
    // Brings the 200 × 160 board fully onto the 300 × 240 canvas: x 20 … 220, y 30 … 190.
    grid->setPosition(20, 30);
    Canvas plain(300, 240), flat(300, 240), waved(300, 240);
    scene->visit(plain.renderer, AffineTransform::IDENTITY);

    // Amplitude 0 switches the grid on without bending it, so any difference from the plain
    // picture comes from drawing through the mesh.
    auto* still = Waves::create(4.0f, Size(4, 4), 1, 0.0f, true, true);  // a grid that does not move
    grid->runAction(still);
    harness.step(2);
    ASSERT_TRUE(grid->getGrid() && grid->getGrid()->isActive());
    scene->visit(flat.renderer, AffineTransform::IDENTITY);
    int maxDiff = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x) {
            const uint32_t a = plain.target->pixelAt(x, y), b = flat.target->pixelAt(x, y);
            // Compares the four 8-bit channels of a texel one by one; comparing whole texels would
            // turn a rounding difference of 1 into a mismatch.
            for (int s = 0; s < 32; s += 8)
                maxDiff = std::max(maxDiff, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
        }
    EXPECT_LE(maxDiff, 2) << "a flat grid shows the children as they are";
    grid->stopAllActions();

    grid->runAction(Waves::create(4.0f, Size(4, 4), 2, 7.0f, false, true));
    harness.step(12);
    scene->visit(waved.renderer, AffineTransform::IDENTITY);
    long changed = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 300; ++x) changed += plain.target->pixelAt(x, y) != waved.target->pixelAt(x, y);
    EXPECT_GT(changed, 200) << "the wave moves the picture";
    const InkBox ink = inkBox(*waved.target);
    // The amplitude of 7 plus one pixel for rounding. Only x is checked, since this wave has just
    // its vertical flag set.
    EXPECT_GE(ink.minX, 20 - 8);
    EXPECT_LE(ink.maxX, 220 + 8);
}

TEST_F(NodeGridTest, GridActionsOnOtherNodesAndEarlyDestruction) {
    Node* plainNode = Node::create();
    scene->addChild(plainNode);
    plainNode->runAction(Liquid::create(1.0f, Size(4, 4), 2, 5.0f));
    harness.step(5);  // nothing to deform: nothing happens
    plainNode->removeFromParent();

    grid->runAction(RepeatForever::create(Waves::create(1.0f, Size(3, 3), 2, 5.0f, true, true)));
    harness.step(3);
    // The fixture's grid pointer must not be used after this line. The steps that follow show that
    // the running action no longer reaches for the node.
    grid->removeFromParent();  // destroyed with its action still running
    harness.step(3);

    // A grid size of zero is raised to one cell, while GridBase itself refuses zero cells or an
    // area without width by returning null.
    EXPECT_EQ(Liquid::create(1.0f, Size(0, 0), 2, 5.0f)->getGridSize(), Size(1, 1));
    EXPECT_EQ(GridBase::create(0, 4, Rect(0, 0, 10, 10)), nullptr);
    EXPECT_EQ(GridBase::create(4, 4, Rect(0, 0, 0, 10)), nullptr);
}

TEST_F(NodeGridTest, FixedGridRectAndEmptyContent) {
    NodeGrid* fixed = NodeGrid::create(Rect(-50, -50, 100, 100));
    // The rect given at creation is used as it stands; this node has no children to measure.
    scene->addChild(fixed);
    fixed->runAction(Liquid::create(1.0f, Size(2, 2), 1, 3.0f));
    harness.step(2);
    ASSERT_NE(fixed->getGrid(), nullptr);
    EXPECT_TRUE(fixed->getGrid()->getGridRect() == Rect(-50, -50, 100, 100));

    NodeGrid* empty = NodeGrid::create();
    scene->addChild(empty);
    empty->runAction(Liquid::create(1.0f, Size(2, 2), 1, 3.0f));
    harness.step(2);
    ASSERT_NE(empty->getGrid(), nullptr);
    EXPECT_GT(empty->getGrid()->getGridRect().size.width, 0) << "no content: the visible screen";
    Canvas canvas(64, 64);
    // Drawing an active grid with nothing in it has no result to compare; it only has to come
    // back.
    scene->visit(canvas.renderer, AffineTransform::IDENTITY);
}

}  // namespace

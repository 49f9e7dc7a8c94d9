// The layout pass at two screen sizes: edge-pinned nodes move, percent-sized nodes resize,
// percent positions and centre offsets follow the parent.
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "layout/LayoutPass.h"
#include "layout/LayoutReader.h"
#include "scene/Node.h"
#include "ui/UI.h"

using namespace engine;
using namespace engine::layout;

namespace {

// Designed for 640 × 960, with each child showing a different rule. An edge given as true keeps
// the distance it has in the design: btn_home's top is at 900 + 30 = 930, so it stays 30 below the
// upper edge. An edge given as a number is that distance itself.
const char* kFitted = R"({
  "root": { "name": "Scene", "size": [640, 960], "children": [
    { "type": "Button", "name": "btn_home", "position": [60, 900], "size": [80, 60],
      "layout": { "left": true, "top": true } },
    { "type": "Button", "name": "btn_next", "position": [580, 60], "size": [80, 60],
      "layout": { "right": 20, "bottom": 30 } },
    { "type": "Panel", "name": "bar", "size": [640, 80], "layout": { "percentWidth": 1.0, "percentHeight": 0.25 },
      "children": [ { "name": "mid", "position": [320, 40], "layout": { "percentX": 0.5, "percentY": 0.5 } } ] },
    { "name": "centre", "position": [320, 500], "layout": { "centerY": true } },
    { "name": "stretch", "type": "Panel", "position": [10, 0], "size": [620, 10],
      "layout": { "left": 10, "right": 10 } },
    { "name": "fixed", "position": [5, 5] }
  ] }
})";

// The position is relative to the node's own parent, so "mid" is measured inside "bar". Nodes
// without a size in the layout expect 0 × 0.
struct Expect {
    const char* node;
    Vec2 position;
    Size size;
};

}  // namespace

TEST_F(LayoutFixture, FitsTheLayoutToTwoScreenSizes) {
    write("Fit.csb", kFitted);
    struct Screen {
        Size size;
        std::vector<Expect> expected;
    };
    // At 640 × 1136 btn_home moves to 1136 - 30 - 30 = 1076, and "bar" is a quarter of the height,
    // 284, which puts "mid" at 142. "centre" keeps its 20 points above the middle: 568 + 20 = 588.
    // At 768 wide "stretch" is 768 - 10 - 10 = 748.
    const Screen screens[] = {
        {Size(640, 960),
         {{"btn_home", Vec2(60, 900), Size(80, 60)},
          {"btn_next", Vec2(580, 60), Size(80, 60)},
          {"bar", Vec2(0, 0), Size(640, 240)},
          {"mid", Vec2(320, 120), Size(0, 0)},
          {"centre", Vec2(320, 500), Size(0, 0)},
          {"stretch", Vec2(10, 0), Size(620, 10)},
          {"fixed", Vec2(5, 5), Size(0, 0)}}},
        {Size(640, 1136),
         {{"btn_home", Vec2(60, 1076), Size(80, 60)},
          {"btn_next", Vec2(580, 60), Size(80, 60)},
          {"bar", Vec2(0, 0), Size(640, 284)},
          {"mid", Vec2(320, 142), Size(0, 0)},
          {"centre", Vec2(320, 588), Size(0, 0)},
          {"stretch", Vec2(10, 0), Size(620, 10)},
          {"fixed", Vec2(5, 5), Size(0, 0)}}},
        {Size(768, 1024),
         {{"btn_home", Vec2(60, 964), Size(80, 60)},
          {"btn_next", Vec2(708, 60), Size(80, 60)},
          {"bar", Vec2(0, 0), Size(768, 256)},
          {"mid", Vec2(384, 128), Size(0, 0)},
          {"centre", Vec2(320, 532), Size(0, 0)},
          {"stretch", Vec2(10, 0), Size(748, 10)},
          {"fixed", Vec2(5, 5), Size(0, 0)}}},
    };
    for (const Screen& s : screens) {
        // A fresh tree for each size, so that one screen's result cannot lean on the one before;
        // fitting the same tree again is the next test's subject.
        Node* root = LayoutReader::createNode("Fit.csb");
        ASSERT_NE(root, nullptr);
        LayoutPass::apply(root, s.size);
        EXPECT_EQ(root->getContentSize(), s.size);
        for (const Expect& e : s.expected) {
            // Looks through children and grandchildren, which is as deep as this layout goes;
            // "mid" is the one on the second level.
            Node* n = nullptr;
            for (Node* c : root->getChildren()) {
                if (c->getName() == e.node) n = c;
                for (Node* cc : c->getChildren()) {
                    if (cc->getName() == e.node) n = cc;
                }
            }
            ASSERT_NE(n, nullptr) << e.node;
            EXPECT_EQ(n->getPosition(), e.position) << e.node << " at " << s.size.height;
            EXPECT_EQ(n->getContentSize(), e.size) << e.node << " at " << s.size.height;
        }
    }
}

TEST_F(LayoutFixture, ApplyingTwiceChangesNothingMore) {
    write("Fit.csb", kFitted);
    Node* root = LayoutReader::createNode("Fit.csb");
    LayoutPass::apply(root, Size(640, 1136));
    Vec2 p = root->getChildByName("btn_home")->getPosition();
    // Each pass has to start from the designed distances, not from where the last pass left the
    // node. Adding the extra height of 176 again would put the button at 1252 instead of 1076, and
    // the return to 960 below would miss 900.
    LayoutPass::apply(root, Size(640, 1136));
    EXPECT_EQ(root->getChildByName("btn_home")->getPosition(), p);
    LayoutPass::apply(root, Size(640, 960));
    EXPECT_EQ(root->getChildByName("btn_home")->getPosition(), Vec2(60, 900));
}

TEST_F(LayoutFixture, ScaledAndAnchoredBoxesKeepTheirEdgeDistance) {
    Node* root = LayoutReader::createNodeFromContent(
        R"({"root": {"size": [640, 960], "children": [
            {"name": "n", "size": [100, 50], "scale": 2, "anchor": [0, 1], "position": [600, 900],
             "layout": {"right": 10, "top": 20}}]}})",
        "edge.csb");
    ASSERT_NE(root, nullptr);
    // Both edges are given as numbers, so the designed position does not matter. The left side
    // lands at 640 - 10 - 200 = 430 and the top at 1136 - 20 = 1116; the width must be the scaled
    // one, since 100 would give 530.
    LayoutPass::apply(root, Size(640, 1136));
    // Box 200 × 100, anchor at its top-left corner.
    EXPECT_EQ(root->getChildByName("n")->getPosition(), Vec2(430, 1116));
    LayoutPass::apply(nullptr, Size(1, 1));  // harmless
}

// The layout pass: fits a layout's node tree to a screen size. Nodes loaded with layout rules
// (edge distances, centre offsets, percent positions and sizes) carry them in a LayoutComponent;
// LayoutPass::apply sizes the root and adapts every such node to its (already adapted) parent.
#pragma once

#include <optional>

#include "core/Math.h"
#include "scene/Component.h"

namespace engine {
class Node;
}

namespace engine::layout {

// Per-node data from the layout file: layout rules and the timeline action tag.
class LayoutComponent : public Component {
public:
    static constexpr const char* kName = "__LayoutComponent";
    static LayoutComponent* create();
    bool init() override;

    // Fractions of the parent's size (0.5 = half).
    std::optional<float> percentWidth, percentHeight, percentX, percentY;
    // Distances in points from the parent's edges to the node's box, and offsets of the
    // anchor from the parent's centre.
    std::optional<float> left, right, bottom, top, centerX, centerY;
    // Id a timeline track may use instead of the node's name (-1: none).
    int actionTag = -1;

    bool hasRules() const;
    // Adapts the node's size and position to a parent of the given size.
    void adapt(Node* node, const Size& parentSize) const;
};

class LayoutPass {
public:
    // Sets the root's content size, then adapts its subtree top-down (list views lay their
    // items out again afterwards).
    static void apply(Node* root, const Size& size);
    // Adapts the children of `node` to its current size, recursively.
    static void applyChildren(Node* node);
};

}  // namespace engine::layout

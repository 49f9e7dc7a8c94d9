// Node tree helpers: moving a node to another parent without a visible jump, walking and
// searching a subtree, a node's rectangle in world space.
#pragma once

#include <functional>

#include "engine.h"

class TramaHelper {
public:
    // Keeps the node's place on screen; scale and rotation are not converted.
    static void reAddNode(engine::Node* node, engine::Node* parent);
    // Origin at the world position of the lower-left corner, size = content size (unscaled).
    static engine::Rect getNodeRectInWorld(engine::Node* node);
    // The node, then each child (of a snapshot of the child list), recursively.
    static void visitAllNode(engine::Node* node, const std::function<void(engine::Node*)>& visitor);
    static engine::Node* findNode_if(engine::Node* node, const std::function<bool(engine::Node*)>& predicate);
};

/*
 * Stateless helpers over the node tree. A move between parents carries one point through world
 * space, while the walk and the search recurse depth first, handling a node before its children.
 */
#include "common/TramaHelper.h"

#include <algorithm>
#include <vector>

using namespace engine;

void TramaHelper::reAddNode(Node* node, Node* parent) {
    if (!node || !parent) return;
    // The point carried over must be the one setPosition places: the corner when the anchor is
    // ignored, the anchor point otherwise. It is read before the node leaves its old parent, whose
    // transform it depends on.
    Vec2 world = node->isIgnoreAnchorPointForPosition() ? node->convertToWorldSpace(Vec2::ZERO)
                                                        : node->convertToWorldSpaceAR(Vec2::ZERO);
    Vec2 local = parent->convertToNodeSpace(world);
    // The old parent may hold the last reference, so this one keeps the node alive until addChild.
    node->retain();
    if (node->getParent()) node->removeFromParentAndCleanup(false);
    node->setPosition(local);
    parent->addChild(node);
    node->release();
}

Rect TramaHelper::getNodeRectInWorld(Node* node) {
    if (!node) return Rect::ZERO;
    return Rect(node->convertToWorldSpace(Vec2::ZERO), node->getContentSize());
}

void TramaHelper::visitAllNode(Node* node, const std::function<void(Node*)>& visitor) {
    if (!node || !visitor) return;
    visitor(node);
    std::vector<RefPtr<Node>> children(node->getChildren().begin(), node->getChildren().end());
    for (auto& child : children) visitAllNode(child.get(), visitor);
}

Node* TramaHelper::findNode_if(Node* node, const std::function<bool(Node*)>& predicate) {
    if (!node || !predicate) return nullptr;
    if (predicate(node)) return node;
    // Unlike visitAllNode this walks the live child list, so the predicate must not add or remove
    // children.
    for (Node* child : node->getChildren())
        if (Node* found = findNode_if(child, predicate)) return found;
    return nullptr;
}

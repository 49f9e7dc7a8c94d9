// Finding nodes in a tree by type (by name: Node::findDescendant), and the world points tests
// touch them at.
#pragma once

#include <string>

#include "engine.h"

namespace testkit {

// The first node called `name` in the tree of `node` (itself included), or null - also for a null
// tree, so a chain of look-ups in a test fails on its assertion instead of crashing.
inline engine::Node* findNode(engine::Node* node, const std::string& name) {
    return node ? node->findDescendant(name) : nullptr;
}

// Depth-first search for the first node of type T (the node itself included).
template <typename T>
T* findOfType(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (engine::Node* child : node->getChildren())
        if (T* found = findOfType<T>(child)) return found;
    return nullptr;
}

template <typename T>
int countOfType(engine::Node* node) {
    if (!node) return 0;
    int n = dynamic_cast<T*>(node) ? 1 : 0;
    for (engine::Node* child : node->getChildren()) n += countOfType<T>(child);
    return n;
}

// The centre of a node's box in world points.
inline engine::Vec2 worldCentre(engine::Node* node) {
    const engine::Size& s = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
}

// The world position of a node's anchor point.
inline engine::Vec2 worldAnchor(engine::Node* node) {
    return node->convertToWorldSpaceAR(engine::Vec2::ZERO);
}

}  // namespace testkit

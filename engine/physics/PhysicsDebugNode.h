// Outlines of a physics world's shapes drawn over its scene while debug drawing is on.
#pragma once

#include "scene/Node.h"

namespace engine {

class PhysicsWorld;

class PhysicsDebugNode : public Node {
public:
    static constexpr int kZOrder = 1 << 30;  // over everything else in the scene
    static PhysicsDebugNode* create(PhysicsWorld* world);
    void setWorld(PhysicsWorld* world) { _world = world; }
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    PhysicsWorld* _world = nullptr;  // not retained: the world owns this node
};

}  // namespace engine

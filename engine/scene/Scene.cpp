// Scene and Layer: full-screen roots and groups. Both cover the design area; scaling and
// rotating them turns around their centre.
#include "scene/Scene.h"

#include "physics/PhysicsWorld.h"
#include "scene/SceneContext.h"

namespace engine {

namespace {
void coverDesignArea(Node* node) {
    node->setIgnoreAnchorPointForPosition(true);
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setContentSize(sceneContext().winSize());
}
}  // namespace

Layer* Layer::create() { return createPooled<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    coverDesignArea(this);
    return true;
}

Scene* Scene::create() { return createPooled<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    coverDesignArea(this);
    return true;
}

// The children go first: bodies on them may still refer to the world.
Scene::~Scene() {
    std::vector<Node*> children;
    children.swap(_children);
    for (auto* child : children) {
        child->_parent = nullptr;
        child->release();
    }
    if (_physicsWorld) _physicsWorld->release();
    _physicsWorld = nullptr;
}

}  // namespace engine

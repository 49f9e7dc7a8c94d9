#include "physics/PhysicsWorld.h"

#include <new>

#include "scene/Scene.h"

namespace engine {

// Placeholder world without bodies until the physics module lands.
PhysicsWorld* PhysicsWorld::create(Scene* scene) {
    auto* world = new (std::nothrow) PhysicsWorld();
    if (world) world->_scene = scene;
    return world;
}

void PhysicsWorld::step(float) {}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    _physicsWorld = PhysicsWorld::create(this);
    return _physicsWorld != nullptr;
}

Scene* Scene::createWithPhysics() {
    auto* scene = new (std::nothrow) Scene();
    if (scene && scene->initWithPhysics()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

void Scene::stepPhysics(float dt) {
    if (_physicsWorld) _physicsWorld->step(dt);
}

}  // namespace engine

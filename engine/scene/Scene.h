// Scene (the root of what is on screen; may hold a physics world) and Layer (a full-screen
// group of nodes).
#pragma once

#include "scene/Node.h"

namespace engine {

class PhysicsWorld;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

class Scene : public Node {
public:
    static Scene* create();
    // A scene with a 2-D physics world that steps with the frame.
    static Scene* createWithPhysics();
    bool init() override;
    bool initWithPhysics();
    ~Scene() override;

    PhysicsWorld* getPhysicsWorld() const { return _physicsWorld; }
    // Steps the physics world (if any); called by the director each frame.
    virtual void stepPhysics(float dt);

protected:
    PhysicsWorld* _physicsWorld = nullptr;  // owned
};

}  // namespace engine

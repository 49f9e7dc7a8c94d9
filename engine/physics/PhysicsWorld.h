// A 2-D rigid-body world held by a scene and stepped with the frame.
#pragma once

#include "core/Ref.h"

namespace engine {

class Scene;

class PhysicsWorld : public Ref {
public:
    static PhysicsWorld* create(Scene* scene);  // retained by the scene
    virtual void step(float dt);
    Scene* getScene() const { return _scene; }

protected:
    Scene* _scene = nullptr;  // not retained: the scene owns the world
};

}  // namespace engine

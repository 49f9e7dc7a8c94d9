// A 2-D rigid-body world held by a scene and stepped with the frame (Box2D underneath).
//
// Units: the game works in design points and seconds; the world keeps 32 points to one metre
// (kPointsPerMeter), so a 60-point ice cube is a body of about 2 m, well inside the sizes the
// solver handles best. Gravity and velocities are given in points per second (squared).
//
// Each step: bodies whose nodes were moved by code (actions, setPosition, a moving parent)
// follow their nodes; the world advances in fixed sub-steps; dynamic bodies then move their
// nodes (position and rotation, in the parent's space).
#pragma once

#include <memory>
#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

class b2Body;
struct b2BodyDef;

namespace engine {

class Scene;
class PhysicsBody;
class PhysicsDebugNode;

class PhysicsWorld : public Ref {
public:
    static constexpr float kPointsPerMeter = 32.0f;
    // Longest time one sub-step covers; a frame is split into as many as needed (at most
    // kMaxSubSteps, longer frames are slowed down rather than exploding).
    static constexpr float kSubStep = 1.0f / 60.0f;
    static constexpr int kMaxSubSteps = 4;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    enum DebugDrawMask { DEBUGDRAW_NONE = 0, DEBUGDRAW_SHAPE = 1, DEBUGDRAW_ALL = 0xFFFF };

    static PhysicsWorld* create(Scene* scene);  // retained by the scene
    ~PhysicsWorld() override;

    // Advances the world by `dt` seconds (called by the scene each frame while auto-stepping).
    virtual void step(float dt);
    Scene* getScene() const { return _scene; }

    // Points per second squared. Default (0, -98).
    void setGravity(const Vec2& gravity);
    const Vec2& getGravity() const { return _gravity; }
    // Relative speed of the simulation (1 = real time, 0 = frozen).
    void setSpeed(float speed) { _speed = speed > 0 ? speed : 0; }
    float getSpeed() const { return _speed; }
    // False: the scene's frame no longer steps the world (call step() yourself).
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }

    // Outlines of every shape drawn over the scene when not DEBUGDRAW_NONE.
    void setDebugDrawMask(int mask);
    int getDebugDrawMask() const { return _debugDrawMask; }
    bool isDebugDrawEnabled() const { return _debugDrawMask != DEBUGDRAW_NONE; }

    // Bodies in the world (attached to nodes in this scene), in the order they entered.
    const std::vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    // The bodies whose shapes contain the world point (topmost first is not guaranteed).
    std::vector<PhysicsBody*> getShapesAtPoint(const Vec2& worldPoint) const;

    // Used by PhysicsBody.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    b2Body* createB2Body(const b2BodyDef& def);
    void destroyB2Body(b2Body* body);

protected:
    PhysicsWorld();
    void syncNodesToBodies(float dt);
    void syncBodiesToNodes();
    void updateDebugNode();

    struct Impl;
    Scene* _scene = nullptr;  // not retained: the scene owns the world
    std::unique_ptr<Impl> _impl;
    std::vector<PhysicsBody*> _bodies;  // not retained: their nodes own them
    Vec2 _gravity{0, -98};
    float _speed = 1;
    bool _autoStep = true;
    int _debugDrawMask = DEBUGDRAW_NONE;
    PhysicsDebugNode* _debugNode = nullptr;  // retained while shown
    bool _stepping = false;
};

}  // namespace engine

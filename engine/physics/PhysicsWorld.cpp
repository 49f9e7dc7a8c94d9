// The scene's physics world: the Box2D world, its collision filter, the per-frame stepping with
// node synchronisation, and the scene's physics entry points.
#include "physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsDebugNode.h"
#include "scene/Scene.h"

namespace engine {

namespace {

// Applies the game's collision rule instead of Box2D's own group semantics.
class GameContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        auto* bodyA = reinterpret_cast<PhysicsBody*>(a->GetBody()->GetUserData().pointer);
        auto* bodyB = reinterpret_cast<PhysicsBody*>(b->GetBody()->GetUserData().pointer);
        // A Box2D body with no PhysicsBody in its user data collides with everything. When both
        // have one, shouldCollide alone decides; this override does not look at the fixtures' own
        // category, mask and group values.
        if (!bodyA || !bodyB) return true;
        return PhysicsBody::shouldCollide(*bodyA, *bodyB);
    }
};

b2Vec2 toMeters(const Vec2& v) {
    return {v.x / PhysicsWorld::kPointsPerMeter, v.y / PhysicsWorld::kPointsPerMeter};
}

}  // namespace

struct PhysicsWorld::Impl {
    // -98 / 32 gives -3.0625 m/s², which matches the default of _gravity in points. The two must
    // change together, because getGravity reads only the field.
    b2World world{b2Vec2(0, -98.0f / PhysicsWorld::kPointsPerMeter)};
    GameContactFilter filter;
    Impl() { world.SetContactFilter(&filter); }
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld* PhysicsWorld::create(Scene* scene) {
    auto* world = new (std::nothrow) PhysicsWorld();
    if (world) world->_scene = scene;
    return world;
}

PhysicsWorld::~PhysicsWorld() {
    // Bodies whose nodes outlive the world leave it first.
    const std::vector<PhysicsBody*> bodies = _bodies;
    // Walks the copy because removeBody erases from _bodies and would invalidate an iteration over
    // it. The Box2D world still exists here, as _impl is destroyed after this destructor's body.
    for (PhysicsBody* body : bodies) body->destroyInWorld();
    if (_debugNode) {
        // The scene may hold its own reference to the node, so the node can outlive this release
        // and must not keep a pointer to a dead world.
        _debugNode->setWorld(nullptr);
        _debugNode->release();
    }
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) return;
    _gravity = gravity;
    _impl->world.SetGravity(toMeters(gravity));
    // Box2D does not integrate sleeping bodies, so a resting one would otherwise ignore the new
    // gravity.
    for (PhysicsBody* body : _bodies) body->wakeUp();
}

b2Body* PhysicsWorld::createB2Body(const b2BodyDef& def) {
    // Box2D forbids creating bodies while it is inside Step, for example from a contact callback,
    // so callers get null then and must handle it.
    return _impl->world.IsLocked() ? nullptr : _impl->world.CreateBody(&def);
}

void PhysicsWorld::destroyB2Body(b2Body* body) {
    if (body) _impl->world.DestroyBody(body);
}

void PhysicsWorld::addBody(PhysicsBody* body) {
    if (body && std::find(_bodies.begin(), _bodies.end(), body) == _bodies.end()) _bodies.push_back(body);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto it = std::find(_bodies.begin(), _bodies.end(), body);
    if (it != _bodies.end()) _bodies.erase(it);
}

std::vector<PhysicsBody*> PhysicsWorld::getShapesAtPoint(const Vec2& worldPoint) const {
    std::vector<PhysicsBody*> out;
    const b2Vec2 p = toMeters(worldPoint);
    for (PhysicsBody* body : _bodies) {
        b2Body* b = body->getB2Body();
        if (!b) continue;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            if (f->TestPoint(p)) {
                out.push_back(body);
                break;
            }
        }
    }
    return out;
}

void PhysicsWorld::syncNodesToBodies(float dt) {
    for (PhysicsBody* body : _bodies) body->followNode(dt);
}

void PhysicsWorld::syncBodiesToNodes() {
    // A node's setter may detach bodies; walk a snapshot and skip the ones that left.
    const std::vector<PhysicsBody*> bodies = _bodies;
    for (PhysicsBody* body : bodies)
        if (body->getWorld() == this) body->afterStep();
}

void PhysicsWorld::step(float dt) {
    if (_stepping || !std::isfinite(dt) || dt < 0) return;
    _stepping = true;
    // Speed is applied before the cap of 4/60 s, so long frames and high speeds are both cut: dt
    // 0.5 at speed 1 simulates about 0.067 s and the rest is dropped.
    float simulated = std::min(dt * _speed, kSubStep * kMaxSubSteps);
    if (simulated > 0) {
        // The count rounds up, so 0.02 s is 1.2 sub-steps and runs as 2 of 0.01 s. The slack stops
        // float rounding from adding one to a whole multiple, and the lower bound covers times so
        // tiny that the slack brings the result to 0.
        const int steps =
            std::clamp(static_cast<int>(std::ceil(simulated / kSubStep - 1e-4f)), 1, kMaxSubSteps);
        const float h = simulated / static_cast<float>(steps);
        syncNodesToBodies(simulated);
        for (int i = 0; i < steps; ++i) _impl->world.Step(h, kVelocityIterations, kPositionIterations);
        syncBodiesToNodes();
    } else {
        syncNodesToBodies(0);
        syncBodiesToNodes();
    }
    updateDebugNode();
    _stepping = false;
}

void PhysicsWorld::setDebugDrawMask(int mask) {
    _debugDrawMask = mask;
    updateDebugNode();
}

void PhysicsWorld::updateDebugNode() {
    const bool want = _debugDrawMask != DEBUGDRAW_NONE && _scene;
    if (want && !_debugNode) {
        _debugNode = PhysicsDebugNode::create(this);
        if (_debugNode) _debugNode->retain();
    }
    if (!_debugNode) return;
    // Runs after each step as well as on a mask change, so a node that was taken out of the scene
    // is put back by the next step.
    if (want && _debugNode->getParent() != _scene) {
        _debugNode->removeFromParentAndCleanup(false);
        _scene->addChild(_debugNode, PhysicsDebugNode::kZOrder);
    } else if (!want && _debugNode->getParent()) {
        // Hiding only detaches the node; the reference from retain is kept until the destructor,
        // so showing it again reuses the same node.
        _debugNode->removeFromParentAndCleanup(false);
    }
}

// --- the scene's side ------------------------------------------------------------------------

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
    // Also reached with a null scene, which delete accepts. A scene that failed to initialise has
    // not been autoreleased here, so it is deleted directly.
    delete scene;
    return nullptr;
}

void Scene::stepPhysics(float dt) {
    if (_physicsWorld && _physicsWorld->isAutoStep()) _physicsWorld->step(dt);
}

}  // namespace engine

// A rigid body attached to a node as a component: its shapes (circles, boxes, open edge chains,
// edge boxes), material, motion type, velocity and collision filter.
//
// Collision rule: two bodies collide when each one's category shares a bit with the other's
// collision mask; two bodies with the same negative group never collide (a positive or zero
// group changes nothing).
//
// A body sits at its node's anchor point in world space. Shapes are given in the node's own
// units around that point and follow the node's world scale. A dynamic body moves its node; a
// static body (not dynamic) follows its node wherever actions, code or a parent take it. When
// code moves a node (an action, setPosition, a moving parent), its body glides there during the
// next step, pushing what it meets; a dynamic body keeps its own motion on top. Jumps of more than
// 60 points or 10 degrees in one frame put the body there at once.
// While its node is outside a scene with a physics world the body is out of the simulation
// (its velocity is kept for when it comes back, e.g. after re-parenting).
#pragma once

#include <string>
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"

class b2Body;

namespace engine {

class Node;
class PhysicsWorld;

struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;
    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float d, float r, float f) : density(d), restitution(r), friction(f) {}
};

inline constexpr PhysicsMaterial PHYSICSBODY_MATERIAL_DEFAULT{0.1f, 0.5f, 0.5f};

class PhysicsBody : public Component {
public:
    // The component name every body carries (one body per node).
    static constexpr const char* COMPONENT_NAME = "PhysicsBody";

    static PhysicsBody* create();  // no shape yet, dynamic
    static PhysicsBody* createCircle(float radius,
                                     const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                     const Vec2& offset = Vec2::ZERO);
    static PhysicsBody* createBox(const Size& size,
                                  const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                  const Vec2& offset = Vec2::ZERO);
    // Closed polygon (convex, at most 8 points; others are replaced by their convex hull).
    static PhysicsBody* createPolygon(const std::vector<Vec2>& points,
                                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      const Vec2& offset = Vec2::ZERO);
    // Open chain of line segments through `points`; static. `border` is the line's nominal
    // width (kept; the segments collide as thin lines).
    static PhysicsBody* createEdgeChain(const std::vector<Vec2>& points,
                                        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                        float border = 1.0f);
    static PhysicsBody* createEdgeChain(const Vec2* points, int count,
                                        const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                        float border = 1.0f);
    static PhysicsBody* createEdgeSegment(const Vec2& a, const Vec2& b,
                                          const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                          float border = 1.0f);
    // The outline of a rectangle centred on the body (plus `offset`); static.
    static PhysicsBody* createEdgeBox(const Size& size,
                                      const PhysicsMaterial& material = PHYSICSBODY_MATERIAL_DEFAULT,
                                      float border = 1.0f, const Vec2& offset = Vec2::ZERO);

    // The body attached to a node, or null.
    static PhysicsBody* getBody(const Node* node);

    bool init() override;
    ~PhysicsBody() override;

    // --- shapes ----------------------------------------------------------------------------
    void addCircle(float radius, const PhysicsMaterial& material, const Vec2& offset = Vec2::ZERO);
    void addBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset = Vec2::ZERO);
    void addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                    const Vec2& offset = Vec2::ZERO);
    void addEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material, float border = 1.0f);
    void addEdgeBox(const Size& size, const PhysicsMaterial& material, float border = 1.0f,
                    const Vec2& offset = Vec2::ZERO);
    void removeAllShapes();
    std::size_t getShapeCount() const { return _shapes.size(); }

    // --- motion ----------------------------------------------------------------------------
    // Dynamic bodies are moved by the world; others follow their nodes.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    void setGravityEnable(bool enable);
    bool isGravityEnabled() const { return _gravityEnabled; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    // Points per second, world space.
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // Degrees per second, clockwise positive like node rotation.
    void setAngularVelocity(float degreesPerSecond);
    float getAngularVelocity() const;
    void setLinearDamping(float damping);
    float getLinearDamping() const { return _linearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }
    // Impulse in point-mass units (mass × points per second), applied at the centre of mass.
    void applyImpulse(const Vec2& impulse);
    void applyForce(const Vec2& force);
    // Sum of density × area (area in square metres), 0 for edges and static bodies.
    float getMass() const;
    // World position of the body (its node's anchor point) in points; rotation in degrees,
    // clockwise positive, including the rotation offset.
    Vec2 getPosition() const;
    float getRotation() const;
    // The node shows its body's rotation plus this many degrees (and the body's rotation is the
    // node's minus this): a node that is turned when its body is made can keep an upright shape.
    void setRotationOffset(float degrees);
    float getRotationOffset() const { return _rotationOffset; }
    // Sleeping bodies are woken up.
    void wakeUp();
    bool isAwake() const;

    // --- collision filter ------------------------------------------------------------------
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    // Kept for contact reports; does not change what collides.
    void setContactTestBitmask(int bitmask) { _contactTestBitmask = bitmask; }
    int getContactTestBitmask() const { return _contactTestBitmask; }
    void setGroup(int group);
    int getGroup() const { return _group; }
    // The collision rule for two bodies (see the top of this file).
    static bool shouldCollide(const PhysicsBody& a, const PhysicsBody& b);

    // --- state -----------------------------------------------------------------------------
    PhysicsWorld* getWorld() const { return _world; }
    Node* getNode() const { return getOwner(); }
    // In the simulation now (attached to a node in a running scene with a physics world).
    bool isInWorld() const { return _b2 != nullptr; }
    void setEnabled(bool enabled) override;

    // Component hooks.
    void onAdd() override;
    void onRemove() override;
    void onEnter() override;
    void onExit() override;

    // --- used by PhysicsWorld --------------------------------------------------------------
    struct ShapeDef {
        enum class Kind { Circle, Polygon, EdgeChain, EdgeLoop } kind = Kind::Circle;
        std::vector<Vec2> points;  // polygon or edge points in node units (circle: centre)
        float radius = 0;
        float border = 0;
        PhysicsMaterial material;
    };
    const std::vector<ShapeDef>& getShapes() const { return _shapes; }
    b2Body* getB2Body() const { return _b2; }
    void createInWorld(PhysicsWorld* world);
    void destroyInWorld();
    // Before a step: follow the node if code moved it since the last sync (dt: the frame).
    void followNode(float dt);
    // After a step: a dynamic body writes its pose into the node; a static one settles on the
    // pose it was sent to.
    void afterStep();
    // Node pose in world space: anchor position (points), rotation (degrees, clockwise) and scale.
    struct Pose {
        Vec2 position;
        float rotation = 0;
        Vec2 scale{1, 1};
    };
    Pose nodeWorldPose() const;

private:
    void addShape(ShapeDef shape);
    void rebuildFixtures();
    void refilter();
    void joinWorldIfRunning();

    std::vector<ShapeDef> _shapes;
    bool _dynamic = true;
    bool _gravityEnabled = true;
    bool _rotationEnabled = true;
    float _linearDamping = 0, _angularDamping = 0;
    float _rotationOffset = 0;
    int _categoryBitmask = -1;  // all bits
    int _collisionBitmask = -1;
    int _contactTestBitmask = 0;
    int _group = 0;

    PhysicsWorld* _world = nullptr;  // not retained
    b2Body* _b2 = nullptr;
    // Velocity kept while out of the world.
    Vec2 _savedVelocity;
    float _savedAngularVelocity = 0;
    // The node pose of the last sync, to tell code moves from the body's own.
    Pose _synced;
    Vec2 _fixtureScale{1, 1};  // world scale the fixtures were built for
    // This step the body glides to where code moved its node, at this extra velocity (metres
    // per second, radians per second).
    bool _following = false;
    Pose _followTarget;
    Vec2 _carriedVelocity;
    float _carriedSpin = 0;
};

}  // namespace engine

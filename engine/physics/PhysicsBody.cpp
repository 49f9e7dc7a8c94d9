// Rigid bodies on nodes: shape building (in Box2D metres, scaled with the node), the collision
// rule, and the two-way pose synchronisation between a body and its node.
#include "physics/PhysicsBody.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "core/Log.h"
#include "physics/PhysicsWorld.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace engine {

namespace {

// Attaches a Box2D body to a node and keeps the two poses in step. Shapes are kept as definitions
// in the node's points and turned into fixtures when the body is created, when shapes change and
// when the node's scale changes. The Box2D body exists only between createInWorld and
// destroyInWorld; settings and velocities are stored here so that it can be made again. followNode
// must run before a physics step to pass node movement to the body, and afterStep after it to
// write the result back; _synced, the last agreed pose, tells movement by code from movement by
// the solver.
constexpr float kPtm = PhysicsWorld::kPointsPerMeter;
// Shorter segments and smaller radii or half-sizes (in points) are raised to this, or dropped
// for edges, so that the solver never meets a degenerate shape.
constexpr float kMinLength = 0.5f;
// A node pose differing from the last synced one by more than this was moved by code.
constexpr float kMoveEpsilon = 1e-3f;
// In degrees, whereas kMoveEpsilon is in points.
constexpr float kRotateEpsilon = 1e-3f;
// Bodies glide to their node (so that what lies on them is pushed along) unless the node jumped
// farther than this in one frame; then they are put there at once.
constexpr float kTeleportDistance = 60.0f;  // below the solver's largest move per step (64)
// A glide turns a body about its own centre and moves it along a straight line, which matches a
// turn about a parent's anchor only for small angles; larger turns (a container snapped to its
// pouring pose) would push touching pieces into each other at thousands of points a second.
constexpr float kTeleportAngle = 10.0f;

// Only the scale differs between the two spaces, as both have y up. Angles need more care: nodes
// use clockwise degrees and Box2D counter-clockwise radians, hence the minus sign at the
// conversions below.
b2Vec2 toMeters(const Vec2& v) { return {v.x / kPtm, v.y / kPtm}; }
Vec2 toPoints(const b2Vec2& v) { return {v.x * kPtm, v.y * kPtm}; }
bool finite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Rotation in degrees, clockwise positive, of a transform's x axis.
float transformRotation(const AffineTransform& t) { return -radToDeg(std::atan2(t.b, t.a)); }

// Angle difference folded into (-180, 180].
float angleDelta(float from, float to) {
    // fmod leaves a value strictly between -360 and 360, so one correction is enough. From 170 to
    // -170 gives -340, which becomes a turn of 20 rather than nearly a full circle.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// Monotone-chain convex hull, counter-clockwise, without near-duplicate or collinear points.
std::vector<Vec2> convexHull(std::vector<Vec2> pts) {
    // The chain needs its points ordered by x, then y; the same order brings equal points together
    // for the unique call.
    std::sort(pts.begin(), pts.end(),
              [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    pts.erase(std::unique(pts.begin(), pts.end(),
                          [](const Vec2& a, const Vec2& b) { return a.distance(b) < kMinLength; }),
              pts.end());
    // An empty result tells rebuildFixtures that there is no polygon here. Points on one line also
    // end with fewer than three corners, since the chain drops collinear ones.
    if (pts.size() < 3) return {};
    std::vector<Vec2> hull(pts.size() * 2);
    std::size_t k = 0;
    // Positive for a left turn from o through a to b. The loops drop the middle point on a right
    // turn or a straight line, which leaves a counter-clockwise outline.
    auto cross = [](const Vec2& o, const Vec2& a, const Vec2& b) { return (a - o).cross(b - o); };
    for (std::size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    // The upper half runs back from the second-last point. Starting t at k + 1 keeps the finished
    // lower half, including its last point, from being popped.
    for (std::size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
        hull[k++] = pts[i - 1];
    }
    // The upper half ends on the starting point again, so the last entry is a repeat. The corners
    // of a 10x10 square leave k = 5 and a hull of four.
    hull.resize(k > 0 ? k - 1 : 0);
    return hull;
}

// Shoelace formula, positive for counter-clockwise corners: a 10x10 square at the origin sums to
// 200 and gives 100. The modulo closes the outline, and an empty list gives 0.
float polygonArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) a += p[i].cross(p[(i + 1) % p.size()]);
    return a * 0.5f;
}

// Negative or non-finite material values become 0. The definition only points at the shape, so the
// shape must live until CreateFixture has copied it.
b2FixtureDef fixtureDef(const b2Shape* shape, const PhysicsMaterial& m) {
    b2FixtureDef def;
    def.shape = shape;
    def.density = std::isfinite(m.density) ? std::max(m.density, 0.0f) : 0.0f;
    def.restitution = std::isfinite(m.restitution) ? std::max(m.restitution, 0.0f) : 0.0f;
    def.friction = std::isfinite(m.friction) ? std::max(m.friction, 0.0f) : 0.0f;
    return def;
}

}  // namespace

// --- creation -----------------------------------------------------------------------------------

bool PhysicsBody::init() {
    if (!Component::init()) return false;
    // getBody finds the component by this name.
    setName(COMPONENT_NAME);
    return true;
}

PhysicsBody::~PhysicsBody() { destroyInWorld(); }

PhysicsBody* PhysicsBody::create() { return createPooled<PhysicsBody>(); }

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsBody* body = create();
    // A size or radius that addCircle or addBox refuses leaves a body without shapes, not a null
    // result.
    if (body) body->addCircle(radius, material, offset);
    return body;
}

PhysicsBody* PhysicsBody::createBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    PhysicsBody* body = create();
    if (body) body->addBox(size, material, offset);
    return body;
}

PhysicsBody* PhysicsBody::createPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                        const Vec2& offset) {
    PhysicsBody* body = create();
    if (body) body->addPolygon(points, material, offset);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                                          float border) {
    PhysicsBody* body = create();
    if (!body) return nullptr;
    // Set directly, without setDynamic, since no Box2D body exists yet; createInWorld later reads
    // the flag and makes a kinematic body.
    body->_dynamic = false;
    body->addEdgeChain(points, material, border);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeChain(const Vec2* points, int count, const PhysicsMaterial& material,
                                          float border) {
    std::vector<Vec2> list;
    // A null pointer or a count below 1 leaves the list empty, which yields a body without edges.
    if (points && count > 0) list.assign(points, points + count);
    return createEdgeChain(list, material, border);
}

PhysicsBody* PhysicsBody::createEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material,
                                            float border) {
    return createEdgeChain(std::vector<Vec2>{a, b}, material, border);
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                        const Vec2& offset) {
    PhysicsBody* body = create();
    if (!body) return nullptr;
    body->_dynamic = false;
    body->addEdgeBox(size, material, border, offset);
    return body;
}

// Null for a null node, and also when the component under that name is not a PhysicsBody.
PhysicsBody* PhysicsBody::getBody(const Node* node) {
    return node ? dynamic_cast<PhysicsBody*>(node->getComponent(COMPONENT_NAME)) : nullptr;
}

// --- shapes -------------------------------------------------------------------------------------

void PhysicsBody::addShape(ShapeDef shape) {
    // One non-finite coordinate rejects the whole shape, because dropping just that point would
    // change the outline.
    for (const Vec2& p : shape.points)
        if (!finite(p)) return;
    // The definition is stored whether or not the body is in a world; outside one rebuildFixtures
    // does nothing and the fixtures are built on joining.
    _shapes.push_back(std::move(shape));
    rebuildFixtures();
}

void PhysicsBody::addCircle(float radius, const PhysicsMaterial& material, const Vec2& offset) {
    if (!std::isfinite(radius) || radius <= 0) return;
    ShapeDef s;
    s.kind = ShapeDef::Kind::Circle;
    s.points = {offset};
    s.radius = radius;
    s.material = material;
    addShape(std::move(s));
}

void PhysicsBody::addBox(const Size& size, const PhysicsMaterial& material, const Vec2& offset) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0)
        return;
    const float hw = size.width / 2, hh = size.height / 2;
    ShapeDef s;
    s.kind = ShapeDef::Kind::Polygon;
    s.points = {offset + Vec2(-hw, -hh), offset + Vec2(hw, -hh), offset + Vec2(hw, hh),
                offset + Vec2(-hw, hh)};
    s.material = material;
    addShape(std::move(s));
}

void PhysicsBody::addPolygon(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                             const Vec2& offset) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Polygon;
    for (const Vec2& p : points) s.points.push_back(p + offset);
    s.material = material;
    addShape(std::move(s));
}

void PhysicsBody::addEdgeChain(const std::vector<Vec2>& points, const PhysicsMaterial& material,
                               float border) {
    if (points.size() < 2) return;
    ShapeDef s;
    s.kind = ShapeDef::Kind::EdgeChain;
    s.points = points;
    s.border = std::isfinite(border) ? std::max(border, 0.0f) : 0.0f;
    s.material = material;
    addShape(std::move(s));
}

void PhysicsBody::addEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                             const Vec2& offset) {
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width <= 0 || size.height <= 0)
        return;
    const float hw = size.width / 2, hh = size.height / 2;
    ShapeDef s;
    // Four corners only: rebuildFixtures adds the closing side once the points have been scaled.
    s.kind = ShapeDef::Kind::EdgeLoop;
    s.points = {offset + Vec2(-hw, -hh), offset + Vec2(hw, -hh), offset + Vec2(hw, hh),
                offset + Vec2(-hw, hh)};
    s.border = std::isfinite(border) ? std::max(border, 0.0f) : 0.0f;
    s.material = material;
    addShape(std::move(s));
}

void PhysicsBody::removeAllShapes() {
    _shapes.clear();
    rebuildFixtures();
}

// Replaces the whole fixture list from _shapes at _fixtureScale. Contacts of the old fixtures go
// with them, so this is meant for real changes of shape or scale, not for each frame.
void PhysicsBody::rebuildFixtures() {
    if (!_b2) return;
    while (b2Fixture* f = _b2->GetFixtureList()) _b2->DestroyFixture(f);
    const Vec2 scale = _fixtureScale;
    auto scaled = [&scale](const Vec2& p) { return Vec2(p.x * scale.x, p.y * scale.y); };
    for (const ShapeDef& s : _shapes) {
        switch (s.kind) {
            case ShapeDef::Kind::Circle: {
                b2CircleShape circle;
                // Box2D circles cannot become ellipses, so an uneven scale is averaged: radius 10
                // at scale (2, 1) becomes 15.
                const float r = s.radius * (std::fabs(scale.x) + std::fabs(scale.y)) / 2;
                circle.m_radius = std::max(r, kMinLength) / kPtm;
                circle.m_p = toMeters(scaled(s.points[0]));
                b2FixtureDef def = fixtureDef(&circle, s.material);
                _b2->CreateFixture(&def);
                break;
            }
            case ShapeDef::Kind::Polygon: {
                std::vector<Vec2> pts;
                for (const Vec2& p : s.points) pts.push_back(scaled(p));
                std::vector<Vec2> hull = convexHull(pts);
                // Box2D accepts a limited number of corners. With a limit of 8, a hull of 12 keeps
                // corners 0, 1, 3, 4, 6, 7, 9 and 10; the hull is then taken again to restore the
                // guarantees Set relies on.
                if (hull.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) {
                    // Keep evenly spaced hull points.
                    std::vector<Vec2> fewer;
                    for (int i = 0; i < b2_maxPolygonVertices; ++i)
                        fewer.push_back(hull[i * hull.size() / b2_maxPolygonVertices]);
                    hull = convexHull(fewer);
                }
                // The limit is a quarter of a square point; it catches hulls that have three
                // corners but almost no area.
                if (hull.size() < 3 || polygonArea(hull) < kMinLength * kMinLength) {
                    // Too thin to be a polygon: a small box around its centre instead.
                    Vec2 c;
                    for (const Vec2& p : pts) c += p;
                    // The lower bound of 1 avoids a division by zero for an empty outline, whose
                    // box then sits at the body's origin.
                    c = c / static_cast<float>(std::max<std::size_t>(pts.size(), 1));
                    hull = {c + Vec2(-kMinLength, -kMinLength), c + Vec2(kMinLength, -kMinLength),
                            c + Vec2(kMinLength, kMinLength), c + Vec2(-kMinLength, kMinLength)};
                }
                // Holds the hull in every case: it has been thinned to the limit above or replaced
                // by four corners.
                b2Vec2 v[b2_maxPolygonVertices];
                for (std::size_t i = 0; i < hull.size(); ++i) v[i] = toMeters(hull[i]);
                b2PolygonShape polygon;
                polygon.Set(v, static_cast<int32>(hull.size()));
                b2FixtureDef def = fixtureDef(&polygon, s.material);
                _b2->CreateFixture(&def);
                break;
            }
            case ShapeDef::Kind::EdgeChain:
            case ShapeDef::Kind::EdgeLoop: {
                // Two-sided segments: things may rest on either side of a glass wall.
                std::vector<Vec2> pts;
                for (const Vec2& p : s.points) {
                    const Vec2 q = scaled(p);
                    // Measured from the last kept point, so a run of tiny steps merges until it
                    // adds up to half a point.
                    if (pts.empty() || pts.back().distance(q) >= kMinLength) pts.push_back(q);
                }
                // With only two points left, a closing side would lie on top of the first segment.
                if (s.kind == ShapeDef::Kind::EdgeLoop && pts.size() > 2) pts.push_back(pts.front());
                for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                    // Still needed after the filtering above, because the closing side of a loop
                    // was never measured.
                    if (pts[i].distance(pts[i + 1]) < kMinLength) continue;
                    b2EdgeShape edge;
                    edge.SetTwoSided(toMeters(pts[i]), toMeters(pts[i + 1]));
                    b2FixtureDef def = fixtureDef(&edge, s.material);
                    _b2->CreateFixture(&def);
                }
                break;
            }
        }
    }
    // Mass, centre and inertia must match the final list, even when it has become empty or
    // weightless.
    _b2->ResetMassData();
}

// --- motion -------------------------------------------------------------------------------------

void PhysicsBody::setDynamic(bool dynamic) {
    _dynamic = dynamic;
    if (_b2) {
        // Kinematic rather than static, so that followNode can move the body by velocity. Such a
        // body would coast on at its old speed, which is why both velocities are cleared.
        _b2->SetType(dynamic ? b2_dynamicBody : b2_kinematicBody);
        if (!dynamic) {
            _b2->SetLinearVelocity(b2Vec2(0, 0));
            _b2->SetAngularVelocity(0);
        }
        _b2->SetAwake(true);
    }
}

void PhysicsBody::setGravityEnable(bool enable) {
    _gravityEnabled = enable;
    if (_b2) _b2->SetGravityScale(enable ? 1.0f : 0.0f);
}

void PhysicsBody::setRotationEnable(bool enable) {
    _rotationEnabled = enable;
    if (_b2) _b2->SetFixedRotation(!enable);
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    if (!finite(velocity)) return;
    // Kept even without a Box2D body, so a velocity set before the node enters the scene takes
    // effect in createInWorld. Bodies that are not dynamic only remember it.
    _savedVelocity = velocity;
    if (_b2 && _dynamic) _b2->SetLinearVelocity(toMeters(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
    // Between followNode and afterStep this includes the velocity added to carry the body along
    // with its node.
    if (_b2) return toPoints(_b2->GetLinearVelocity());
    return _savedVelocity;
}

void PhysicsBody::setAngularVelocity(float degreesPerSecond) {
    if (!std::isfinite(degreesPerSecond)) return;
    _savedAngularVelocity = degreesPerSecond;
    // Clockwise degrees to counter-clockwise radians: 90 becomes about -1.57.
    if (_b2 && _dynamic) _b2->SetAngularVelocity(-degToRad(degreesPerSecond));
}

float PhysicsBody::getAngularVelocity() const {
    if (_b2) return -radToDeg(_b2->GetAngularVelocity());
    return _savedAngularVelocity;
}

void PhysicsBody::setLinearDamping(float damping) {
    if (!std::isfinite(damping) || damping < 0) return;
    _linearDamping = damping;
    if (_b2) _b2->SetLinearDamping(damping);
}

void PhysicsBody::setAngularDamping(float damping) {
    if (!std::isfinite(damping) || damping < 0) return;
    _angularDamping = damping;
    if (_b2) _b2->SetAngularDamping(damping);
}

void PhysicsBody::applyImpulse(const Vec2& impulse) {
    // Nothing is stored for later: without a Box2D body, or when not dynamic, the impulse is lost.
    // The last argument wakes a sleeping body.
    if (_b2 && _dynamic && finite(impulse)) _b2->ApplyLinearImpulseToCenter(toMeters(impulse), true);
}

void PhysicsBody::applyForce(const Vec2& force) {
    if (_b2 && _dynamic && finite(force)) _b2->ApplyForceToCenter(toMeters(force), true);
}

float PhysicsBody::getMass() const { return _b2 && _dynamic ? _b2->GetMass() : 0.0f; }

Vec2 PhysicsBody::getPosition() const {
    if (_b2) return toPoints(_b2->GetPosition());
    return nodeWorldPose().position;
}

float PhysicsBody::getRotation() const {
    // Inverse of the angle set in createInWorld. A node at 30 degrees with offset 10 has its body
    // at -20 degrees in Box2D's sense, and 20 + 10 gives 30 again.
    if (_b2) return -radToDeg(_b2->GetAngle()) + _rotationOffset;
    return nodeWorldPose().rotation;
}

void PhysicsBody::setRotationOffset(float degrees) {
    if (!std::isfinite(degrees)) return;
    _rotationOffset = degrees;
    if (_b2) {
        // The node keeps its rotation; the body turns by the change.
        const Pose pose = nodeWorldPose();
        _b2->SetTransform(_b2->GetPosition(), -degToRad(pose.rotation - _rotationOffset));
        // Records the node's pose as agreed, so the next followNode does not take it for a move.
        _synced = pose;
    }
}

void PhysicsBody::wakeUp() {
    if (_b2) _b2->SetAwake(true);
}

bool PhysicsBody::isAwake() const { return _b2 && _b2->IsAwake(); }

// --- collision filter ---------------------------------------------------------------------------

bool PhysicsBody::shouldCollide(const PhysicsBody& a, const PhysicsBody& b) {
    if (a._group < 0 && a._group == b._group) return false;
    const auto catA = static_cast<unsigned>(a._categoryBitmask),
               colA = static_cast<unsigned>(a._collisionBitmask);
    const auto catB = static_cast<unsigned>(b._categoryBitmask),
               colB = static_cast<unsigned>(b._collisionBitmask);
    return (catA & colB) != 0 && (catB & colA) != 0;
}

// Box2D keeps existing contacts until told to check them again, so a changed mask or group would
// otherwise miss bodies already touching. Waking the body lets the new rule act at once.
void PhysicsBody::refilter() {
    if (!_b2) return;
    for (b2Fixture* f = _b2->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    _b2->SetAwake(true);
}

void PhysicsBody::setCategoryBitmask(int bitmask) {
    _categoryBitmask = bitmask;
    refilter();
}

void PhysicsBody::setCollisionBitmask(int bitmask) {
    _collisionBitmask = bitmask;
    refilter();
}

void PhysicsBody::setGroup(int group) {
    _group = group;
    refilter();
}

// --- world membership ---------------------------------------------------------------------------

void PhysicsBody::setEnabled(bool enabled) {
    // Read before the base class changes it; a call that changes nothing must not rebuild or drop
    // the body.
    const bool was = isEnabled();
    Component::setEnabled(enabled);
    if (was == enabled) return;
    if (enabled)
        joinWorldIfRunning();
    else
        destroyInWorld();
}

void PhysicsBody::onAdd() {
    // A node already running will not enter again for this component, so the body joins here;
    // otherwise onEnter does it.
    if (getOwner() && getOwner()->isRunning()) joinWorldIfRunning();
}

void PhysicsBody::onRemove() { destroyInWorld(); }

void PhysicsBody::onEnter() { joinWorldIfRunning(); }

void PhysicsBody::onExit() { destroyInWorld(); }

void PhysicsBody::joinWorldIfRunning() {
    Node* owner = getOwner();
    // The check for an existing body lets onAdd, onEnter and setEnabled all call this without
    // creating a second one.
    if (!owner || !isEnabled() || _b2) return;
    Scene* scene = owner->getScene();
    if (!scene || !scene->getPhysicsWorld()) return;
    createInWorld(scene->getPhysicsWorld());
}

void PhysicsBody::createInWorld(PhysicsWorld* world) {
    if (_b2 || !world || !getOwner()) return;
    const Pose pose = nodeWorldPose();
    b2BodyDef def;
    def.type = _dynamic ? b2_dynamicBody : b2_kinematicBody;
    def.position = toMeters(pose.position);
    // The angle excludes the rotation offset, which getRotation and afterStep add back.
    def.angle = -degToRad(pose.rotation - _rotationOffset);
    if (_dynamic) {
        def.linearVelocity = toMeters(_savedVelocity);
        def.angularVelocity = -degToRad(_savedAngularVelocity);
    }
    def.fixedRotation = !_rotationEnabled;
    def.gravityScale = _gravityEnabled ? 1.0f : 0.0f;
    def.linearDamping = _linearDamping;
    def.angularDamping = _angularDamping;
    // Leads from a Box2D body back to this object, so the Box2D body must not outlive it; the
    // destructor sees to that through destroyInWorld.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _b2 = world->createB2Body(def);
    if (!_b2) return;
    _world = world;
    // Has to be set before rebuildFixtures, which scales the shapes by it.
    _fixtureScale = pose.scale;
    _synced = pose;
    _following = false;
    rebuildFixtures();
    world->addBody(this);
}

void PhysicsBody::destroyInWorld() {
    if (!_b2) return;
    if (_dynamic) {
        // Taken from the solver while the body still exists, so that leaving and rejoining a world
        // continues the motion.
        _savedVelocity = toPoints(_b2->GetLinearVelocity());
        _savedAngularVelocity = -radToDeg(_b2->GetAngularVelocity());
    }
    PhysicsWorld* world = _world;
    b2Body* b = _b2;
    // Cleared before the world is called, so that a nested call finds no body and returns; the
    // local copies carry the teardown through. removeBody comes first, while the Box2D body still
    // exists.
    _b2 = nullptr;
    _world = nullptr;
    if (world) {
        world->removeBody(this);
        world->destroyB2Body(b);
    }
}

// --- pose synchronisation -----------------------------------------------------------------------

PhysicsBody::Pose PhysicsBody::nodeWorldPose() const {
    Pose pose;
    const Node* node = getOwner();
    if (!node) return pose;
    const AffineTransform t = node->getNodeToWorldTransform();
    pose.position = t.apply(node->getAnchorPointInPoints());
    pose.rotation = transformRotation(t);
    // Lengths of the transformed axes, so never negative: a mirrored node yields the same scale as
    // an unmirrored one.
    pose.scale = Vec2(std::sqrt(t.a * t.a + t.b * t.b), std::sqrt(t.c * t.c + t.d * t.d));
    return pose;
}

void PhysicsBody::followNode(float dt) {
    if (!_b2) return;
    const Pose pose = nodeWorldPose();
    // A broken node transform must not reach the solver; the body keeps its last pose.
    if (!finite(pose.position) || !std::isfinite(pose.rotation)) return;

    // Shapes follow the node's scale (a picture grown by an action keeps its outline).
    const Vec2 ratio(_fixtureScale.x > 0 ? pose.scale.x / _fixtureScale.x : 0,
                     _fixtureScale.y > 0 ? pose.scale.y / _fixtureScale.y : 0);
    // _fixtureScale changes only on a rebuild, so slow growth adds up: from 1.0, a scale of 1.008
    // leaves the shapes alone and 1.011 rebuilds them.
    if (std::fabs(ratio.x - 1) > 0.01f || std::fabs(ratio.y - 1) > 0.01f) {
        _fixtureScale = pose.scale;
        rebuildFixtures();
    }

    // afterStep stores the pose it wrote to the node, so a difference here comes from code, an
    // action or a moving parent.
    const Vec2 move = pose.position - _synced.position;
    const float turn = angleDelta(_synced.rotation, pose.rotation);
    const bool moved = move.length() > kMoveEpsilon || std::fabs(turn) > kRotateEpsilon;
    _following = false;
    if (!moved) {
        if (!_dynamic) {
            _b2->SetLinearVelocity(b2Vec2(0, 0));
            _b2->SetAngularVelocity(0);
        }
        return;
    }
    _synced = pose;
    const float angle = -degToRad(pose.rotation - _rotationOffset);
    // Checking dt first also protects the division by dt below. Putting the body in place leaves
    // its velocity unchanged.
    if (dt <= 0 || move.length() > kTeleportDistance || std::fabs(turn) > kTeleportAngle) {
        _b2->SetTransform(toMeters(pose.position), angle);
        _b2->SetAwake(true);
        return;
    }
    // Glide there during the step instead of jumping: what rests on the body is carried along,
    // and bodies moved together (children of one moving node) keep their places to each other.
    // A dynamic body keeps its own motion on top of the carried one.
    if (_b2->IsFixedRotation() && std::fabs(turn) > kRotateEpsilon)
        _b2->SetTransform(_b2->GetPosition(), angle);
    // Box2D's linear velocity is that of the centre of mass, which lies away from the anchor when
    // shapes are offset. The distance is therefore measured between centres, after a
    // fixed-rotation body has been turned above.
    const b2Vec2 centreNow = _b2->GetWorldCenter();
    const b2Vec2 centreThen =
        b2Mul(b2Transform(toMeters(pose.position), b2Rot(angle)), _b2->GetLocalCenter());
    // The speed that covers the distance in exactly one step: 6 points in 1/60 second is 360
    // points a second, held here in metres.
    const b2Vec2 carried = (1.0f / dt) * (centreThen - centreNow);
    // Kept in metres per second and the spin in radians per second, unlike the saved velocities,
    // because afterStep subtracts them directly from Box2D's values.
    _carriedVelocity = Vec2(carried.x, carried.y);
    _carriedSpin = _b2->IsFixedRotation() ? 0.0f : -degToRad(turn) / dt;
    // Added for a dynamic body, so falling or sliding goes on; a kinematic body has no motion of
    // its own, so its velocity is replaced.
    if (_dynamic) {
        _b2->SetLinearVelocity(_b2->GetLinearVelocity() + carried);
        _b2->SetAngularVelocity(_b2->GetAngularVelocity() + _carriedSpin);
    } else {
        _b2->SetLinearVelocity(carried);
        _b2->SetAngularVelocity(_carriedSpin);
    }
    _b2->SetAwake(true);
    _following = true;
    _followTarget = pose;
}

void PhysicsBody::afterStep() {
    if (!_b2) return;
    Node* node = getOwner();
    if (!node) return;
    if (!_dynamic) {
        if (_following) {
            // Puts the body exactly on the target, removing rounding left by the glide, and then
            // stops it so it does not drift on. The node is not written to for a body that is not
            // dynamic.
            _b2->SetTransform(toMeters(_followTarget.position),
                              -degToRad(_followTarget.rotation - _rotationOffset));
            _b2->SetLinearVelocity(b2Vec2(0, 0));
            _b2->SetAngularVelocity(0);
            _following = false;
        }
        return;
    }
    if (_following) {
        // The carried motion was the node's, not the body's own.
        _b2->SetLinearVelocity(_b2->GetLinearVelocity() - b2Vec2(_carriedVelocity.x, _carriedVelocity.y));
        _b2->SetAngularVelocity(_b2->GetAngularVelocity() - _carriedSpin);
        _following = false;
    }
    // A sleeping body has not moved, so its node is left untouched.
    if (!_b2->IsAwake()) return;

    const Vec2 target = toPoints(_b2->GetPosition());
    const float rotation = -radToDeg(_b2->GetAngle()) + _rotationOffset;
    Node* parent = node->getParent();
    const AffineTransform parentToWorld =
        parent ? parent->getNodeToWorldTransform() : AffineTransform::IDENTITY;
    const float det = parentToWorld.a * parentToWorld.d - parentToWorld.b * parentToWorld.c;
    if (std::fabs(det) < 1e-8f) return;  // a parent scaled to nothing: nowhere to put the node

    if (_rotationEnabled) {
        // World rotation less the parent's: 50 under a parent turned by 20 becomes 30. With
        // rotation disabled the node keeps the rotation it has.
        const float local = rotation - transformRotation(parentToWorld);
        if (std::fabs(angleDelta(node->getRotation(), local)) > kRotateEpsilon) node->setRotation(local);
    }
    // Read again after the rotation was written, so the distance still to go is measured from the
    // node as it now stands.
    const Pose now = nodeWorldPose();
    const Vec2 worldMove = target - now.position;
    if (worldMove.length() > kMoveEpsilon) {
        const AffineTransform toParent = parentToWorld.inverse();
        // The move is a direction, so only the parent's rotation and scale are undone: under a
        // parent scaled by 2, a world move of 10 adds 5 to the position.
        node->setPosition(node->getPosition() + toParent.applyVector(worldMove));
    }
    // Read back from the node instead of storing the target, so rounding in the conversion is not
    // taken for a move by code in the next followNode.
    _synced = nodeWorldPose();
}

}  // namespace engine

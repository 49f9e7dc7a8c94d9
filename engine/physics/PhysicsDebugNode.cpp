// Draws every fixture of the world's bodies as thin lines: dynamic bodies red (grey while
// asleep), the others green.
#include "physics/PhysicsDebugNode.h"

#include <box2d/box2d.h>

#include <cmath>
#include <new>

#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"
#include "pixels/Renderer.h"

namespace engine {

namespace {

// Each draw starts afresh from the world's body list and caches nothing, so the outlines match the
// transforms the bodies have at that moment. Fixture vertices go from body space in metres to
// world points, and drawLine then lays each side down as a thin stretched quad. The world pointer
// given to create can be replaced later through setWorld; while it is null, nothing is drawn.
constexpr float kLineWidth = 2.0f;  // design points
constexpr int kCircleSegments = 20;

// Builds the line as an axis-aligned quad and lets the matrix turn it. From (0, 0) to (0, 10), u
// is (0, 1), and the 10 by 2 quad lands on x -1..1, y 0..10.
void drawLine(Renderer& renderer, const DrawParams& params, const AffineTransform& toTarget, const Vec2& a,
              const Vec2& b) {
    const Vec2 d = b - a;
    const float length = d.length();
    // Coinciding ends have no direction; dividing by their length would put NaN into the matrix.
    if (length <= 0) return;
    const Vec2 u = d / length;
    // Line space: x along the segment, y across it, centred on the segment.
    AffineTransform line{u.x, u.y, -u.y, u.x, a.x, a.y};
    renderer.drawQuad(params, Rect(0, -kLineWidth / 2, length, kLineWidth), toTarget * line);
}

}  // namespace

// The result is autoreleased, so a caller that keeps it must retain it; null means allocation or
// init failed.
PhysicsDebugNode* PhysicsDebugNode::create(PhysicsWorld* world) {
    auto* node = new (std::nothrow) PhysicsDebugNode();
    if (!node || !node->init()) {
        delete node;
        return nullptr;
    }
    node->_world = world;
    node->setName("PhysicsDebugDraw");
    node->autorelease();
    return node;
}

void PhysicsDebugNode::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!_world) return;
    // This node sits at the scene's origin: its space is world points.
    const float ptm = PhysicsWorld::kPointsPerMeter;
    for (PhysicsBody* body : _world->getAllBodies()) {
        const b2Body* b = body->getB2Body();
        // A body has no Box2D counterpart while it is out of the simulation.
        if (!b) continue;
        DrawParams params;
        if (b->GetType() != b2_dynamicBody)
            params.color = Renderer::modulateColor(Color3B(40, 220, 60), 230);
        else
            params.color =
                Renderer::modulateColor(b->IsAwake() ? Color3B(235, 50, 50) : Color3B(150, 150, 150), 230);
        const b2Transform& xf = b->GetTransform();
        auto world = [&](const b2Vec2& local) {
            const b2Vec2 p = b2Mul(xf, local);
            return Vec2(p.x * ptm, p.y * ptm);
        };
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const b2Shape* shape = f->GetShape();
            switch (shape->GetType()) {
                case b2Shape::e_circle: {
                    const auto* c = static_cast<const b2CircleShape*>(shape);
                    Vec2 prev;
                    // The bound is inclusive: 21 points, 18 degrees apart, make 20 chords, the
                    // last ending where the first began. Point 0 only seeds prev.
                    for (int i = 0; i <= kCircleSegments; ++i) {
                        const float t = 2 * kPi * static_cast<float>(i) / kCircleSegments;
                        const Vec2 p = world(c->m_p + c->m_radius * b2Vec2(std::cos(t), std::sin(t)));
                        if (i > 0) drawLine(renderer, params, nodeToWorld, prev, p);
                        prev = p;
                    }
                    drawLine(renderer, params, nodeToWorld, world(c->m_p),
                             world(c->m_p + b2Vec2(c->m_radius, 0)));  // shows the turn
                    break;
                }
                case b2Shape::e_polygon: {
                    const auto* poly = static_cast<const b2PolygonShape*>(shape);
                    // The modulo closes the outline: with four vertices, the last side runs from 3
                    // back to 0.
                    for (int i = 0; i < poly->m_count; ++i)
                        drawLine(renderer, params, nodeToWorld, world(poly->m_vertices[i]),
                                 world(poly->m_vertices[(i + 1) % poly->m_count]));
                    break;
                }
                case b2Shape::e_edge: {
                    const auto* edge = static_cast<const b2EdgeShape*>(shape);
                    drawLine(renderer, params, nodeToWorld, world(edge->m_vertex1), world(edge->m_vertex2));
                    break;
                }
                // A shape type without its own case stays invisible.
                default:
                    break;
            }
        }
    }
}

}  // namespace engine

// Hit shapes for target areas.
#include "common/LQPolygon.h"

#include "common/PolygonHelp.h"

namespace {

// The object is not pooled, so its first reference is never given up and ZERO stays valid until
// exit.
LQPolygon* makeZero() {
    auto* polygon = new LQPolygon();
    polygon->init();
    return polygon;  // one reference kept for the whole process
}

}  // namespace

// Set by dynamic initialisation, so static initialisers in other source files can still find it
// null.
LQPolygon* const LQPolygon::ZERO = makeZero();

LQPolygon* LQPolygon::create() { return engine::createPooled<LQPolygon>(); }

LQPolygon* LQPolygon::create(const std::vector<engine::Vec2>& points) {
    LQPolygon* polygon = create();
    if (polygon) polygon->_points = points;
    return polygon;
}

bool LQPolygon::containsPoint(const engine::Vec2& point) const {
    // Derived shapes that leave _points empty must override this, as LQEllipse does, or they would
    // contain every point.
    if (_points.empty()) return true;
    return PolygonHelp::isPointInPolygon(point, _points);
}

LQRect* LQRect::create(const engine::Rect& rect) {
    LQRect* polygon = engine::createPooled<LQRect>();
    if (polygon) polygon->initData(rect);
    return polygon;
}

void LQRect::initData(const engine::Rect& rect) {
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // Corners run around the outline: origin (10, 20) with size 30 x 40 gives (10, 20), (40, 20),
    // (40, 60), (10, 60).
    _points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

LQEllipse* LQEllipse::create(const engine::Vec2& centre, float a, float b) {
    LQEllipse* ellipse = engine::createPooled<LQEllipse>();
    if (!ellipse) return nullptr;
    ellipse->_centre = centre;
    ellipse->_a = a;
    ellipse->_b = b;
    return ellipse;
}

bool LQEllipse::containsPoint(const engine::Vec2& p) const {
    // A flat ellipse (a half-axis of 0 or less) has no inside.
    if (!(_a > 0) || !(_b > 0)) return false;
    // Scales to a unit circle: centre (100, 50), a 40, b 20 and point (120, 60) give 0.25 + 0.25,
    // inside; the edge counts as inside.
    const float dx = (p.x - _centre.x) / _a;
    const float dy = (p.y - _centre.y) / _b;
    return dx * dx + dy * dy <= 1.0f;
}

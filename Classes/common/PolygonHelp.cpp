// Crossing-count polygon tests.
#include "common/PolygonHelp.h"

bool PolygonHelp::isPointInPolygon(const engine::Vec2& point, const std::vector<engine::Vec2>& points) {
    const std::size_t n = points.size();
    bool inside = false;
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec2& a = points[i];
        const engine::Vec2& b = points[(i + 1) % n];
        // The edge counts when the point's x is in [min end, max end) and the point lies
        // strictly below the edge there. Vertical edges never count.
        const bool spans = (a.x <= point.x && point.x < b.x) || (b.x <= point.x && point.x < a.x);
        if (!spans) continue;
        const float edgeY = a.y + (point.x - a.x) * (b.y - a.y) / (b.x - a.x);
        if (point.y < edgeY) inside = !inside;
    }
    return inside;
}

bool PolygonHelp::isPolygonInPolygon(const std::vector<engine::Vec2>& points,
                                     const std::vector<engine::Vec2>& otherPoints) {
    for (const auto& p : points)
        if (!isPointInPolygon(p, otherPoints)) return false;
    return true;
}

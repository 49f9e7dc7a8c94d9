// Point-in-polygon and polygon-in-polygon tests for target areas (even-odd crossing rule: a
// point on a left or bottom edge is inside, one on a right or top edge is outside).
#pragma once

#include <vector>

#include "core/Math.h"

class PolygonHelp {
public:
    static bool isPointInPolygon(const engine::Vec2& point, const std::vector<engine::Vec2>& points);
    // True when every point of `points` lies inside `otherPoints` (true for an empty `points`).
    static bool isPolygonInPolygon(const std::vector<engine::Vec2>& points,
                                   const std::vector<engine::Vec2>& otherPoints);
};

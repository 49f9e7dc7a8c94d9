// Builds a path action from a list of points: a jump to the first point, then one cubic curve
// for each further group of three points (control, control, end).
#pragma once

#include <vector>

#include "engine.h"

class BezierCreator {
public:
    // Each curve lasts `duration`. Points left over after the last full group are ignored. Null
    // for an empty list.
    static engine::ActionInterval* createAction(const std::vector<engine::Vec2>& points, float duration);
};

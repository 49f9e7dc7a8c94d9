#include "common/BezierCreator.h"

using namespace engine;

ActionInterval* BezierCreator::createAction(const std::vector<Vec2>& points, float duration) {
    if (points.empty()) return nullptr;
    std::vector<FiniteTimeAction*> steps;
    steps.push_back(Place::create(points[0]));
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        steps.push_back(BezierTo::create(duration, BezierConfig{points[i + 2], points[i], points[i + 1]}));
    // A lone jump still lasts an instant: a sequence of one instant step.
    return Sequence::create(steps);
}

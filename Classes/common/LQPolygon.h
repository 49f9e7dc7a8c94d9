// Target areas in world coordinates: a polygon (a point list; an empty one contains every
// point), an axis-aligned rectangle and an ellipse (which has no point list).
#pragma once

#include <vector>

#include "core/Math.h"
#include "core/Ref.h"

class LQPolygon : public engine::Ref {
public:
    // The polygon with no points: it contains every point. Lives for the whole process.
    static LQPolygon* const ZERO;

    static LQPolygon* create();
    static LQPolygon* create(const std::vector<engine::Vec2>& points);

    virtual bool containsPoint(const engine::Vec2& point) const;
    virtual bool init() { return true; }
    virtual float distanceToPoint(const engine::Vec2& /*point*/) const { return 0.0f; }

    const std::vector<engine::Vec2>& getPolygonPoits() const { return _points; }
    void setPolygonPoits(const std::vector<engine::Vec2>& points) { _points = points; }

    LQPolygon() = default;

protected:
    std::vector<engine::Vec2> _points;
};

class LQRect : public LQPolygon {
public:
    // The four corners (x, y), (x + w, y), (x + w, y + h), (x, y + h).
    static LQRect* create(const engine::Rect& rect);
    virtual void initData(const engine::Rect& rect);
};

class LQEllipse : public LQPolygon {
public:
    // Half-axes a along x and b along y.
    static LQEllipse* create(const engine::Vec2& centre, float a, float b);
    bool containsPoint(const engine::Vec2& point) const override;

    const engine::Vec2& getCentre() const { return _centre; }

private:
    engine::Vec2 _centre;
    float _a = 0, _b = 0;
};

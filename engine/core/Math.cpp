// Geometry and colour helpers that are too long to live in the header.
#include "core/Math.h"

#include <cfloat>
#include <cstdlib>
#include <limits>

namespace engine {

// The constructors are constexpr and the arguments are constants, so these objects are ready
// before any dynamic initialiser runs and globals in other files may read them.
const Vec2 Vec2::ZERO(0, 0);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0, 0);
const Size Size::ZERO(0, 0);
const Rect Rect::ZERO(0, 0, 0, 0);
const AffineTransform AffineTransform::IDENTITY{};

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::GRAY(166, 166, 166);
const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::TRANSPARENT(0, 0, 0, 0);
const Color4F Color4F::WHITE(1, 1, 1, 1);
const Color4F Color4F::BLACK(0, 0, 0, 1);

// Cross gives the sine part and dot the cosine part, so atan2 keeps the sign: from (1, 0) to (0,
// 1) they are 1 and 0, giving +pi/2. A zero vector normalises to (0, 0) and yields 0.
float Vec2::getAngle(const Vec2& o) const {
    Vec2 a = getNormalized(), b = o.getNormalized();
    float angle = std::atan2(a.cross(b), a.dot(b));
    return std::fabs(angle) < FLT_EPSILON ? 0.0f : angle;
}

// Positive radians turn counter-clockwise, unlike the engine's degrees. Rotating (2, 0) about (1,
// 0) by pi/2 has d = (1, 0) and ends near (1, 1).
Vec2 Vec2::rotateByAngle(const Vec2& pivot, float radians) const {
    Vec2 d = *this - pivot;
    float c = std::cos(radians), s = std::sin(radians);
    return Vec2(pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c);
}

// An empty rectangle still counts as a point: joining (5, 5, 1, 1) with ZERO gives (0, 0, 6, 6).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// Rotation or a negative scale can make any corner the extreme one, so all four are transformed.
Rect AffineTransform::applyRect(const Rect& r) const {
    Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                 apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// The translation of `o` passes through this matrix before tx and ty are added: scaling(2, 2) *
// translation(3, 0) has tx = 6.
AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
    float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        // A flattened transform (scale 0) has no inverse: every point maps to "nowhere", so
        // that hit tests against such a node fail instead of hitting its origin.
        float nan = std::numeric_limits<float>::quiet_NaN();
        return {nan, nan, nan, nan, nan, nan};
    }
    float inv = 1.0f / det;
    // The translation is the inverted linear part applied to -(tx, ty). With a = d = 2 and tx = 6,
    // det is 4 and the new tx is -12 * 0.25 = -3.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

float rand0To1() {
    // The largest draws round up to 1.0f in float; keep the range half-open.
    float r = static_cast<float>(std::rand() / (static_cast<double>(RAND_MAX) + 1.0));
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

// The largest draw is the float just below 1, and doubling it and subtracting 1 still stays below
// 1.
float randMinus1To1() { return rand0To1() * 2.0f - 1.0f; }

}  // namespace engine

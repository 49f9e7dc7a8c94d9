// Stirring sparkles: rings of specks thrown at an interval.
#include "MixPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {
constexpr char kBurstTimer[] = "MixPoint.burst";

// (x, y) rotated counter-clockwise by `degrees` about `centre`.
Vec2 rotateAbout(const Vec2& p, const Vec2& centre, float degrees) {
    const float r = degrees * kPi / 180.0f, c = std::cos(r), s = std::sin(r);
    const Vec2 d = p - centre;
    return centre + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}
}  // namespace

MixPoint* MixPoint::create() { return createPooled<MixPoint>(); }

bool MixPoint::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void MixPoint::setPointPath(const std::string& path) {
    // Setting the same path again keeps the loaded texture, and also a remembered failure; only a
    // different path leads to a new load.
    if (path == _pointPath) return;
    _pointPath = path;
    _texture.reset();
    _textureFailed = false;
}

Texture2D* MixPoint::pointTexture() {
    if (_texture || _textureFailed) return _texture.get();
    // Loaded once per path: a missing picture logs one line, not one per speck.
    _texture = _pointPath.empty() ? nullptr : TextureCache::getInstance()->addImage(_pointPath);
    _textureFailed = !_texture;
    return _texture.get();
}

void MixPoint::run(float interval) {
    // On a running timer this only changes the interval, which the next tick already uses.
    _interval = interval;
    if (!isScheduled(kBurstTimer)) schedule([this](float dt) { tick(dt); }, kBurstTimer);
}

void MixPoint::stop() {
    stopAllActions();
    unschedule(kBurstTimer);
}

bool MixPoint::isRunningBursts() const { return isScheduled(kBurstTimer); }

void MixPoint::tick(float dt) {
    _elapsed += dt;
    if (_elapsed > _interval) {
        // Time beyond the interval is dropped, so a long frame throws one ring, not several: with
        // ticks of 0.1 s and an interval of 0.25 s a ring comes every 0.3 s.
        _elapsed = 0;
        crateFunc();
    }
}

// An interval of 0.6 s gives 0.3 s; 0.2 s is raised from 0.1 to 0.2 s, and 2 s is cut from 1 to
// 0.5 s.
float MixPoint::speckLife() const { return std::clamp(_interval * 0.5f, kMinLife, kMaxLife); }

void MixPoint::crateFunc() {
    Texture2D* texture = pointTexture();
    if (!texture) return;
    const Size size = getContentSize();
    const Vec2 centre(size.width / 2, size.height / 2);
    const float life = speckLife();
    for (int k = 1; k <= kSpecks; ++k) {
        // Ten steps of 36 degrees close the circle, from 36 to 360.
        const float angle = 36.0f * float(k);
        Sprite* speck = Sprite::createWithTexture(texture);
        if (!speck) continue;
        speck->setRotation(float(std::rand() % 360));
        speck->setScale(0.5f + 0.1f * float(std::rand() % 5));
        addChild(speck);
        if (!_isEllipse) {
            // j is 0 to 19, so with an empty content size and a radius of 150 the specks start 140
            // to 159 from the centre.
            const float j = float(std::rand() % 20);
            const Vec2 start(0, _radius - 10 + j + size.height / 2);
            speck->setPosition(rotateAbout(start, centre, angle));
            // Turned by the same angle as the start point, so the push of 25 points outward.
            const Vec2 push = rotateAbout(Vec2(0, 25), Vec2::ZERO, angle);
            speck->runAction(Sequence::create({MoveBy::create(life, push), RemoveSelf::create()}));
            speck->runAction(FadeOut::create(life));
        } else {
            // The point of the flat ellipse (semi-axes 190 and 60) in the direction of the angle.
            const float a = 190, b = 60;
            const float t = std::tan(angle * kPi / 180.0f);
            // For 36 degrees t is about 0.73, which gives x of about 76 and y of about 55. The
            // root is positive and the tangent repeats after 180 degrees, so the left half, 108 to
            // 252 degrees, needs its sign flipped below.
            float x = (a * b) / std::sqrt(a * a * t * t + b * b);
            const float turn = std::fmod(angle, 360.0f);
            if (!(turn <= 90.0f || turn > 270.0f)) x = -x;
            const float y = x * t;
            // Scatters the speck by -7 to +6 on each axis.
            const float m = float(std::rand() % 14), n = float(std::rand() % 14);
            const Vec2 position = centre + Vec2(x - 7 + m, y - 7 + n);
            speck->setPosition(position);
            speck->runAction(FadeOut::create(life));
            speck->runAction(
                Sequence::create({MoveBy::create(life, (position - centre) * 0.2f), RemoveSelf::create()}));
        }
    }
}

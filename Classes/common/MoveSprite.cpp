/*
 * Moves a sprite with the finger and decides on release whether it stays or glides home. Each
 * touch passes through the EventSprite handlers, while _moveType selects how the limit shape is
 * applied. A glide runs as a scheduled step that clears _ready until backEnd sets it again, so no
 * new drag can begin meanwhile. The origin must be set with savePosition or setOrnPoint before a
 * glide, since that is where it ends.
 */
#include "common/MoveSprite.h"

using namespace engine;

namespace KDS {

MoveSprite* MoveSprite::create(const std::string& path) {
    return build<MoveSprite>([&](MoveSprite* s) { return s->initWithFile(path); });
}

MoveSprite* MoveSprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build<MoveSprite>([&](MoveSprite* s) { return s->initWithSpriteFrame(frame); });
}

MoveSprite* MoveSprite::createWithTex(Texture2D* texture) {
    if (!texture) return nullptr;
    return build<MoveSprite>([&](MoveSprite* s) { return s->initWithTexture(texture); });
}

MoveSprite* MoveSprite::createEmpty() {
    return build<MoveSprite>([](MoveSprite* s) { return s->init(); });
}

MoveSprite::~MoveSprite() {
    if (_limit) _limit->release();
}

LQPolygon* MoveSprite::getRect() { return _limit; }

void MoveSprite::setRect(LQPolygon* shape) {
    // Retaining the new shape before releasing the old one keeps it alive when both are the same
    // object.
    if (shape) shape->retain();
    if (_limit) _limit->release();
    _limit = shape;
}

Vec2 MoveSprite::getCheckPointInWorld() const {
    const Size& size = getContentSize();
    // A 100 x 60 item with check point (0.5, 0.5) tests local point (50, 30), converted to world
    // space to match the shape.
    return convertToWorldSpace(Vec2(size.width * _checkPoint.x, size.height * _checkPoint.y));
}

bool MoveSprite::isInLimitRect() { return _limit && _limit->containsPoint(getCheckPointInWorld()); }

bool MoveSprite::isRequsetMove() { return !isLockMove(); }

void MoveSprite::savePosition() { _origin = getPosition(); }

bool MoveSprite::onTouchBegan(Touch* touch, Event* event) {
    if (!_ready) return false;
    if (!EventSprite::onTouchBegan(touch, event)) return false;
    // Starting from the item's position, not the finger's, makes the first move bring the item's
    // position to the finger.
    _lastTouch = getPosition();
    if (_bringToTop) {
        // Recorded once only: an item dropped without gliding back keeps kDragZOrder, and a later
        // touch would save that as its normal order.
        if (_firstTouch) {
            _firstTouch = false;
            _oldZOrder = getLocalZOrder();
        }
        if (getParent()) {
            getParent()->reorderChild(this, kDragZOrder);
        } else {
            setLocalZOrder(kDragZOrder);
        }
    }
    return true;
}

void MoveSprite::onTouchMoved(Touch* touch, Event* event) {
    if (isLockMove() || !touch) return;
    const Vec2 p = getParent() ? getParent()->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    setPosition(getPosition() + (p - _lastTouch));
    if (_moveType == 2 && _limit && !isInLimitRect()) {
        // _lastTouch still holds the position before this move, so this undoes it; the base class
        // is not told of the move.
        setPosition(_lastTouch);
        return;
    }
    _lastTouch = p;
    EventSprite::onTouchMoved(touch, event);
}

void MoveSprite::onTouchEnded(Touch* touch, Event* event) {
    // Without a shape isInLimitRect is false, so a type 0 item then glides back on every release.
    if (_moveType == 0 && !isInLimitRect()) {
        onTouchCancle(touch, event);
        return;
    }
    EventSprite::onTouchEnded(touch, event);
}

void MoveSprite::onTouchCancle(Touch* touch, Event* event) {
    // Holds the item through the base handler, which could otherwise drop the last reference.
    RefPtr<MoveSprite> keep(this);
    moveBack();
    EventSprite::onTouchCancle(touch, event);
}

void MoveSprite::moveBack() {
    _glideOffset = _origin - getPosition();
    _glideTime = 0;
    _ready = false;
    if (!isScheduled(kMoveBackKey)) schedule([this](float dt) { glide(dt); }, 0, kMoveBackKey);
}

void MoveSprite::glide(float dt) {
    _glideTime += dt;
    if (!timeReached(_glideTime, kBackTime)) {
        // Each frame covers its share of the way: an offset of 40 and dt 0.05 move 10. The final
        // frame takes no step and lands exactly on _origin below.
        setPosition(getPosition() + _glideOffset * (dt / kBackTime));
        return;
    }
    unschedule(kMoveBackKey);
    RefPtr<MoveSprite> keep(this);
    // The list puts an item that was dragged out of it back into its container here.
    if (EventSpriteBackEnd callback = getBackEndCallback()) callback(this);
    // Runs after the callback, so the z-order is restored under whichever parent the item has by
    // then.
    backEnd();
    setPosition(_origin);
}

void MoveSprite::backEnd() {
    if (_bringToTop) {
        if (getParent()) {
            getParent()->reorderChild(this, _oldZOrder);
        } else {
            setLocalZOrder(_oldZOrder);
        }
    }
    _ready = true;
}

}  // namespace KDS

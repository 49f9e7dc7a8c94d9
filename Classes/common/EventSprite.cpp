/*
 * Builds touchable pictures from several sources and passes their touches to callbacks. The
 * listener asks onTouchBegan first, and the later handlers run only for a touch claimed there.
 * Settings such as enabling, swallowing and priority are stored in fields as well as applied, so
 * they may be set before the listener exists. The listener is registered while the picture is on
 * stage and kept, unregistered, in between.
 */
#include "common/EventSprite.h"

using namespace engine;

namespace KDS {

EventSprite* EventSprite::create(const std::string& path) {
    return build<EventSprite>([&](EventSprite* s) { return s->initWithFile(path); });
}

EventSprite* EventSprite::createWithSpriteFrame(SpriteFrame* frame) {
    return build<EventSprite>([&](EventSprite* s) { return s->initWithSpriteFrame(frame); });
}

EventSprite* EventSprite::createWithTex(Texture2D* texture) {
    if (!texture) return nullptr;
    return build<EventSprite>([&](EventSprite* s) { return s->initWithTexture(texture); });
}

// Decodes the file directly, bypassing the texture cache, so each call yields a texture of its
// own.
EventSprite* EventSprite::createWithNoCache(const std::string& path) {
    auto* image = new (std::nothrow) Image();
    if (!image) return nullptr;
    Texture2D* texture = image->initWithImageFile(path) ? Texture2D::createWithImage(image) : nullptr;
    // The image was made with new, so its reference is given back here whether or not decoding
    // worked.
    image->release();
    if (!texture) return nullptr;
    texture->setPath(path);
    return createWithTex(texture);
}

EventSprite* EventSprite::createEmpty() {
    return build<EventSprite>([](EventSprite* s) { return s->init(); });
}

// The listener's callbacks capture this object, so it is unregistered before the reference is
// dropped.
EventSprite::~EventSprite() {
    if (_listener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
        _listener->release();
    }
}

void EventSprite::setEnable(bool enabled) {
    _enabled = enabled;
    if (_listener) _listener->setEnabled(enabled);
}

bool EventSprite::isRequsetMove() { return false; }

void EventSprite::savePosition() {}

Vec2 EventSprite::localPoint(Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

// The point is taken into the picture's own space, so its scale and rotation are allowed for. A
// picture 100 wide shown at scale 2 contains a touch 150 to the right of its left edge, because
// that is 75 in its own space.
bool EventSprite::isContain(Touch* touch) {
    if (!touch) return false;
    const Vec2 p = localPoint(touch);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(p);
}

// The began callback decides whether the touch is claimed; with no such callback every touch is
// refused and the other three callbacks stay silent.
bool EventSprite::onTouchBegan(Touch* touch, Event*) {
    if (!isContain(touch) || !isVisible() || !_began) return false;
    return _began(this, getTag(), touch);
}

// Moves are reported only while the finger is over the picture and the lock is off.
void EventSprite::onTouchMoved(Touch* touch, Event*) {
    if (isContain(touch) && _moved && !_moveLocked) _moved(this, getTag(), touch);
}

// A finger lifted outside the picture is reported as cancelled, not ended. The move lock lasts for
// one touch at most, as it is cleared here and in onTouchCancle.
void EventSprite::onTouchEnded(Touch* touch, Event*) {
    _moveLocked = false;
    // The callbacks may release the last other reference (the list drops its items).
    RefPtr<EventSprite> keep(this);
    const bool inside = isContain(touch);
    if (_ended && inside) {
        _ended(this, getTag(), touch);
    } else if (_cancelled && !inside) {
        _cancelled(this, getTag(), touch);
    }
}

void EventSprite::onTouchCancle(Touch* touch, Event*) {
    _moveLocked = false;
    RefPtr<EventSprite> keep(this);
    if (_cancelled) _cancelled(this, getTag(), touch);
}

void EventSprite::createListner() {
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        // This reference keeps the listener alive while it is registered nowhere.
        _listener->retain();
        _listener->setSwallowTouches(_swallow);
        _listener->setEnabled(_enabled);
        _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancle(t, e); };
    }
    reAddListner();
}

// Does nothing for a listener that is already registered, so repeated calls cannot add it twice.
void EventSprite::reAddListner() {
    if (!_listener || _listener->isRegistered()) return;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    if (_fixedPriority) {
        dispatcher->addEventListenerWithFixedPriority(_listener, _priority);
    } else {
        dispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
    }
}

void EventSprite::removeListener() {
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
}

void EventSprite::setSwallowTouches(bool swallow) {
    _swallow = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

void EventSprite::setTouchProtity(int priority) {
    _fixedPriority = true;
    _priority = priority;
    if (!_listener) return;
    // The listener has to come off first, since reAddListner skips a registered one and the new
    // priority would not take effect.
    removeListener();
    reAddListner();
}

void EventSprite::onEnterTransitionDidFinish() {
    Sprite::onEnterTransitionDidFinish();
    createListner();
}

void EventSprite::onExitTransitionDidStart() {
    Sprite::onExitTransitionDidStart();
    removeListener();
}

}  // namespace KDS

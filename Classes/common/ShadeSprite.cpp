/*
 * Slides a picture behind a fixed stencil at constant speed, with pause, resume and a callback at
 * the end. initSprite() builds the clipping node and records the start height and the distance,
 * and resumAction() runs a tagged move followed by endAction(). Progress is held only in the
 * picture's own position, so a pause just stops the action and the next resume works out the rest
 * from there. Once ended, the slide stays finished until initSprite() is run again.
 */
#include "common/ShadeSprite.h"

#include <cmath>
#include <new>

using namespace engine;

namespace KDS {

ShadeSprite* ShadeSprite::create(const std::string& sourceFile, const std::string& maskFile,
                                 const Vec2& sourcePosition, const Vec2& maskPosition,
                                 shde_action_type type) {
    auto* sprite = new (std::nothrow) ShadeSprite();
    if (!sprite) return nullptr;
    if (!sprite->init() || !sprite->initSprite(sourceFile, maskFile, sourcePosition, maskPosition, type)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

ShadeSprite::ShadeSprite() = default;

ShadeSprite::~ShadeSprite() {
    if (_source) {
        _source->stopActionByTag(kActionTag);  // its end step refers to this picture
        _source->release();
    }
    if (_mask) _mask->release();
}

bool ShadeSprite::initSprite(const std::string& sourceFile, const std::string& maskFile,
                             const Vec2& sourcePosition, const Vec2& maskPosition, shde_action_type type) {
    Sprite* source = Sprite::create(sourceFile);
    Sprite* mask = Sprite::create(maskFile);
    // Both pictures are made before anything is replaced, so a failed load leaves the earlier
    // setup untouched.
    if (!source || !mask) return false;

    // Setting up again replaces the earlier pictures.
    if (_clip) _clip->removeFromParent();
    if (_source) _source->release();
    if (_mask) _mask->release();
    _source = source;
    _source->retain();
    _mask = mask;
    _mask->retain();
    // Any value other than kShadeDown is treated as kShadeUp.
    _type = type == kShadeDown ? kShadeDown : kShadeUp;
    _moving = false;
    _ended = false;

    setContentSize(_mask->getContentSize());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _clip = ClippingNode::create();
    if (!_clip) return false;
    _clip->setAlphaThreshold(kAlphaThreshold);
    _clip->setInverted(false);
    addChild(_clip);

    _mask->setAnchorPoint(Vec2::ZERO);
    _mask->setPosition(maskPosition);
    _clip->setStencil(_mask);

    // The anchor decides which edge sourcePosition refers to: the top left corner when sliding up,
    // the bottom left when sliding down.
    _source->setAnchorPoint(_type == kShadeUp ? Vec2(0.0f, 1.0f) : Vec2::ZERO);
    _source->setPosition(sourcePosition);
    _clip->addChild(_source);

    // Overwrites an earlier setDistance(), so a custom distance has to be set after this call.
    _distance = _source->getContentSize().height;
    _startY = _source->getPositionY();
    return true;
}

void ShadeSprite::resumAction() {
    if (_moving || _ended || !_source) return;
    _source->stopActionByTag(kActionTag);
    _moving = true;
    const float currentY = _source->getPositionY();
    const float targetY = _type == kShadeUp ? _startY + _distance : _startY - _distance;
    // What is left of the distance, at the drinking speed.
    const float left = std::fabs(std::fabs(_startY - currentY) - std::fabs(_distance));
    // With distance 120, speed 30 and 45 points already covered, 75 are left and take 2.5 seconds.
    // A speed of zero or below gives the move no duration.
    const float duration = _speed > 0 ? left / _speed : 0.0f;
    auto* move = MoveBy::create(duration, Vec2(0.0f, targetY - currentY));
    auto* done = CallFunc::create([this]() { endAction(); });
    auto* drink = Sequence::create({move, done});
    drink->setTag(kActionTag);
    _source->runAction(drink);
}

void ShadeSprite::pasuAction() {
    if (_source) _source->stopActionByTag(kActionTag);
    _moving = false;
}

void ShadeSprite::endAction() {
    // Both flags are set before the callback runs, so it sees the slide as finished.
    _ended = true;
    _moving = false;
    if (endCallback) {
        auto callback = endCallback;  // it may replace itself
        callback(this);
    }
}

}  // namespace KDS

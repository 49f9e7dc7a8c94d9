#include "common/EatSprite.h"

#include <set>

#include "common/CheckEatPercent.h"

using namespace engine;

namespace {

// Missing bite pictures are reported once per path, not on every bite.
bool reportMissingOnce(const std::string& path) {
    static std::set<std::string> reported;
    if (reported.insert(path).second) log("EatSprite: bite picture \"%s\" not found", path.c_str());
    return false;
}

}  // namespace

EatSprite* EatSprite::create() { return createPooled<EatSprite>(); }

EatSprite::EatSprite() = default;

EatSprite::~EatSprite() {
    if (_listener) {
        if (auto* dispatcher = _listener->getOwnerDispatcher()) dispatcher->removeEventListener(_listener);
        _listener->release();
    }
    for (Sprite* sprite : _sprites) sprite->release();
    if (_biteLayer) _biteLayer->release();
    if (_rimLayer) _rimLayer->release();
    if (_canvas) _canvas->release();
}

bool EatSprite::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    setIgnoreAnchorPointForPosition(false);

    _biteLayer = Layer::create();
    _rimLayer = Layer::create();
    _frontClip = ClippingNode::create();
    _backClip = ClippingNode::create();
    if (!_biteLayer || !_rimLayer || !_frontClip || !_backClip) return false;
    _biteLayer->retain();
    _rimLayer->retain();

    _frontClip->setStencil(_biteLayer);
    _frontClip->setInverted(true);
    _frontClip->setAlphaThreshold(kAlphaThreshold);
    addChild(_frontClip, 3);

    _backClip->setStencil(_rimLayer);
    _backClip->setInverted(true);
    _backClip->setAlphaThreshold(kAlphaThreshold);
    addChild(_backClip, 2);
    return true;
}

void EatSprite::addSprite(Sprite* sprite) {
    if (!sprite) return;
    if (sprite->getParent()) {
        log("EatSprite: a food picture that already has a parent cannot be added");
        return;
    }
    sprite->retain();
    _sprites.push_back(sprite);
    _frontClip->addChild(sprite);
}

void EatSprite::CloneSprite() {
    for (Sprite* food : _sprites) {
        Sprite* copy = Sprite::createWithSpriteFrame(food->getSpriteFrame());
        if (!copy) continue;
        copy->setPosition(food->getPosition());
        copy->setRotation(food->getRotation());
        copy->setScaleX(food->getScaleX());
        copy->setScaleY(food->getScaleY());
        copy->setAnchorPoint(food->getAnchorPoint());
        const Color3B& c = food->getColor();
        copy->setColor(
            Color3B(uint8_t(c.r * kDarkFactor), uint8_t(c.g * kDarkFactor), uint8_t(c.b * kDarkFactor)));
        _backClip->addChild(copy);
    }
}

void EatSprite::setCheckEnable(bool enable) {
    _checkEnable = enable;
    if (!enable)
        unschedule(kCheckKey);
    else if (_isTransitionFinished && !isScheduled(kCheckKey))
        scheduleCheck();
}

void EatSprite::scheduleCheck() {
    schedule([this](float dt) { checkEatStatus(dt); }, kCheckInterval, kCheckKey);
}

void EatSprite::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        _listener->retain();
        _listener->setSwallowTouches(false);
        _listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegin(touch, event); };
        _listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    }
    if (auto* dispatcher = Director::getInstance()->getEventDispatcher()) {
        if (_listener->isRegistered() && _listener->getOwnerDispatcher())
            _listener->getOwnerDispatcher()->removeEventListener(_listener);
        dispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
    }
    if (_checkEnable) scheduleCheck();
}

void EatSprite::onExitTransitionDidStart() {
    if (_listener && _listener->getOwnerDispatcher())
        _listener->getOwnerDispatcher()->removeEventListener(_listener);
    Node::onExitTransitionDidStart();
}

bool EatSprite::onTouchBegin(Touch* touch, Event*) {
    if (!_enable || !touch) return false;
    const Vec2 location = touch->getLocation();
    for (Sprite* food : _sprites) {
        const Rect own(Vec2::ZERO, food->getContentSize());
        if (!own.containsPoint(food->convertToNodeSpace(location))) continue;
        if (Node* parent = getParent();
            parent && !particlePath.empty() && FileUtils::getInstance()->isFileExist(particlePath)) {
            ParticleSystem* crumbs = ParticleSystemQuad::create(particlePath);
            if (crumbs) {
                // The crumbs fall once and go away by themselves.
                crumbs->setAutoRemoveOnFinish(true);
                crumbs->setPosition(parent->convertToNodeSpace(location));
                parent->addChild(crumbs, kCrumbsZOrder);
            }
        }
        if (biteCallback) {
            auto callback = biteCallback;  // it may clear itself
            callback();
        }
        return true;
    }
    return false;
}

Sprite* EatSprite::makeBitePicture() const {
    if (FileUtils::getInstance()->isFileExist(eatPath)) return Sprite::create(eatPath);
    if (auto* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(eatPath))
        return Sprite::createWithSpriteFrame(frame);
    reportMissingOnce(eatPath);
    return nullptr;
}

void EatSprite::onTouchEnded(Touch* touch, Event*) {
    if (!touch) return;
    AudioEngine::playEffect(eatSound, false, 1.0f, 0.0f, 1.0f);
    const Vec2 where = convertToNodeSpace(touch->getLocation());
    Sprite* bite = makeBitePicture();
    Sprite* rim = makeBitePicture();
    if (!bite || !rim) return;
    bite->setPosition(where);
    _biteLayer->addChild(bite);
    rim->setPosition(where);
    rim->setScale(kRimScale);
    _rimLayer->addChild(rim);
}

uint64_t EatSprite::countFoodPixels() {
    if (!drawForCount(_canvas, getContentSize(), {this})) return 0;
    // Only the food's box is counted when it is known (outside it the canvas stays clear).
    const RenderTarget* target = _canvas->getTarget();
    std::array<int, 4> box;
    if (drawnBox({this}, target->getWidth(), target->getHeight(), box)) return ::countFoodPixels(target, box);
    return ::countFoodPixels(target);
}

void EatSprite::checkEatStatus(float) {
    if (!_enable) return;
    const uint64_t count = countFoodPixels();
    if (_fullCount == 0) {
        // The first measurement is the reference of the whole food.
        _fullCount = count == 0 ? 1 : count;
        return;
    }
    _currentCount = count;
    if (eatPercentageCallback) {
        auto callback = eatPercentageCallback;  // it may clear itself
        callback(float(1.0 - double(_currentCount) / double(_fullCount)));
    }
}

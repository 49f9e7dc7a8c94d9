#include "common/EatSprite.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <typeinfo>

#include "common/CheckEatPercent.h"

using namespace engine;

namespace {

// What decides which pixels a bite picture covers in the stencil.
struct BiteKey {
    const Node* node = nullptr;
    AffineTransform toParent;
    const Texture2D* texture = nullptr;
    Rect rect;
    unsigned generation = 0;
    uint8_t opacity = 0;
    bool visible = false;

    bool operator==(const BiteKey& o) const {
        return node == o.node && sameTransform(toParent, o.toParent) && texture == o.texture &&
               rect == o.rect && generation == o.generation && opacity == o.opacity && visible == o.visible;
    }
    static bool sameTransform(const AffineTransform& x, const AffineTransform& y) {
        return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
    }
};

// The stencil layer of a clipping node: the bite pictures. Drawing each of them into the stencil
// every frame costs more the more is eaten, so once the layer is drawn twice in a row with the
// same transform into a target of the same size, the union of the pixels its bites count in is
// kept as a mask picture of that target's size (opaque where a bite counts), and the stencil is
// drawn from the mask by one unscaled copy of the bites' box. A new bite is added to the mask
// once. The same pixels count as with the bites themselves: the mask is made by drawing the very
// bites with the very transforms as a stencil. Any other change, another target size or another
// transform (an off-screen measurement) draws the bites themselves.
class BiteLayer final : public Layer {
public:
    static BiteLayer* create(float alphaThreshold) {
        auto* layer = createPooled<BiteLayer>();
        if (layer) layer->_alphaThreshold = alphaThreshold;
        return layer;
    }
    ~BiteLayer() override {
        if (_mask) _mask->release();
    }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        if (!_visible) return;
        RenderTarget* target = renderer.getTarget();
        const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
        std::vector<BiteKey> keys;
        if (!target || !describeBites(keys)) {
            Layer::visit(renderer, parentToWorld);
            return;
        }
        const int w = target->getWidth(), h = target->getHeight();
        const bool sameFrame = _mask && _mask->getWidth() == w && _mask->getHeight() == h &&
                               BiteKey::sameTransform(toWorld, _maskToWorld);
        if (!sameFrame) {
            // A new place: the mask is made only when the next drawing is the same again.
            const bool again = _pendingValid && _pendingW == w && _pendingH == h &&
                               BiteKey::sameTransform(toWorld, _pendingToWorld);
            if (!again) {
                _pendingValid = true;
                _pendingW = w;
                _pendingH = h;
                _pendingToWorld = toWorld;
                Layer::visit(renderer, parentToWorld);
                return;
            }
            if (!rebuildMask(renderer, w, h, toWorld, keys)) {
                Layer::visit(renderer, parentToWorld);
                return;
            }
        } else if (!(keys.size() >= _drawn.size() &&
                     std::equal(_drawn.begin(), _drawn.end(), keys.begin()))) {
            if (!rebuildMask(renderer, w, h, toWorld, keys)) {
                Layer::visit(renderer, parentToWorld);
                return;
            }
        } else if (keys.size() > _drawn.size()) {
            addToMask(renderer, toWorld, keys, _drawn.size());
        }
        _pendingValid = false;
        if (!_anyBox) return;
        DrawParams params;
        params.texture = _mask->getTexture();
        params.filter = DrawParams::Filter::NEAREST;
        renderer.drawQuad(
            params, Rect(float(_box[0]), float(_box[1]), float(_box[2] - _box[0]), float(_box[3] - _box[1])),
            AffineTransform::IDENTITY);
    }

private:
    // The bites as they would be drawn; false when the layer holds something else than plain
    // pictures without children (then it is always drawn as it is).
    bool describeBites(std::vector<BiteKey>& keys) {
        sortAllChildren();
        keys.reserve(_children.size());
        for (Node* child : _children) {
            if (typeid(*child) != typeid(Sprite) || !child->getChildren().empty()) return false;
            auto* sprite = static_cast<Sprite*>(child);
            BiteKey k;
            k.node = child;
            k.toParent = child->getNodeToParentTransform();
            k.texture = sprite->getTexture();
            k.rect = sprite->getTextureRect();
            k.generation = k.texture ? k.texture->getGeneration() : 0;
            k.opacity = child->getDisplayedOpacity();
            k.visible = child->isVisible();
            keys.push_back(k);
        }
        return true;
    }

    bool rebuildMask(Renderer& renderer, int w, int h, const AffineTransform& toWorld,
                     const std::vector<BiteKey>& keys) {
        if (!_mask || _mask->getWidth() != w || _mask->getHeight() != h) {
            if (_mask) _mask->release();
            _mask = RenderTarget::create(w, h);
            if (!_mask) return false;
            _mask->retain();
        }
        _mask->clear(0, 0, 0, 0);
        _mask->clearStencil(0);
        _maskToWorld = toWorld;
        _drawn.clear();
        _anyBox = false;
        addToMask(renderer, toWorld, keys, 0);
        return true;
    }

    // Marks in the mask the pixels the bites from `first` on count in.
    void addToMask(Renderer& renderer, const AffineTransform& toWorld, const std::vector<BiteKey>& keys,
                   std::size_t first) {
        const int w = _mask->getWidth(), h = _mask->getHeight();
        std::array<int, 4> box{w, h, 0, 0};
        bool any = false;
        for (std::size_t i = first; i < keys.size(); ++i) {
            Node* bite = _children[i];
            if (!bite->isVisible()) continue;
            const Rect r = (toWorld * bite->getNodeToParentTransform())
                               .applyRect(Rect(Vec2::ZERO, bite->getContentSize()));
            // A pixel is drawn when its centre is inside: one pixel of margin either way.
            box = {std::min(box[0], std::clamp(int(std::floor(r.getMinX())) - 1, 0, w)),
                   std::min(box[1], std::clamp(int(std::floor(r.getMinY())) - 1, 0, h)),
                   std::max(box[2], std::clamp(int(std::ceil(r.getMaxX())) + 1, 0, w)),
                   std::max(box[3], std::clamp(int(std::ceil(r.getMaxY())) + 1, 0, h))};
            any = true;
        }
        _drawn.assign(keys.begin(), keys.end());
        if (!any || box[0] >= box[2] || box[1] >= box[3]) return;
        renderer.pushTarget(_mask);
        if (renderer.beginClipStencil(_alphaThreshold, false)) {
            for (std::size_t i = first; i < keys.size(); ++i) _children[i]->visit(renderer, toWorld);
            renderer.beginClipContent();
            DrawParams opaque;
            renderer.drawQuad(
                opaque, Rect(float(box[0]), float(box[1]), float(box[2] - box[0]), float(box[3] - box[1])),
                AffineTransform::IDENTITY);
            renderer.endClip();
        }
        renderer.popTarget();
        _mask->getTexture()->touch();
        _box = _anyBox ? std::array<int, 4>{std::min(_box[0], box[0]), std::min(_box[1], box[1]),
                                            std::max(_box[2], box[2]), std::max(_box[3], box[3])}
                       : box;
        _anyBox = true;
    }

    float _alphaThreshold = 1.0f;
    RenderTarget* _mask = nullptr;  // retained
    AffineTransform _maskToWorld;
    std::vector<BiteKey> _drawn;  // the bites in the mask
    std::array<int, 4> _box{0, 0, 0, 0};
    bool _anyBox = false;
    bool _pendingValid = false;
    int _pendingW = 0, _pendingH = 0;
    AffineTransform _pendingToWorld;
};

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

    _biteLayer = BiteLayer::create(kAlphaThreshold);
    _rimLayer = BiteLayer::create(kAlphaThreshold);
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

#include "common/EatSprite.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <set>
#include <typeinfo>

#include "common/CheckEatPercent.h"

using namespace engine;

// Frame-sized pictures made clear on a worker thread ahead of their first use: at tablet sizes each
// is megabytes of memory to map and clear, too long for the frame that needs it. A picture taken
// from here is exactly what RenderTarget::create would have made.
class EatSprite::FramePictures {
public:
    ~FramePictures() { drop(); }

    // Starts making `count` clear pictures of w × h pixels side by side (earlier ones are let go).
    void prepare(int w, int h, int count) {
        drop();
        if (w <= 0 || h <= 0 || count <= 0) return;
        _w = w;
        _h = h;
        for (int i = 0; i < count; ++i) {
            _jobs.push_back(std::async(std::launch::async, [w, h]() -> RenderTarget* {
                auto* t = new RenderTarget();
                if (t->init(w, h)) return t;
                delete t;
                return nullptr;
            }));
        }
    }

    // A clear picture of w × h that is ready (pooled, as create() gives it), or null: none of that
    // size was asked for, or none is done yet (the frame does not wait for one).
    RenderTarget* take(int w, int h) {
        if (w != _w || h != _h) return nullptr;
        for (auto it = _jobs.begin(); it != _jobs.end(); ++it) {
            if (it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) continue;
            RenderTarget* t = it->get();
            _jobs.erase(it);
            if (!t) return nullptr;
            t->autorelease();
            return t;
        }
        return nullptr;
    }

private:
    void drop() {
        for (auto& job : _jobs)
            if (RenderTarget* t = job.get()) t->release();
        _jobs.clear();
        _w = _h = 0;
    }

    int _w = 0, _h = 0;
    std::vector<std::future<RenderTarget*>> _jobs;  // each gives an owned picture, or null
};

namespace {

using FramePictures = EatSprite::FramePictures;

// A frame-sized picture: one made ahead when there is one of that size, else made now.
RenderTarget* makeFramePicture(FramePictures* ahead, int w, int h) {
    if (ahead)
        if (RenderTarget* t = ahead->take(w, h)) return t;
    return RenderTarget::create(w, h);
}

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

// Frame-sized pictures are made at most one a frame: each is megabytes to clear at tablet sizes.
unsigned& lastFramePictureFrame() {
    static unsigned lastFrame = ~0u;
    return lastFrame;
}

bool mayMakeFramePicture() {
    const unsigned frame = Director::getInstance()->getTotalFrames();
    if (frame == lastFramePictureFrame()) return false;
    lastFramePictureFrame() = frame;
    return true;
}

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
    static BiteLayer* create(float alphaThreshold, std::shared_ptr<FramePictures> ahead) {
        auto* layer = createPooled<BiteLayer>();
        if (layer) {
            layer->_alphaThreshold = alphaThreshold;
            layer->_ahead = std::move(ahead);
        }
        return layer;
    }
    ~BiteLayer() override {
        if (_mask) _mask->release();
    }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override {
        if (!_visible) return;
        if (_directOnce) {
            _directOnce = false;
            Layer::visit(renderer, parentToWorld);
            return;
        }
        if (prepare(renderer, parentToWorld))
            drawMask(renderer);
        else
            Layer::visit(renderer, parentToWorld);
    }

    // Brings the mask up to date for drawing with this transform into the current target; false
    // when the bites are to be drawn themselves this time.
    bool prepare(Renderer& renderer, const AffineTransform& parentToWorld) {
        RenderTarget* target = renderer.getTarget();
        const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
        std::vector<BiteKey> keys;
        if (!target || !describeBites(keys)) return false;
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
                return false;
            }
            if (!rebuildMask(renderer, w, h, toWorld, keys)) return false;
        } else if (!(keys.size() >= _drawn.size() &&
                     std::equal(_drawn.begin(), _drawn.end(), keys.begin()))) {
            if (!rebuildMask(renderer, w, h, toWorld, keys)) return false;
        } else if (keys.size() > _drawn.size()) {
            addToMask(renderer, toWorld, keys, _drawn.size());
        }
        _pendingValid = false;
        return true;
    }

    // The mask's bitten pixels as drawn into the stencil (after a true prepare()).
    void drawMask(Renderer& renderer) const {
        if (!_anyBox) return;
        DrawParams params;
        params.texture = _mask->getTexture();
        params.filter = DrawParams::Filter::NEAREST;
        renderer.drawQuad(
            params, Rect(float(_box[0]), float(_box[1]), float(_box[2] - _box[0]), float(_box[3] - _box[1])),
            AffineTransform::IDENTITY);
    }
    // The next visit draws the bites themselves (prepare() has said so for this drawing already).
    void drawDirectOnce() { _directOnce = true; }

    const RenderTarget* getMask() const { return _mask; }
    // Counts every change of the mask; `getRebuilds` only those that started it again.
    unsigned getVersion() const { return _version; }
    unsigned getRebuilds() const { return _rebuilds; }
    // The pixel box of the bites added by the last change.
    const std::array<int, 4>& getLastBox() const { return _lastBox; }
    // The pixel box of every bite in the mask (empty when none).
    std::array<int, 4> getBox() const { return _anyBox ? _box : std::array<int, 4>{0, 0, 0, 0}; }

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
            if (!mayMakeFramePicture()) return false;
            if (_mask) _mask->release();
            _mask = makeFramePicture(_ahead.get(), w, h);  // made clear
            if (!_mask) return false;
            _mask->retain();
        } else if (_anyBox) {
            // Only the bites' box was drawn in; the stencil is back to 0 after each drawing.
            _mask->clearRows(Color4F(0, 0, 0, 0), _box[1], _box[3]);
        }
        _maskToWorld = toWorld;
        _drawn.clear();
        _anyBox = false;
        ++_rebuilds;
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
        ++_version;
        _lastBox = {0, 0, 0, 0};
        if (!any || box[0] >= box[2] || box[1] >= box[3]) return;
        _lastBox = box;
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
    std::shared_ptr<FramePictures> _ahead;  // the eating picture's masks made ahead
    RenderTarget* _mask = nullptr;          // retained
    AffineTransform _maskToWorld;
    std::vector<BiteKey> _drawn;  // the bites in the mask
    std::array<int, 4> _box{0, 0, 0, 0};
    bool _anyBox = false;
    unsigned _version = 0, _rebuilds = 0;
    std::array<int, 4> _lastBox{0, 0, 0, 0};
    bool _directOnce = false;
    bool _pendingValid = false;
    int _pendingW = 0, _pendingH = 0;
    AffineTransform _pendingToWorld;
};

// Missing bite pictures are reported once per path, not on every bite.
bool reportMissingOnce(const std::string& path) {
    // The set is shared by all EatSprites, and insert() yields true only for a path it has not
    // held before.
    static std::set<std::string> reported;
    if (reported.insert(path).second) log("EatSprite: bite picture \"%s\" not found", path.c_str());
    return false;
}

}  // namespace

// A food picture as its clipping node shows it, kept between frames: the picture drawn alone on
// clear pixels at its place in the target, the bitten pixels cleared (the box it covers only).
// Drawn over the frame it gives the very pixels the clipped picture gives.
struct EatSprite::Picture {
    const Node* node = nullptr;
    AffineTransform toWorld;
    const Texture2D* texture = nullptr;
    Rect rect;
    unsigned generation = 0;
    Color3B colour;
    uint8_t opacity = 0;
    bool flipX = false, flipY = false;
    int targetW = 0, targetH = 0;
    unsigned maskRebuilds = 0, maskVersion = 0;
    std::array<int, 4> box{0, 0, 0, 0};
    RefPtr<RenderTarget> pixels;

    bool sameAs(const Picture& o) const {
        return node == o.node && BiteKey::sameTransform(toWorld, o.toWorld) && texture == o.texture &&
               rect == o.rect && generation == o.generation && colour == o.colour && opacity == o.opacity &&
               flipX == o.flipX && flipY == o.flipY && targetW == o.targetW && targetH == o.targetH;
    }
};

namespace {

// The frame-sized target pictures are drawn in before their box is kept.
RenderTarget* scratchTarget(RefPtr<RenderTarget>& scratch, FramePictures* ahead, int w, int h) {
    if (!scratch || scratch->getWidth() != w || scratch->getHeight() != h) {
        if (!mayMakeFramePicture()) return nullptr;
        scratch = makeFramePicture(ahead, w, h);
    }
    return scratch.get();
}

// A frame-sized picture has been made this frame: a kept food picture (megabytes too on a
// tablet) waits for the next one.
bool framePictureMadeNow() { return lastFramePictureFrame() == Director::getInstance()->getTotalFrames(); }

bool drawnAsPicture(Node* node) {
    if (typeid(*node) != typeid(Sprite) || !node->getChildren().empty()) return false;
    auto* sprite = static_cast<Sprite*>(node);
    return !sprite->getFragmentProgram() && sprite->getBlendFunc() == BlendFunc::ALPHA_PREMULTIPLIED;
}

// Clears the pixels of `picture` inside `cut` (target pixels) that the mask marks as bitten.
void cutBites(EatSprite::Picture& picture, const RenderTarget* mask, const std::array<int, 4>& cut) {
    if (!mask || !picture.pixels) return;
    const int x0 = std::max(cut[0], picture.box[0]), y0 = std::max(cut[1], picture.box[1]);
    const int x1 = std::min(cut[2], picture.box[2]), y1 = std::min(cut[3], picture.box[3]);
    for (int y = y0; y < y1; ++y) {
        const uint32_t* m = mask->row(y);
        uint32_t* p = picture.pixels->row(y - picture.box[1]) - picture.box[0];
        for (int x = x0; x < x1; ++x)
            if (m[x] >> 24) p[x] = 0;
    }
}

}  // namespace

EatSprite* EatSprite::create() { return createPooled<EatSprite>(); }

EatSprite::EatSprite() = default;

EatSprite::~EatSprite() {
    _pictures.clear();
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

    _framePictures = std::make_shared<FramePictures>();
    _biteLayer = BiteLayer::create(kAlphaThreshold, _framePictures);
    _rimLayer = BiteLayer::create(kAlphaThreshold, _framePictures);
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
    // The list holds raw pointers; this reference is given back in the destructor.
    sprite->retain();
    _sprites.push_back(sprite);
    _frontClip->addChild(sprite);
}

// The copies go into the back clipping node but not into _sprites, so taps are tested against the
// originals alone. A second call would stack another set of copies.
void EatSprite::CloneSprite() {
    for (Sprite* food : _sprites) {
        Sprite* copy = Sprite::createWithSpriteFrame(food->getSpriteFrame());
        if (!copy) continue;
        copy->setPosition(food->getPosition());
        copy->setRotation(food->getRotation());
        copy->setScaleX(food->getScaleX());
        copy->setScaleY(food->getScaleY());
        copy->setAnchorPoint(food->getAnchorPoint());
        // Each channel is scaled and truncated: white (255, 255, 255) becomes (204, 204, 204).
        const Color3B& c = food->getColor();
        copy->setColor(
            Color3B(uint8_t(c.r * kDarkFactor), uint8_t(c.g * kDarkFactor), uint8_t(c.b * kDarkFactor)));
        _backClip->addChild(copy);
    }
}

// Off stage only the flag is stored, and onEnterTransitionDidFinish starts the timer from it. The
// isScheduled test keeps a repeated enable from restarting a running timer.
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

void EatSprite::onEnter() {
    Node::onEnter();
    // The two masks and the drawing scratch, made while the screen comes in.
    if (View* view = Director::getInstance()->getView()) {
        const Size frame = view->getFrameSize();
        const int w = std::max(1, int(std::lround(frame.width))),
                  h = std::max(1, int(std::lround(frame.height)));
        if (!_scratch && w * h >= kFramePicturesAheadFrom) _framePictures->prepare(w, h, 3);
    }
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
        // A listener that is still registered is taken off first, so that it is never added twice.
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

// Tests the touch against each picture's own rectangle, so rotation and scale are allowed for but
// holes already bitten still count as food. The first hit ends the search, giving one bite per
// touch even where pictures overlap. Returning true claims the touch, without which onTouchEnded
// would not follow.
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
                // The crumbs belong to the parent, outside the node that is drawn for counting, so
                // the position is converted to the parent's space.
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

// Looks for a file first and then for a cached sprite frame of the same name.
Sprite* EatSprite::makeBitePicture() const {
    if (FileUtils::getInstance()->isFileExist(eatPath)) return Sprite::create(eatPath);
    if (auto* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(eatPath))
        return Sprite::createWithSpriteFrame(frame);
    reportMissingOnce(eatPath);
    return nullptr;
}

// The bite lands where the finger lifts, not where it went down. Two pictures are needed because a
// node can have only one parent, and each stencil needs its own.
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

std::size_t EatSprite::getKeptPictureCount() const {
    return std::size_t(std::count_if(_pictures.begin(), _pictures.end(),
                                     [](const Picture& p) { return p.pixels != nullptr; }));
}

uint64_t EatSprite::countFoodPixels() {
    if (!drawForCount(_canvas, getContentSize(), {this})) return 0;
    // Only the food's box is counted when it is known (outside it the canvas stays clear).
    const RenderTarget* target = _canvas->getTarget();
    std::array<int, 4> box;
    if (drawnBox({this}, target->getWidth(), target->getHeight(), box)) return ::countFoodPixels(target, box);
    return ::countFoodPixels(target);
}

// With a first count of 2000 and a present count of 1500, the reported share is 1 - 1500 / 2000 =
// 0.25. While biting is disabled nothing is measured, so the reference also waits until it is
// enabled.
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

void EatSprite::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    if (!drawPictures(renderer, parentToWorld)) Node::visit(renderer, parentToWorld);
}

bool EatSprite::drawPictures(Renderer& renderer, const AffineTransform& parentToWorld) {
    RenderTarget* target = renderer.getTarget();
    if (!target) return false;
    sortAllChildren();
    // Only the two clipping nodes as made here, holding plain pictures.
    if (_children.size() != 2) return false;
    for (Node* child : _children) {
        auto* clip = dynamic_cast<ClippingNode*>(child);
        if (child != _frontClip && child != _backClip) return false;
        if (!clip->getChildren().empty() &&
            clip->getStencil() != (clip == _frontClip ? _biteLayer : _rimLayer))
            return false;
        if (!clip->isInverted() || clip->getAlphaThreshold() != kAlphaThreshold) return false;
        for (Node* food : clip->getChildren())
            if (!drawnAsPicture(food)) return false;
    }
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    bool ready = true;
    for (Node* child : _children) {
        auto* clip = static_cast<ClippingNode*>(child);
        auto* bites = static_cast<BiteLayer*>(clip->getStencil());
        if (!clip->isVisible() || !bites || !bites->isVisible() || clip->getChildren().empty()) continue;
        if (!bites->prepare(renderer, toWorld * clip->getNodeToParentTransform())) {
            bites->drawDirectOnce();
            ready = false;
        }
    }
    if (!ready) return false;

    const int w = target->getWidth(), h = target->getHeight();
    std::size_t used = 0;
    int built = 0;
    for (Node* child : _children) {
        auto* clip = static_cast<ClippingNode*>(child);
        if (!clip->isVisible()) continue;
        clip->sortAllChildren();
        auto* bites = static_cast<BiteLayer*>(clip->getStencil());
        const bool bitten = bites && bites->isVisible();
        const AffineTransform clipToWorld = toWorld * clip->getNodeToParentTransform();
        for (Node* node : clip->getChildren()) {
            if (!node->isVisible()) continue;
            auto* food = static_cast<Sprite*>(node);
            Picture want;
            want.node = food;
            want.toWorld = clipToWorld * food->getNodeToParentTransform();
            want.texture = food->getTexture();
            want.rect = food->getTextureRect();
            want.generation = want.texture ? want.texture->getGeneration() : 0;
            want.colour = food->getDisplayedColor();
            want.opacity = food->getDisplayedOpacity();
            want.flipX = food->isFlippedX();
            want.flipY = food->isFlippedY();
            want.targetW = w;
            want.targetH = h;
            if (used == _pictures.size()) _pictures.emplace_back();
            Picture& have = _pictures[used++];
            const RenderTarget* mask = bitten ? bites->getMask() : nullptr;
            const unsigned rebuilds = bitten ? bites->getRebuilds() : 0,
                           version = bitten ? bites->getVersion() : 0;
            const bool stale = !have.sameAs(want) || have.maskRebuilds != rebuilds || !bitten;
            RenderTarget* scratch =
                stale && built == 0 ? scratchTarget(_scratch, _framePictures.get(), w, h) : nullptr;
            // Drawn as the clipping node would, through the mask.
            auto throughMask = [&] {
                if (renderer.beginClipStencil(kAlphaThreshold, true)) {
                    if (bitten) bites->drawMask(renderer);
                    renderer.beginClipContent();
                    food->visit(renderer, clipToWorld);
                    renderer.endClip();
                } else {
                    food->visit(renderer, clipToWorld);
                }
            };
            if (stale && !scratch) {
                // One picture is made a frame (and none while a frame-sized one was made); the
                // others show through the mask meanwhile.
                have = Picture();
                throughMask();
                continue;
            }
            if (stale) {
                ++built;
                // Drawn again from the start: alone on clear pixels, then the bites cleared.
                want.maskRebuilds = rebuilds;
                want.maskVersion = version;
                const Rect r = want.toWorld.applyRect(Rect(Vec2::ZERO, food->getContentSize()));
                want.box = {std::clamp(int(std::floor(r.getMinX())) - 1, 0, w),
                            std::clamp(int(std::floor(r.getMinY())) - 1, 0, h),
                            std::clamp(int(std::ceil(r.getMaxX())) + 1, 0, w),
                            std::clamp(int(std::ceil(r.getMaxY())) + 1, 0, h)};
                const int bw = want.box[2] - want.box[0], bh = want.box[3] - want.box[1];
                const bool reuse =
                    have.pixels && have.pixels->getWidth() == bw && have.pixels->getHeight() == bh;
                if (bw > 0 && bh > 0 && !reuse && framePictureMadeNow()) {
                    have = Picture();
                    throughMask();
                    continue;
                }
                if (bw > 0 && bh > 0) {
                    scratch->clearRows(Color4F(0, 0, 0, 0), want.box[1], want.box[3]);
                    renderer.pushTarget(scratch);
                    food->visit(renderer, clipToWorld);
                    renderer.popTarget();
                    if (reuse)
                        want.pixels = have.pixels;
                    else
                        want.pixels = RenderTarget::create(bw, bh);
                    if (!want.pixels) {
                        have = Picture();
                        throughMask();
                        continue;
                    }
                    for (int y = 0; y < bh; ++y)
                        std::memcpy(want.pixels->row(y), scratch->row(want.box[1] + y) + want.box[0],
                                    std::size_t(bw) * 4);
                    if (bitten) cutBites(want, mask, bites->getBox());
                    want.pixels->getTexture()->touch();
                }
                have = want;
            } else if (have.maskVersion != version) {
                // Only bites were added since: the last ones, or all of them when more came.
                cutBites(have, mask, have.maskVersion + 1 == version ? bites->getLastBox() : bites->getBox());
                have.maskVersion = version;
                if (have.pixels) have.pixels->getTexture()->touch();
            }
            if (!have.pixels || have.box[2] <= have.box[0] || have.box[3] <= have.box[1]) continue;
            DrawParams params;
            params.texture = have.pixels->getTexture();
            params.filter = DrawParams::Filter::NEAREST;
            renderer.drawQuad(params,
                              Rect(0, 0, float(have.box[2] - have.box[0]), float(have.box[3] - have.box[1])),
                              AffineTransform::translation(float(have.box[0]), float(have.box[1])));
        }
    }
    _pictures.resize(used);
    return true;
}

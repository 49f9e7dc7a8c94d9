// The scribble canvas: brush, targets and stamping.
#include "common/ScribbleNode.h"

#include <cmath>
#include <vector>

using namespace engine;

ScribbleNode* ScribbleNode::create(const Size& size) { return createPooled<ScribbleNode>(size); }

// The brush and target pictures live in this Scribble; the node itself keeps only the canvas and
// the map of loaded targets.
ScribbleNode::ScribbleNode() : _scribble(std::make_unique<Scribble>()) {}

ScribbleNode::~ScribbleNode() {
    for (auto& [path, target] : _targets) target->release();
    if (_canvas) _canvas->release();
}

bool ScribbleNode::init(const Size& size) {
    if (!Node::init()) return false;
    // Whole pixels only: a width of 640.7 gives a 640 pixel canvas, and the content size uses the
    // same floored value so that node points and canvas pixels agree.
    _canvasSize = Size(std::floor(size.width), std::floor(size.height));
    _canvas = RenderTexture::create(int(_canvasSize.width), int(_canvasSize.height));
    if (!_canvas) return false;
    // This reference is separate from the one held by the child list, and the destructor gives it
    // back.
    _canvas->retain();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(_canvasSize);
    // The canvas draws its picture centred on its position: centred on the content rectangle.
    _canvas->setPosition(Vec2(_canvasSize.width / 2, _canvasSize.height / 2));
    addChild(_canvas);
    return true;
}

// An empty path leaves the earlier brush in place, while every other failure takes it away. The
// type is changed only once a new brush has been set.
bool ScribbleNode::useBrush(const std::string& path, int type, float scale) {
    if (path.empty()) return false;
    Texture2D* picture = TextureCache::getInstance()->addImage(path);
    // Written as a negated comparison so that a NaN scale is refused as well.
    if (!picture || !(scale > 0)) {
        if (picture) log("ScribbleNode: brush \"%s\" refused: scale %g", path.c_str(), double(scale));
        _scribble->setBrush(nullptr);
        return false;
    }
    RefPtr<Texture2D> brush = picture;
    if (std::fabs(scale - 1.0f) > 0.001f) {
        // Rounded, but never below one pixel: 45 pixels at 0.5 become 23, and 3 pixels at 0.1
        // round to 0 and are raised to 1.
        const int w = std::max(1, int(std::lround(picture->getPixelsWide() * scale)));
        const int h = std::max(1, int(std::lround(picture->getPixelsHigh() * scale)));
        RefPtr<RenderTexture> scaled = RenderTexture::create(w, h);
        Sprite* sprite = Sprite::createWithTexture(picture);
        if (!scaled || !sprite) {
            _scribble->setBrush(nullptr);
            return false;
        }
        sprite->setScale(scale);
        sprite->setPosition(Vec2(float(w) / 2, float(h) / 2));
        scaled->beginWithClear(0, 0, 0, 0);
        scaled->visitNode(sprite);
        scaled->end();
        // The target stores its bottom row first; the brush texture wants the top row first.
        const RenderTarget* target = scaled->getTarget();
        std::vector<uint32_t> texels(std::size_t(w) * h);
        // Row y of the brush is stored row h - 1 - y; with h = 3 the rows are copied in the order
        // 2, 1, 0.
        for (int y = 0; y < h; ++y)
            std::copy(target->row(h - 1 - y), target->row(h - 1 - y) + w,
                      texels.begin() + std::ptrdiff_t(y) * w);
        brush = Texture2D::createWithData(reinterpret_cast<const uint8_t*>(texels.data()), w, h);
        if (!brush) {
            _scribble->setBrush(nullptr);
            return false;
        }
        brush->setAliasTexParameters();
    }
    _scribble->setBrush(brush.get());
    _scribble->setBrushType(type);
    return true;
}

// A failed load is not remembered, so the next call tries again. A picture found in the map keeps
// the position it was last given, because centring happens only on loading.
bool ScribbleNode::useTarget(const std::string& path) {
    auto it = _targets.find(path);
    if (it == _targets.end()) {
        Sprite* target = path.empty() ? nullptr : Sprite::create(path);
        if (!target) {
            _scribble->setTarget(nullptr);
            return false;
        }
        target->retain();
        target->setPosition(Vec2(_canvasSize.width / 2, _canvasSize.height / 2));
        it = _targets.emplace(path, target).first;
    }
    _scribble->setTarget(it->second);
    return true;
}

Sprite* ScribbleNode::getTarget(const std::string& path) const {
    auto it = _targets.find(path);
    return it == _targets.end() ? nullptr : it->second;
}

int ScribbleNode::stampSpacing() const {
    Sprite* brush = _scribble->getBrush();
    if (!brush) return 1;
    // A brush 50 points wide at scale 1 gives 12, and one 3 points wide would give 0 and is raised
    // to 1.
    return std::max(1, int(brush->getContentSize().width * brush->getScaleX() / 4));
}

std::vector<Vec2> ScribbleNode::strokePoints(const Vec2& from, const Vec2& to, int spacing) {
    std::vector<Vec2> points;
    const int d = int(from.distance(to));
    if (d < 1) return points;
    const int s = std::max(1, spacing);
    points.reserve(std::size_t(d / s + 1));
    // From (0, 0) to (10, 0) with spacing 4, k runs 0, 4, 8 and gives x = 0, 4, 8. Leaving out the
    // end keeps joined segments from stamping the shared point twice.
    for (int k = 0; k < d; k += s) points.push_back(from + (to - from) * (float(k) / float(d)));
    return points;
}

void ScribbleNode::paint(const Vec2& point) { paint(std::vector<Vec2>{point}); }

void ScribbleNode::paint(const Vec2& from, const Vec2& to) { paint(strokePoints(from, to, stampSpacing())); }

void ScribbleNode::paint(const std::vector<Vec2>& points) {
    if (!_scribble->canPaint() || points.empty()) return;
    const Rect canvasRect(Vec2::ZERO, _canvasSize);
    std::vector<Vec2> inside;
    inside.reserve(points.size());
    const AffineTransform toCanvas = getWorldToNodeTransform();
    for (const Vec2& p : points) {
        const Vec2 c = toCanvas.apply(p);
        // Only the stamp's centre is tested, so a point just outside is dropped even if the brush
        // picture would overlap the edge.
        if (canvasRect.containsPoint(c)) inside.push_back(c);
    }
    _scribble->paint(_canvas, inside);
}

void ScribbleNode::resetCanvas() {
    if (!_canvas) return;
    // Clearing changes pixels only, so opacity or tint set on the canvas sprite has to be undone
    // separately.
    if (Sprite* picture = _canvas->getSprite()) {
        picture->setOpacity(255);
        picture->setColor(Color3B(255, 255, 255));
    }
    _canvas->clear(0, 0, 0, 0);
}

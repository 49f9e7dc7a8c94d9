#include "common/CheckEatPercent.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "common/EatSprite.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace engine;

namespace {

// Food pixels among n texels from p.
uint64_t countSpan(const uint32_t* p, std::size_t n) {
    uint64_t count = 0;
    std::size_t i = 0;
    // Texels pack R in the low byte and A in the high byte.
#if defined(__SSE2__)
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF), ten = _mm_set1_epi32(10),
                  zero = _mm_setzero_si128();
    while (n - i >= 4) {
        // Blocks short enough that the 32-bit lane counters cannot overflow.
        const std::size_t end = i + std::min<std::size_t>((n - i) & ~std::size_t(3), std::size_t(1) << 20);
        __m128i lanes = zero;
        for (; i < end; i += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            const __m128i opaque = _mm_cmpgt_epi32(_mm_srli_epi32(t, 24), ten);
            const __m128i black = _mm_cmpeq_epi32(_mm_and_si128(t, colourMask), zero);
            lanes = _mm_sub_epi32(lanes, _mm_andnot_si128(black, opaque));  // a true lane is -1
        }
        alignas(16) uint32_t sums[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        count += uint64_t(sums[0]) + sums[1] + sums[2] + sums[3];
    }
#endif
    for (; i < n; ++i) {
        const uint32_t t = p[i];
        count += ((t >> 24) > 10u) & ((t & 0x00FFFFFFu) != 0u);
    }
    return count;
}

// Grows `box` by what `node` and its children draw under `parentToTarget`; false for a kind
// whose drawing is not bounded by its rectangle.
bool growBox(Node* node, const AffineTransform& parentToTarget, Rect& box, bool& any) {
    if (!node->isVisible()) return true;  // draws nothing, nor do its children
    const std::type_info& kind = typeid(*node);
    const bool plain = kind == typeid(Node) || kind == typeid(ClippingNode) || kind == typeid(EatSprite);
    const bool sprite = kind == typeid(Sprite);
    if (!plain && !sprite) return false;
    const AffineTransform toTarget = parentToTarget * node->getNodeToParentTransform();
    if (sprite) {
        const Rect r = toTarget.applyRect(Rect(Vec2::ZERO, node->getContentSize()));
        box = any ? box.unionWithRect(r) : r;
        any = true;
    }
    for (Node* child : node->getChildren())
        if (!growBox(child, toTarget, box, any)) return false;
    return true;
}

}  // namespace

uint64_t countFoodPixels(const RenderTarget* target) {
    if (!target) return 0;
    return countSpan(target->pixels(), std::size_t(target->getWidth()) * std::size_t(target->getHeight()));
}

uint64_t countFoodPixels(const RenderTarget* target, const std::array<int, 4>& box) {
    if (!target) return 0;
    const int w = target->getWidth(), h = target->getHeight();
    const int x0 = std::clamp(box[0], 0, w), y0 = std::clamp(box[1], 0, h);
    const int x1 = std::clamp(box[2], x0, w), y1 = std::clamp(box[3], y0, h);
    if (x0 == 0 && x1 == w)
        return countSpan(target->pixels() + std::size_t(y0) * w, std::size_t(y1 - y0) * w);
    uint64_t count = 0;
    for (int y = y0; y < y1; ++y) count += countSpan(target->row(y) + x0, std::size_t(x1 - x0));
    return count;
}

bool drawnBox(const std::vector<Node*>& nodes, int w, int h, std::array<int, 4>& box) {
    Rect r;
    bool any = false;
    for (Node* node : nodes)
        if (node && !growBox(node, AffineTransform::IDENTITY, r, any)) return false;
    if (!any) {
        box = {0, 0, 0, 0};
        return true;
    }
    // A pixel is drawn when its centre is inside: one pixel of margin either way.
    box = {std::clamp(int(std::floor(r.getMinX())) - 1, 0, w),
           std::clamp(int(std::floor(r.getMinY())) - 1, 0, h),
           std::clamp(int(std::ceil(r.getMaxX())) + 1, 0, w),
           std::clamp(int(std::ceil(r.getMaxY())) + 1, 0, h)};
    return true;
}

bool drawForCount(RenderTexture*& canvas, const Size& size, const std::vector<Node*>& nodes) {
    const int w = int(size.width), h = int(size.height);
    if (!canvas || canvas->getTarget()->getWidth() != w || canvas->getTarget()->getHeight() != h) {
        // The old canvas goes first. If the new one cannot be made, the caller's pointer ends up
        // null and the next call tries again.
        if (canvas) canvas->release();
        canvas = RenderTexture::create(w, h);
        if (!canvas) return false;
        canvas->retain();
    }
    canvas->beginWithClear(0, 0, 0, 0, 0, 0);
    for (Node* node : nodes) canvas->visitNode(node);
    canvas->end();
    return true;
}

CheckEatPercent* CheckEatPercent::create() { return createPooled<CheckEatPercent>(); }

CheckEatPercent::CheckEatPercent() = default;

CheckEatPercent::~CheckEatPercent() {
    if (_scheduler) {
        // The scheduled function captures a bare pointer to this object, so it must be gone before
        // the object is.
        _scheduler->unscheduleAllForTarget(this);
        _scheduler->release();
    }
    for (Node* node : _checkNodes) node->release();
    if (_canvas) _canvas->release();
}

bool CheckEatPercent::init() {
    Component::init();
    setName(kComponentName);
    _renderSize = Director::getInstance()->getVisibleSize();
    _scheduler = Director::getInstance()->getScheduler();
    if (_scheduler) _scheduler->retain();
    return true;
}

void CheckEatPercent::addCheckNode(Node* node) {
    if (!node) return;
    node->retain();
    _checkNodes.push_back(node);
}

void CheckEatPercent::onEnter() {
    Component::onEnter();
    // Being enabled is tested at entry too: a component disabled then gets no timer, and enabling
    // it later starts none until the next entry.
    if (!_enabled || !_scheduler) return;
    // An interval of 0 would measure every frame; a nonsense interval measures every 2 s.
    float interval = std::isfinite(_checkInterval) && _checkInterval >= 0 ? _checkInterval : 2.0f;
    _scheduler->schedule([this](float dt) { checkSchedle(dt); }, this, interval, kRepeatForever, 0.0f, false,
                         kScheduleKey);
}

void CheckEatPercent::onExit() {
    if (_scheduler) _scheduler->unschedule(kScheduleKey, this);
    Component::onExit();
}

void CheckEatPercent::checkSchedle(float) {
    if (!_enabled || _checkNodes.empty()) return;
    if (!drawForCount(_canvas, _renderSize, _checkNodes)) return;
    // Only the food's box is counted when it is known (outside it the canvas stays clear).
    const RenderTarget* target = _canvas->getTarget();
    std::array<int, 4> box;
    const uint64_t food = drawnBox(_checkNodes, target->getWidth(), target->getHeight(), box)
                              ? countFoodPixels(target, box)
                              : countFoodPixels(target);
    // Counting starts at 1, so a food that shows nothing still gives a usable reference.
    const uint64_t count = 1 + food;
    if (_fullCount == 0) {
        _fullCount = count;
        return;
    }
    _currentCount = count;
    if (eatPercentageCallback) {
        // A copy: the callback may clear or replace itself.
        auto callback = eatPercentageCallback;
        callback(float(1.0 - double(_currentCount) / double(_fullCount)));
    }
}

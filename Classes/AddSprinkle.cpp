// The sprinkle shaker: food outline, random sprinkles, falling in groups.
//
// Columns: f = the first column with any opaque pixel + 10 (10 without any), n = the last such
// column (the last column without any), and the column of a sprinkle is f + a random number
// below n - f - 11. A food too narrow for that (n - f - 11 of 0 or less) draws the column
// evenly from f..n instead; when even that is empty (f beyond n), from the opaque columns
// themselves (or from every column when there are none).
#include "AddSprinkle.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "PicHelp.h"

using namespace engine;

AddSprinkle* AddSprinkle::create() { return createPooled<AddSprinkle>(); }

// The listener's callbacks hold a bare pointer to this node, so it has to leave the dispatcher
// before the node is gone. The release matches the retain in onEnter.
AddSprinkle::~AddSprinkle() {
    if (!_listener) return;
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->removeEventListener(_listener);
    _listener->release();
}

bool AddSprinkle::init() { return Node::init(); }

// The listener is made on the first entry and kept for later ones. Settings made before that are
// held in _enabled and _swallow and handed over here.
void AddSprinkle::onEnter() {
    Node::onEnter();
    if (_listener) return;
    _listener = EventListenerTouchOneByOne::create();
    _listener->retain();
    _listener->setSwallowTouches(_swallow);
    _listener->setEnabled(_enabled);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
}

void AddSprinkle::setEnable(bool enabled) {
    _enabled = enabled;
    if (_listener) _listener->setEnabled(enabled);
}

void AddSprinkle::setSwallowTouches(bool swallow) {
    _swallow = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

// Without a parent the previous measurement stays. If the food can't be rendered the lists end up
// empty, and inArea then turns down every tap.
void AddSprinkle::caculatePos() {
    Node* food = getParent();
    if (!food) return;
    _areaSize = food->getContentSize();
    _topList.clear();
    _bottomList.clear();
    if (RenderTexture* picture = PicHelp::renderAlone(food, _areaSize))
        PicHelp::caluteImage(picture, _topList, _bottomList);
}

// Fails until there are both sprinkle names and a measured outline. parentPoint may be null and is
// written only on success.
bool AddSprinkle::inArea(const Vec2& worldPoint, Vec2* parentPoint) const {
    Node* food = getParent();
    if (!food || _names.empty() || _topList.empty()) return false;
    const Vec2 p = food->convertToNodeSpace(worldPoint);
    const Size parentSize = food->getContentSize();
    // The measured area is centred in the parent's present size. Measured at 400 x 300 in a parent
    // now 500 x 400, it starts at (50, 50); with unchanged size the offset is zero.
    const Rect area(
        Vec2((parentSize.width - _areaSize.width) / 2, (parentSize.height - _areaSize.height) / 2),
        _areaSize);
    if (!area.containsPoint(p)) return false;
    if (parentPoint) *parentPoint = p;
    return true;
}

// Only claims the touch; the sprinkles come at its end.
bool AddSprinkle::onTouchBegan(Touch* touch, Event*) {
    return touch && _enabled && inArea(touch->getLocation(), nullptr);
}

void AddSprinkle::onTouchEnded(Touch* touch, Event*) {
    Vec2 p;
    // The position is tested again, so a touch dragged off the food scatters nothing and doesn't
    // reach the callback.
    if (!touch || !inArea(touch->getLocation(), &p)) return;
    RefPtr<AddSprinkle> keep(this);  // the callback may take the shaker away
    if (shakeCallBack) shakeCallBack(touch);
    // The callback may have detached the shaker; without a parent there is no food to scatter on.
    if (getParent()) sprinkle(p);
}

// A column counts as opaque when either of its heights is not zero. With opaque columns 40 to 199
// the result is first = 50 and last = 199.
void AddSprinkle::columnRange(int& first, int& last) const {
    const int columns = int(_topList.size());
    int firstOpaque = -1, lastOpaque = -1;
    for (int x = 0; x < columns; ++x)
        if (_topList[std::size_t(x)] != 0 || _bottomList[std::size_t(x)] != 0) {
            if (firstOpaque < 0) firstOpaque = x;
            lastOpaque = x;
        }
    first = firstOpaque < 0 ? 10 : firstOpaque + 10;
    last = lastOpaque < 0 ? columns - 1 : lastOpaque;
}

// Continuing with f = 50 and n = 199, span is 138 and the columns drawn are 50 to 187. With n = 58
// the span is negative and 50 to 58 are drawn evenly. With opaque columns 40 to 45, f = 50 lies
// beyond n = 45, so the draw goes back to 40 to 45.
int AddSprinkle::randomColumn(int f, int n) const {
    const int columns = int(_topList.size());
    // Without columns there is no valid upper bound for the clamp below, nor a divisor for the
    // random draw.
    if (columns <= 0) return 0;
    const int span = n - f - 11;
    int w;
    if (span > 0) {
        w = f + std::rand() % span;
    } else if (n >= f) {
        w = f + std::rand() % (n - f + 1);
    } else {
        int a = 0, b = columns - 1;
        for (int x = 0; x < columns; ++x)
            if (_topList[std::size_t(x)] != 0 || _bottomList[std::size_t(x)] != 0) {
                a = x;
                break;
            }
        for (int x = columns - 1; x >= 0; --x)
            if (_topList[std::size_t(x)] != 0 || _bottomList[std::size_t(x)] != 0) {
                b = x;
                break;
            }
        w = a + std::rand() % (b - a + 1);
    }
    // Callers may pass a range of their own, so the result is forced to be a valid index for the
    // height lists.
    return std::clamp(w, 0, columns - 1);
}

// Lands on the visible part of the column, between its lower edge c and the lower of its top and
// the tap, b. w must be a valid column. Top 300, tap 250 and lower edge 20 give 131 to 250, within
// 120 points of b; a lower edge of 200 gives 200 to 249. An edge at 260 is returned as it is,
// above the tap, and sprinkle then skips it.
int AddSprinkle::landingHeight(int w, int h) const {
    const int b = std::min(_topList[std::size_t(w)], h);
    const int c = _bottomList[std::size_t(w)];
    if (c >= b) return c;
    if (c < b - 119) return b - std::rand() % 120;
    return c + std::rand() % (b - c);
}

// Loaded sprite frames are tried before files. As that lookup comes ahead of the _missing test, a
// name that failed earlier works once its frame has been loaded.
Sprite* AddSprinkle::makeSprinkle(const std::string& name) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name))
        return Sprite::createWithSpriteFrame(frame);
    if (_missing.count(name)) return nullptr;
    Sprite* sprite = Sprite::create(name);  // logs a missing picture
    if (!sprite) _missing.insert(name);
    return sprite;
}

// Works in two passes: draw and sort the sprinkles by landing height, then add them and start
// their falls. Fewer than 15 may come back, as failed pictures, equal heights and heights above
// the tap drop out. The pointers returned are owned by this node as its children.
std::vector<Sprite*> AddSprinkle::sprinkle(const Vec2& parentPoint) {
    std::vector<Sprite*> added;
    if (_names.empty() || _topList.empty()) return added;
    int f = 0, n = 0;
    columnRange(f, n);
    const int h = int(parentPoint.y);
    // Ordered by landing height, lowest first; a second sprinkle at the same height is dropped.
    std::vector<std::pair<int, RefPtr<Sprite>>> ordered;
    for (int i = 0; i < kSprinkles; ++i) {
        const std::string& name = _names[std::size_t(std::rand()) % _names.size()];
        Sprite* sprite = makeSprinkle(name);
        if (!sprite) continue;
        sprite->setRotation(float(std::rand() % 360));
        sprite->setScale(0.6f + 0.1f * float(std::rand() % 4));
        const int w = randomColumn(f, n);
        sprite->setPosition(Vec2(float(w), float(h)));
        // Hidden until the group's turn, or it would hang at the tap height during the delay.
        sprite->setVisible(false);
        const int d = landingHeight(w, h);
        auto at = std::lower_bound(ordered.begin(), ordered.end(), d,
                                   [](const auto& entry, int value) { return entry.first < value; });
        if (at != ordered.end() && at->first == d) continue;
        // The reference keeps the sprite alive while it has no parent yet.
        ordered.insert(at, {d, RefPtr<Sprite>(sprite)});
    }
    for (std::size_t l = 0; l < ordered.size(); ++l) {
        const int d = ordered[l].first;
        Sprite* sprite = ordered[l].second.get();
        // The list is sorted, so the skipped entries are all at the end and leave no gaps in the
        // groups.
        if (d > h) continue;  // below the tap there is no surface for it
        addChild(sprite);
        const float x = sprite->getPositionX();
        // The integer division makes the groups: entries 0 to 3 start at once, 4 to 7 after 0.15
        // s, and entry 14 after 0.45 s, so the last landing is at 1.05 s at the latest.
        sprite->runAction(
            Sequence::create({DelayTime::create(float(l / kGroup) * kGroupDelay), Show::create(),
                              EaseIn::create(MoveTo::create(kFallTime, Vec2(x, float(d))), kFallEaseRate)}));
        added.push_back(sprite);
    }
    return added;
}

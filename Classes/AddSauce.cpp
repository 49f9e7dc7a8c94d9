// Sauce drips: strokes of drops that run down the food or fall away.
#include "AddSauce.h"

#include <algorithm>

#include "PicHelp.h"

using namespace engine;

namespace {

// Slides its node down at a constant speed for ever, reporting every step.
class DropRun : public Action {
public:
    // The returned action is autoreleased, so it lives on only once a node runs it.
    static DropRun* create(float speed, std::function<void(Node*)> moved) {
        auto* a = new DropRun();
        a->_speed = speed;
        a->_moved = std::move(moved);
        a->autorelease();
        return a;
    }
    Action* clone() const override { return create(_speed, _moved); }
    bool isDone() const override { return false; }
    // Moves by speed times the frame time, so the pace doesn't depend on the frame rate: at speed
    // 90 and a frame of 1/60 s the node sinks 1.5 points. As isDone is never true, the run ends
    // only when dropMoved stops it or removes the node.
    void step(float dt) override {
        Node* node = getTarget();
        if (!node) return;
        node->setPosition(node->getPosition() + Vec2(0, -_speed * dt));
        if (_moved) _moved(node);  // may stop this action or remove the node
    }

private:
    float _speed = 0;
    std::function<void(Node*)> _moved;
};

// Lets dropMoved stop the run by tag without holding a pointer to the action.
constexpr int kRunActionTag = 7301;

}  // namespace

AddSauce* AddSauce::create() { return createPooled<AddSauce>(); }

AddSauce::~AddSauce() {
    // Running drops call back into this node: stop them, even when the node goes without a
    // cleanup (the action manager would keep them alive and running).
    for (Node* layer : getChildren())
        for (Node* drop : layer->getChildren()) drop->stopAllActions();
}

// The static layers hold drops that miss the food. In each pair of layers the back one takes the
// shadows and the front one the drops, so no shadow covers a drop of its own pair.
bool AddSauce::init() {
    if (!Node::init()) return false;
    _backStatic = Node::create();
    _frontStatic = Node::create();
    addChild(_backStatic);
    addChild(_frontStatic);
    return true;
}

// Setting the same path again keeps the cached texture and the failure mark. A new path clears
// both, so only a change of path makes a failed load run again.
void AddSauce::setSaucePath(const std::string& path) {
    if (path == _saucePath) return;
    _saucePath = path;
    _texture.reset();
    _textureFailed = false;
}

// Returns null for an empty path or a failed load, and makeDrops then draws nothing.
Texture2D* AddSauce::sauceTexture() {
    if (_texture || _textureFailed) return _texture.get();
    // Loaded once per path: a missing picture logs one line, not one per drop.
    _texture = _saucePath.empty() ? nullptr : TextureCache::getInstance()->addImage(_saucePath);
    _textureFailed = !_texture;
    return _texture.get();
}

void AddSauce::caculatePos() {
    if (Node* parent = getParent()) caculatePos(parent->getContentSize());
}

// The area reaches from the food's bottom edge up to the top of the screen, not just to the food's
// top, so a drop released above the food still counts as landing on it. It is worked out once here
// and doesn't follow a food that moves later.
void AddSauce::caculatePos(const Size& size) {
    _foodSize = size;
    Node* food = getParent();
    // The top of the visible screen, in the food's coordinates.
    Director* director = Director::getInstance();
    const Vec2 screenTop = director->getVisibleOrigin() + Vec2(0, director->getVisibleSize().height);
    const float top = food ? food->convertToNodeSpace(screenTop).y : convertToNodeSpace(screenTop).y;
    _foodArea = Rect(0, 0, size.width, top);
    _topList.clear();
    _bottomList.clear();
    // With both lists left empty no column passes the test in makeDrops, so every drop falls away.
    if (!food) return;
    if (RenderTexture* picture = PicHelp::renderAlone(food, size))
        PicHelp::caluteImage(picture, _topList, _bottomList);
}

// Drops are placed in child layers with these food coordinates unchanged, which is why this node
// has to sit at the food's origin.
Vec2 AddSauce::toFood(const Vec2& worldPoint) const {
    Node* food = getParent();
    return food ? food->convertToNodeSpace(worldPoint) : convertToNodeSpace(worldPoint);
}

// Only the pointers move on to the new pair. Earlier layers stay children, so sauce from former
// strokes remains visible and its running drops go on.
void AddSauce::newFlowingLayers() {
    _backFlowing = Node::create();
    _frontFlowing = Node::create();
    addChild(_backFlowing);
    addChild(_frontFlowing);
}

// The first point of a stroke only sets up layers, fill level and start point; later points draw
// the stretch from the previous point.
void AddSauce::paint(const Vec2& worldPoint) {
    const Vec2 p = toFood(worldPoint);
    if (!_drawing) {
        newFlowingLayers();
        _fillLevel = _foodSize.height - kStrokeFillBelowTop;
        _lastPoint = p;
        _drawing = true;
        return;
    }
    const float d = _lastPoint.distance(p);
    const int n = int(d);
    // Steps along the segment by distance: for d = 10 the drops sit 0, 3, 6 and 9 points from the
    // last point. A move shorter than one point gives n = 0, so the loop is skipped and a d of
    // zero is never divided by.
    for (int k = 0; k < n; k += kDropSpacing) makeDrops(_lastPoint + (p - _lastPoint) * (float(k) / d));
    _lastPoint = p;
}

void AddSauce::makeDrops(const Vec2& at) {
    Texture2D* texture = sauceTexture();
    if (!texture) return;
    Sprite* shadow = Sprite::createWithTexture(texture);
    Sprite* drop = Sprite::createWithTexture(texture);
    if (!shadow || !drop) return;
    shadow->setColor(Color3B(200, 200, 200));
    shadow->setScale(1.3f);
    shadow->setPosition(at);
    drop->setPosition(at);
    const int c = int(at.x);
    // The column must exist in the profile and the point must not lie below the food's lower edge
    // there; otherwise the drop falls free.
    const bool onFood = _foodArea.containsPoint(at) && c >= 0 && c < int(_bottomList.size()) &&
                        at.y >= float(_bottomList[std::size_t(c)]);
    if (onFood) {
        _backFlowing->addChild(shadow);
        _frontFlowing->addChild(drop);
        for (Sprite* s : {shadow, drop}) {
            Action* run = DropRun::create(kRunSpeed, [this](Node* moved) { dropMoved(moved); });
            run->setTag(kRunActionTag);
            s->runAction(run);
        }
        return;
    }
    _backStatic->addChild(shadow);
    _frontStatic->addChild(drop);
    // Shadow and drop both fall 90 points per second, so they stay together. Both have faded out
    // after 1.9 s, just before the shadow is removed at 2 s.
    shadow->runAction(Sequence::create({MoveBy::create(2.0f, Vec2(0, -180)), RemoveSelf::create()}));
    drop->runAction(Sequence::create({MoveBy::create(4.0f, Vec2(0, -360)), RemoveSelf::create()}));
    for (Sprite* s : {shadow, drop})
        s->runAction(Sequence::create({DelayTime::create(1.2f), FadeOut::create(0.7f)}));
}

// All running drops share one fill level. It is first raised to the food's lower edge in this
// column, so no drop runs out below the food.
void AddSauce::dropMoved(Node* drop) {
    const Vec2 r = drop->getPosition();
    const int c = int(r.x);
    int top = 0, bottom = 0;
    if (c >= 0 && c < int(_topList.size())) {
        top = _topList[std::size_t(c)];
        bottom = _bottomList[std::size_t(c)];
    }
    _fillLevel = std::max(_fillLevel, float(bottom));
    if (_fillLevel <= r.y) return;  // still running
    if (float(top) < _fillLevel) {
        // The sauce overflows this column: start a fresh layer from a lower level.
        drop->removeFromParent();
        newFlowingLayers();
        _fillLevel = _foodSize.height - kRefillBelowTop;
        return;
    }
    // The drop rests here and the next one stops a point higher. Shadow and drop each run and stop
    // on their own, so a resting pair raises the level by two.
    drop->stopActionByTag(kRunActionTag);
    _fillLevel += 1;
}

// Only the next point is affected: drops already running carry on.
void AddSauce::paintEnd() { _drawing = false; }

bool AddSauce::onTouchBegan(Touch* touch, Event*) {
    if (!touch) return false;
    // Closes a stroke left open, so this touch starts a new one instead of being joined by a line
    // of drops to the old end point.
    paintEnd();
    paint(touch->getLocation());
    return true;
}

void AddSauce::onTouchMoved(Touch* touch, Event*) {
    if (touch) paint(touch->getLocation());
}

void AddSauce::onTouchEnded(Touch*, Event*) { paintEnd(); }

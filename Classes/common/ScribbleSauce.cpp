// The free-painting canvas.
#include "common/ScribbleSauce.h"

#include <cmath>

#include "common/ScribbleNode.h"

using namespace engine;

ScribbleSauce* ScribbleSauce::create(const Size& size) { return createPooled<ScribbleSauce>(size); }

ScribbleSauce::ScribbleSauce() = default;

ScribbleSauce::~ScribbleSauce() {
    // The listener's handlers hold a plain pointer to this node, so it is unregistered before the
    // node goes away.
    if (_listener) {
        if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
            dispatcher->removeEventListener(_listener);
        _listener->release();
    }
    if (_canvas) _canvas->release();
}

bool ScribbleSauce::init(const Size& size) {
    if (!Node::init()) return false;
    // Floored as a whole pixel size, so 300.9 becomes 300 for both the canvas and the content
    // rectangle.
    _canvasSize = Size(std::floor(size.width), std::floor(size.height));
    _canvas = RenderTexture::create(int(_canvasSize.width), int(_canvasSize.height));
    if (!_canvas) return false;
    _canvas->retain();
    setContentSize(_canvasSize);
    _canvas->setPosition(Vec2(_canvasSize.width / 2, _canvasSize.height / 2));
    addChild(_canvas);

    _listener = EventListenerTouchOneByOne::create();
    // Held for the node's lifetime, so the destructor can still name the listener when it
    // unregisters it.
    _listener->retain();
    _listener->setSwallowTouches(false);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

void ScribbleSauce::setBrush(Sprite* picture) { setBrush(picture ? picture->getTexture() : nullptr); }

void ScribbleSauce::setBrush(Texture2D* texture) { _brush = texture; }

void ScribbleSauce::reset() {
    if (_canvas) _canvas->clear(0, 0, 0, 0);
}

// Works whether or not painting is switched on; only a canvas and a brush are needed.
void ScribbleSauce::paint(const Vec2& worldPoint) { stamp({convertToNodeSpace(worldPoint)}, false); }

// One sprite serves the whole batch and is moved from point to point between a single begin and
// end. Points are not tested against the canvas rectangle here.
void ScribbleSauce::stamp(const std::vector<Vec2>& nodePoints, bool tinted) {
    if (!_canvas || !_brush || nodePoints.empty()) return;
    Sprite* brush = Sprite::createWithTexture(_brush.get());
    if (!brush) return;
    if (tinted) {
        brush->setColor(Color3B(_drawColor.r, _drawColor.g, _drawColor.b));
        brush->setOpacity(_drawColor.a);
    }
    brush->setScale(_brushScale);
    _canvas->begin();
    for (const Vec2& p : nodePoints) {
        brush->setPosition(p);
        _canvas->visitNode(brush);
    }
    _canvas->end();
    if (Texture2D* texture = _canvas->getTarget()->getTexture()) texture->setAntiAliasTexParameters();
}

void ScribbleSauce::report(Touch* touch, int phase) {
    if (_callBack) _callBack(touch, phase);
}

bool ScribbleSauce::onTouchBegan(Touch* touch, Event*) {
    if (!touch) return false;
    RefPtr<ScribbleSauce> keep(this);  // the callback may take the canvas away
    // Reported before the paint checks, so a callback that switches painting on or changes the
    // brush already affects this touch's first stamp.
    if (_enable != 0) report(touch, kPhaseBegan);
    if (_touchBeginPaint && _brush && _isPaint) stamp({convertToNodeSpace(touch->getLocation())}, true);
    // Accepted even when nothing is painted, because a touch refused here would bring no move or
    // end events.
    return true;
}

void ScribbleSauce::onTouchMoved(Touch* touch, Event*) {
    // Moves go unreported while painting is off or there is no brush, unlike ends and cancels,
    // which are reported regardless.
    if (!touch || !_isPaint || !_brush) return;
    RefPtr<ScribbleSauce> keep(this);
    report(touch, kPhaseMoved);
    std::vector<Vec2> points;
    // Spacing is one world point: a move from x = 0 to x = 5 stamps 0, 1, 2, 3, 4, and the next
    // move starts at 5. A move shorter than one point stamps nothing.
    for (const Vec2& p : ScribbleNode::strokePoints(touch->getPreviousLocation(), touch->getLocation(), 1))
        points.push_back(convertToNodeSpace(p));
    // The callback has run by now; if it took the brush away, stamp() does nothing, but switching
    // painting off takes effect only from the next move.
    stamp(points, true);
}

void ScribbleSauce::onTouchEnded(Touch* touch, Event*) { report(touch, kPhaseEnded); }

void ScribbleSauce::onTouchCancelled(Touch* touch, Event*) { report(touch, kPhaseCancelled); }

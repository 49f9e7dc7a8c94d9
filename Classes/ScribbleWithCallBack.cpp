// Finger painting on a scribble canvas, reported phase by phase.
#include "ScribbleWithCallBack.h"

using namespace engine;

ScribbleWithCallBack* ScribbleWithCallBack::create(const Size& size) {
    return createPooled<ScribbleWithCallBack>(size);
}

// The listener's lambdas hold a bare `this`, so it must leave the dispatcher before the canvas is
// gone. If init stopped before making one, there is nothing to undo.
ScribbleWithCallBack::~ScribbleWithCallBack() {
    if (!_listener) return;
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->removeEventListener(_listener);
    _listener->release();
}

bool ScribbleWithCallBack::init(const Size& size) {
    if (!ScribbleNode::init(size)) return false;
    _listener = EventListenerTouchOneByOne::create();
    // Balanced by the release in the destructor; keeps the pointer valid whatever the dispatcher
    // does with it.
    _listener->retain();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->addEventListenerWithSceneGraphPriority(_listener, this);
    return true;
}

void ScribbleWithCallBack::report(Touch* touch, int phase) {
    if (_callBack) _callBack(touch, phase);
}

// Returns true even when painting on touch-down is off, since a refused touch would bring no moved
// or ended phase.
bool ScribbleWithCallBack::onTouchBegan(Touch* touch, Event*) {
    if (!_enabled || !touch) return false;
    if (_beganPaint) {
        paint(touch->getLocation());
        report(touch, kPhaseBegan);
    }
    return true;
}

void ScribbleWithCallBack::onTouchMoved(Touch* touch, Event*) {
    if (!touch || !_movedPaint) return;
    // Passes both ends of the step, the current and the previous location, whereas the other
    // phases paint at a single point.
    paint(touch->getLocation(), touch->getPreviousLocation());
    report(touch, kPhaseMoved);
}

void ScribbleWithCallBack::onTouchEnded(Touch* touch, Event*) {
    if (!touch || !_endedPaint) return;
    paint(touch->getLocation());
    report(touch, kPhaseEnded);
}

/*
 * Leads the knife through two phases, each with its own touch part. The move part drags it until
 * it lies within the target; then that part is disabled and the knife glides to the first cut
 * point. From there a line part reports movement along the cut, and each report moves the knife,
 * holds or frees the saw and checks for the end of the line. The cut points work as a queue whose
 * first pair is the current cut, so they should be set before the knife arrives; with fewer than
 * two no cut begins.
 */
#include "CutComponent.h"

#include "common/SoundPlayer.h"

using namespace engine;

DYN_DEFINE_CLASS(CutComponent)

namespace {
const char kCutSound[] = "sound/cut.mp3";

// A never-ending action that can be held still and let go again without being restarted.
class PausableLoop : public ActionInterval {
public:
    bool init(ActionInterval* loop) {
        // The duration is only nominal: isDone never returns true, so the action runs until it is
        // stopped.
        if (!loop || !initWithDuration(1)) return false;
        _loop = loop;
        return true;
    }
    PausableLoop* clone() const override { return createPooled<PausableLoop>(_loop->clone()); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _loop->startWithTarget(target);
    }
    void step(float dt) override {
        // While paused the inner loop gets no time at all, so it later carries on from the same
        // point of its stroke.
        if (!paused) _loop->step(dt);
    }
    bool isDone() const override { return false; }
    void stop() override {
        _loop->stop();
        ActionInterval::stop();
    }
    bool paused = false;

private:
    RefPtr<ActionInterval> _loop;
};
}  // namespace

bool CutComponent::init() {
    if (!LQComponent::init()) return false;
    _cutCount = 0;
    // This first line part gets its listeners only in lineSetup, so dragging the knife to the
    // board cuts nothing.
    _linePart = makeLinePart();
    _movePart = createComponent<TouchMoveComponent>();
    if (!_linePart || !_movePart) return false;
    _movePart->setSwallowTouches(false);
    _movePart->setBrintTop(false);
    _movePart->setMoveType(0);
    addComponent(_linePart.get());
    addComponent(_movePart.get());
    _movePart->addListners(ComponentTouchMove, [this](LQComponent*, OperateListner*) { moveToTarget(); });
    return true;
}

TouchLineComonent* CutComponent::makeLinePart() {
    TouchLineComonent* line = createComponent<TouchLineComonent>();
    if (line) line->setSwallowTouches(false);
    return line;
}

void CutComponent::setTarget(LQPolygon* polygon) {
    if (_movePart) _movePart->setTarget(polygon);
}

Node* CutComponent::inner() const {
    Node* owner = getOwner();
    return owner ? owner->getChildByName(kInnerName) : nullptr;
}

bool CutComponent::isSawing() const {
    // The cast holds because startSawLoop is the only place that fills _sawLoop, always with a
    // PausableLoop.
    auto* loop = static_cast<PausableLoop*>(_sawLoop.get());
    return loop && loop->getTarget() && !loop->paused;
}

void CutComponent::pauseSaw(bool paused) {
    if (auto* loop = static_cast<PausableLoop*>(_sawLoop.get())) loop->paused = paused;
}

void CutComponent::startSawLoop() {
    Node* blade = inner();
    // The old loop is stopped first, or the blade would carry two loops at once.
    if (_sawLoop && _sawLoop->getTarget()) _sawLoop->getTarget()->stopAction(_sawLoop.get());
    _sawLoop.reset();
    if (!blade) return;
    auto* loop = createPooled<PausableLoop>(RepeatForever::create(Sequence::create(
        {MoveBy::create(kSawTime, Vec2(0, -kSawStroke)), MoveBy::create(kSawTime, Vec2(0, kSawStroke))})));
    if (!loop) return;
    // The blade rests until a downward move frees it.
    loop->paused = true;
    _sawLoop = loop;
    blade->runAction(loop);
}

void CutComponent::moveToTarget() {
    if (!_movePart->checkInlimit()) return;
    // This handler runs on every drag step; disabling the part makes the arrival happen once.
    _movePart->setEnabled(false);
    RefPtr<CutComponent> self(this);
    dispatcherEvent(kMoveToTarget);
    Node* owner = getOwner();
    Node* blade = inner();
    if (!owner || !blade || _cutPoints.size() < 2) return;
    // From here on only the blade is seen.
    owner->setCascadeOpacityEnabled(false);
    owner->setOpacity(0);
    blade->setVisible(true);
    owner->runAction(Sequence::create(
        {MoveTo::create(0.05f, _cutPoints[0]), CallFunc::create([self] { self->lineSetup(false); })}));
}

void CutComponent::lineSetup(bool freshLine) {
    Node* owner = getOwner();
    if (!owner || _cutPoints.size() < 2) return;
    _knifePoint = _cutPoints[0];
    if (freshLine) {
        _linePart = makeLinePart();
        if (!_linePart) return;
        addComponent(_linePart.get());
    }
    // Start minus end, so the direction points up the cut, against the way the knife travels.
    _linePart->setDirection(_cutPoints[0] - _cutPoints[1]);
    startSawLoop();
    _linePart->addListners(ComponentTouchMove, [this](LQComponent* component, OperateListner* listener) {
        touchMoveCut(component, listener);
    });
    _linePart->addListners(ComponentTouchEnd, [this](LQComponent*, OperateListner*) { pauseSaw(true); });
    _linePart->addListners(ComponentTouchCancle, [this](LQComponent*, OperateListner*) { pauseSaw(true); });
}

void CutComponent::touchMoveCut(LQComponent*, OperateListner* listener) {
    Node* owner = getOwner();
    if (!owner || !listener || _cutPoints.size() < 2) return;
    const Vec2 d = listener->getData().value<Vec2>();
    const float y1 = _cutPoints[0].y;
    const float y2 = _cutPoints[1].y;
    RefPtr<CutComponent> self(this);
    // y grows upwards, so a cut runs from the larger y1 down to y2. With y1 = 500 and the knife at
    // 480, a move of +30 would reach 510 and is dropped.
    if (_knifePoint.y + d.y >= y1) {
        // Never up to or above the start of the cut.
        pauseSaw(true);
    } else {
        _knifePoint += d;
        // A smaller upward move has already shifted the knife back; only the saw is held.
        if (d.y >= 0) {
            pauseSaw(true);
        } else {
            pauseSaw(false);
            // The cut ends once the knife passes below the end point: with y2 = 200, a move of -20
            // from 210 gives 190, which is set back to 200.
            if (_knifePoint.y < y2) {
                SoundPlayer::getInstance()->playEffect(kCutSound);
                if (Node* blade = inner()) blade->stopAllActions();
                _sawLoop.reset();
                _knifePoint.y = y2;
                // The finished pair goes before the events are sent, so listeners see only the
                // cuts still to come.
                _cutPoints.erase(_cutPoints.begin(), _cutPoints.begin() + 2);
                ++_cutCount;
                // This line is done: its part goes (it is the part reporting this very move).
                RefPtr<TouchLineComonent> done = _linePart;
                removeComponent(done->getName());
                dispatcherEventWithData(kCutCount, _cutCount);
                if (_cutPoints.size() < 2) {
                    dispatcherEvent(kCutEnd);
                } else if (Node* knife = getOwner()) {
                    // The loop was stopped in mid-stroke, so the blade is put back to the knife's
                    // middle before the next cut.
                    if (Node* blade = inner()) {
                        const Size size = knife->getContentSize();
                        blade->setPosition(Vec2(size.width / 2, size.height / 2));
                    }
                    startSawLoop();
                    // The next line part is made only after this slide, so no drag can cut on the
                    // way.
                    knife->runAction(Sequence::create({MoveTo::create(0.2f, _cutPoints[0]),
                                                       CallFunc::create([self] { self->lineSetup(true); })}));
                }
            }
        }
    }
    // The owner is looked up again, as the listeners called above may have detached this
    // component.
    if (Node* knife = getOwner()) knife->setPosition(_knifePoint);
}

/*
 * Takes an ingredient from drag to pour. A mover sub-component handles the drag until its check
 * point enters the target. Then the falling pose plays and pouring follows; with gravity on, the
 * pose plays without its angle and a tilt sub-component must first report that the player has
 * turned far enough. Pouring swaps the visible picture, starts particles and sound and sends the
 * start event; dispatching the end event stops both again. The mover is made in init, so target
 * and check point can be set only after it.
 */
#include "common/DragFall.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/AccleComponent.h"
#include "layout/ActionTimeline.h"

using namespace engine;
using engine::layout::FrameProperty;
using engine::layout::KeyFrame;

DYN_DEFINE_CLASS(DragFall)

const std::string DragFall::fallingAnimation = "pouring";

DragFall::~DragFall() {
    if (_frameStatus) _frameStatus->release();
}

bool DragFall::init() {
    if (!LQComponent::init()) return false;
    _mover = createComponent<MoveHideShade>();
    if (!_mover) return false;
    _mover->setMoveType(0);
    addComponent(_mover);
    // The first move that brings the check point into the target ends the drag.
    _mover->addListners(ComponentTouchMove, [this](LQComponent*, OperateListner* listener) {
        if (!_mover->checkInlimit() || !getOwner()) return;
        RefPtr<DragFall> self(this);
        // Mover and listener are both switched off before the pose starts, so the finger no longer
        // drags the owner and a further move cannot start a second pour.
        _mover->setEnabled(false);
        listener->setEnable(false);
        reachedTarget();
    });
    return true;
}

void DragFall::setFrameStatus(FrameStatus* status) {
    // Retaining before releasing keeps the object alive when the same status is set again.
    if (status) status->retain();
    if (_frameStatus) _frameStatus->release();
    _frameStatus = status;
}

void DragFall::setTargetRect(const Rect& rect) { _mover->setTarget(LQRect::create(rect)); }

void DragFall::setCheckPoint(const Vec2& point) { _mover->setCheckPoint(point); }

TouchAccleRoteComponent* DragFall::getTilt() const {
    return dynamic_cast<TouchAccleRoteComponent*>(getComponent("TouchAccleRoteComponent"));
}

float DragFall::normaliseAngle(float degrees) {
    if (!std::isfinite(degrees)) return 0;
    // Drops the fraction and brings the angle into the range above -180 up to 180: 270.8 becomes
    // 270 and then -90, while -180 becomes 180.
    float a = std::fmod(std::trunc(degrees), 360.0f);
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    return a;
}

float DragFall::clampTilt(float degrees) { return std::clamp(normaliseAngle(degrees), -kMaxTilt, kMaxTilt); }

// Needs an owner; the move listener checks for one before calling. Other actions are stopped so
// that they do not compete with the pose.
void DragFall::reachedTarget() {
    Node* owner = getOwner();
    owner->stopAllActions();
    if (_needGravity) {
        tiltPose(owner);
        return;
    }
    ActionInterval* pose =
        _frameStatus ? _frameStatus->createAction(_moveToTargetTime, fallingAnimation) : nullptr;
    RefPtr<DragFall> self(this);
    owner->runAction(Sequence::create({pose, CallFunc::create([self] { self->pouring(); })}));
}

void DragFall::tiltPose(Node* owner) {
    // The pose's moves, scales and skews are played; its angle is left to the player's tilt.
    std::vector<FiniteTimeAction*> moves;
    // The current rotation stands in as the target when the pose has no angle. If several keys
    // give one, the last wins.
    float angle = owner->getRotation();
    const float t = _moveToTargetTime;
    if (_frameStatus) {
        for (KeyFrame* key : _frameStatus->searchFrame(fallingAnimation)) {
            switch (key->getProperty()) {
                case FrameProperty::Position:
                    moves.push_back(MoveTo::create(t, key->getPosition()));
                    break;
                case FrameProperty::Scale:
                    moves.push_back(ScaleTo::create(t, key->getScaleX(), key->getScaleY()));
                    break;
                case FrameProperty::Rotation:
                    angle = key->getRotation();
                    break;
                case FrameProperty::Skew:
                case FrameProperty::RotationSkew: {
                    const Vec2 v = key->getVec2();
                    // Nearly equal skews are a plain rotation: (30, 30.4) sets the angle to 30,
                    // whereas (30, 10) is played as a real skew.
                    if (std::fabs(v.x - v.y) < 1.0f)
                        angle = v.x;
                    else
                        moves.push_back(SkewTo::create(t, v.x, v.y));
                    break;
                }
                default:
                    break;
            }
        }
    }
    _targetAngle = normaliseAngle(angle);
    TouchAccleRoteComponent* tilt = getTilt();
    if (!tilt) {
        tilt = createComponent<TouchAccleRoteComponent>();
        if (!tilt) return;
        addComponent(tilt);
    }
    // Stays off while the pose plays, so tilting the device cannot finish the step early; the
    // callback after the moves turns it on.
    tilt->setEnabled(false);
    // The player has to reach only the clamped angle. The unclamped one is kept in the member for
    // the final rotation.
    tilt->setEndRote(clampTilt(_targetAngle));
    RefPtr<DragFall> self(this);
    owner->runAction(
        Sequence::create({moves.empty() ? nullptr : Spawn::create(moves), CallFunc::create([self] {
                              TouchAccleRoteComponent* tilt = self->getTilt();
                              if (!tilt) return;
                              tilt->setEnabled(true);
                              // The tilt is a sub-component: it goes before this one does.
                              DragFall* fall = self.get();
                              // The bare pointer also avoids a reference cycle, since this object
                              // holds the tilt and the tilt holds the listener.
                              tilt->addListners(ACCLE_ROTE_END, [fall](LQComponent* c, OperateListner* l) {
                                  // Listener and tilt are switched off at the first report, so the
                                  // pour starts once.
                                  l->setEnable(false);
                                  c->setEnabled(false);
                                  fall->tiltEnded();
                              });
                          })}));
}

void DragFall::tiltEnded() {
    Node* owner = getOwner();
    if (TouchAccleRoteComponent* tilt = getTilt()) tilt->setEndRote(0);
    if (!owner) return;
    RefPtr<DragFall> self(this);
    ActionInterval* pourEnd = _frameStatus ? _frameStatus->createAction(1.0f, kPourEndAnimation) : nullptr;
    if (pourEnd) {
        // Pouring starts at once and the end pose plays during it. The sway then moves 30 left and
        // 40 right, ending 10 to the right after two seconds, while the owner turns by -10
        // degrees.
        owner->runAction(Sequence::create(
            {CallFunc::create([self] { self->pouring(); }), pourEnd,
             Spawn::create(
                 {Sequence::create({MoveBy::create(1.0f, Vec2(-30, 0)), MoveBy::create(1.0f, Vec2(40, 0))}),
                  RotateBy::create(2.0f, -10.0f)})}));
    } else {
        // Without an end pose the owner first turns to the full target angle, which may lie beyond
        // the clamped tilt, and pours only then.
        owner->runAction(Sequence::create(
            {RotateTo::create(0.6f, _targetAngle), CallFunc::create([self] { self->pouring(); })}));
    }
}

void DragFall::showPouring() {
    Node* owner = getOwner();
    if (!owner) return;
    if (Node* pour = owner->getChildByName("pouring")) pour->setOpacity(255);
    // The picture to hide is "noshade" if present, otherwise "moving"; without either, the owner's
    // own picture is hidden.
    Node* look = owner->getChildByName("noshade");
    if (!look) look = owner->getChildByName("moving");
    if (look) {
        look->setOpacity(0);
    } else {
        // The ingredient's own picture goes; its children stay.
        owner->setCascadeOpacityEnabled(false);
        // Cascading must be off by now, or the children, including the "pouring" picture just
        // shown, would fade out with the owner.
        owner->setOpacity(0);
    }
}

void DragFall::pouring() {
    Node* owner = getOwner();
    if (!owner) return;
    RefPtr<DragFall> self(this);
    showPouring();
    if (Node* inner = owner->getChildByName("inner")) inner->runAction(ScaleTo::create(1.0f, 0.7f, 0.5f));
    playSound();
    if (auto* particle = dynamic_cast<ParticleSystem*>(owner->getChildByName("particle")))
        if (!particle->isActive()) particle->resetSystem();
    // Sent last, so listeners find the pouring picture shown and the sound and particles already
    // started. The reference taken above keeps this object alive if a listener removes it.
    dispatcherEvent(FallThingstartFall);
}

void DragFall::fallEnd() {
    if (Node* owner = getOwner())
        if (auto* particle = dynamic_cast<ParticleSystem*>(owner->getChildByName("particle")))
            if (particle->isActive()) particle->stopSystem();
    // Outside the owner check, so the sound stops even when the component has been detached.
    stopSound();
}

void DragFall::dispatcherEvent(const std::string& name) {
    RefPtr<DragFall> self(this);
    // The component's own stop comes first, so a listener that starts another sound or effect is
    // not cut off by it.
    if (name == FallThingfallEnd) fallEnd();
    LQComponent::dispatcherEvent(name);
}

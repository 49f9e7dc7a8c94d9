// Dragging, target checks and the spring-back of dragged nodes.
#include "common/TouchMoveComponent.h"

#include "actions/Actions.h"
#include "common/PolygonHelp.h"
#include "events/Events.h"
#include "scene/Node.h"

// Moves the owner node with the finger and decides what a drop means. touchBeganLis claims touches
// on the node, touchMoveLis remembers the start position and z-order and moves the node, and
// touchEndLis or touchCanceLis closes the drag according to _moveType. Type 1 checks the targets
// before a step is taken, type 0 when the node is dropped. A failed type 0 drop goes through
// backToStart, which reports ComponentTouchCancle once the node has landed. An empty _oldZorder or
// _ornagnalPos means that nothing is remembered yet.
DYN_DEFINE_CLASS(TouchMoveComponent)

TouchMoveComponent::~TouchMoveComponent() {
    clearTargets();
    if (_checkPolygon) _checkPolygon->release();
}

void TouchMoveComponent::setCheckPolygon(LQPolygon* polygon) {
    // Retained before the old one is released, so that passing the polygon already held cannot
    // destroy it.
    if (polygon) polygon->retain();
    if (_checkPolygon) _checkPolygon->release();
    _checkPolygon = polygon;
}

// ---- targets ---------------------------------------------------------------------------------

void TouchMoveComponent::clearTargets() {
    std::vector<LQPolygon*> old;
    // The list is emptied before the releases run, so it never holds a pointer that has been given
    // up.
    old.swap(_targets);
    for (auto* target : old) target->release();
}

void TouchMoveComponent::setTarget(LQPolygon* polygon) {
    if (polygon) polygon->retain();
    clearTargets();
    if (polygon) _targets.push_back(polygon);
}

void TouchMoveComponent::setTargets(const std::vector<LQPolygon*>& polygons) {
    // The new polygons are retained before clearTargets runs because some may also be in the old
    // list. Null entries are skipped in both loops, and a polygon listed twice is held twice,
    // which matches one release per entry.
    for (auto* target : polygons)
        if (target) target->retain();
    clearTargets();
    for (auto* target : polygons)
        if (target) _targets.push_back(target);
}

void TouchMoveComponent::removeTargets(int index) {
    if (index < 0 || index >= static_cast<int>(_targets.size())) return;
    LQPolygon* target = _targets[index];
    // Later targets move down by one, which changes the index that getTargetIndex and
    // ComponentTouchEnd report for them.
    _targets.erase(_targets.begin() + index);
    target->release();
}

void TouchMoveComponent::removeTargets(LQPolygon* polygon) {
    for (std::size_t i = 0; i < _targets.size(); ++i) {
        if (_targets[i] == polygon) {
            removeTargets(static_cast<int>(i));
            return;
        }
    }
}

// Where targets overlap, the one added first wins.
int TouchMoveComponent::getTargetIndex(const engine::Vec2& worldPoint) const {
    for (std::size_t i = 0; i < _targets.size(); ++i)
        if (_targets[i]->containsPoint(worldPoint)) return static_cast<int>(i);
    return -1;
}

engine::Vec2 TouchMoveComponent::getCheckPointInPoints(const engine::Vec2& position) {
    engine::Node* owner = getOwner();
    if (!owner) return position;
    const engine::Size& size = owner->getContentSize();
    // _checkPoint is a fraction of the content size: the default (0.5, 0.5) on a 200 x 100 node
    // gives (100, 50).
    const engine::Vec2 local(size.width * _checkPoint.x, size.height * _checkPoint.y);
    // The check point in the parent's space, shifted as if the node stood at `position`.
    const engine::Vec2 inParent =
        owner->getNodeToParentTransform().apply(local) + (position - owner->getPosition());
    engine::Node* parent = owner->getParent();
    return parent ? parent->convertToWorldSpace(inParent) : inParent;
}

bool TouchMoveComponent::checkInlimit() {
    engine::Node* owner = getOwner();
    if (!owner) return false;
    return getTargetIndex(getCheckPointInPoints(owner->getPosition())) >= 0;
}

// Tests the check polygon as if the node's centre stood on the finger, which agrees with
// touchMoveLis when the anchor is the centre. In a 100 x 100 node, a finger at local (70, 50)
// gives the offset (20, 0), so the polygon point (10, 10) is tested at (30, 10). The owner and
// _checkPolygon must not be null; one matching target is enough.
bool TouchMoveComponent::checkPolygonAllowed(const engine::Vec2& fingerWorld) const {
    engine::Node* owner = getOwner();
    const engine::Size& size = owner->getContentSize();
    const engine::Vec2 offset =
        owner->convertToNodeSpace(fingerWorld) - engine::Vec2(size.width / 2, size.height / 2);
    std::vector<engine::Vec2> points;
    points.reserve(_checkPolygon->getPolygonPoits().size());
    for (const auto& p : _checkPolygon->getPolygonPoits())
        points.push_back(owner->convertToWorldSpace(p + offset));
    for (auto* target : _targets) {
        const auto& targetPoints = target->getPolygonPoits();
        if (targetPoints.empty()) continue;  // shapes without a point list never match
        if (PolygonHelp::isPolygonInPolygon(points, targetPoints)) return true;
    }
    return false;
}

// ---- z-order -----------------------------------------------------------------------------------

void TouchMoveComponent::restoreZOrder() {
    engine::Node* owner = getOwner();
    if (_oldZorder && owner) owner->setLocalZOrder(*_oldZorder);
    _oldZorder.reset();
}

void TouchMoveComponent::raiseToTop() {
    engine::Node* owner = getOwner();
    if (owner && owner->getLocalZOrder() != kBringTopZOrder) owner->setLocalZOrder(kBringTopZOrder);
}

// Both finger positions are converted, so a scaled or rotated parent is allowed for: under a
// parent at scale 2, a finger step of 10 moves the node by 5.
engine::Vec2 TouchMoveComponent::parentDelta(engine::Touch* touch) const {
    engine::Node* parent = getOwner() ? getOwner()->getParent() : nullptr;
    if (!parent) return touch->getDelta();
    return parent->convertToNodeSpace(touch->getLocation()) -
           parent->convertToNodeSpace(touch->getPreviousLocation());
}

// ---- touch handlers ----------------------------------------------------------------------------

bool TouchMoveComponent::isCotain(engine::Touch* touch) {
    return isPointInNode(getOwner(), touch->getLocation());
}

bool TouchMoveComponent::touchBeganLis(engine::Touch* touch, engine::Event* /*event*/) {
    if (!isCotain(touch)) return false;
    _touching = true;
    _returnTime = 0;
    dispatcherEvent(ComponentTouchBegan);
    return true;
}

void TouchMoveComponent::touchMoveLis(engine::Touch* touch, engine::Event* /*event*/) {
    engine::Node* owner = getOwner();
    if (!owner) return;
    // Remembered once per raise; a later move would otherwise store kBringTopZOrder as the old
    // value.
    if (_brintTop && !_oldZorder) {
        _oldZorder = owner->getLocalZOrder();
        owner->setLocalZOrder(kBringTopZOrder);
    }
    // Set at the first move and kept across later drags, so a node dropped on a target still
    // returns to this first position after a later miss, unless setOrnagnalPos changes it.
    if (!_ornagnalPos) _ornagnalPos = owner->getPosition();
    const engine::Vec2 delta = touch->getDelta();

    if (_moveType == 1) {
        // A step of (3, 4) has length 5 and counts as movement, while (2, 3), about 3.6, counts as
        // standing still. Further small steps leave a pending timer alone, so the delay runs from
        // the first of them.
        if (delta.length() > kLongStep) {
            _moved = true;
            unSchedule(kCheckTouchMoveKey);
        } else {
            _moved = false;
            if (!isSchedule(kCheckTouchMoveKey))
                scheduleOnce(
                    kCheckTouchMoveKey, [this](float dt) { checkTouchMove(dt); }, kStandStillDelay);
        }
        engine::Node* parent = owner->getParent();
        // In type 1 the node's position is put right on the finger; the other types add the step
        // and keep the distance at which the node was grabbed.
        const engine::Vec2 candidate =
            parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
        const bool allowed = _checkPolygon ? checkPolygonAllowed(touch->getLocation())
                                           : getTargetIndex(getCheckPointInPoints(candidate)) >= 0;
        // A listener of the first event may drop the component, which is still needed for the
        // second.
        engine::RefPtr<LQComponent> self(this);
        if (allowed) {
            owner->setPosition(candidate);
            dispatcherEventWithData(ComponentTouchMove, delta);
        }
        dispatcherEventWithData(ComponentTouchMoveALL, delta);
        return;
    }

    if (_brintTop) raiseToTop();
    owner->setPosition(owner->getPosition() + parentDelta(touch));
    dispatcherEventWithData(ComponentTouchMove, delta);
}

void TouchMoveComponent::touchEndLis(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    // A type 0 drop on a target reports its index. Other types make no check here and report the
    // end without data, leaving the node raised.
    if (_moveType == 0) {
        engine::Node* owner = getOwner();
        const int index = owner ? getTargetIndex(getCheckPointInPoints(owner->getPosition())) : -1;
        if (index >= 0) {
            _oldZorder.reset();  // the node stays on top where it was dropped
            dispatcherEventWithData(ComponentTouchEnd, index);
        } else {
            backToStart();
        }
    } else {
        _oldZorder.reset();
        dispatcherEvent(ComponentTouchEnd);
    }
    _touching = false;
    // Keeps a pending stand-still event from arriving after the finger is lifted.
    unSchedule(kCheckTouchMoveKey);
}

// Type 0 springs back; the other types leave the node where it is and restore its z-order.
void TouchMoveComponent::touchCanceLis(engine::Touch* /*touch*/, engine::Event* /*event*/) {
    if (_moveType == 0) {
        backToStart();
    } else {
        restoreZOrder();
        dispatcherEvent(ComponentTouchCancle);
    }
    _touching = false;
    unSchedule(kCheckTouchMoveKey);
}

// ---- returning -----------------------------------------------------------------------------------

void TouchMoveComponent::backToStart() {
    engine::Node* owner = getOwner();
    if (!owner || !_ornagnalPos) return;
    const engine::Vec2 start = *_ornagnalPos;
    // Stops a return still under way, so that two do not pull at the node together.
    owner->stopActionByTag(kBackToStartTag);
    auto* move = engine::EaseElasticOut::create(engine::MoveTo::create(kBackToStartTime, start), 0.3f);
    // The callback holds the component: the node may lose it while it is on its way back.
    engine::RefPtr<TouchMoveComponent> self(this);
    // The z-order is restored after the move, so the node stays on top on its way back.
    auto* back = engine::CallFunc::create([self, start]() {
        engine::Node* node = self->getOwner();
        self->restoreZOrder();
        if (node) node->setPosition(start);
        self->dispatcherEvent(ComponentTouchCancle);
    });
    auto* sequence = engine::Sequence::create({move, back});
    if (!sequence) return;
    sequence->setTag(kBackToStartTag);
    owner->runAction(sequence);
}

void TouchMoveComponent::moveBackSchedle(float dt) {
    engine::Node* owner = getOwner();
    if (_touching || !owner || !_ornagnalPos) {
        unSchedule(kMoveBackKey);
        return;
    }
    // _returnTime starts at 0 with the touch, and the share of the remaining way grows with it.
    // From 100 units away with steps of 0.05 s, the shares 0.25, 0.5, 0.75 and 1 leave 75, 37.5,
    // about 9.4 and 0, which ends the return.
    _returnTime += dt;
    const engine::Vec2 start = *_ornagnalPos;
    const engine::Vec2 current = owner->getPosition();
    const engine::Vec2 next = current + (start - current) * (_returnTime / kBackToStartTime);
    if (next.distance(start) < 1.0f) {
        unSchedule(kMoveBackKey);
        restoreZOrder();
        owner->setPosition(start);
        dispatcherEvent(ComponentTouchCancle);
        return;
    }
    owner->setPosition(next);
}

void TouchMoveComponent::checkTouchMove(float /*dt*/) {
    if (!_moved) dispatcherEvent(ComponentTouchMoveStand);
}

/*
 * Runs the bottle opening as a chain of callbacks in which one stage starts the next: slide-in,
 * drag, settle, three lever pulls, then the hand-over to SlushyStepHelper. Nodes are looked up by
 * name in the layout as they are needed, so those names tie the code to the layout. The lever
 * stage shares _restAngle, _pullCount and _lever: openLid compares the finger with the rest angle,
 * pull plays one wobble with touch switched off, and pullEnd either arms the lever again or lets
 * the lid go.
 */
#include "slushy/SlushyOpenLidLayer.h"

#include <cfloat>
#include <cmath>

#include "common/ActionHelper.h"
#include "common/FrameStatus.h"
#include "common/LQPolygon.h"
#include "common/MainScene.h"
#include "common/MoveHideShade.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "slushy/SlushyStepHelper.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyOpenLidLayer)
REGIST_SCREEN(SlushyOpenLidLayer)

namespace {
// Turns a world point into the space in which the node's own position is expressed, for the finger
// prompts. Without a node or a parent the world point comes back unchanged.
Vec2 worldToParent(Node* node, const Vec2& world) {
    Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}
}  // namespace

SlushyOpenLidLayer* SlushyOpenLidLayer::create() { return createPooled<SlushyOpenLidLayer>(); }

// Bottle and opener stay hidden until the page transition has finished, so they are not seen in
// place before they slide in. A failed base or layout makes this false, while a missing single
// node is tolerated.
bool SlushyOpenLidLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    if (Node* cola = studioLayer->getNodeByName("cola")) cola->setVisible(false);
    if (Node* tool = studioLayer->getNodeByName("tool")) tool->setVisible(false);
    _pullCount = 0;
    AudioEngine::preloadEffect(kOpenSound);
    return true;
}

// The position a node has in the layout is where its slide ends. The opener starts 0.3 s after the
// bottle, and its arrival opens the drag stage, so without "tool" the screen goes no further.
void SlushyOpenLidLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (Node* cola = studioLayer->getNodeByName("cola")) {
        cola->setVisible(true);
        ActionHelper::showBackInOut(cola, cola->getPosition(), ActionHelper::show_from_left, nullptr, 0.9f);
    }
    ActionHelper::delayFunc(0.3f, this, [this] {
        Node* tool = studioLayer->getNodeByName("tool");
        if (!tool) return;
        tool->setVisible(true);
        ActionHelper::showBackInOut(
            tool, tool->getPosition(), ActionHelper::show_from_right, [this] { toolArrived(); }, 0.9f);
    });
}

void SlushyOpenLidLayer::toolArrived() {
    Node* tool = studioLayer->getNodeByName("tool");
    Node* limit = studioLayer->getNodeByName("limit");
    if (!tool) return;
    auto* drag = createComponent<MoveHideShade>();
    if (!drag) return;
    drag->setMoveType(0);
    // The rectangle is measured once, in world space, so "limit" must already be in its final
    // place.
    if (limit) drag->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(limit)));
    tool->addComponent(drag);

    if (finger) {
        const Size size = tool->getContentSize();
        ActionHelper::runBezierMoveHideAction(
            finger, worldToParent(finger, tool->convertToWorldSpace(Vec2(size.width / 2, size.height / 2))),
            worldToParent(finger, studioLayer->getPosinWord("lid")), 1.3f);
    }
    // Checked on each movement, not on release: the opener snaps into place while the finger is
    // still down.
    drag->addListners(ComponentTouchMove, [this](LQComponent* component, OperateListner*) {
        auto* move = static_cast<TouchMoveComponent*>(component);
        if (!move->checkInlimit()) return;
        stopPrompt();
        // Switched off before the settling starts, since another movement inside "limit" would
        // start it a second time.
        move->setEnabled(false);
        // Bottle and opener settle into their "moveEnd" state.
        RefPtr<FrameStatus> colaFrames(FrameStatus::create("cola"));
        RefPtr<FrameStatus> toolFrames(FrameStatus::create("tool"));
        colaFrames->setSearchAction(studioLayer->getAction());
        toolFrames->setSearchAction(studioLayer->getAction());
        if (Node* cola = studioLayer->getNodeByName("cola"))
            if (ActionInterval* settle = colaFrames->createAction(0.7f, "moveEnd")) cola->runAction(settle);
        Node* tool = component->getOwner();
        // The callback holds its own reference, so the component outlives its removal from the
        // opener. Removal waits for the end of the settling because this listener belongs to the
        // component and is still running now.
        RefPtr<LQComponent> keep(component);
        auto finish = CallFunc::create([this, keep] {
            if (Node* owner = keep->getOwner()) owner->removeComponent(keep.get());
            moveInTarget();
        });
        ActionInterval* settle = toolFrames->createAction(0.7f, "moveEnd");
        // Without a "moveEnd" pose the opener skips the settling, but the lever stage still
        // begins.
        tool->runAction(settle ? static_cast<Action*>(Sequence::create({settle, finish})) : finish);
    });
}

// Expects the opener to have settled. Without "toolLimit" there is no lever stage and the screen
// stays as it is.
void SlushyOpenLidLayer::moveInTarget() {
    Node* lever = studioLayer->getNodeByName("toolLimit");
    Node* tool = studioLayer->getNodeByName("tool");
    if (!lever) return;
    _restAngle = lever->getRotation();
    if (tool) {
        TramaHelper::reAddNode(tool, lever);
        // Under the lever the opener inherits its rotation, so that is taken off here to keep the
        // angle on screen: opener 30 and lever 20 leave 10, and the lever adds the 20 back.
        tool->setRotation(tool->getRotation() - lever->getRotation());
    }
    showLeverPrompt();

    auto* touch = createComponent<TouchNodeComponent>();
    if (!touch) return;
    _lever = touch;
    touch->addListners(ComponentTouchMove, [this](LQComponent* component, OperateListner* listener) {
        openLid(component, listener);
    });
    // Used for both a lifted and a cancelled touch. It reads _restAngle when it runs, so it
    // follows the value pullEnd last stored.
    auto springBack = [this](LQComponent* component, OperateListner*) {
        Node* owner = component->getOwner();
        if (!owner) return;
        owner->stopAllActions();
        owner->runAction(EaseExponentialIn::create(RotateTo::create(0.4f, _restAngle)));
    };
    touch->addListners(ComponentTouchEnd, springBack);
    touch->addListners(ComponentTouchCancle, springBack);
    lever->addComponent(touch);
}

void SlushyOpenLidLayer::showLeverPrompt() {
    Node* lever = studioLayer->getNodeByName("toolLimit");
    if (!finger || !lever) return;
    const Size size = lever->getContentSize();
    const Vec2 p = lever->convertToWorldSpace(Vec2(size.width - 10, size.height * 0.5f));
    ActionHelper::runMoveHideAction(finger, worldToParent(finger, p),
                                    worldToParent(finger, p + Vec2(-30, 85)), 0.8f);
}

// Measured from straight below the pivot, growing clockwise like node rotation, in the range -180
// to 180. A finger exactly on the pivot has no direction and gives 0, as does a missing lever.
float SlushyOpenLidLayer::leverAngle(const Vec2& touch) const {
    Node* lever = studioLayer->getNodeByName("toolLimit");
    if (!lever) return 0;
    // The lever turns about its right edge, at the height of its anchor.
    const Size size = lever->getContentSize();
    const Vec2 pivot = lever->convertToWorldSpace(Vec2(size.width, size.height * lever->getAnchorPoint().y));
    Vec2 v = touch - pivot;
    const float length = v.length();
    if (length <= 0) return 0;
    v = v * (1.0f / length);
    const Vec2 down(0, -1);
    // With down as (0, -1) this is atan2(-x, -y): a finger below the pivot gives 0, one to the
    // left 90, one to the upper left 135 and one to the right -90.
    float angle = std::atan2(v.cross(down), v.dot(down));
    if (std::fabs(angle) < FLT_EPSILON) angle = 0;
    return angle * 180.0f / 3.1415925f;
}

// With a rest angle of 90, a finger at 95 is ignored, at 88 the lever follows it, and at 86 a pull
// starts. The first test drops the fraction, so 90.7 still counts as 90 and is followed.
void SlushyOpenLidLayer::openLid(LQComponent*, OperateListner* listener) {
    Node* lever = studioLayer->getNodeByName("toolLimit");
    if (!lever || !listener) return;
    const float angle = leverAngle(listener->getData().value<Vec2>());
    if (float(int(angle) % 360) > _restAngle) return;  // turned the other way: ignored
    if (angle >= _restAngle - 3) {
        lever->setRotation(angle);  // the lever follows within 3 degrees
        return;
    }
    pull();
}

// One pull lasts 2 s and plays by itself: touch is off until pullEnd, so further finger movement
// cannot start a second one. The lever first snaps back to its rest angle so that the wobble
// starts from there.
void SlushyOpenLidLayer::pull() {
    Node* lever = studioLayer->getNodeByName("toolLimit");
    stopPrompt();
    if (finger) finger->setRotation(0);
    if (_lever) _lever->setEnabled(false);
    lever->setRotation(_restAngle);
    // The lid jerks at 1.5 s, as the lever begins its last swing back, and is done at 1.65 s,
    // before pullEnd. Each pull adds another 3 degrees to its tilt.
    if (Node* lid = studioLayer->getNodeByName("lid"))
        lid->runAction(
            Sequence::create({DelayTime::create(1.5f), RotateTo::create(0.15f, lid->getRotation() - 3)}));
    lever->runAction(MoveBy::create(2.0f, Vec2(-0.7f, 1.0f)));
    // Two swings of 10 degrees out and back cancel out, so the lever ends at the angle it started
    // from, only slightly shifted by the move above.
    lever->runAction(Sequence::create(
        {Repeat::create(Sequence::create({RotateBy::create(0.5f, 10), RotateBy::create(0.5f, -10)}), 2),
         CallFunc::create([this] { pullEnd(); })}));
}

// Counts the finished pull. With kPulls at 3, the first two arm the lever again and the third goes
// on to the opening.
void SlushyOpenLidLayer::pullEnd() {
    Node* lever = studioLayer->getNodeByName("toolLimit");
    ++_pullCount;
    if (_pullCount < kPulls) {
        if (_lever) _lever->setEnabled(true);
        if (lever) _restAngle = lever->getRotation();
        showLeverPrompt();
        return;
    }
    SoundPlayer::getInstance()->playEffect(kOpenSound);
    if (lever) lever->runAction(RotateBy::create(0.5f, 10));
    if (Node* lid = studioLayer->getNodeByName("lid")) {
        // Spin and flight run side by side for the same 1.7 s, about three and a third turns, and
        // the lid is removed when the flight ends.
        lid->runAction(RotateBy::create(1.7f, 1200));
        lid->runAction(Sequence::create(
            {EaseExponentialOut::create(MoveBy::create(1.7f, Vec2(-300, 300))), RemoveSelf::create()}));
    }
    // The wait leaves time for the lever's last 0.5 s turn. The lid is still flying when the
    // bottle is lifted.
    ActionHelper::delayFunc(0.75f, this, [this] {
        if (Node* toolLever = studioLayer->getNodeByName("toolLimit")) {
            // The lever owns the component, so the pointer is dropped as the lever leaves.
            _lever = nullptr;
            ActionHelper::hide(toolLever, ActionHelper::show_from_right, nullptr, true, 0.6f);
        }
        cutAllEnd();
    });
}

// Last step of the chain; without a bottle the page does not turn.
void SlushyOpenLidLayer::cutAllEnd() {
    Node* cola = studioLayer->getNodeByName("cola");
    if (!cola) return;
    SlushyStepHelper::finishStep(this, cola, kNextScreen);
}

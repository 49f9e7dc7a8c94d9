/*
 * Runs the machine screen as a chain in which each step starts the next when its animation or drag
 * is done. The machine rises, the lid is dragged open, the plate flies in and is poured, the lid
 * is dragged shut, and the machine steps back, shakes and hands over to the next screen. Both lid
 * strokes share dragLid, which differs only in direction, target and what follows. The machine's
 * front is lifted out over the other nodes for the pour and put back before the machine moves
 * again. The presence of the particle emitter, settled in lidOpened, later decides how startFall
 * pours.
 */
#include "icecream/IcecreamMachineLayer.h"

#include <cmath>
#include <memory>

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "icecream/IcecreamFoodData.h"
#include "particleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(IcecreamMachineLayer)
REGIST_SCREEN(IcecreamMachineLayer)

namespace {
const char* const kLayout = "Icecream/MachineLayer.csb";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kNextScreen = "IcecreamAddCreamLayer";

bool pouredAsPicture(const std::string& flavor) { return flavor == "magic" || flavor == "rainbow"; }

// Searches the subtrees of the children and leaves out the node itself; null when nothing has that
// name.
Node* findBelow(Node* node, const std::string& name) {
    for (Node* child : node->getChildren())
        if (Node* found = TramaHelper::findNode_if(child, [&](Node* n) { return n->getName() == name; }))
            return found;
    return nullptr;
}
}  // namespace

IcecreamMachineLayer* IcecreamMachineLayer::create() { return createPooled<IcecreamMachineLayer>(); }

Scene* IcecreamMachineLayer::createScene() {
    Scene* scene = Scene::create();
    if (IcecreamMachineLayer* layer = create()) scene->addChild(layer);
    return scene;
}

bool IcecreamMachineLayer::init() {
    if (!BaseMakeLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = node("finger")) finger = layoutFinger;
    // Hidden until their entrances, which set them visible.
    for (const char* name : {"machine", "plate"})
        if (Node* n = node(name)) n->setVisible(false);
    return true;
}

// The finger is placed in its parent's coordinates, so world points must be converted first;
// without a finger or parent the point comes back unchanged.
Vec2 IcecreamMachineLayer::inFingerSpace(const Vec2& world) const {
    return finger && finger->getParent() ? finger->getParent()->convertToNodeSpace(world) : world;
}

void IcecreamMachineLayer::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    InputQueue::instance().setAccelerometerEnabled(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    studioLayer->changeNode("machine_title",
                            "Icecream/PNG/icecream _make3/machine_" + IcecreamFoodData::getFlavor() + ".png");
    Node* machine = node("machine");
    if (!machine) return;
    // The layout position is read before the machine is put off the bottom, as it is where the
    // rise must end.
    const Vec2 place = machine->getPosition();
    ActionHelper::setStartPostion(machine, place, ActionHelper::show_from_bottom);
    machine->setVisible(true);
    if (machine->getParent()) machine->getParent()->reorderChild(machine, 1);
    machine->runAction(
        Sequence::create({MoveTo::create(0.9f, place), CallFunc::create([this] { machineArrived(); })}));
}

void IcecreamMachineLayer::machineArrived() {
    Node* machine = node("machine");
    // The machine's front goes over the lid and the pour.
    if (Node* front = node("machine_up"); front && machine->getParent()) {
        // Leaving the parent drops its reference, which could destroy the node before it is added
        // again; this one keeps it alive in between.
        RefPtr<Node> keep(front);
        front->removeFromParentAndCleanup(false);
        // Order 3 lies over the machine at 1. As the front is no longer the machine's child, it
        // has to copy the machine's position and scale to stay lined up.
        machine->getParent()->addChild(front, 3);
        front->setPosition(machine->getPosition());
        front->setScale(machine->getScaleX(), machine->getScaleY());
    }
    Node* lid = node("machine_lid");
    if (!lid) return;
    // The hint starts 20 in from the lid's left edge at half height and moves 170 to the right,
    // the way the lid opens.
    const Vec2 from = lid->convertToWorldSpace(Vec2(20, lid->getContentSize().height / 2));
    ActionHelper::runMoveHideAction(finger, inFingerSpace(from), inFingerSpace(from + Vec2(170, 0)), 1.2f);
    dragLid(1, kLidOpenX, [this] { lidOpened(); });
}

void IcecreamMachineLayer::dragLid(float direction, float targetX, std::function<void()> done) {
    Node* lid = node("machine_lid");
    if (!lid) return;
    // The second stroke needs its own direction and rest position; the first stroke's listeners
    // would otherwise still be on the lid.
    if (_lidDrag) lid->removeComponent(_lidDrag);
    _lidDrag = createComponent<TouchLineComonent>();
    if (!_lidDrag) return;
    _lidDrag->setDirection(Vec2(direction, 0));
    lid->addComponent(_lidDrag);
    // Where the lid lies when the stroke begins: shut the first time, open the second. Distances
    // are measured from here, and a lid let go early returns here.
    const Vec2 rest = lid->getPosition();
    // Shared, because the move and release listeners hold separate copies of their captures; a
    // plain bool would not carry the change from one to the other.
    auto sliding = std::make_shared<bool>(false);
    _lidDrag->addListners(ComponentTouchMove, [this, lid, rest, direction, targetX, done, sliding](
                                                  LQComponent* c, OperateListner* l) {
        if (*sliding) return;
        // Stops a return still under way, so that the finger can take hold of the lid again in
        // mid-travel.
        lid->stopAllActions();
        const Vec2 next = lid->getPosition() + l->getData().value<Vec2>();
        // Multiplying by the direction makes one test serve both strokes. Shutting from 416.64, x
        // = 400 gives -16.64 * -1 = 16.64 and is allowed; x = 420 gives -3.36 and is refused.
        if ((next.x - rest.x) * direction <= 0) return;  // never the wrong way
        lid->setPosition(next);
        // Up to and including 30 the lid just follows the finger; beyond that it is committed.
        if (std::fabs(next.x - rest.x) <= kLidSlack) return;
        *sliding = true;
        // From here the slide belongs to the action alone: the drag is off, and the flag keeps a
        // release from sending the lid back. The next step waits for the 0.8 second slide.
        c->setEnabled(false);
        c->playSound();
        stopPrompt();
        lid->runAction(Sequence::create(
            {MoveTo::create(0.8f, Vec2(targetX, next.y)), CallFunc::create([done] { done(); })}));
    });
    // Serves both a lifted and a cancelled touch, so that an interrupted drag does not leave the
    // lid part of the way.
    auto back = [lid, rest, sliding](LQComponent*, OperateListner*) {
        if (*sliding) return;
        lid->stopAllActions();
        lid->runAction(EaseExponentialIn::create(MoveTo::create(0.4f, rest)));
    };
    _lidDrag->addListners(ComponentTouchEnd, back);
    _lidDrag->addListners(ComponentTouchCancle, back);
}

void IcecreamMachineLayer::lidOpened() {
    const std::string& flavor = IcecreamFoodData::getFlavor();
    studioLayer->changeNode("plateInner", IcecreamFoodData::getMixPath().back());
    // "magic" and "rainbow" lose the emitter and get a picture of the stream instead. For the
    // others the start and end colours are equal, so the particles keep one tint as they fall.
    if (auto* emitter = dynamic_cast<ParticleSystem*>(node("particle"))) {
        if (pouredAsPicture(flavor)) {
            emitter->removeFromParent();
            studioLayer->changeNode("fallSprite", "Icecream/PNG/" + flavor + "_fall.png");
        } else {
            const Color4F colour(IcecreamFoodData::getFallColor(flavor), 1.0f);
            emitter->setStartColor(colour);
            emitter->setEndColor(colour);
        }
    }
    changeNodeToClipping({"plateInner"});
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    Node* plate = node("plate");
    if (!plate) return;
    ActionHelper::showBezier(
        plate, plate->getPosition(), ActionHelper::show_from_right, [this] { plateArrived(); }, 0.95f);
    plate->setVisible(true);
}

void IcecreamMachineLayer::plateArrived() {
    Node* plate = node("plate");
    // Gravity goes with the accelerometer switched on when the screen was entered: the plate is
    // tilted to pour.
    if (DragFall* fall = createDraOperate(plate)) fall->setNeedGravity(true);
    ActionHelper::runBezierMoveHideAction(finger, inFingerSpace(studioLayer->getPosinWord("plate")),
                                          inFingerSpace(studioLayer->getPosinWord("limit")), 1.3f);
}

void IcecreamMachineLayer::startFall(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::startFall(component, listener);
    auto* fall = dynamic_cast<DragFall*>(component);
    Node* plate = component ? component->getOwner() : nullptr;
    if (!fall || !plate) return;
    // Below order 3, which the machine's front was given, so the pour passes behind the front.
    if (plate->getParent()) plate->getParent()->reorderChild(plate, 1);
    Node* inner = findBelow(plate, "inner");
    FiniteTimeAction* pour = nullptr;
    // Asks for the emitter rather than the flavour: lidOpened has removed it where the stream is a
    // picture.
    if (auto* emitter = dynamic_cast<ParticleSystem*>(plate->getChildByName("particle"))) {
        // Emission stops after 2.6 seconds and 1.3 more let the last particles fall, 3.9 in all,
        // the same as the picture's pour.
        pour =
            Sequence::create({DelayTime::create(2.6f), CallFunc::create([emitter] { emitter->stopSystem(); }),
                              DelayTime::create(1.3f)});
        // The mix slides down and left while turning, then hides. Both branches keep the same
        // slope, 103.6 / 140 = 81.4 / 110 = 0.74, so the distances should be changed in
        // proportion.
        if (inner)
            inner->runAction(
                Spawn::create({Sequence::create({MoveBy::create(3.0f, Vec2(-140, -103.6f)), Hide::create()}),
                               RotateTo::create(3.0f, 35)}));
    } else {
        pour = DelayTime::create(3.9f);
        if (Node* stream = node("fallSprite")) {
            stream->setScale(0);
            stream->setVisible(true);
            // Grows for 1.5 seconds, holds for 1.5, then narrows to no width at full height in
            // 0.9: together the 3.9 seconds of the delay above.
            stream->runAction(Sequence::create(
                {ScaleTo::create(1.5f, 1.0f), DelayTime::create(1.5f), ScaleTo::create(0.9f, 0.0f, 1.0f)}));
        }
        if (inner)
            inner->runAction(
                Spawn::create({Sequence::create({MoveBy::create(3.9f, Vec2(-110, -81.4f)), Hide::create()}),
                               RotateTo::create(3.9f, 35)}));
    }
    // Holds the component until the last callback, which uses it 3.9 seconds later.
    RefPtr<DragFall> keep(fall);
    plate->runAction(Sequence::create({
        CallFunc::create([] { Director::getInstance()->getEventDispatcher()->setEnabled(false); }),
        pour,
        CallFunc::create([keep] { keep->dispatcherEvent(FallThingfallEnd); }),
    }));
}

void IcecreamMachineLayer::fallEnd(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::fallEnd(component, listener);
    if (component) hideThing(component->getOwner(), 0.6f);
    Node* lid = node("machine_lid");
    if (!lid) return;
    // The mirror of the opening hint: it starts 90 in from the left edge and moves 170 to the
    // left.
    const Vec2 from = lid->convertToWorldSpace(Vec2(90, lid->getContentSize().height / 2));
    ActionHelper::runMoveHideAction(finger, inFingerSpace(from), inFingerSpace(from - Vec2(170, 0)), 1.2f);
    dragLid(-1, kLidShutX, [this] { lidShut(); });
}

void IcecreamMachineLayer::lidShut() {
    Node* machine = node("machine");
    if (!machine) return;
    if (Node* front = node("machine_up")) {
        // Undoes what machineArrived did. As a child again, the front moves, shrinks and shakes
        // with the machine; it sits at the middle with scale 1 because the machine's own scale now
        // applies to it.
        RefPtr<Node> keep(front);
        front->removeFromParentAndCleanup(false);
        machine->addChild(front);
        const Size s = machine->getContentSize();
        front->setPosition(Vec2(s.width / 2, s.height / 2));
        front->setScale(1.0f);
    }
    // The machine steps back to its "moveBack" pose: a jump to its place while it shrinks.
    Vec2 place = machine->getPosition();
    // Position and scale start as the present ones, so a pose without one of these keys, or no
    // pose at all, leaves that value as it is.
    Vec2 scale(machine->getScaleX(), machine->getScaleY());
    if (FrameStatus* poses = FrameStatus::create("machine")) {
        poses->setSearchAction(studioLayer->getAction());
        for (layout::KeyFrame* key : poses->searchFrame("moveBack")) {
            if (key->getProperty() == layout::FrameProperty::Position) place = key->getPosition();
            if (key->getProperty() == layout::FrameProperty::Scale)
                scale = Vec2(key->getScaleX(), key->getScaleY());
        }
    }
    // Runs beside the jump for the same 0.8 seconds; runMachine waits for the jump.
    machine->runAction(ScaleTo::create(0.8f, scale.x, scale.y));
    machine->runAction(
        Sequence::create({JumpTo::create(0.8f, place, 150, 1), CallFunc::create([this] { runMachine(); })}));
}

void IcecreamMachineLayer::runMachine() {
    Node* machine = node("machine");
    _running = true;
    // Taken before the shaking starts, since later readings may be off by part of a shake.
    const Vec2 place = machine->getPosition();
    // One shake out and back takes 0.092 seconds. Six seconds hold about 65.2 of them, so the stop
    // falls within a shake, and the position has to be set back afterwards.
    machine->runAction(RepeatForever::create(Sequence::create(
        {MoveBy::create(0.046f, Vec2(2.3f, 2.3f)), MoveBy::create(0.046f, Vec2(-2.3f, -2.3f))})));
    loopSoundId = SoundPlayer::getInstance()->playEffectLoop(kMotorSound);
    ActionHelper::delayFunc(kRunTime, this, [this, machine, place] {
        // The shaking repeats forever and ends only when it is stopped.
        machine->stopAllActions();
        machine->setPosition(place);  // not left half a shake off
        _running = false;
        // An id of -1 means that no loop is playing, so there is nothing to stop.
        if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
        loopSoundId = -1;
        if (particleLayer* burst = particleLayer::create()) addChild(burst, 10);
    });
    // Counted from the start of the run, not from its end: 7.5 - 6 leaves 1.5 seconds for the
    // burst before the page turns. Lengthening the run means moving this as well.
    ActionHelper::delayFunc(kPageTurnTime, this, [] {
        BaseStepLayer::replaceByName(
            kNextScreen, [](Scene* scene) { return TransitionPageTurn::create(1.2f, scene, false); });
    });
}

void IcecreamMachineLayer::onExit() {
    // Input switched off for the pour never stays off once the screen has gone.
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    BaseMakeLayer::onExit();
}

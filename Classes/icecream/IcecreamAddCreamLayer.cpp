/*
 * Lets the player pull a machine handle to fill a cone, then moves on to the decoration screen.
 * The cone's arrival hooks up the handle's touch events, and dragging past the limit starts the
 * pour once. The pour runs the falling stream and, side by side with it, a clipping mask that
 * rises over the cream picture. The end of the mask's move silences the sound and leads to finish,
 * which takes the cream out of the clipping and plays the closing moves. _fill is set only while
 * the clipping exists, and both finish and onExit depend on that.
 */
#include "icecream/IcecreamAddCreamLayer.h"

#include <cfloat>
#include <cmath>

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "icecream/IcecreamFoodData.h"
#include "particleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(IcecreamAddCreamLayer)
REGIST_SCREEN(IcecreamAddCreamLayer)

namespace {
const char* const kOpenSound = "sound/Open lid.mp3";
const char* const kPourSound = "sound/Pouring sauce.mp3";
const char* const kNextScreen = "IcecreamConeDecorationLayer";

// These two flavours fall as a stretched picture, since one tint can't show them; the others use
// the particle emitter.
bool pouredAsPicture(const std::string& flavor) { return flavor == "magic" || flavor == "rainbow"; }

std::string flavor() { return IcecreamFoodData::getFlavor(); }

Vec2 centreOf(Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}
}  // namespace

IcecreamAddCreamLayer* IcecreamAddCreamLayer::create() { return createPooled<IcecreamAddCreamLayer>(); }

bool IcecreamAddCreamLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    if (Node* cone = studioLayer->getNodeByName("cone")) cone->setVisible(false);
    // Keeps the emitter quiet until pourLook restarts it with resetSystem.
    if (auto* emitter = studioLayer->getNodeByName<ParticleSystem*>("particle")) emitter->stopSystem();
    studioLayer->changeNode("machine_title", "Icecream/PNG/icecream _make3/machine_" + flavor() + ".png");
    return true;
}

void IcecreamAddCreamLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    Node* cone = studioLayer->getNodeByName("cone");
    if (!cone) return;
    const Vec2 place = cone->getPosition();
    // The layout position is saved first, then the cone starts 400 units lower and rises back to
    // it.
    cone->setPosition(place - Vec2(0, 400));
    cone->setVisible(true);
    cone->runAction(
        Sequence::create({MoveTo::create(0.8f, place), CallFunc::create([this] { coneArrived(); })}));
}

void IcecreamAddCreamLayer::coneArrived() {
    if (finger)
        ActionHelper::runMoveHideAction(finger, finger->getPosition(),
                                        finger->getPosition() + Vec2(100, -120), 0.8f);
    Node* handle = studioLayer->getNodeByName("handle");
    if (!handle) return;
    // The handle reacts only from here on, so a pour can't begin before the cone is in place.
    _handleTap = createComponent<TouchNodeComponent>();
    if (!_handleTap) return;
    handle->addComponent(_handleTap);
    _handleTap->addListners(ComponentTouchMove, [this](LQComponent*, OperateListner* l) {
        handleMoved(l->getData().value<Vec2>());
    });
    _handleTap->addListners(ComponentTouchEnd, [this](LQComponent*, OperateListner*) { handleLetGo(); });
    _handleTap->addListners(ComponentTouchCancle, [this](LQComponent*, OperateListner*) { handleLetGo(); });
}

// Negating x puts zero at a touch level with the anchor on its left. From the anchor, (-100, 100)
// gives 45 degrees and (-100, -60) gives about -31. A touch on the anchor itself has no direction
// and counts as 0.
float IcecreamAddCreamLayer::handleAngle(const Vec2& anchorWorld, const Vec2& touch) {
    const Vec2 d = touch - anchorWorld;
    if (d.length() < FLT_EPSILON) return 0;
    return std::atan2(d.y, -d.x) * 180.0f / 3.1415925f;
}

void IcecreamAddCreamLayer::handleMoved(const Vec2& touch) {
    Node* handle = studioLayer->getNodeByName("handle");
    if (!handle || _pouring) return;
    const Vec2 anchor = handle->getParent()->convertToWorldSpace(handle->getPosition());
    const float u = handleAngle(anchor, touch);
    // The cast drops the fraction and the remainder keeps its sign, so negative angles and those
    // below 1 pass. For example, -20 turns the handle to -20, -31 is held at -28 and starts the
    // pour, and 45 goes to the other branch.
    if (int(u) % 360 < 1) {  // pulled down, or level
        if (u < kHandleLimit) {
            handle->setRotation(kHandleLimit);
            startPour();
        } else {
            handle->setRotation(u);
        }
    } else {
        handle->setRotation(0);  // pushed up
    }
}

void IcecreamAddCreamLayer::handleLetGo() {
    Node* handle = studioLayer->getNodeByName("handle");
    if (!handle) return;
    // A second release must not leave two return turns running against each other.
    handle->stopAllActions();
    handle->runAction(EaseExponentialIn::create(RotateTo::create(kHandleBackTime, 0)));
}

void IcecreamAddCreamLayer::startPour() {
    if (_pouring) return;
    // Nothing in this class clears the flag, so the pour happens once. It also makes handleMoved
    // ignore later touches.
    _pouring = true;
    if (_handleTap) _handleTap->setEnabled(false);
    stopPrompt();
    if (finger) finger->setRotation(0);
    SoundPlayer* sound = SoundPlayer::getInstance();
    sound->playEffect(kOpenSound);
    // The id is kept so that pourEnded can stop the loop; -1 stands for no loop running.
    loopSoundId = sound->playEffectLoop(kPourSound);
    pourLook();
    fill();
}

void IcecreamAddCreamLayer::pourLook() {
    if (!pouredAsPicture(flavor())) {
        if (auto* emitter = studioLayer->getNodeByName<ParticleSystem*>("particle")) {
            const Color4F colour(IcecreamFoodData::getFallColor(flavor()), 1.0f);
            // Start and end colour are the same, so the drops don't change hue as they fall.
            emitter->setStartColor(colour);
            emitter->setEndColor(colour);
            emitter->resetSystem();
        }
        return;
    }
    auto* stream = studioLayer->getNodeByName<Sprite*>("fallSprite");
    if (!stream) return;
    studioLayer->changeNode("fallSprite", "Icecream/PNG/ice_" + flavor() + "_fall.png");
    stream->setVisible(true);
    stream->setScale(0);
    // The stream lasts 1.8 + 6.5 + 1.0 = 9.3 seconds, the same as kPourDelay + kPourTime. It grows
    // while the mask waits and has shrunk away when the mask arrives. Change these times together.
    stream->runAction(Sequence::create(
        {ScaleTo::create(1.8f, 1.0f, 1.2f), DelayTime::create(6.5f), ScaleTo::create(1.0f, 0.0f, 1.0f)}));
}

void IcecreamAddCreamLayer::fill() {
    Node* container = studioLayer->getNodeByName("creamContainer");
    if (!container) return;
    _fill = ClippingNode::create();
    Sprite* mask = Sprite::create(kMask);
    _cream = Sprite::create("Icecream/PNG/icecream _make3/" + flavor() + "3.png");
    if (!_fill || !mask || !_cream) {
        // Without the pictures nothing fills, but the screen still goes on.
        _fill = nullptr;
        _cream = nullptr;
        ActionHelper::delayFunc(kPourDelay + kPourTime, this, [this] { pourEnded(); });
        return;
    }
    // Cream shows only where the mask's alpha is above this threshold, so the picture's clear
    // areas hide it.
    _fill->setAlphaThreshold(0.01f);
    mask->setScale(1.0f, 1.37f);
    mask->setPosition(Vec2(kMaskX, kMaskStartY));
    _fill->setStencil(mask);
    _cream->setPosition(centreOf(container));
    _fill->addChild(_cream);
    container->addChild(_fill);
    // The mask climbs from -156 to 187.67, about 344 units in 7.5 seconds, uncovering the cream
    // from below. Its last step is what ends the pour.
    mask->runAction(
        Sequence::create({DelayTime::create(kPourDelay), MoveTo::create(kPourTime, Vec2(kMaskX, kMaskEndY)),
                          CallFunc::create([this] { pourEnded(); })}));
}

void IcecreamAddCreamLayer::pourEnded() {
    if (auto* emitter = studioLayer->getNodeByName<ParticleSystem*>("particle")) {
        emitter->stopSystem();
        emitter->setVisible(false);
    }
    if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    loopSoundId = -1;
    ActionHelper::delayFunc(0.5f, this, [this] { finish(); });
}

void IcecreamAddCreamLayer::finish() {
    Node* container = studioLayer->getNodeByName("creamContainer");
    if (_fill && _cream && container) {
        // The cream must leave the clipping before that is removed, or it would go with it.
        // Clearing _fill then keeps onExit from using a dead pointer.
        TramaHelper::reAddNode(_cream, container);
        _fill->removeFromParent();
        _fill = nullptr;
    }
    Node* cone = studioLayer->getNodeByName("cone");
    if (!cone) return;
    if (cone->getParent()) cone->getParent()->reorderChild(cone, 10);
    // This sequence and the jump below run together for 0.9 seconds. The burst follows when the
    // growth ends, and the page turns 1.5 seconds later, 2.4 seconds after the start.
    cone->runAction(Sequence::create({ScaleTo::create(0.9f, 1.25f), CallFunc::create([this] {
                                          if (particleLayer* burst = particleLayer::create())
                                              addChild(burst, 10);
                                      }),
                                      DelayTime::create(1.5f), CallFunc::create([] {
                                          BaseStepLayer::replaceByName(kNextScreen, [](Scene* scene) {
                                              return TransitionPageTurn::create(1.2f, scene, false);
                                          });
                                      })}));
    const Size size = getContentSize();
    // The layer's centre is converted through world space because the jump target has to be in the
    // space of the cone's parent.
    const Vec2 middle =
        cone->getParent()->convertToNodeSpace(convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    cone->runAction(JumpTo::create(0.9f, middle, 200, 1));
}

void IcecreamAddCreamLayer::onExit() {
    // The mask is the clipping's stencil, not a child: its way up stops with the screen.
    if (_fill && _fill->getStencil()) _fill->getStencil()->stopAllActions();
    BaseStepLayer::onExit();
}

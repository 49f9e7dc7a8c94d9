/*
 * Drives the baking step as a chain of callbacks over the nodes of one studio layout. The tray's
 * arrival installs dragging, the end of the drag slides the tray into the oven, and only then is
 * the button enabled; its press starts the oven loop and a timer that leads to the plate and on to
 * the next screen. The stages share the inherited finger and loopSoundId and the _baking flag.
 * They look their nodes up by name each time, so the names here must match the layout.
 */
#include "cookie/CookieBakeLayer.h"

#include "common/ActionHelper.h"
#include "common/FrameStatus.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchMoveComponent.h"
#include "common/TramaHelper.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"
#include "ui/CheckBox.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieBakeLayer)
REGIST_SCREEN(CookieBakeLayer)

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kDoorSound = "sound/oven_closedoor.mp3";
const char* const kOvenLoop = "sound/oven1.mp3";
const char* const kOpenSound = "sound/oven_open.mp3";
const char* const kPulseSound = "sound/general/cut tool fall.mp3";
const char* const kFire[] = {"Cookie/PNG/cookiepng/2_make7/oven1.png",
                             "Cookie/PNG/cookiepng/2_make7/oven2.png"};

// The mark on a button: grows from 0.3 to full size over and over.
Action* pulseForever() {
    // One round lasts 0.3 + 0.5 + 0.1 = 0.9 seconds. The zero-length ScaleTo snaps the node back
    // to 0.3 at the end, so the first round still starts from whatever scale the node has.
    return RepeatForever::create(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f),
                                                   DelayTime::create(0.1f), ScaleTo::create(0.0f, 0.3f)}));
}
}  // namespace

CookieBakeLayer* CookieBakeLayer::create() { return createPooled<CookieBakeLayer>(); }

bool CookieBakeLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    // The button stays disabled until trayInside(), so the oven cannot be started before the tray
    // is in it.
    if (auto* button = studioLayer->getNodeByName<ui::Widget*>("button")) button->setEnabled(false);
    return true;
}

void CookieBakeLayer::onEnterTransitionDidFinish() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    BaseStepLayer::onEnterTransitionDidFinish();
    const std::vector<std::string> trays = CookieFoodData::getBakePaths();
    // Only the first path is used; with an empty list the tray keeps its picture from the layout.
    if (!trays.empty()) studioLayer->changeNode("pan_0", trays[0]);
    showPan("pan_0");
}

// Takes the pose from the layout's own action. Callers replace a null result with a delay of the
// same length, so that the callback queued behind it still comes, and at the same time.
ActionInterval* CookieBakeLayer::poseAction(const std::string& nodeName, const std::string& pose,
                                            float duration) {
    FrameStatus* status = FrameStatus::create(nodeName);
    if (!status) return nullptr;
    status->setSearchAction(studioLayer->getAction());
    return status->createAction(duration, pose);
}

void CookieBakeLayer::showPan(const std::string& name) {
    Node* pan = studioLayer->getNodeByName(name);
    if (!pan) return;
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(
        pan, pan->getPosition(), ActionHelper::show_from_left, [this, pan] { panArrived(pan); }, 0.9f);
    pan->setVisible(true);
}

void CookieBakeLayer::panArrived(Node* pan) {
    Node* limit = studioLayer->getNodeByName("limit");
    auto* move = createComponent<TouchMoveComponent>();
    if (!move || !limit) return;
    move->setBrintTop(false);
    move->setMoveType(0);
    // The drop target is the world rectangle of "limit", measured once when the tray arrives.
    RefPtr<LQRect> area(LQRect::create(TramaHelper::getNodeRectInWorld(limit)));
    move->setTarget(area.get());
    move->addListners(ComponentTouchEnd, [this](LQComponent* c, OperateListner* l) { panInOven(c, l); });
    pan->addComponent(move);
    if (finger) {
        // The tray and the finger may hang under different parents, so both ends of the finger's
        // path go through world space into the space of the finger's own parent.
        const Vec2 from =
            pan->getParent() ? pan->getParent()->convertToWorldSpace(pan->getPosition()) : pan->getPosition();
        const Vec2 to = studioLayer->getPosinWord("limit");
        Node* parent = finger->getParent();
        ActionHelper::runBezierMoveHideAction(finger, parent ? parent->convertToNodeSpace(from) : from,
                                              parent ? parent->convertToNodeSpace(to) : to, 1.3f);
    }
}

void CookieBakeLayer::panInOven(LQComponent* component, OperateListner*) {
    Node* pan = component ? component->getOwner() : nullptr;
    if (!pan) return;
    // Dragging has to end here, or a new touch could pull at the tray during its half-second slide
    // and start the slide again.
    component->setEnabled(false);
    stopPrompt();
    // The drag finger is given up; trayInside() puts "down1" in its place to point at the button.
    finger = nullptr;
    ActionInterval* move = poseAction(pan->getName(), "inOven", 0.5f);
    if (!move) move = DelayTime::create(0.5f);
    pan->runAction(Sequence::create({move, CallFunc::create([this] { trayInside(); })}));
}

void CookieBakeLayer::trayInside() {
    if (Node* closed = studioLayer->getNodeByName("oven_close")) closed->setVisible(true);
    if (Node* open = studioLayer->getNodeByName("oven_open")) open->setVisible(false);
    SoundPlayer::getInstance()->playEffect(kDoorSound);
    finger = studioLayer->getNodeByName("down1");
    if (finger) {
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
    if (Node* down = studioLayer->getNodeByName("down")) {
        down->runAction(pulseForever());
        down->setVisible(true);
    }
    if (auto* button = studioLayer->getNodeByName<ui::Widget*>("button")) button->setEnabled(true);
}

void CookieBakeLayer::touchEnd(ui::Widget* widget) {
    // The flag is set by the first press and not cleared in this class, so one screen bakes once.
    if (!widget || widget->getName() != "button" || _baking) return;
    _baking = true;
    loopSoundId = SoundPlayer::getInstance()->playEffectLoop(kOvenLoop);
    widget->setTouchEnabled(false);
    stopPrompt();
    if (Node* down = studioLayer->getNodeByName("down")) down->setVisible(false);
    if (auto* fire = studioLayer->getNodeByName<Sprite*>("fire")) {
        fire->setVisible(true);
        // Two pictures at 0.15 seconds each make a flicker of 0.3 seconds per round. If no frame
        // was added, the animation is not started.
        Animation* flames = Animation::create();
        for (const char* picture : kFire) flames->addSpriteFrameWithFile(picture);
        flames->setDelayPerUnit(kFireFrameTime);
        if (!flames->getFrames().empty()) fire->runAction(RepeatForever::create(Animate::create(flames)));
    }
    // The plate carries the baking timer because an action runs on a hidden node too; baked()
    // makes the plate visible when the time is up.
    if (Node* plate = studioLayer->getNodeByName("decPlate"))
        plate->runAction(
            Sequence::create({DelayTime::create(kBakeTime), CallFunc::create([this] { baked(); })}));
}

void CookieBakeLayer::baked() {
    if (Node* pan = studioLayer->getNodeByName("pan_0")) pan->setVisible(false);
    Node* plate = studioLayer->getNodeByName("decPlate");
    if (!plate) return;
    plate->setVisible(true);
    const std::string cookie = CookieFoodData::getDecrationPath();
    for (int i = 0; i < 4; ++i) studioLayer->changeNode("cookie" + std::to_string(i), cookie);
    // The plate's move only starts here. The sound, fire and door changes below happen in the same
    // call, while the cookies wait the 0.7 seconds until the plate has come to rest.
    ActionInterval* out = poseAction("decPlate", "bakeEnd", 0.7f);
    if (!out) out = DelayTime::create(0.7f);
    plate->runAction(Sequence::create({out, CallFunc::create([this] { pulseCookies(); })}));

    SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    // Resetting the id keeps getLoopSoundId() from reporting a loop that has already been stopped.
    loopSoundId = -1;
    SoundPlayer::getInstance()->playEffect(kOpenSound);
    if (auto* button = studioLayer->getNodeByName<ui::CheckBox*>("button")) button->setSelected(false);
    if (Node* fire = studioLayer->getNodeByName("fire")) {
        fire->stopAllActions();
        fire->setVisible(false);
    }
    if (Node* closed = studioLayer->getNodeByName("oven_close")) closed->setVisible(false);
    if (Node* open = studioLayer->getNodeByName("oven_open")) open->setVisible(true);
}

void CookieBakeLayer::pulseCookies() {
    // Runs after this method has returned, so it captures nothing but the layer itself. The
    // confetti gets 0.8 seconds before the page turns.
    auto finish = [this] {
        if (particleLayer* burst = particleLayer::create()) studioLayer->addChild(burst, 10);
        ActionHelper::delayFunc(0.8f, this, [] {
            BaseStepLayer::replaceByName("CookieDecorationLayer", [](Scene* scene) -> Scene* {
                return TransitionPageTurn::create(1.2f, scene, false);
            });
        });
    };
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        Node* cookie = studioLayer->getNodeByName("cookie" + std::to_string(i));
        if (!cookie) continue;
        any = true;
        // Cookie i starts 0.35 * i seconds late and pulses for 0.4 seconds. Cookie 3 therefore
        // starts at 1.05 and ends at 1.45, and as the last one it alone carries the finish
        // callback.
        cookie->runAction(Sequence::create({DelayTime::create(0.35f * float(i)), CallFunc::create([] {
                                                SoundPlayer::getInstance()->playEffect(kPulseSound);
                                            }),
                                            ScaleTo::create(0.2f, 0.54f), ScaleTo::create(0.2f, 0.45f),
                                            i == 3 ? CallFunc::create(finish) : nullptr}));
    }
    // With none of the four cookies in the layout there is no pulse to wait for, so the screen
    // moves on directly.
    if (!any) finish();
}

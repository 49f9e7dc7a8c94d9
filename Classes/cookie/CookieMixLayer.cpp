/*
 * Runs the stirring as a chain of steps, each started by the end of the one before: the spoon
 * slides in, is dragged to the bowl, settles into the batter and then drives everything through
 * listeners. Finger moves go to the inertia component on the batter, whose speed reports raise
 * _progress, change the batter picture and climb the too-fast levels. These levels rest on tagged
 * delay actions on the layer, which can be looked up and cancelled by tag. The screen ends either
 * in finish(), when the last batter picture is reached, or in caculateShakeBad(), which loads the
 * same stage again.
 */
#include "cookie/CookieMixLayer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "MixPoint.h"
#include "common/ActionHelper.h"
#include "common/FrameStatus.h"
#include "common/LQPolygon.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/systemfunction/STSystemFunction.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieMixLayer)
REGIST_SCREEN(CookieMixLayer)

namespace {
const char kFlyIn[] = "sound/general/ingredients_fly_in.mp3";
const char kWatchOut[] = "sound/Voice Over/watch out.mp3";
const char kTryAgain[] = "sound/Voice Over/let's try again.mp3";
const char kSplash[] = "sound/general/splash.mp3";

// World position of the node's anchor point; a missing node gives the origin.
Vec2 worldOf(Node* n) { return n ? n->convertToWorldSpaceAR(Vec2::ZERO) : Vec2::ZERO; }

// The stored pose of a layout node as an action over `duration`, or null.
ActionInterval* pose(StudioLayer* layout, const std::string& name, const std::string& animation,
                     float duration) {
    if (!layout || !layout->getAction()) return nullptr;
    RefPtr<FrameStatus> status(FrameStatus::create(name));
    if (!status) return nullptr;
    status->setSearchAction(layout->getAction());
    return status->createAction(duration, animation);
}
}  // namespace

CookieMixLayer* CookieMixLayer::create() { return createPooled<CookieMixLayer>(); }

Node* CookieMixLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

bool CookieMixLayer::init() {
    if (!BaseStepLayer::init()) return false;
    slideBtns.clear();
    _warned = _shaking = _fastShaking = _over = false;
    _bowlRest = Vec2::ZERO;
    _spoonMover = nullptr;
    _progress = 0;
    // The stage count picks the layout here and the way out in finish(), so it must not change
    // while the screen is up.
    const int stage = CookieFoodData::getIngredientsCount();
    if (!createStudioLayer(stage != 0 ? kLayoutFlavour : kLayoutPlain)) return false;
    // The layout holds a "...Inbowl" node for more than one flavour; only the chosen flavour's
    // node is left as it was.
    for (const std::string& flavor : CookieFoodData::getAllFlavor())
        if (flavor != CookieFoodData::getFlavor())
            if (Node* n = node(flavor + "Inbowl")) n->setVisible(false);
    // Hidden until the entrance animation has been started, so that the spoon isn't seen at its
    // resting place beforehand.
    if (Node* spoon = node("spoon")) spoon->setVisible(false);
    if (Node* prompt = node("mixPrompt")) finger = prompt;
    // The references in _pictures keep these textures alive even if the texture cache drops its
    // unused ones. A path that yields no texture is passed over.
    for (const std::string& path : CookieFoodData::getMixPictures())
        if (Texture2D* texture = TextureCache::getInstance()->addImage(path))  // else told once
            _pictures.emplace_back(texture);
    return true;
}

void CookieMixLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    SoundPlayer::getInstance()->playEffect(kFlyIn);
    Node* spoon = node("spoon");
    if (!spoon) return;
    ActionHelper::showBackInOut(
        spoon, spoon->getPosition(), ActionHelper::show_from_right, [this] { spoonWaiting(); }, 0.9f);
    spoon->setVisible(true);
}

// 1. The spoon waits beside the bowl with the stir prompt turning.
void CookieMixLayer::spoonWaiting() {
    Node* spoon = node("spoon");
    Node* batter = node("mixLayer");
    if (!spoon || !batter) return;
    if (Node* prompt = node("mixPrompt")) {
        prompt->setVisible(true);
        prompt->runAction(RepeatForever::create(RotateBy::create(1.0f, 90)));
    }
    auto* mover = createComponent<MoveHideShade>();
    if (!mover) return;
    mover->setMoveType(0);
    mover->setCheckPoint(Vec2(0.11f, 0.84f));
    // The target is an ellipse with equal radii, so a circle, set a little inside the batter: a
    // batter 400 wide gives a radius of 155. It is in world coordinates, as worldOf() returns
    // them.
    const float radius = batter->getContentSize().width / 2 - 45;
    mover->setTarget(LQEllipse::create(worldOf(batter) + Vec2(30, 30), radius, radius));
    spoon->addComponent(mover);
    mover->addListners(ComponentTouchMove, [this](LQComponent* c, OperateListner* l) {
        auto* m = dynamic_cast<MoveHideShade*>(c);
        // Moves outside the target change nothing. The first one inside swaps the spoon picture,
        // keeps the mover for the later steps and removes this listener, so that the spoon enters
        // the bowl only once.
        if (!m || !m->checkInlimit()) return;
        studioLayer->changeNode("spoon", kStirringSpoon);
        _spoonMover = m;
        m->removeListner(l);
        spoonEntersBowl();
    });
}

// 2. The spoon goes into the bowl.
void CookieMixLayer::spoonEntersBowl() {
    stopPrompt();
    // The mover is off while the pose action moves the spoon, otherwise finger and action would
    // both set its position. stirringSetUp() turns it on again.
    _spoonMover->setEnabled(false);
    if (Node* bowl = node("bowl")) {
        if (ActionInterval* a = pose(studioLayer, "bowl", "mixing", 0.2f)) bowl->runAction(a);
    }
    Node* spoon = node("spoon");
    spoon->runAction(Sequence::create(
        {pose(studioLayer, "spoon", "mixing", 0.2f), CallFunc::create([this] { stirringSetUp(); })}));
}

// 3. Stirring is set up: the spoon stays in the batter and drives the batter pictures.
void CookieMixLayer::stirringSetUp() {
    Node* spoon = node("spoon");
    Node* batter = node("mixLayer");
    Node* bowl = node("bowl");
    if (!spoon || !batter) return;
    // The stirring area is tighter than the entry target: the same 400 wide batter now gives a
    // radius of 105, around a different offset.
    const float radius = batter->getContentSize().width / 2 - 95;
    _spoonMover->setTarget(LQEllipse::create(worldOf(batter) + Vec2(-20, -10), radius, radius));
    _spoonMover->setEnabled(true);
    if (Node* noshade = spoon->getChildByName("noshade")) noshade->setVisible(false);
    // Opacity must stop cascading before the spoon goes to 0. That way only the spoon's own
    // picture vanishes, while its child "mixing" stays visible in its place.
    spoon->setCascadeOpacityEnabled(false);
    spoon->setOpacity(0);
    if (Node* mixing = spoon->getChildByName("mixing")) {
        mixing->setVisible(true);
        mixing->setOpacity(255);
    }
    // Read after the pose has run, since the pose may move the bowl. The wobble starts from this
    // position and the coasting spoon circles around it.
    if (bowl) _bowlRest = bowl->getPosition();
    _spoonMover->setMoveType(1);
    _spoonMover->setSwallowTouches(false);

    if (auto* changer = createComponent<PercentChangeComponent>()) {
        // The pictures run from least to most mixed, so the end of this list is what calls
        // finish().
        changer->setFrameFile(CookieFoodData::getMixPaths());
        batter->addComponent(changer);
        changer->addListners(FrameChangeeEnd, [this](LQComponent*, OperateListner*) { finish(); });
    }
    if (auto* inertia = createComponent<InertiaComponent>()) {
        inertia->setInvokeAction(RotateBy::create(0, 60));
        batter->addComponent(inertia);
        inertia->addListners(InertiaInvoking, [this](LQComponent*, OperateListner* l) {
            inertiaInvoking(l->getData().value<float>());
        });
        inertia->addListners(
            Inertiaing, [this](LQComponent*, OperateListner* l) { inertiaing(l->getData().value<float>()); });
    }
    _spoonMover->addListners(ComponentTouchMoveALL, [this](LQComponent*, OperateListner* l) {
        stirringMove(l->getData().value<Vec2>());
    });
    // A cancelled touch ends the stroke just like a lifted finger, otherwise sound and sparkles
    // would go on without one.
    for (const char* name : {ComponentTouchEnd, ComponentTouchCancle})
        _spoonMover->addListners(name, [this](LQComponent*, OperateListner*) { stirringEnd(); });
}

// Finds the sparkles by name under the bowl or creates them on first need, so the many moves of a
// stroke share one node. As a child of the bowl it follows the wobble. Returns null without a
// bowl.
MixPoint* CookieMixLayer::mixPoint() {
    Node* bowl = node("bowl");
    if (!bowl) return nullptr;
    if (auto* found = dynamic_cast<MixPoint*>(bowl->getChildByName(kMixPointName))) return found;
    MixPoint* sparkles = MixPoint::create();
    if (!sparkles) return nullptr;
    sparkles->setName(kMixPointName);
    sparkles->setPointPath(CookieFoodData::getMixDrop());
    const Size& size = bowl->getContentSize();
    sparkles->setPosition(Vec2(size.width / 2, size.height / 2));
    bowl->addChild(sparkles, 10);
    return sparkles;
}

void CookieMixLayer::removeMixPoint() {
    if (Node* bowl = node("bowl"))
        if (Node* sparkles = bowl->getChildByName(kMixPointName)) sparkles->removeFromParent();
}

// 4. Each move of the finger while stirring.
void CookieMixLayer::stirringMove(Vec2 delta) {
    if (_spoonMover) _spoonMover->playSound();
    const float d = delta.length();
    // Bigger screens need longer strokes for the same stirring.
    const float s = clampf(DeviceInfo::getDiagonal(), 5.0f, 7.9f);
    // Stroke strength: a move of 40 at a diagonal of 6 gives 0.5, and the sparkles get 0.4 / 0.5 =
    // 0.8. At a diagonal of 10, clamped to 7.9, the same move gives about 0.66.
    const float f = d / 80.0f * s / 6.0f;
    if (MixPoint* sparkles = mixPoint()) sparkles->run(clampf(0.4f / f, 0.7f, 1.4f));
    if (Node* batter = node("mixLayer"))
        if (auto* inertia = dynamic_cast<InertiaComponent*>(batter->getComponent("InertiaComponent")))
            inertia->Invoke(f);
    Node* spoon = node("spoon");
    if (Node* operating = spoon ? spoon->getChildByName("operating") : nullptr) {
        // The tag keeps the moves of one stroke from stacking fades: while one is running it
        // simply goes on.
        if (operating->getActionByTag(kOperatingTag)) {
            operating->resumeActions();
        } else {
            // A lifted finger hid it: each new stroke brings it back.
            operating->setVisible(true);
            Action* fade = FadeTo::create(2.0f, 255);
            fade->setTag(kOperatingTag);
            operating->runAction(fade);
        }
    }
}

// 5. The finger is lifted (or the touch cancelled).
void CookieMixLayer::stirringEnd() {
    if (Node* bowl = node("bowl"))
        if (auto* sparkles = dynamic_cast<MixPoint*>(bowl->getChildByName(kMixPointName))) sparkles->stop();
    if (Node* batter = node("mixLayer"))
        if (auto* inertia = dynamic_cast<InertiaComponent*>(batter->getComponent("InertiaComponent")))
            inertia->stopInvoke();
    // Only the failure check is dropped here. The wobble levels and their timers stay until a
    // speed report below 0.2 clears them, so a short lift doesn't start the count afresh.
    cancel(kFailureCheckTag);
    Node* spoon = node("spoon");
    if (Node* operating = spoon ? spoon->getChildByName("operating") : nullptr) {
        operating->pauseActions();
        operating->setVisible(false);
        operating->stopAllActions();
    }
    if (_spoonMover) _spoonMover->stopSound();
}

// The timer is an action of the layer itself, so it ends with the layer, and its tag is what
// isPending() and cancel() search for.
void CookieMixLayer::scheduleOnce(int tag, float delay, std::function<void()> callback) {
    Action* timer = Sequence::create({DelayTime::create(delay), CallFunc::create(std::move(callback))});
    timer->setTag(tag);
    runAction(timer);
}

void CookieMixLayer::cancel(int tag) { stopAllActionsByTag(tag); }

// 6. A speed report while the spoon moves: progress, and the too-fast levels.
void CookieMixLayer::inertiaInvoking(float speed) {
    // The cap limits one report to 1.7 * 0.48 = 0.816 of progress, so even the fastest stirring
    // needs 123 reports to reach 100. A speed of 1.0 adds 0.48.
    const float b = std::min(speed, 1.7f);
    _progress += b * 0.3f * 1.6f;
    if (Node* batter = node("mixLayer"))
        if (auto* changer =
                dynamic_cast<PercentChangeComponent*>(batter->getComponent("PercentChangeComponent")))
            changer->invoking(_progress / 100.0f);
    // Slowing down this far wipes all levels and timers. Between 0.2 and a level's own limit
    // nothing is cleared: a timer already started keeps running. _warned stays set, so the voice
    // speaks once per screen.
    if (b < 0.2f) {
        cancel(kFailureCheckTag);
        cancel(kShakeTimerTag);
        cancel(kFastShakeTimerTag);
        _shaking = _fastShaking = false;
        return;
    }
    // The levels climb one at a time: above 0.6 a one second timer leads to _shaking, then above
    // 0.5 another second to _fastShaking, then above 0.4 two more seconds to the failure. A steady
    // 0.7 therefore fails after a little over four seconds.
    if (_fastShaking) {
        if (!_warned) {
            _warned = true;
            SoundPlayer::getInstance()->playEffect(kWatchOut);
        }
        shake(15, 0.04f);
        // Without the pending test every report would add another timer; with it the first one
        // runs its full time.
        if (b > 0.4f && !isPending(kFailureCheckTag))
            scheduleOnce(kFailureCheckTag, 2.0f, [this] { caculateShakeBad(); });
    } else if (_shaking) {
        shake(11, 0.07f);
        if (b > 0.5f && !isPending(kFastShakeTimerTag))
            scheduleOnce(kFastShakeTimerTag, 1.0f, [this] { _fastShaking = true; });
    } else if (b > 0.6f && !isPending(kShakeTimerTag)) {
        scheduleOnce(kShakeTimerTag, 1.0f, [this] { _shaking = true; });
    }
}

// 7. The bowl wobbles.
void CookieMixLayer::shake(float amplitude, float time) {
    Node* bowl = node("bowl");
    // A running wobble is left to finish its six rounds, as reports come faster than it ends.
    // After finish() the bowl belongs to the closing animation.
    if (!bowl || _over || bowl->getActionByTag(kWobbleTag)) return;
    // Each wobble starts from the resting place, so leftover offsets can't add up and make the
    // bowl drift.
    bowl->setPosition(_bowlRest);
    Action* wobble = Repeat::create(ActionHelper::createShakeAction(amplitude, time), 6);
    wobble->setTag(kWobbleTag);
    bowl->runAction(wobble);
}

// 8. After the finger has let go the spoon keeps circling, slower and slower.
void CookieMixLayer::inertiaing(float speed) {
    Node* spoon = node("spoon");
    Node* bowl = node("bowl");
    if (!spoon || !_spoonMover) return;
    // _bowlRest is in the coordinates of the bowl's parent and is brought to world space here.
    // Using it instead of the bowl's present position keeps the circle steady during a wobble.
    const Vec2 centre =
        bowl && bowl->getParent() ? bowl->getParent()->convertToWorldSpace(_bowlRest) : _bowlRest;
    const Vec2 check = _spoonMover->getCheckPointInPoints(spoon->getPosition());
    // The turn per report is in radians and clockwise: speed 1.0 gives 0.1, nearly 6 degrees, and
    // the cap holds it at 0.16.
    const float angle = -std::min(speed, 1.6f) * 0.1f;
    const Vec2 turned = centre + (check - centre).rotateByAngle(Vec2::ZERO, angle);
    Node* parent = spoon->getParent();
    // The check point is what travels on the circle. Its step is converted as the difference of
    // two points in the parent's space, so a scaled or rotated parent still gives the right offset
    // for the spoon.
    const Vec2 offset =
        parent ? parent->convertToNodeSpace(turned) - parent->convertToNodeSpace(check) : turned - check;
    spoon->setPosition(spoon->getPosition() + offset);
}

// 9. Too fast for too long.
void CookieMixLayer::caculateShakeBad() {
    // A failure timer may still be pending when the batter gets done; the finished screen then
    // wins.
    if (_over) return;
    if (_spoonMover) {
        _spoonMover->stopSound();
        _spoonMover->setEnabled(false);
    }
    SoundPlayer::getInstance()->playEffect(kTryAgain);
    removeMixPoint();
    if (Node* spoon = node("spoon"))
        ActionHelper::hide(spoon, ActionHelper::show_from_right, nullptr, false, 0.6f);
    if (Node* batter = node("mixLayer"))
        if (LQComponent* inertia = dynamic_cast<LQComponent*>(batter->getComponent("InertiaComponent")))
            inertia->setEnabled(false);
    if (Node* bowl = node("bowl"))
        bowl->runAction(EaseExponentialIn::create(MoveBy::create(0.5f, Vec2(700, 700))));
    // The splashes start just before the bowl's half second flight ends. Counted from the failure,
    // they begin at 0.4 and 0.8 seconds, the last is fully shown at 1.6, and the screen is
    // replaced at 2.6.
    ActionHelper::delayFunc(0.4f, this, [this] {
        const std::string splatter = CookieFoodData::getMixsplatter();
        for (int k = 0; k < 2; ++k) {
            Node* splash = node("splatter" + std::to_string(k));
            if (!splash) continue;
            studioLayer->changeNode(splash->getName(), splatter);
            splash->setVisible(true);
            splash->runAction(
                Sequence::create({DelayTime::create(k * 0.4f),
                                  CallFunc::create([] { SoundPlayer::getInstance()->playEffect(kSplash); }),
                                  Spawn::create({FadeIn::create(0.8f), ScaleTo::create(0.8f, 0.6f)})}));
        }
        // Two separate actions on the layer run side by side, so the whole screen grows and sinks
        // at the same time.
        runAction(EaseBounceOut::create(ScaleTo::create(0.5f, 2.0f)));
        runAction(EaseBounceOut::create(MoveBy::create(0.5f, Vec2(0, -90))));
        ActionHelper::delayFunc(2.2f, this, [] {
            // The stage count is left alone, so the new screen opens the same stage, with its
            // progress at 0 again.
            BaseStepLayer::replaceByName("CookieMixLayer", [](Scene* scene) -> Scene* {
                return TransitionFade::create(0.7f, scene, Color3B(255, 255, 255));
            });
        });
    });
}

// 10. Fully mixed.
void CookieMixLayer::finish() {
    if (_over) return;
    if (_spoonMover) _spoonMover->stopSound();
    // From here on a second finish(), a new wobble and a late failure timer all return at once.
    _over = true;
    removeMixPoint();
    if (_spoonMover) _spoonMover->setEnabled(false);
    Node* batter = node("mixLayer");
    if (batter)
        if (LQComponent* inertia = dynamic_cast<LQComponent*>(batter->getComponent("InertiaComponent")))
            inertia->setEnabled(false);
    if (Node* spoon = node("spoon"))
        ActionHelper::hide(spoon, ActionHelper::show_from_right, nullptr, false, 0.6f);
    Node* bowl = node("bowl");
    // Ends a wobble in progress, which would otherwise pull against the closing move. MoveTo goes
    // to a fixed point, so it doesn't matter where the wobble stopped.
    if (bowl) bowl->stopAllActions();
    if (CookieFoodData::getIngredientsCount() != 0) {
        // Flavour stage: a particle burst, then a second later the page turns to the rolling
        // screen. Without a bowl to move into place this starts at once.
        auto next = [this] {
            if (particleLayer* burst = particleLayer::create()) addChild(burst, 10);
            ActionHelper::delayFunc(1.0f, this, [] {
                BaseStepLayer::replaceByName("CookieRollStep", [](Scene* scene) -> Scene* {
                    return TransitionPageTurn::create(1.2f, scene, false);
                });
            });
        };
        if (!bowl) {
            next();
            return;
        }
        bowl->runAction(Sequence::create(
            {Spawn::create({MoveTo::create(0.5f, Vec2(320, 480)), ScaleTo::create(0.5f, 1.2f)}),
             CallFunc::create(next)}));
        return;
    }
    // Brings the batter back to its unturned angle, in less time than the bowl takes for its
    // resting pose.
    if (batter) batter->runAction(RotateTo::create(0.4f, 0));
    auto back = [] {
        // The count must be set before the switch, because getAddThings() and the layouts choose
        // the flavour stage by it.
        CookieFoodData::setAddIngredientsCount(1);
        BaseStepLayer::replaceByName("CookieAddIngredients");
    };
    ActionInterval* rest = bowl ? pose(studioLayer, "bowl", "start", 0.5f) : nullptr;
    // Without a bowl or a stored pose there is no action to wait for, so the screen changes right
    // away instead of getting stuck.
    if (!rest) {
        back();
        return;
    }
    bowl->runAction(Sequence::create({rest, CallFunc::create(back)}));
}

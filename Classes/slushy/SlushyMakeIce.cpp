/*
 * Plays the ice-making step: a jug is dragged over a mould and tilted to fill four cups, the mould
 * goes into a freezer, a button freezes it, and the blender screen follows. The steps form a chain
 * in which each is started by the callback or listener of the one before, so the order lives in
 * those callbacks and a step that does not call on stops the game there. The pour is one long
 * action on the jug that is paused and resumed with the tilt. Target places and scales are read
 * from named poses of the layout, and nodes are mostly looked up by name when needed, which is why
 * null checks are everywhere.
 */
#include "slushy/SlushyMakeIce.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/AccleComponent.h"
#include "common/ActionHelper.h"
#include "common/FrameStatus.h"
#include "common/MainScene.h"
#include "common/MoveHideShade.h"
#include "common/SoundPlayer.h"
#include "common/TramaHelper.h"
#include "particleLayer.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"

using namespace engine;
using engine::layout::FrameProperty;
using engine::layout::KeyFrame;

DYN_DEFINE_CLASS(SlushyMakeIce)
REGIST_SCREEN(SlushyMakeIce)

namespace {

// The pattern must hold exactly one int placeholder: "water%d" with 2 gives "water2". A result of
// 128 characters or more is cut off to fit the buffer.
std::string numbered(const char* pattern, int i) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, i);
    return name;
}

void playEffect(const char* path) { SoundPlayer::getInstance()->playEffect(path); }

// The rotation a pose gives: a rotation key, or a skew key whose two angles (nearly) agree.
bool rotationKey(const std::vector<KeyFrame*>& keys, float& angle) {
    // The first usable key wins. When none is found the angle is left untouched, so the caller's
    // own value stays in force.
    for (KeyFrame* key : keys) {
        switch (key->getProperty()) {
            case FrameProperty::Rotation:
                angle = key->getRotation();
                return true;
            case FrameProperty::Skew:
            case FrameProperty::RotationSkew: {
                const Vec2 v = key->getVec2();
                // A skew with equal angles is a plain rotation: (-40, -40.5) differs by 0.5 and
                // gives -40, while (-40, -30) is a real slant and the search goes on.
                if (std::fabs(v.x - v.y) < 1.0f) {
                    angle = v.x;
                    return true;
                }
                break;
            }
            default:
                break;
        }
    }
    return false;
}

struct Pose {
    Vec2 position;
    Vec2 scale{1, 1};
};

// Starts from the fallback node's present position and scale and lets the pose's keys override
// them, so a pose that has just a position key keeps the node's scale. Without a status the
// fallback alone is returned.
Pose readPose(FrameStatus* status, const std::string& animation, Node* fallback) {
    Pose pose;
    if (fallback) {
        pose.position = fallback->getPosition();
        pose.scale = Vec2(fallback->getScaleX(), fallback->getScaleY());
    }
    if (!status) return pose;
    for (KeyFrame* key : status->searchFrame(animation)) {
        if (key->getProperty() == FrameProperty::Position) pose.position = key->getPosition();
        if (key->getProperty() == FrameProperty::Scale) pose.scale = Vec2(key->getScaleX(), key->getScaleY());
    }
    return pose;
}

// The tilt hint: the phone rocks twice, hides, and waits before it rocks again.
ActionInterval* inclineHint() {
    // One round takes 3.7 seconds (0.5 + 0.2 + 0.5 + 2.5). The zero-length steps put the phone
    // back upright and opaque, because a round begins in the state the last one ended in: turned
    // and faded out. It does not end by itself; whoever runs it has to stop it.
    return RepeatForever::create(Sequence::create({
        FadeTo::create(0, 255),
        RotateTo::create(0, 0),
        RotateTo::create(0.5f, -30),
        DelayTime::create(0.2f),
        RotateTo::create(0, 0),
        RotateTo::create(0.5f, -30),
        FadeTo::create(0, 0),
        DelayTime::create(2.5f),
    }));
}

}  // namespace

// --- LoadingTo ---------------------------------------------------------------------------------

LoadingTo* LoadingTo::create(float duration, float percent) {
    return createPooled<LoadingTo>(duration, percent);
}

bool LoadingTo::init(float duration, float percent) {
    _to = percent;
    return initWithDuration(duration);
}

// The starting percentage is not copied, since it is read from the bar when the clone starts.
LoadingTo* LoadingTo::clone() const { return create(_duration, _to); }

void LoadingTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not at creation, so the bar goes on from wherever it stands then. A
    // target of another type is left alone here and in update().
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(target)) _from = bar->getPercent();
}

void LoadingTo::update(float t) {
    // Straight interpolation over t from 0 to 1: from 20 to 100, t = 0.5 sets 60.
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(_target)) bar->setPercent(_from + t * (_to - _from));
}

// --- the screen ----------------------------------------------------------------------------------

SlushyMakeIce* SlushyMakeIce::create() { return createPooled<SlushyMakeIce>(); }

// Null both before the layout is loaded and for a name it does not have; callers must test the
// result.
Node* SlushyMakeIce::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

// Null when the picture is missing (the picture loader tells it once).
Sprite* SlushyMakeIce::picture(const std::string& file) const { return Sprite::create(file); }

bool SlushyMakeIce::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    // A missing sheet is told once; the freezer then opens without its cold inside.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kOvenSheet);
    _currentWater = nullptr;
    // "water" is the jug itself, while "water0" to "water3" belong to the cups it fills.
    _jug = node("water");

    if (FrameStatus* status = FrameStatus::create("water")) {
        status->setSearchAction(studioLayer->getAction());
        // The result may be ignored: without a rotation in the pose, _pouringAngle keeps the value
        // it had. setUpTilt() later passes this angle to the tilt component as its end.
        rotationKey(status->searchFrame("pouring0"), _pouringAngle);
    }
    if (Node* layoutFinger = node("finger")) finger = layoutFinger;
    // These come into view later, when their step shows them; the closed freezer door is not
    // hidden separately.
    for (const char* name : {"mould", "water", "oven", "oven_open", "bar_bg"})
        if (Node* n = node(name)) n->setVisible(false);
    prepareWaterCups();
    if (auto* particle = dynamic_cast<ParticleSystem*>(node("particle"))) particle->stopSystem();
    // The button stays off until closeUp() has brought the freezer near, so freezing cannot begin
    // before the mould is inside.
    if (auto* btn = dynamic_cast<ui::Widget*>(node("btn"))) btn->setEnabled(false);
    return true;
}

// Each cup picture becomes the outline of its own water: the picture hides, and a copy of it,
// clipped by its shape, rises from below as the cup fills.
void SlushyMakeIce::prepareWaterCups() {
    for (int k = 0; k < 4; ++k) {
        auto* cup = dynamic_cast<Sprite*>(node(numbered("water%d", k)));
        SpriteFrame* frame = cup ? cup->getSpriteFrame() : nullptr;
        if (!frame) continue;
        Sprite* stencil = Sprite::createWithSpriteFrame(frame);
        Sprite* water = Sprite::createWithSpriteFrame(frame);
        ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
        // Everything is checked before the cup is changed, so a cup that cannot get its water
        // keeps its ordinary look.
        if (!clip || !water) continue;
        // Without this the cup's own opacity of 0, set below, would be passed on to the water
        // inside it.
        cup->setCascadeOpacityEnabled(false);
        // The name passes to the new water sprite, so a lookup of "water0" by pourSequence() finds
        // the water and not the hidden cup.
        cup->setName("");
        cup->setOpacity(0);
        const Size size = cup->getContentSize();
        // Lets the stencil's transparent pixels cut the water away; otherwise its whole rectangle
        // would show.
        clip->setAlphaThreshold(0.01f);
        stencil->setPosition(Vec2(size.width / 2, size.height / 2));
        water->setName(numbered("water%d", k));
        // The centre starts below the cup's bottom edge and later rises to the middle. For a cup
        // 100 high it goes from -15 to 50, so at first the water's top reaches 35; the opacity of
        // 0 keeps that part unseen until the pour fades it in.
        water->setPosition(Vec2(size.width / 2, -0.15f * size.height));
        water->setOpacity(0);
        clip->addChild(water);
        cup->addChild(clip);
    }
}

void SlushyMakeIce::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    InputQueue::instance().setAccelerometerEnabled(true);
    if (Node* mould = node("mould")) {
        ActionHelper::showBezier(mould, mould->getPosition(), ActionHelper::show_from_left, nullptr, 0.85f);
        mould->setVisible(true);
        mould->setScale(1.15f);
        mould->runAction(ScaleTo::create(0.85f, 1.0f));
    }
    playEffect(kFlyInSound);
    // The jug starts 0.45 seconds after the mould and flies 0.85, landing at 1.3. The mould has
    // been at rest since 0.85, which jugArrived() relies on when it measures the mould's place.
    ActionHelper::delayFunc(0.45f, this, [this] {
        playEffect(kFlyInSound);
        if (!_jug) return;
        // The layout's scale is remembered because it need not be 1: the jug starts a fifth larger
        // and shrinks back to this value as it flies in.
        const float s = _jug->getScaleX();
        _jug->setScale(1.2f * s);
        _jug->runAction(ScaleTo::create(0.85f, s));
        ActionHelper::showBezier(
            _jug, _jug->getPosition(), ActionHelper::show_from_right, [this] { jugArrived(); }, 0.85f);
        _jug->setVisible(true);
    });
}

void SlushyMakeIce::jugArrived() {
    Node* mould = node("mould");
    auto* mover = createComponent<MoveHideShade>();
    if (!_jug || !mould || !mover) return;
    mover->setMoveType(0);
    // The rectangle is measured once, so the mould must already stand in its final place.
    mover->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(mould)));
    _jug->addComponent(mover);
    mover->addListners(ComponentTouchMove, [this](LQComponent* c, OperateListner* l) { jugMoved(c, l); });
    ActionHelper::runBezierMoveHideAction(finger, studioLayer->getPosinWord("water"),
                                          studioLayer->getPosinWord("mould"), 1.3f);
}

// The jug snaps to its first pouring place as soon as it is over the tray, finger still down.
void SlushyMakeIce::jugMoved(LQComponent* component, OperateListner* listener) {
    auto* mover = dynamic_cast<TouchMoveComponent*>(component);
    // Runs for the moves of the drag and does nothing until the jug is inside the target.
    if (!mover || !_jug || !mover->checkInlimit()) return;
    stopPrompt();
    // Both are switched off at once, so that further moves of the same touch cannot start the
    // pouring a second time.
    listener->setEnable(false);
    mover->setEnabled(false);
    // Taken off once its own touch handling is over.
    RefPtr<LQComponent> keep(mover);
    Node* jug = _jug;
    // This listener is being called by the very component to be removed, so the removal waits for
    // a later call. The captured RefPtr keeps the component alive until then.
    ActionHelper::delayFunc(0, this, [keep, jug] { jug->removeComponent(keep.get()); });

    FrameStatus* status = FrameStatus::create("water");
    if (status) status->setSearchAction(studioLayer->getAction());
    const Pose first = readPose(status, "pouring0", _jug);
    _jug->stopAllActions();
    // The tilt is set up after the 0.3 second move, so the jug stands at the first cup when
    // pourSequence() reads its position as the fallback for the other places.
    _jug->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(0.3f, first.scale.x), MoveTo::create(0.3f, first.position)}),
         CallFunc::create([this] { setUpTilt(); })}));
}

void SlushyMakeIce::setUpTilt() {
    if (!_jug) return;
    if (Node* incline = node("incline")) {
        incline->runAction(inclineHint());
        incline->setVisible(true);
    }
    _tilt = createComponent<TouchAccleRoteComponent>();
    if (_tilt) {
        _tilt->setEndRote(_pouringAngle);
        _tilt->setBackThreshold(kBackThreshold);
        _tilt->setMagnification(kTiltMagnification);
        _jug->addComponent(_tilt);
        _tilt->addListners(ACCLE_ROTE_END, [this](LQComponent* c, OperateListner* l) { roteEnd(c, l); });
        _tilt->addListners(ACCLE_ROTE_BACK, [this](LQComponent* c, OperateListner* l) { roteBack(c, l); });
    }
    // The whole pour is one action of the jug, so pausing keeps the exact point reached and
    // resuming goes on from there. It has to be running before it can be paused, hence the order
    // of these two lines.
    _jug->runAction(pourSequence());
    _jug->pauseActions();  // it runs only while the jug is tilted
}

// Cup after cup: a short wait, the water rises in cup k, then the jug moves on to cup k + 1.
FiniteTimeAction* SlushyMakeIce::pourSequence() {
    FrameStatus* status = FrameStatus::create("water");
    if (status) status->setSearchAction(studioLayer->getAction());
    std::vector<Pose> places;
    // All four places are read before the first step is built, so a pose without a position or
    // scale falls back on the same jug position and scale for each cup.
    for (int k = 0; k < 4; ++k) places.push_back(readPose(status, numbered("pouring%d", k), _jug));
    if (status) status->remove();

    std::vector<FiniteTimeAction*> steps;
    for (int k = 0; k < 4; ++k) {
        // Time counts only while the jug is tilted. The four cups need 12.4 seconds of it: waits
        // of 0.75 + 3 x 0.65, rises of 4 x 2.2 and moves of 3 x 0.3.
        steps.push_back(DelayTime::create(k == 0 ? 0.75f : 0.65f));
        steps.push_back(CallFunc::create([this, k] {
            // The water runs its own actions, outside the jug's sequence. Remembering it lets
            // roteBack() and roteEnd() pause and resume both together.
            _currentWater = node(numbered("water%d", k));
            if (!_currentWater) return;
            const Size size = _currentWater->getContentSize();
            _currentWater->runAction(FadeTo::create(0.7f, 255));
            _currentWater->runAction(MoveTo::create(2.2f, Vec2(size.width / 2, size.height / 2)));
        }));
        // As long as the water's rise above, so the jug leaves when the cup is full. Change the
        // two times together.
        steps.push_back(DelayTime::create(2.2f));
        // The last cup has no successor; places[4] would lie beyond the list.
        if (k < 3)
            steps.push_back(Spawn::create({MoveTo::create(0.3f, places[k + 1].position),
                                           ScaleTo::create(0.3f, places[k + 1].scale.x)}));
    }
    steps.push_back(CallFunc::create([this] { pouringEnded(); }));
    return Sequence::create(steps);
}

// The counterpart of roteBack(): the jug has reached the pouring angle, so the stream is shown and
// both paused action sets go on. It can be called many times during one pour.
void SlushyMakeIce::roteEnd(LQComponent* component, OperateListner*) {
    if (component) component->playSound();
    if (Node* incline = node("incline")) {
        incline->stopAllActions();
        incline->setVisible(false);
    }
    if (Node* pouring = node("pouring")) pouring->setVisible(true);
    // Sets the exact angle, whatever the tilt had reached when the event came.
    if (_jug) _jug->setRotation(_pouringAngle);
    if (auto* particle = dynamic_cast<ParticleSystem*>(node("particle"))) {
        // init() stopped the particles, so the first tilt has to start them. Later tilts find them
        // still active and just show them again, without restarting the stream.
        if (!particle->isActive()) particle->resetSystem();
        particle->setVisible(true);
    }
    if (_jug) _jug->resumeActions();
    if (_currentWater) _currentWater->resumeActions();
}

void SlushyMakeIce::roteBack(LQComponent* component, OperateListner*) {
    if (component) component->stopSound();
    // Hidden but not stopped; roteEnd() only has to make them visible again.
    for (const char* name : {"particle", "pouring"})
        if (Node* n = node(name)) n->setVisible(false);
    if (Node* incline = node("incline")) {
        incline->stopAllActions();
        // Stopping the hint can leave the phone in mid-swing, so it is put upright before the
        // wait.
        incline->setRotation(0);
        // The hint comes back after two seconds without pouring. The wait is an action of the hint
        // node, so roteEnd() cancels it with stopAllActions() if the jug is tilted again sooner.
        incline->runAction(Sequence::create({DelayTime::create(2.0f), CallFunc::create([incline] {
                                                 incline->runAction(inclineHint());
                                                 incline->setVisible(true);
                                             })}));
    }
    if (_jug) _jug->pauseActions();
    if (_currentWater) _currentWater->pauseActions();
}

// Last step of the jug's sequence. The tilt is switched off first, so that moving the jug back can
// no longer pause or resume anything.
void SlushyMakeIce::pouringEnded() {
    if (_tilt) {
        _tilt->setEnabled(false);
        // The pour sound loops: it ends with the pour, not when the jug has gone.
        _tilt->stopSound();
    }
    _currentWater = nullptr;
    if (auto* particle = dynamic_cast<ParticleSystem*>(node("particle"))) particle->stopSystem();
    ActionHelper::delayFunc(0.85f, this, [this] {
        if (Node* pouring = node("pouring")) pouring->setVisible(false);
        if (_jug) {
            // Turning upright takes 0.4 seconds and the flight off the screen 0.6, so the jug is
            // straight before it is gone.
            _jug->runAction(RotateTo::create(0.4f, 0));
            ActionHelper::hide(_jug, ActionHelper::show_from_right, nullptr, true, 0.6f);
        }
        // Nothing later needs the jug or its tilt component. With both cleared, the null checks in
        // the other methods skip them.
        _jug = nullptr;
        _tilt = nullptr;
        showOven();
    });
}

// --- the freezer -----------------------------------------------------------------------------

void SlushyMakeIce::showOven() {
    playEffect(kFlyInSound);
    Node* oven = node("oven");
    if (!oven) return;
    ActionHelper::showBezier(
        oven, oven->getPosition(), ActionHelper::show_from_right, [this] { ovenArrived(); }, 1.0f);
    oven->setVisible(true);
}

void SlushyMakeIce::ovenArrived() {
    Node* oven = node("oven");
    if (!oven) return;
    // The name is asked for first, so a sheet that did not load just leaves this picture out and
    // the door still opens.
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(kOvenBack)) {
        if (Sprite* back = Sprite::createWithSpriteFrameName(kOvenBack)) {
            const Size size = oven->getContentSize();
            back->setOpacity(0);
            back->setPosition(Vec2(size.width / 2, size.height / 2));
            // A negative order draws it behind the freezer's own picture, so it is seen through
            // that picture's open parts.
            oven->addChild(back, -1);
            back->runAction(FadeTo::create(0.2f, 255));
        }
    }
    openDoor();
    // The door needs this half second: 0.4 for the closed picture to fold and 0.1 for the open one
    // to unfold. Only then can the mould be dragged.
    ActionHelper::delayFunc(0.5f, this, [this] {
        Node* mould = node("mould");
        Node* limit = node("limit");
        _mouldMover = createComponent<TouchMoveComponent>();
        if (!mould || !limit || !_mouldMover) return;
        _mouldMover->setMoveType(0);
        _mouldMover->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(limit)));
        mould->addComponent(_mouldMover);
        _mouldMover->addListners(ComponentTouchEnd, [this](LQComponent*, OperateListner*) { dropMould(); });
        ActionHelper::runBezierMoveHideAction(finger, studioLayer->getPosinWord("mould"),
                                              studioLayer->getPosinWord("limit"), 1.3f);
    });
}

void SlushyMakeIce::openDoor() {
    // Two pictures play one door. The closed one is squashed to 23 percent of its height and
    // hidden after 0.4 seconds; at that moment the open one appears and unfolds.
    if (Node* closed = node("oven_close"))
        closed->runAction(Sequence::create(
            {EaseExponentialIn::create(ScaleTo::create(0.4f, 1.0f, 0.23f)), Hide::create()}));
    if (Node* open = node("oven_open")) {
        // A negative height scale is a mirrored picture: going from -0.61 through 0 to 1 makes the
        // door seem to swing over. It is set before the picture is shown, so the full size does
        // not flash up.
        open->setScale(1.0f, -0.61f);
        open->runAction(
            Sequence::create({DelayTime::create(0.4f), Show::create(), ScaleTo::create(0.1f, 1.0f)}));
    }
    playEffect(kOpenSound);
}

void SlushyMakeIce::dropMould() {
    Node* mould = node("mould");
    if (!mould) return;
    // The mould must not be picked up again while it jumps into the freezer.
    if (_mouldMover) _mouldMover->setEnabled(false);
    stopPrompt();
    FrameStatus* status = FrameStatus::create("mould");
    if (status) status->setSearchAction(studioLayer->getAction());
    const Pose inOven = readPose(status, "moveEnd", mould);
    if (status) status->remove();
    // Scale and jump run side by side for the same 0.7 seconds, so the mould has its final size
    // when the jump's end closes the door.
    mould->runAction(ScaleTo::create(0.7f, inOven.scale.x, inOven.scale.y));
    mould->runAction(Sequence::create(
        {JumpTo::create(0.7f, inOven.position, 150, 1), CallFunc::create([this] { closeDoor(); })}));
}

void SlushyMakeIce::closeDoor() {
    playEffect(kCloseSound);
    if (Node* closed = node("oven_close")) {
        // Starts from the folded height where openDoor() left it. It stays hidden for 0.4 seconds
        // while the open picture folds away, then springs to full size.
        closed->setScale(1.0f, 0.23f);
        closed->runAction(
            Sequence::create({DelayTime::create(0.4f), Show::create(), ScaleTo::create(0.1f, 1.0f),
                              CallFunc::create([this] { closeUp(); })}));
    } else {
        // Without a door picture there is no action to wait for, so the next step is called
        // directly and the game goes on.
        closeUp();
    }
    if (Node* open = node("oven_open"))
        open->runAction(Sequence::create(
            {EaseExponentialIn::create(ScaleTo::create(0.4f, 1.0f, -0.61f)), Hide::create()}));
}

void SlushyMakeIce::closeUp() {
    // The dragged mould is a separate node and would not follow the freezer's move below. It is
    // replaced by the "mouldInOven" picture once the closed door has reached full size.
    if (Node* mould = node("mould")) mould->removeFromParent();
    // The component belonged to the mould that has just been removed, so the pointer must not be
    // used again.
    _mouldMover = nullptr;
    if (Node* inOven = node("mouldInOven")) inOven->setVisible(true);
    if (Node* bg = node("bg")) {
        if (FrameStatus* status = FrameStatus::create("bg")) {
            status->setSearchAction(studioLayer->getAction());
            if (ActionInterval* pose = status->createAction(0.8f, "oven")) bg->runAction(pose);
        }
    }
    Node* oven = node("oven");
    if (!oven) return;
    FrameStatus* status = FrameStatus::create("oven");
    if (status) status->setSearchAction(studioLayer->getAction());
    const Pose closeUpPose = readPose(status, "oven", oven);
    oven->runAction(JumpTo::create(0.8f, closeUpPose.position, 150, 1));
    // The pose's vertical scale is applied to both axes. The bar, the prompt and the button wait
    // for the end of this 0.8 second move, so the bar drops in and the button works only when the
    // freezer is at rest.
    oven->runAction(Sequence::create({ScaleTo::create(0.8f, closeUpPose.scale.y), CallFunc::create([this] {
                                          if (Node* bar = node("bar_bg")) {
                                              ActionHelper::showBackInOut(bar, bar->getPosition(),
                                                                          ActionHelper::show_from_top,
                                                                          nullptr, 0.9f);
                                              bar->setVisible(true);
                                          }
                                          if (Node* prompt = node("finger2")) {
                                              prompt->runAction(ActionHelper::createUpDownPrompt());
                                              prompt->setVisible(true);
                                          }
                                          if (auto* btn = dynamic_cast<ui::Widget*>(node("btn")))
                                              btn->setEnabled(true);
                                      })}));
}

void SlushyMakeIce::touchEnd(ui::Widget* widget) {
    // Only the freezer's button counts, and only once: _freezing is not reset in this class's code
    // here, so a second touch cannot start another animation or sound loop.
    if (!widget || widget->getName() != "btn" || _freezing) return;
    _freezing = true;
    widget->setTouchEnabled(false);
    if (Node* prompt = node("finger2")) prompt->setVisible(false);
    loopSoundId = SoundPlayer::getInstance()->playEffectLoop(kFreezerSound);
    stopPrompt();
    if (Node* door = node("oven_close")) {
        const Size size = door->getContentSize();
        // The frost builds up in three layers that start one mould picture apart: at once, after
        // one kMouldFrameTime and after two. As children of the door they fold and hide with it
        // when it opens.
        for (int i = 1; i <= 3; ++i) {
            Sprite* frost = picture(numbered(kDoorPicture, i));
            if (!frost) continue;
            frost->setPosition(Vec2(size.width / 2, size.height / 2));
            frost->setOpacity(0);
            door->addChild(frost);
            frost->runAction(
                Sequence::create({DelayTime::create((i - 1) * kMouldFrameTime), FadeTo::create(5.4f, 255)}));
        }
    }
    // The bar is for show: it does not decide when freezing ends, so kFreezeTime should agree with
    // the length of the mould's animation.
    if (Node* bar = node("LoadingBar")) bar->runAction(LoadingTo::create(kFreezeTime, 100));
    Node* inOven = node("mouldInOven");
    if (!inOven) return;
    Animation* frames = Animation::create();
    // A picture that gives no frame shortens the animation, since its length is the number of
    // frames times kMouldFrameTime.
    for (int i = 0; i < 3; ++i) frames->addSpriteFrameWithFile(numbered(kMouldPicture, i));
    frames->setDelayPerUnit(kMouldFrameTime);
    // Without pictures the freezing still lasts its time.
    FiniteTimeAction* freeze = frames->getFrames().empty()
                                   ? static_cast<FiniteTimeAction*>(DelayTime::create(kFreezeTime))
                                   : Animate::create(frames);
    // The animation's end is what leads on to freezingEnded().
    inOven->runAction(Sequence::create({freeze, CallFunc::create([this] { freezingEnded(); })}));
}

void SlushyMakeIce::freezingEnded() {
    openDoor();
    // -1 stands for no running loop, and the id is reset below so that the loop is not stopped
    // twice.
    if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    loopSoundId = -1;
    // Waits for the door's opening of 0.4 + 0.1 seconds before the mould comes out.
    ActionHelper::delayFunc(0.5f, this, [this] {
        if (Node* bar = node("bar_bg"))
            ActionHelper::hide(bar, ActionHelper::show_from_top, nullptr, true, 0.6f);
        Node* inOven = node("mouldInOven");
        if (!inOven) return;
        // Raised above siblings of a lower order, so that the mould is drawn over them as it
        // grows.
        if (inOven->getParent()) inOven->getParent()->reorderChild(inOven, 1);
        // Growing and jumping to the middle run together for 0.9 seconds. The confetti follows,
        // and 1.5 seconds later, 2.4 after the start, the blender screen is called.
        inOven->runAction(
            Sequence::create({ScaleTo::create(0.9f, 1.5f, 1.7f), CallFunc::create([this] {
                                  if (particleLayer* party = particleLayer::create()) addChild(party);
                              }),
                              DelayTime::create(1.5f), CallFunc::create([this] { switchToBlender(); })}));
        // The jump needs a place in the parent's own coordinates, so half the parent's size is its
        // centre.
        Vec2 centre;
        if (Node* parent = inOven->getParent())
            centre = Vec2(parent->getContentSize().width / 2, parent->getContentSize().height / 2);
        inOven->runAction(JumpTo::create(0.9f, centre, 200, 1));
    });
}

void SlushyMakeIce::switchToBlender() {
    Scene* scene = Scene::createWithPhysics();
    BaseStepLayer* blender = BaseStepLayer::createByName(kNextScreen);
    // Both parts must exist before the scene is replaced; if either fails, the present screen
    // stays.
    if (!scene || !blender) return;
    scene->addChild(blender);
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
}

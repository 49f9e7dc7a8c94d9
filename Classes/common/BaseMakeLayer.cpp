/*
 * Carries one bowl through pouring and stirring, driven by listeners on drag components.
 * createDraOperate counts ingredients as it wires them up. A drag into the limit tilts the bowl,
 * and fallEnd counts the pour and brings the spoon once both counts match. From there control
 * passes through showSpoon, spoonArrived, spoonEntered and startStirring; touch events then
 * alternate between stirring and resting until the frame changer reports its end to mixEnd. Layout
 * nodes are looked up by name and most steps are skipped when one is absent, so a layout may leave
 * parts out.
 */
#include "common/BaseMakeLayer.h"

#include "common/AccleComponent.h"
#include "common/ActionHelper.h"
#include "common/BezierCreator.h"
#include "common/SoundPlayer.h"
#include "common/TramaHelper.h"

using namespace engine;

BaseMakeLayer::BaseMakeLayer() = default;

BaseMakeLayer::~BaseMakeLayer() {
    for (auto& fall : _falls) fall->setFrameStatus(nullptr);
    // Balances the retain in setMixAction.
    if (_mixAction) _mixAction->release();
}

Node* BaseMakeLayer::node(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
}

// Returns an action that is not yet running, so that spoonEntered can chain a callback behind it;
// runPose is the variant that starts it at once. Null means that there is no layout or no pose to
// play, and callers have to test for it.
ActionInterval* BaseMakeLayer::poseAction(const std::string& nodeName, const std::string& pose,
                                          float duration) const {
    if (!studioLayer) return nullptr;
    FrameStatus* status = FrameStatus::create(nodeName);
    if (!status) return nullptr;
    status->setSearchAction(studioLayer->getAction());
    return status->createAction(duration, pose);
}

void BaseMakeLayer::runPose(const std::string& nodeName, const std::string& pose, float duration) {
    Node* target = node(nodeName);
    if (!target) return;
    if (ActionInterval* action = poseAction(nodeName, pose, duration)) target->runAction(action);
}

// The new action is retained before the old one is released. Passing the action already held would
// otherwise drop its last reference and leave a dangling pointer.
void BaseMakeLayer::setMixAction(ActionInterval* action) {
    if (action) action->retain();
    if (_mixAction) _mixAction->release();
    _mixAction = action;
}

// --- entering -------------------------------------------------------------------------------------

void BaseMakeLayer::onEnter() {
    BaseStepLayer::onEnter();
    _gravityPrompt = node("gravityPrompt");
    if (!studioLayer) return;
    // Particle effects of the layout are silenced on entering; mixEnd restarts its own one with
    // resetSystem when the stirring is done.
    TramaHelper::visitAllNode(studioLayer, [](Node* n) {
        if (auto* particle = dynamic_cast<ParticleSystem*>(n)) particle->stopSystem();
    });
}

void BaseMakeLayer::showBowl() {
    Node* bowl = node("bowl");
    if (!bowl) return;
    std::function<void()> restore;
    if (bowl->getChildByName("noshade")) {
        // Only the shadowless picture shows while the bowl moves.
        bowl->setCascadeOpacityEnabled(false);
        // With cascading off, opacity 0 hides the bowl's own picture but not its "noshade" child.
        // The restore callback brings the full picture back when the flight ends.
        bowl->setOpacity(0);
        restore = [bowl] { bowl->setOpacity(255); };
    }
    // Copies: the helpers move the node to its start before they read the target.
    const Vec2 bowlPlace = bowl->getPosition();
    if (Node* rim = node("bowlUp")) {
        // The rim's order matters to pouring: createDraOperate puts a falling ingredient one below
        // it, so with the rim at 3 the ingredient goes to 2.
        if (rim->getParent()) rim->getParent()->reorderChild(rim, 3);
        const Vec2 rimPlace = rim->getPosition();
        ActionHelper::showBezier(bowl, bowlPlace, ActionHelper::show_from_left, restore, 0.9f);
        ActionHelper::showBezier(rim, rimPlace, ActionHelper::show_from_left, nullptr, 0.9f);
        rim->setVisible(true);
    } else {
        ActionHelper::showBackInOut(bowl, bowlPlace, ActionHelper::show_from_left, restore, 0.95f);
        // Set after the helper has been started, so the bowl rolls in from 200 to 360 degrees, a
        // turn of 160, and stands upright at the end of the same 0.95 s as the slide.
        bowl->setRotation(200);
        bowl->runAction(EaseBackInOut::create(RotateTo::create(0.95f, 360)));
    }
    bowl->setVisible(true);
}

// --- ingredients ----------------------------------------------------------------------------------

DragFall* BaseMakeLayer::createDraOperate(Node* ingredient) {
    DragFall* fall = createComponent<DragFall>();
    if (!fall) return nullptr;
    if (node("bowlUp")) {
        // Poured inside the bowl: just behind its front rim.
        fall->addListners(FallThingstartFall, [this](LQComponent* c, OperateListner* l) {
            // The listener switches itself off on its first call, as the ingredient needs moving
            // behind the rim just once.
            l->setEnable(false);
            Node* owner = c->getOwner();
            Node* rim = node("bowlUp");
            if (owner && rim && owner->getParent())
                owner->getParent()->reorderChild(owner, rim->getLocalZOrder() - 1);
        });
    }
    fall->addListners(FallThingfallEnd, [this](LQComponent* c, OperateListner* l) { fallEnd(c, l); });
    fall->addListners(FallThingstartFall, [this](LQComponent* c, OperateListner* l) { startFall(c, l); });
    if (Node* limit = node("limit")) fall->setTargetRect(TramaHelper::getNodeRectInWorld(limit));
    DragFall* raw = fall;
    // Runs on touch moves but does nothing until the ingredient is inside the limit. Then the
    // finger prompt goes, the tilt prompt starts if this ingredient needs tilting, and the bowl
    // takes its pouring pose. The raw pointer stays valid because _falls holds the component.
    fall->getMover()->addListners(ComponentTouchMove, [this, raw](LQComponent* c, OperateListner* l) {
        auto* mover = dynamic_cast<TouchMoveComponent*>(c);
        if (!mover || !mover->checkInlimit()) return;
        stopPrompt();
        if (raw->getNeedGravity()) pointGravityPrompt(raw);
        moveToTarget(c, l);
    });
    // Counted even when no node is given; the caller then has to attach the returned component
    // itself, or the total is never reached. The totals are not reset between rounds: after 3
    // ingredients, a second round of 2 brings the spoon at the fifth pour.
    ++_ingredientCount;
    _falls.push_back(fall);
    if (ingredient) {
        ingredient->addComponent(fall);
        if (studioLayer) {
            // The pose reader is looked up by the ingredient's node name, so that name must match
            // the one used in the layout's timeline. The destructor takes the reader away again.
            if (FrameStatus* status = FrameStatus::create(ingredient->getName())) {
                status->setSearchAction(studioLayer->getAction());
                fall->setFrameStatus(status);
            }
        }
    }
    return fall;
}

void BaseMakeLayer::pointGravityPrompt(DragFall* fall) {
    // The mover's listener comes here repeatedly during a drag; the tag shows that the prompt is
    // already running, so it is not restarted on each move.
    if (!_gravityPrompt || _gravityPrompt->getActionByTag(kGravityPromptTag)) return;
    TouchAccleRoteComponent* tilt = fall->getTilt();
    const float endAngle = tilt ? tilt->getEndRote() : 0;
    // A positive end angle mirrors the picture and swings it to 30 degrees. Zero, a negative angle
    // or a missing tilt component gives the unmirrored picture and -30.
    const bool right = endAngle > 0;
    _gravityPrompt->setScaleX(right ? -1.0f : 1.0f);
    const float swing = right ? 30.0f : -30.0f;
    // Two swings of 0.5 s with a pause of 0.2 s are shown, then the prompt is hidden for 2.5 s, so
    // one cycle takes 3.7 s. The zero-length rotations bring the picture upright before each
    // swing.
    auto* prompt = RepeatForever::create(Sequence::create({
        Show::create(),
        RotateTo::create(0, 0),
        RotateTo::create(0.5f, swing),
        DelayTime::create(0.2f),
        RotateTo::create(0, 0),
        RotateTo::create(0.5f, swing),
        Hide::create(),
        DelayTime::create(2.5f),
    }));
    prompt->setTag(kGravityPromptTag);
    _gravityPrompt->runAction(prompt);
}

void BaseMakeLayer::moveToTarget(LQComponent*, OperateListner*) {
    // Touch moves keep arriving while the ingredient is over the bowl; the flag lets the first one
    // start the pose. fallEnd clears it, so the next ingredient tilts the bowl again.
    if (_pouringPose) return;
    _pouringPose = true;
    layerScale();
}

void BaseMakeLayer::layerScale() {
    runPose("bowl", DragFall::fallingAnimation, 0.3f);
    runPose("bowlUp", DragFall::fallingAnimation, 0.3f);
}

void BaseMakeLayer::layerScaleBack() {
    runPose("bowl", "start", 0.3f);
    runPose("bowlUp", "start", 0.3f);
}

void BaseMakeLayer::startFall(LQComponent* component, OperateListner*) {
    auto* fall = dynamic_cast<DragFall*>(component);
    if (fall && fall->getNeedGravity() && _gravityPrompt) {
        // Stopping the actions also removes the tagged one, which lets pointGravityPrompt start
        // the prompt anew for a later ingredient.
        _gravityPrompt->stopAllActions();
        _gravityPrompt->setVisible(false);
    }
}

void BaseMakeLayer::fallEnd(LQComponent*, OperateListner*) {
    _pouringPose = false;
    stopPrompt();
    ++_pouredCount;
    if (studioLayer) studioLayer->playNodeSound("bowl");
    // The pulse takes 0.34 s and leaves the node at scale 1.0, whatever its scale was before. It
    // is over before the 0.4 s delay below starts the "mixPos" pose.
    for (const char* name : {"bowl", "bowlUp"})
        if (Node* n = node(name))
            n->runAction(Sequence::create({ScaleTo::create(0.17f, 1.05f), ScaleTo::create(0.17f, 1.0f)}));
    // With three ingredients, the first two pours return here and the third goes on to the spoon.
    if (_pouredCount != _ingredientCount) return;
    ActionHelper::delayFunc(0.4f, this, [this] {
        runPose("bowl", "mixPos", 0.8f);
        runPose("bowlUp", "mixPos", 0.8f);
        showSpoon();
    });
}

void BaseMakeLayer::showNode(const std::string& name, int direction, float delay) {
    Node* target = node(name);
    if (!target) return;
    // The resting place is read when the method is called, not after the delay, and the node
    // becomes visible only once its flight has begun. Delays below 0.0001 s count as none.
    const Vec2 place = target->getPosition();
    auto flyIn = [target, place, direction] {
        SoundPlayer::getInstance()->playEffect(kFlyInSound);
        ActionHelper::showBezier(target, place, direction, nullptr, 0.9f);
        target->setVisible(true);
    };
    if (delay >= 1e-4f)
        ActionHelper::delayFunc(delay, target, flyIn);
    else
        flyIn();
}

void BaseMakeLayer::showAddPrompt() {
    if (!finger) return;
    Node* bowl = node("bowl");
    Node* down = node("down");
    const Vec2 p0 = finger->getPosition();
    // Without a bowl the curve ends where it began.
    Vec2 p3 = p0;
    if (bowl) {
        // The bowl's place in the finger's own parent.
        const Vec2 world = bowl->convertToWorldSpaceAR(Vec2::ZERO);
        p3 = finger->getParent() ? finger->getParent()->convertToNodeSpace(world) : world;
    }
    // The inner points bend the path up and to the left. A finger at (600, 200) gets control
    // points (460, 330) and (270, 290).
    const std::vector<Vec2> points = {p0, p0 + Vec2(-140, 130), p0 + Vec2(-330, 90), p3};
    auto setDown = [down](bool on) {
        return CallFunc::create([down, on] {
            if (down) down->setVisible(on);
        });
    };
    finger->stopAllActions();
    finger->setVisible(true);
    // One round is a move of 1 s and a pause of 2.7 s with the finger faded out. The fade changes
    // opacity, not visibility, which is why the base stopPrompt sets opacity back to 255.
    finger->runAction(RepeatForever::create(Sequence::create({
        setDown(true),
        FadeTo::create(0, 255),
        BezierCreator::createAction(points, 1.0f),
        setDown(false),
        FadeTo::create(0, 0),
        DelayTime::create(2.7f),
    })));
    if (down) down->setVisible(true);
}

void BaseMakeLayer::stopPrompt() {
    BaseStepLayer::stopPrompt();
    // Needed because showAddPrompt may be stopped halfway, before its own step hides this node.
    if (Node* down = node("down")) down->setVisible(false);
}

void BaseMakeLayer::hideThing(Node* thing, float delay) {
    if (!thing) return;
    // The delayed closure holds a reference, so the node still exists when the delay is over even
    // if it has left the layout by then.
    RefPtr<Node> keep(thing);
    ActionHelper::delayFunc(delay, this, [this, keep] {
        Node* n = keep.get();
        // Input comes back for the whole game after the delay, not just for this node.
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
        int direction = ActionHelper::show_from_right;
        if (Node* bowl = node("bowl")) {
            // The node leaves on its own side of the bowl: at x 300 with the bowl at 512 it goes
            // left. An equal x, or no bowl, sends it right. World coordinates are compared because
            // the two may have different parents.
            if (n->convertToWorldSpaceAR(Vec2::ZERO).x < bowl->convertToWorldSpaceAR(Vec2::ZERO).x)
                direction = ActionHelper::show_from_left;
        }
        n->runAction(RotateTo::create(0.6f, 0));
        ActionHelper::hide(n, direction, nullptr, false, 0.6f);
        // An ingredient named "milk" takes "milkbowl" along in the same direction.
        if (Node* container = node(n->getName() + "bowl"))
            ActionHelper::hide(container, direction, nullptr, false, 0.6f);
    });
}

// --- stirring -------------------------------------------------------------------------------------

void BaseMakeLayer::showSpoon() {
    Node* spoon = node("spoon");
    if (!spoon) return;
    Node* batter = node("mixLayer");
    if (!_frameChanger && batter) {
        _frameChanger = createComponent<TimerChangeComponent>();
        if (_frameChanger) {
            _frameChanger->setDelayPerUnit(kMixFrameDelay);
            _frameChanger->setFrameFile(_mixFrameFiles);
            batter->addComponent(_frameChanger);
            _frameChanger->addListners(FrameChangeeEnd,
                                       [this](LQComponent* c, OperateListner* l) { mixEnd(c, l); });
        }
    } else if (_frameChanger && _frameChanger->getCurrentIndex() >= 0 &&
               _frameChanger->getCurrentIndex() >= int(_frameChanger->getFrames().size()) - 1) {
        // A new round after a finished one: the pictures start again, or stirring could never end.
        _frameChanger->setFrameFile(_mixFrameFiles);
    }
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    if (batter && !_waveContainer && batter->getParent()) {
        // The batter goes into a grid node at its place, so that a wave can run over it.
        Node* parent = batter->getParent();
        _waveContainer = NodeGrid::create();
        if (_waveContainer) {
            // Removal drops the parent's reference, so this one keeps the batter alive until the
            // grid node has it. Removing without cleanup preserves its actions, which are resumed
            // below.
            RefPtr<Node> keep(batter);
            _waveContainer->setPosition(batter->getPosition());
            const int z = batter->getLocalZOrder();
            batter->removeFromParentAndCleanup(false);
            parent->addChild(_waveContainer, z);
            // The container has taken over the batter's position and order, so the batter itself
            // sits at the container's origin and stays where it was on the screen.
            batter->setPosition(Vec2::ZERO);
            _waveContainer->addChild(batter);
            batter->resumeActions();
        }
    }
    if (!_spoonMover) {
        _spoonMover = createComponent<MoveHideShade>();
        if (!_spoonMover) return;
        spoon->addComponent(_spoonMover);
    }
    _spoonMover->setMoveType(0);
    _spoonMover->setBrintTop(true);
    _spoonMover->setCheckPoint(_spoonCheckPoint);
    if (Node* area = node("spoonLImit"))
        _spoonMover->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(area)));
    // The spoon cannot be dragged while it flies in; spoonArrived enables it.
    _spoonMover->setEnabled(false);
    // A second round of ingredients on the same screen starts the spoon afresh.
    dropStirListeners();
    // The former enter listener was switched off by its round. Removing it before adding a new one
    // keeps a single enter listener on the mover.
    if (_spoonEnterListener) _spoonMover->removeListner(_spoonEnterListener);
    _spoonEnterListener = _spoonMover->addListners(
        ComponentTouchMove, [this](LQComponent* c, OperateListner* l) { spoonEntered(c, l); });
    // Its layout place, kept from the first time: a later round finds the spoon sent off-screen.
    if (!_spoonHomeKnown) {
        _spoonHome = spoon->getPosition();
        _spoonHomeKnown = true;
    }
    ActionHelper::showBackInOut(
        spoon, _spoonHome, ActionHelper::show_from_right, [this] { spoonArrived(); }, 0.9f);
    spoon->setVisible(true);
}

void BaseMakeLayer::dropStirListeners() {
    // The mover holds the listeners, so the pointers must not be used after removal; the list is
    // cleared for that reason.
    for (OperateListner* listener : _stirListeners)
        if (_spoonMover) _spoonMover->removeListner(listener);
    _stirListeners.clear();
}

void BaseMakeLayer::spoonArrived() {
    if (Node* prompt = node("mixPrompt")) {
        // Clears a turn left from an earlier round; two together would spin the prompt at double
        // speed. One full turn takes 4 s, and the first stirring move hides it.
        prompt->stopAllActions();
        prompt->setVisible(true);
        prompt->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    }
    if (_spoonMover) _spoonMover->setEnabled(true);
}

void BaseMakeLayer::spoonEntered(LQComponent* mover, OperateListner* listener) {
    auto* move = dynamic_cast<TouchMoveComponent*>(mover);
    if (!move || !move->checkInlimit() || !listener->getEnable()) return;
    // Switched off at the first entry, so further touch moves cannot start the pose or the
    // stirring a second time.
    listener->setEnable(false);
    Node* spoon = node("spoon");
    ActionInterval* pose = spoon ? poseAction("spoon", "mixing", 0.2f) : nullptr;
    if (!pose) {
        startStirring();
        return;
    }
    // Dragging is off for the 0.2 s of the pose, so that finger and pose do not both move the
    // spoon. startStirring turns it on again. Without a pose, stirring starts at once.
    _spoonMover->setEnabled(false);
    runPose("bowl", "mixing", 0.8f);
    runPose("bowlUp", "mixing", 0.8f);
    spoon->runAction(Sequence::create({pose, CallFunc::create([this] { startStirring(); })}));
}

void BaseMakeLayer::startStirring() {
    Node* spoon = node("spoon");
    if (!spoon || !_spoonMover) return;
    _spoonMover->setEnabled(true);
    if (Node* look = spoon->getChildByName("mixing")) {
        // Cascading goes off first, so that hiding the spoon's own picture leaves its "mixing"
        // child visible.
        spoon->setCascadeOpacityEnabled(false);
        spoon->setOpacity(0);
        look->setVisible(true);
    }
    // The layout's own "mixing" batter, not the spoon's stirring picture of the same name.
    Node* mixing = TramaHelper::findNode_if(
        studioLayer, [spoon](Node* n) { return n->getName() == "mixing" && n->getParent() != spoon; });
    if (mixing) mixing->setVisible(true);
    if (Node* mixing0 = node("mixing0")) {
        mixing0->setOpacity(0);
        mixing0->setVisible(true);
        // Stays clear for 0.2 s and then fades in, so it is fully visible 0.4 s after stirring
        // begins.
        mixing0->runAction(Sequence::create({DelayTime::create(0.2f), FadeTo::create(0.2f, 255)}));
    }
    if (Node* rim = node("bowlUp"))
        if (rim->getParent()) rim->getParent()->reorderChild(rim, 501);
    if (_spoonEnterListener) _spoonEnterListener->setEnable(false);
    _spoonMover->setBrintTop(false);
    // With the rim now at 501 and the spoon at 0, the spoon is drawn behind the rim where both
    // have the same parent.
    if (spoon->getParent()) spoon->getParent()->reorderChild(spoon, 0);
    // The area is measured again, as the bowl may have started its "mixing" pose since showSpoon
    // measured it.
    if (Node* area = node("spoonLImit"))
        _spoonMover->setTarget(LQRect::create(TramaHelper::getNodeRectInWorld(area)));
    _spoonMover->setMoveType(1);
    dropStirListeners();
    _stirListeners.push_back(
        _spoonMover->addListners(ComponentTouchMove, [this](LQComponent*, OperateListner*) { stirring(); }));
    // Lifting the finger, a cancelled touch and a finger held still have the same effect: the
    // mixing pauses until the next move.
    for (const char* name : {ComponentTouchEnd, ComponentTouchCancle, ComponentTouchMoveStand})
        _stirListeners.push_back(
            _spoonMover->addListners(name, [this](LQComponent*, OperateListner*) { resting(); }));
}

// Called for touch moves, so each part is started the first time and merely resumed later; the
// action tags tell the two cases apart.
void BaseMakeLayer::stirring() {
    if (_waveContainer) {
        if (!_waveContainer->getActionByTag(kWaveTag)) {
            auto* wave = RepeatForever::create(Liquid::create(4.0f, Size(4, 4), 8, 7.0f));
            if (wave) {
                wave->setTag(kWaveTag);
                _waveContainer->runAction(wave);
            }
        } else {
            _waveContainer->resumeActions();
        }
    }
    if (_spoonMover) _spoonMover->playSound();
    if (_frameChanger) {
        _frameChanger->start();
        Node* batter = _frameChanger->getOwner();
        if (_mixAction && batter) {
            if (!batter->getActionByTag(kMixActionTag)) {
                // A copy runs, because one action object can serve a single run at a time. The
                // held one stays unused as the pattern for later copies.
                ActionInterval* run = _mixAction->clone();
                run->setTag(kMixActionTag);
                batter->runAction(run);
            } else {
                batter->resumeActions();
            }
        }
    }
    if (Node* prompt = node("mixPrompt")) {
        prompt->stopAllActions();
        prompt->setVisible(false);
    }
}

void BaseMakeLayer::resting() {
    if (_spoonMover) _spoonMover->stopSound();
    if (_frameChanger) {
        // Pausing instead of stopping lets the next move continue the pictures, the animation and
        // the wave from where they stood.
        _frameChanger->stop();
        if (Node* batter = _frameChanger->getOwner()) batter->pauseActions();
    }
    if (_waveContainer) _waveContainer->pauseActions();
}

void BaseMakeLayer::mixEnd(LQComponent*, OperateListner*) {
    if (_spoonMover) _spoonMover->setEnabled(false);
    // The wave is removed, not paused, so its tag is gone and a later round starts a fresh one.
    if (_waveContainer) _waveContainer->stopAllActions();
    runPose("bowl", "addPos", 0.6f);
    runPose("bowlUp", "addPos", 0.6f);
    if (auto* particle = dynamic_cast<ParticleSystem*>(node("mixEndPraticle"))) {
        particle->resetSystem();
        // No test of the layout is needed here: node() can return the particle only when there is
        // one.
        studioLayer->playNodeSound("mixEndPraticle");
    }
    if (Node* spoon = node("spoon"))
        ActionHelper::hide(spoon, ActionHelper::show_from_right, nullptr, false, 0.6f);
}

// --- buttons and masks ----------------------------------------------------------------------------

void BaseMakeLayer::touchEnd(ui::Widget* widget) {
    // Reacts to widgets with "rote" anywhere in their name and ignores other clicks. The rotation
    // is reset first, so that quick repeated taps do not add up to a lasting tilt.
    if (!widget || widget->getName().find("rote") == std::string::npos) return;
    widget->stopAllActions();
    widget->setRotation(0);
    widget->runAction(ActionHelper::createRoteAction(10, 0.22f));
}

void BaseMakeLayer::changeNodeToClipping(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto* picture = dynamic_cast<Sprite*>(node(name));
        if (!picture) continue;
        SpriteFrame* frame = picture->getSpriteFrame();
        Sprite* stencil = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
        Sprite* inner = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
        ClippingNode* clip = stencil ? ClippingNode::create(stencil) : nullptr;
        // The checks come before the picture is altered, so one that cannot be masked keeps its
        // look and name.
        if (!clip || !inner) continue;
        picture->setCascadeOpacityEnabled(false);
        picture->setName("");
        // The picture stays in the layout as an unseen holder of the clipping node. Cascading is
        // off, so its opacity 0 does not reach what is drawn inside.
        picture->setOpacity(0);
        const Size size = picture->getContentSize();
        // Children are placed from the lower left corner; for a picture of 200 x 100 the stencil
        // and the inner sprite go to (100, 50) and cover it exactly.
        const Vec2 centre(size.width / 2, size.height / 2);
        clip->setAlphaThreshold(0.5f);
        stencil->setPosition(centre);
        inner->setPosition(centre);
        inner->setName("inner");
        clip->addChild(inner);
        picture->addChild(clip);
    }
}

/*
 * Plays the dough-rolling screen as a chain of callbacks, each stage started by the end of the one
 * before. On entry the bowl flies in, its contents drop and are swapped for the dough, and then
 * the tool flies in and gets its drag component. From there drag events drive the frame timer on
 * the dough, and the timer's end event plays the exit and opens CookieCutStep. The stages share
 * the drag's move type, which is 0 until the tool first reaches the dough and 1 afterwards. Nodes
 * are looked up by name at each stage, and a stage that misses one it needs returns early.
 */
#include "cookie/CookieRollStep.h"

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/MoveHideShade.h"
#include "common/SoundPlayer.h"
#include "common/TimerChangeComponent.h"
#include "common/TramaHelper.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieRollStep)
REGIST_SCREEN(CookieRollStep)

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
// The pin lies across the dough while rolling, and turns back a little at the third picture.
const float kRollAngle = 87.22f;
const float kLateAngle = -5.0f;
}  // namespace

CookieRollStep* CookieRollStep::create() { return createPooled<CookieRollStep>(); }

bool CookieRollStep::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    // These three stay hidden until their own stage reveals them, so the layout's resting
    // positions can serve as the targets of the fly-ins.
    for (const char* name : {"dough", "bowl", "tool"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    return true;
}

void CookieRollStep::onEnterTransitionDidFinish() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    BaseStepLayer::onEnterTransitionDidFinish();
    const std::vector<std::string> mixed = CookieFoodData::getMixPaths();
    // The last mix picture goes into the bowl. With an empty list the layout's own picture stays.
    if (!mixed.empty()) studioLayer->changeNode("inBowl", mixed.back());
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    Node* bowl = studioLayer->getNodeByName("bowl");
    if (!bowl) return;
    ActionHelper::showBezier(
        bowl, bowl->getPosition(), ActionHelper::show_from_left, [this] { bowlArrived(); }, 0.9f);
    bowl->setVisible(true);
}

void CookieRollStep::bowlArrived() {
    Node* dough = studioLayer->getNodeByName("dough");
    Node* inBowl = studioLayer->getNodeByName("inBowl");
    if (!dough || !inBowl) return;
    const std::vector<std::string> rolls = CookieFoodData::getRollPaths();
    if (!rolls.empty()) studioLayer->changeNode("dough", rolls.front());
    // Read after changeNode, so a new picture size is already counted. The centre goes through
    // world space because MoveTo works in the space of inBowl's parent: a 200 by 100 dough gives
    // (100, 50) in its own space, which means nothing to that parent.
    const Size size = dough->getContentSize();
    Vec2 target = dough->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    if (inBowl->getParent()) target = inBowl->getParent()->convertToNodeSpace(target);
    inBowl->runAction(Sequence::create(
        {EaseExponentialIn::create(MoveTo::create(0.7f, target)), CallFunc::create([this, dough, inBowl] {
             // Dough and batter trade visibility in the same callback, so there is no frame with
             // both or neither on the table.
             dough->setVisible(true);
             inBowl->setVisible(false);
             dough->runAction(ActionHelper::getScaleBtnAction());
             if (Node* bowl = studioLayer->getNodeByName("bowl"))
                 ActionHelper::hide(bowl, ActionHelper::show_from_left, nullptr, false, 0.6f);
             if (Node* tool = studioLayer->getNodeByName("tool")) {
                 ActionHelper::showBezier(
                     tool, tool->getPosition(), ActionHelper::show_from_right, [this] { toolArrived(); },
                     0.9f);
                 tool->setVisible(true);
             }
         })}));
}

void CookieRollStep::startHint() {
    Node* tool = studioLayer->getNodeByName("tool");
    // The tag keeps a single wiggle on the tool. This method runs on arrival and again after a
    // fruitless drag, and without the check the shakes would pile up.
    if (!tool || tool->getActionByTag(kHintTag)) return;
    Action* hint = RepeatForever::create(
        Sequence::create({ActionHelper::createShakeAction(5, 0.05f), DelayTime::create(2.0f)}));
    hint->setTag(kHintTag);
    tool->runAction(hint);
}

void CookieRollStep::toolArrived() {
    Node* tool = studioLayer->getNodeByName("tool");
    Node* dough = studioLayer->getNodeByName("dough");
    if (!tool || !dough) return;
    startHint();
    if (auto* move = createComponent<MoveHideShade>()) {
        move->setMoveType(0);
        RefPtr<LQRect> area(LQRect::create(TramaHelper::getNodeRectInWorld(dough)));
        move->setTarget(area.get());
        // One callback serves all four events: it treats a move as rolling and the other three as
        // a pause.
        for (const char* event :
             {ComponentTouchMove, ComponentTouchEnd, ComponentTouchCancle, ComponentTouchMoveStand})
            move->addListners(event,
                              [this](LQComponent* c, OperateListner* l) { toucComponetCallback(c, l); });
        tool->addComponent(move);
    }
    _rollChanger = createComponent<TimerChangeComponent>();
    if (_rollChanger) {
        const std::vector<std::string> rolls = CookieFoodData::getRollPaths();
        _rollChanger->setFrameFile(rolls);
        // Shares kRollTime among the pictures: four pictures get 8 / 4 = 2 seconds each. The empty
        // case also avoids dividing by zero.
        _rollChanger->setDelayPerUnit(rolls.empty() ? kRollTime : kRollTime / float(rolls.size()));
        for (const char* event : {FrameChange, FrameChangeeEnd})
            _rollChanger->addListners(
                event, [this](LQComponent* c, OperateListner* l) { TimerChangeCallBack(c, l); });
        dough->addComponent(_rollChanger);
    }
    dough->runAction(ActionHelper::createRollScaleAction());
    // The scaling is started and halted at once, so it waits on the dough until a move over it
    // resumes the actions.
    dough->pauseActions();
}

void CookieRollStep::toucComponetCallback(LQComponent* component, OperateListner* listener) {
    auto* move = dynamic_cast<TouchMoveComponent*>(component);
    Node* tool = component ? component->getOwner() : nullptr;
    Node* dough = studioLayer->getNodeByName("dough");
    if (!move || !tool || !dough) return;
    if (listener->getKey() == ComponentTouchMove) {
        const Vec2 check = move->getCheckPointInPoints(tool->getPosition());
        if (TramaHelper::getNodeRectInWorld(dough).containsPoint(check)) {
            // First contact only: type 1 keeps this turn from being restarted by later moves, and
            // the wiggle has to end before the rotation begins.
            if (move->getMoveType() == 0) {
                tool->stopActionByTag(kHintTag);
                move->setMoveType(1);
                tool->runAction(RotateTo::create(0.3f, kRollAngle));
            }
            if (_rollChanger) _rollChanger->start();
            dough->resumeActions();
        }
        // Also ends the wiggle for a drag that has not reached the dough yet, so the tool does not
        // shake in the hand.
        tool->stopActionByTag(kHintTag);
        return;
    }
    if (_rollChanger) _rollChanger->stop();
    dough->pauseActions();
    // The hint comes back only if the tool was let go before it ever touched the dough.
    if (move->getMoveType() == 0) startHint();
}

void CookieRollStep::TimerChangeCallBack(LQComponent*, OperateListner* listener) {
    Node* tool = studioLayer->getNodeByName("tool");
    Node* dough = studioLayer->getNodeByName("dough");
    if (!tool || !dough) return;
    if (listener->getKey() == FrameChange) {
        if (listener->getData().value<int>(-1) == 2) tool->runAction(RotateTo::create(0.3f, kLateAngle));
        return;
    }
    // The dough is flat.
    dough->setScale(1);
    if (_rollChanger) _rollChanger->setEnabled(false);
    // Takes the drag component off before the tool flies out, so it can't be pulled back.
    tool->removeAllComponents();
    ActionHelper::hide(tool, ActionHelper::show_from_right, nullptr, false, 0.6f);
    // Both delays count from now: the burst comes at 0.5 seconds and the next screen at 1.0, by
    // which time the tool's 0.6 second exit is over.
    ActionHelper::delayFunc(0.5f, this, [this, dough] {
        if (particleLayer* burst = particleLayer::create()) {
            addChild(burst, 10);
            TramaHelper::reAddNode(dough, burst);
        }
    });
    ActionHelper::delayFunc(1.0f, this, [] { BaseStepLayer::replaceByName("CookieCutStep"); });
}

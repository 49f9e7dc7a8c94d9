/*
 * Drives the fruit step from taps on the crate, with _next as the index that links crate and bowl:
 * fruit k is the node "food" plus k, and its pieces are the bowl's children with "inbowl" plus k
 * in their names. A tap switches touch off, the pieces fall, and the landing of the last one moves
 * _next on and either allows the next tap or ends the step. _fruits is counted when the crate
 * arrives and decides when that end comes.
 */
#include "slushy/SlushyTouchFallLayer.h"

#include "common/ActionHelper.h"
#include "common/FrameStatus.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"
#include "common/TellOnce.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "slushy/SlushyFoodData.h"
#include "slushy/SlushyStepHelper.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyTouchFallLayer)
REGIST_SCREEN(SlushyTouchFallLayer)

namespace {
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

SlushyTouchFallLayer* SlushyTouchFallLayer::create() { return createPooled<SlushyTouchFallLayer>(); }

// The flavour string is the file name, so "grape" would give "Slushy/cutLayer/grape.csb".
std::string SlushyTouchFallLayer::layoutPath() {
    return "Slushy/cutLayer/" + SlushyFoodData::getFlavor() + ".csb";
}

// A flavour without a layout file is reported and makes this false before any node is looked up.
// The crate stays hidden until its slide-in.
bool SlushyTouchFallLayer::init() {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(layoutPath());
    if (!BaseStepLayer::init()) return false;
    if (full.empty() || !FileUtils::getInstance()->isFileExist(full)) {
        tellOnce(layoutPath(), "SlushyTouchFallLayer: no layout \"%s\" for the flavour \"%s\"",
                 layoutPath().c_str(), SlushyFoodData::getFlavor().c_str());
        return false;
    }
    if (!createStudioLayer(layoutPath())) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    if (Node* container = studioLayer->getNodeByName("foodContainer")) container->setVisible(false);
    // Only the bowl's front edge shows; the fruit pieces appear as they fall.
    TramaHelper::visitAllNode(studioLayer->getNodeByName("bowl"),
                              [](Node* node) { node->setVisible(node->getName() == "bowlUp"); });
    _next = 0;
    return true;
}

void SlushyTouchFallLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    if (Node* bowl = studioLayer->getNodeByName("bowl")) {
        // The pass in init hides what is not named "bowlUp", so the bowl node itself is switched
        // on before it moves.
        bowl->setVisible(true);
        ActionHelper::showBezier(
            bowl, bowl->getPosition(), ActionHelper::show_from_left,
            [this] {
                if (Node* shade = studioLayer->getNodeByName("bowlShade"))
                    shade->runAction(FadeIn::create(0.2f));
            },
            0.9f);
    }
    // The crate follows the bowl by 0.3 s. Taps are only accepted once it has arrived, because
    // containerArrived attaches the touch component.
    ActionHelper::delayFunc(0.3f, this, [this] {
        Node* container = studioLayer->getNodeByName("foodContainer");
        if (!container) return;
        SoundPlayer::getInstance()->playEffect(kFlyInSound);
        container->setVisible(true);
        ActionHelper::showBezier(
            container, container->getPosition(), ActionHelper::show_from_right,
            [this] { containerArrived(); }, 0.9f);
    });
}

// Places the finger on the hint by way of world space, since the two may have different parents.
void SlushyTouchFallLayer::containerArrived() {
    Node* container = studioLayer->getNodeByName("foodContainer");
    Node* hint = studioLayer->getNodeByName("chick_2");
    if (finger && hint) {
        finger->stopAllActions();
        const Vec2 world = hint->convertToWorldSpaceAR(Vec2::ZERO);
        finger->setPosition(finger->getParent() ? finger->getParent()->convertToNodeSpace(world) : world);
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
    if (hint) {
        hint->stopAllActions();
        hint->setScale(0);
        hint->setVisible(true);
        // One round takes 0.9 s: wait 0.3, grow to full size in 0.5, hold 0.1, then snap to 0.3.
        // The first round grows from 0 and later ones from 0.3.
        hint->runAction(
            RepeatForever::create(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.5f, 1),
                                                    DelayTime::create(0.1f), ScaleTo::create(0, 0.3f)})));
    }
    // Only direct children of the crate count. Their numbers must run from 0 without gaps, as
    // _next walks from 0 to _fruits - 1. The count is ready before touch is attached, so no tap
    // meets an old value.
    _fruits = 0;
    if (!container) return;
    for (Node* child : container->getChildren())
        if (contains(child->getName(), "food")) ++_fruits;
    auto* touch = createComponent<TouchNodeComponent>();
    if (!touch) return;
    _touch = touch;
    touch->addListners(ComponentTouchEnd, [this](LQComponent*, OperateListner*) { dropFruit(); });
    container->addComponent(touch);
}

void SlushyTouchFallLayer::dropFruit() {
    SoundPlayer::getInstance()->playEffect(kDropSound);
    // Off until the last piece has landed: _next is read 0.2 s later and moves on only at the
    // landing, so a second tap in between would drop the same fruit again.
    if (_touch) _touch->setEnabled(false);
    stopPrompt();
    if (Node* hint = studioLayer->getNodeByName("chick_2")) {
        hint->stopAllActions();
        hint->setVisible(false);
    }
    Node* container = studioLayer->getNodeByName("foodContainer");
    if (container) container->runAction(ActionHelper::createShakeAction(5, 0.05f));

    // The fruit leaves the crate a moment into the shaking. Pieces are matched by part of the
    // name, so "inbowl1_a" and "inbowl1_b" would both belong to fruit 1.
    ActionHelper::delayFunc(0.2f, this, [this] {
        const int k = _next;
        if (Node* fruit = studioLayer->getNodeByName("food" + std::to_string(k))) fruit->setVisible(false);
        std::vector<Node*> pieces;
        if (Node* bowl = studioLayer->getNodeByName("bowl"))
            for (Node* child : bowl->getChildren())
                if (contains(child->getName(), "inbowl" + std::to_string(k))) pieces.push_back(child);
        if (pieces.empty()) {
            pieceLanded();  // a fruit without pieces: nothing falls, the next tap comes
            return;
        }
        for (std::size_t u = 0; u < pieces.size(); ++u) {
            Node* piece = pieces[u];
            piece->setVisible(true);
            RefPtr<FrameStatus> frames(FrameStatus::create(piece->getName()));
            frames->setSearchAction(studioLayer->getAction());
            ActionInterval* fall = frames->createAction(0.65f, "fallEnd");
            // Piece u starts 0.2 s after the one before it and each falls for 0.65 s, so the last
            // in the list lands last: three pieces are done after 0.4 + 0.65 = 1.05 s. Only that
            // one reports, which counts the fruit once.
            const bool last = u + 1 == pieces.size();
            piece->runAction(
                Sequence::create({DelayTime::create(0.2f * float(u)), fall,
                                  last ? CallFunc::create([this] { pieceLanded(); }) : nullptr}));
        }
    });
}

// Called once for each fruit, with or without pieces. With three fruits, _next at 1 and 2 allows
// another tap, and 3 ends the step.
void SlushyTouchFallLayer::pieceLanded() {
    ++_next;
    if (_next < _fruits) {
        if (_touch) _touch->setEnabled(true);
        return;
    }
    if (Node* container = studioLayer->getNodeByName("foodContainer")) {
        // The component belongs to the crate, so the pointer is dropped as the crate leaves.
        _touch = nullptr;
        ActionHelper::hide(container, ActionHelper::show_from_right, nullptr, true, 0.6f);
    }
    fallEnd();
}

// The shade goes at once, before the bowl jumps away from its place. Without a bowl the page does
// not turn.
void SlushyTouchFallLayer::fallEnd() {
    if (Node* shade = studioLayer->getNodeByName("bowlShade")) shade->setVisible(false);
    Node* bowl = studioLayer->getNodeByName("bowl");
    if (!bowl) return;
    SlushyStepHelper::finishStep(this, bowl, kNextScreen);
}

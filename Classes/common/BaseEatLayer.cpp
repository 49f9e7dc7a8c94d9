/*
 * Runs the steps the eating screens share, from the entrance to leaving for another screen. The
 * entrance records where "eat_again" stands in the layout, and eatAgainIn later slides the button
 * to that recorded place, so the entrance has to come first. Clicks arrive in touchEnd, which
 * changes the scene or takes the photo.
 */
#include "common/BaseEatLayer.h"

#include "common/AblumLayer.h"
#include "common/ActionHelper.h"
#include "common/MyDialog.h"
#include "common/SoundPlayer.h"

using namespace engine;

std::vector<std::string> BaseEatLayer::nextLayouts() const {
    return {"ChooseLayer.csb", AblumLayer::kDefaultLayout, MyDialog::oneBtnPath};
}

void BaseEatLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    setAllInputEnabled(false);
    if (Node* again = studioLayer->getNodeByName("eat_again")) _againPlace = again->getPosition();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
}

void BaseEatLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    Director* director = Director::getInstance();
    if (name == "btn_pre") {
        director->popScene();
    } else if (name == "btn_camer") {
        saveAbumle();
        SoundPlayer::getInstance()->playEffect(kCameraSound);
    } else if (name == "eat_again") {
        BaseStepLayer::replaceByName(screenName());
    } else if (name == "btn_next") {
        beforeNewGame();
        // Cutting the stack to its root first means the replacement takes the root's place, so no
        // old screen stays underneath the new game.
        director->popToRootScene();
        BaseStepLayer::replaceByName("ChooseLayer", [](Scene* scene) -> Scene* {
            return TransitionPageTurn::create(1.2f, scene, false);
        });
    }
}

void BaseEatLayer::saveAbumle() {
    setAllInputEnabled(false);
    Node* ui = studioLayer->getNodeByName("uiLayer");
    // Hidden only while the picture is drawn and shown again within this same call, so the player
    // never sees the buttons vanish.
    if (ui) ui->setVisible(false);
    const Size visible = Director::getInstance()->getVisibleSize();
    RefPtr<RenderTexture> photo(RenderTexture::create(int(visible.width), int(visible.height)));
    if (photo) {
        photo->beginWithClear(0, 0, 0, 0);
        photo->visitNode(this);
        photo->end();
    }
    if (ui) ui->setVisible(true);
    if (AblumLayer* panel = AblumLayer::create()) {
        if (photo) panel->setRender(photo.get());
        addChild(panel, 30);
    } else {
        // Without a panel there is nothing to close, so touch has to come back here.
        setAllInputEnabled(true);
    }
    SoundPlayer::getInstance()->playEffect(kPanelSound);
}

void BaseEatLayer::girlIn() {
    Node* girl = studioLayer->getNodeByName("girl");
    if (!girl) return;
    if (girl->getParent()) girl->getParent()->reorderChild(girl, 1);
    girl->setVisible(true);
    // Read before the next call moves her to the starting side; the walk ends at this place.
    const Vec2 place = girl->getPosition();
    ActionHelper::setStartPostion(girl, place, ActionHelper::show_from_right);
    girl->runAction(MoveTo::create(1.4f, place));
}

void BaseEatLayer::nextIn() {
    if (Node* next = studioLayer->getNodeByName("btn_next")) {
        ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::show_from_right, nullptr, 0.9f);
        next->setVisible(true);
    }
}

bool BaseEatLayer::eatAgainIn() {
    auto* again = studioLayer->getNodeByName<ui::Widget*>("eat_again");
    // A visible button counts as already brought in, so a repeated call neither replays the sound
    // nor restarts the slide.
    if (!again || again->isVisible()) return false;
    studioLayer->playNodeSound("eat_again");
    ActionHelper::showBackInOut(again, _againPlace, ActionHelper::show_from_top, nullptr, 0.9f);
    again->setVisible(true);
    again->setEnabled(true);
    return true;
}

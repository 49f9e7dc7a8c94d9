#include "cookie/CookieEatLayer.h"

#include <cstdlib>

#include "common/AblumLayer.h"
#include "common/ActionHelper.h"
#include "common/EatSprite.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieEatLayer)
static const RegistHelp registCookieEatLayer("CookieEatLayer", [] { return CookieEatLayer::create(); });

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kButtonsSound = "sound/ingredients_fly_in.mp3";
const char* const kCameraSound = "sound/camera.mp3";
const char* const kPanelSound = "sound/general/pop_up_open.mp3";
const char* const kVoices[] = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};
}  // namespace

CookieEatLayer* CookieEatLayer::create() { return dynamic_cast<CookieEatLayer*>(createObject()); }

bool CookieEatLayer::init() {
    if (!BaseStepLayer::init()) return false;
    slideBtns.clear();
    _voiceCounter = 1;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* plate = studioLayer->getNodeByName("plate")) plate->setVisible(false);
    return true;
}

void CookieEatLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    setAllInputEnabled(false);
    if (Node* again = studioLayer->getNodeByName("eat_again")) _againPlace = again->getPosition();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    const char* names[] = {"btn_home", "btn_camer", "btn_pre"};
    const int sides[] = {ActionHelper::show_from_left, ActionHelper::show_from_right,
                         ActionHelper::show_from_left};
    Node* last = nullptr;
    for (const char* name : names)
        if (Node* button = studioLayer->getNodeByName(name)) last = button;
    for (int i = 0; i < 3; ++i) {
        Node* button = studioLayer->getNodeByName(names[i]);
        if (!button) continue;
        ActionHelper::showBackInOut(button, button->getPosition(), sides[i],
                                    button == last ? std::function<void()>([this] { plateIn(); }) : nullptr,
                                    0.9f);
        button->setVisible(true);
    }
    SoundPlayer::getInstance()->playEffect(kButtonsSound);
    if (!last) plateIn();
}

void CookieEatLayer::plateIn() {
    Node* plate = studioLayer->getNodeByName("plate");
    if (!plate) {
        setAllInputEnabled(true);
        return;
    }
    _eatSprite = EatSprite::create();
    if (_eatSprite) {
        // The eaten share is measured over the plate only (the cookie never leaves it): half the
        // pixels of the whole screen to draw and count.
        _eatSprite->setContentSize(plate->getContentSize());
        plate->addChild(_eatSprite);
        _eatSprite->biteCallback = [this] { playVoice(); };
        _eatSprite->eatPercentageCallback = [this](float eaten) {
            if (eaten > kEatenEnough) checkEnd();
        };
        const std::string file = FileUtils::getInstance()->getWritablePath() + kFoodPicture;
        if (FileUtils::getInstance()->isFileExist(file)) {
            if (Sprite* cookie = Sprite::create(file)) {
                const Size size = plate->getContentSize();
                cookie->setPosition(Vec2(size.width / 2, size.height / 2) + Vec2(9, 20));
                _eatSprite->addSprite(cookie);
            }
        }
        _eatSprite->eatPath = kBitePicture;
        _eatSprite->eatSound = kBiteSound;
        _eatSprite->setCheckEnable(true);
        _eatSprite->setEnable(false);
        _eatSprite->CloneSprite();
    }
    ActionHelper::showBezier(
        plate, plate->getPosition(), ActionHelper::show_from_left,
        [this] {
            setAllInputEnabled(true);
            if (_eatSprite) _eatSprite->setEnable(true);
            if (Node* title = studioLayer->getNodeByName("title"))
                ActionHelper::showTitle(title, ActionHelper::show_from_top);
        },
        0.9f);
    plate->setVisible(true);
}

void CookieEatLayer::playVoice() {
    if (_voiceCounter % 8 == 0) {
        _voiceCounter = 0;
        SoundPlayer::getInstance()->playEffect(kVoices[std::rand() % 2]);
    }
    ++_voiceCounter;
}

void CookieEatLayer::checkEnd() {
    auto* again = studioLayer->getNodeByName<ui::Widget*>("eat_again");
    if (!again || again->isVisible()) return;
    if (_eatSprite) {
        _eatSprite->biteCallback = nullptr;
        _eatSprite->eatPercentageCallback = nullptr;
    }
    studioLayer->playNodeSound("eat_again");
    ActionHelper::showBackInOut(again, _againPlace, ActionHelper::show_from_top, nullptr, 0.9f);
    again->setVisible(true);
    again->setEnabled(true);
    if (Node* next = studioLayer->getNodeByName("btn_next")) {
        ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::show_from_right, nullptr, 0.9f);
        next->setVisible(true);
    }
}

void CookieEatLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    Director* director = Director::getInstance();
    if (name == "btn_pre") {
        director->popScene();
    } else if (name == "btn_camer") {
        saveAbumle();
        SoundPlayer::getInstance()->playEffect(kCameraSound);
    } else if (name == "eat_again") {
        BaseStepLayer::replaceByName("CookieEatLayer");
    } else if (name == "btn_next") {
        director->popToRootScene();
        if (_eatSprite) _eatSprite->removeFromParent();
        _eatSprite = nullptr;
        BaseStepLayer::replaceByName("ChooseLayer", [](Scene* scene) -> Scene* {
            return TransitionPageTurn::create(1.2f, scene, false);
        });
    }
}

void CookieEatLayer::saveAbumle() {
    setAllInputEnabled(false);
    Node* ui = studioLayer->getNodeByName("uiLayer");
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
        setAllInputEnabled(true);
    }
    SoundPlayer::getInstance()->playEffect(kPanelSound);
}

void CookieEatLayer::onExitTransitionDidStart() {
    BaseStepLayer::onExitTransitionDidStart();
    if (_eatSprite) _eatSprite->removeFromParent();
    _eatSprite = nullptr;
}

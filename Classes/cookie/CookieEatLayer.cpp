/*
 * Lets the child eat the saved picture of the cookie. The entrance moves the buttons in, and the
 * last of them calls plateIn, which builds the eating sprite on the plate and enables it once the
 * plate has arrived. Bites report back through two callbacks: one counts towards a voice, the
 * other ends the meal through checkEnd when enough is eaten. _eatSprite belongs to the plate and
 * is dropped on leaving or before a new game.
 */
#include "cookie/CookieEatLayer.h"

#include <cstdlib>

#include "common/ActionHelper.h"
#include "common/EatSprite.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieEatLayer)
REGIST_SCREEN(CookieEatLayer)

namespace {
const char* const kButtonsSound = "sound/ingredients_fly_in.mp3";
const char* const kVoices[] = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};
}  // namespace

CookieEatLayer* CookieEatLayer::create() { return createPooled<CookieEatLayer>(); }

bool CookieEatLayer::init() {
    if (!BaseEatLayer::init()) return false;
    slideBtns.clear();
    // Starting at 1 keeps the first bite silent: the eighth call of playVoice finds 8, speaks and
    // resets the counter, and the next voice comes at the sixteenth.
    _voiceCounter = 1;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* plate = studioLayer->getNodeByName("plate")) plate->setVisible(false);
    return true;
}

void CookieEatLayer::onEnterTransitionDidFinish() {
    BaseEatLayer::onEnterTransitionDidFinish();
    const char* names[] = {"btn_home", "btn_camer", "btn_pre"};
    const int sides[] = {ActionHelper::show_from_left, ActionHelper::show_from_right,
                         ActionHelper::show_from_left};
    // The last button present carries the callback, so plateIn runs once even if the layout lacks
    // some of them.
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
    // With no button to carry the callback, the plate is brought in directly.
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
        // Without a saved picture the plate still comes in, just with no cookie added to the
        // eating sprite.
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
        // No biting while the plate is moving; the arrival callback below turns it on.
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
    // Only the first time "eat_again" comes in: the bites stop reporting, next follows.
    if (!eatAgainIn()) return;
    if (_eatSprite) {
        _eatSprite->biteCallback = nullptr;
        _eatSprite->eatPercentageCallback = nullptr;
    }
    nextIn();
}

// Clearing the pointer matters as much as removing the node, since the arrival callback and
// checkEnd test it before use.
void CookieEatLayer::beforeNewGame() {
    if (_eatSprite) _eatSprite->removeFromParent();
    _eatSprite = nullptr;
}

// If beforeNewGame has already removed the sprite, the null pointer makes this removal do nothing.
void CookieEatLayer::onExitTransitionDidStart() {
    BaseEatLayer::onExitTransitionDidStart();
    if (_eatSprite) _eatSprite->removeFromParent();
    _eatSprite = nullptr;
}

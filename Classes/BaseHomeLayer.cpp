/*
 * Answers the taps and the back key of the title screen. Taps are told apart by widget name; the
 * privacy and more-games buttons hand their work to the gate as a callback, while play makes the
 * next screen from its class name and swaps scenes under a fade. A tap on the speaker only toggles
 * the setting: its mark is redrawn on entering and when the sound-switched event arrives, so it
 * also follows switches made elsewhere.
 */
#include "BaseHomeLayer.h"

#include <cstdlib>

#include "common/ActionHelper.h"
#include "common/MyDialog.h"
#include "common/ParentalGate.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"
#include "common/systemfunction/HostServices.h"
#include "common/systemfunction/STSystemFunction.h"
#include "common/systemfunction/UserSettings.h"

using namespace engine;

const char* const BaseHomeLayer::kExitQuestion = "Are you sure you want to exit this game?";
const char* const BaseHomeLayer::kPrivacyPage = "privacy/privacy.html";
const char* const BaseHomeLayer::kMoreGamesText = "More summer treats are on the way! Come back soon.";
const Color3B BaseHomeLayer::kFadeColor(47, 150, 180);

BaseHomeLayer::BaseHomeLayer() { slideBtns.clear(); }

void BaseHomeLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_play") {
        playClick();
    } else if (name == "btn_more") {
        showMoreGamesBehindGate();
    } else if (name == "btn_privacy") {
        openPrivacyBehindGate();
    } else if (name == kSoundButton) {
        UserSettings::toggleSound();
    }
    // "btn_rate" and anything else: nothing
}

void BaseHomeLayer::onEnter() {
    BaseStepLayer::onEnter();
    // "More games" on every later screen goes through the gate too.
    insertBtnClick("btn_more", [](ui::Widget*) { showMoreGamesBehindGate(); });
    showSoundState();
    if (!_soundListener) {  // once: the screen may enter again after a pushed scene
        _soundListener = EventListenerCustom::create(UserSettings::kSoundSwitched,
                                                     [this](EventCustom*) { showSoundState(); });
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_soundListener,
                                                                                              this);
    }
}

void BaseHomeLayer::showSoundState() {
    if (!studioLayer) return;
    Node* button = studioLayer->getNodeByName(kSoundButton);
    // The mark stands for silence, so it shows when sound is off; a layout without the button or
    // the mark is left alone.
    if (Node* mark = button ? button->findDescendant(kSoundOffMark) : nullptr)
        mark->setVisible(!UserSettings::soundOn());
}

void BaseHomeLayer::openPrivacyBehindGate() {
    ParentalGate::open([] {
        const std::string page = FileUtils::getInstance()->fullPathForFilename(kPrivacyPage);
        if (page.empty()) {
            log("home: the privacy page %s is not in the content", kPrivacyPage);
            return;
        }
        // With a null buffer realpath allocates the result, which must be freed here. On failure
        // it returns null: the path as found is used instead, and freeing null does nothing.
        char* real = realpath(page.c_str(), nullptr);  // the browser needs the whole path
        const std::string whole = real ? real : page;
        std::free(real);
        STSystemFunction().openPrivacyPage(HostServices::fileUrl(whole));
    });
}

void BaseHomeLayer::showMoreGamesBehindGate() {
    ParentalGate::open([] { showMoreGames(); });
}

void BaseHomeLayer::showMoreGames() {
    STSystemFunction().showMoreGame();
    Scene* scene = Director::getInstance()->getRunningScene();
    MyDialog* panel = MyDialog::create(kMoreGamesText, MyDialog::oneBtnPath);
    if (scene && panel) scene->addChild(panel);
}

void BaseHomeLayer::playClick() {
    if (studioLayer) studioLayer->setIsChange(true);
    BaseStepLayer* target = nullptr;
    if (DynObject* object = DynObject::createDynObject(_playTarget)) {
        // Stays null when the object is no step screen; the start sound still plays then, but the
        // scene is not replaced.
        target = dynamic_cast<BaseStepLayer*>(object);
        // A registered class that is not a screen: the pooled object goes away by itself.
    }
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
    // Input is off only while the new scene is built and handed over; the end of this call
    // switches it back on.
    input->setEnabled(false);
    SoundPlayer::getInstance()->playEffect(_startSound);
    if (target) {
        Scene* scene = Scene::create();
        scene->addChild(target);
        Director::getInstance()->replaceScene(TransitionFade::create(0.8f, scene, kFadeColor));
    }
    input->setEnabled(true);
}

bool BaseHomeLayer::onBack() {
    MyDialog* dialog = MyDialog::create(kExitQuestion, MyDialog::twoBtnPath);
    Scene* scene = getScene();
    if (!dialog || !scene) return true;
    // The dialog hangs on the scene and not on this layer, so its callback holds a reference that
    // keeps the layer alive until the question is answered.
    RefPtr<BaseHomeLayer> self(this);
    dialog->setCallback([self](MyDialog*, int answer) {
        // Only answer 0 leaves the game; with any other the title screen carries on.
        if (answer != 0) return;
        // No further tap may start anything during the half second before the game ends.
        Director::getInstance()->getEventDispatcher()->setEnabled(false);
        ActionHelper::delayFunc(0.5f, self.get(), [] { Director::getInstance()->end(); });
    });
    scene->addChild(dialog);
    return true;
}

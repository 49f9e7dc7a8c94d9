/*
 * Routes the title screen's taps by widget name and turns the back key into an exit question. Play
 * goes to the virtual playClick, which builds the screen named in _playTarget and fades to it in a
 * new scene. The exit dialog answers later through a callback, and the answer 0 ends the game.
 */
#include "BaseHomeLayer.h"

#include "common/ActionHelper.h"
#include "common/MyDialog.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"
#include "common/systemfunction/STSystemFunction.h"

using namespace engine;

const char* const BaseHomeLayer::kExitQuestion = "Are you sure you want to exit this game?";
const char* const BaseHomeLayer::kPrivacyUrl = "https://splashmoor.example/privacy";
const Color3B BaseHomeLayer::kFadeColor(47, 150, 180);

BaseHomeLayer::BaseHomeLayer() { slideBtns.clear(); }

void BaseHomeLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_play") {
        playClick();
    } else if (name == "btn_more") {
        STSystemFunction().showMoreGame();
    } else if (name == "btn_privacy") {
        STSystemFunction().openPrivacyPage(kPrivacyUrl);
    }
    // "btn_rate" and anything else: nothing
}

void BaseHomeLayer::playClick() {
    if (studioLayer) studioLayer->setIsChange(true);
    BaseStepLayer* target = nullptr;
    if (DynObject* object = DynObject::createDynObject(_playTarget)) {
        // An unregistered name or an object of another type leaves target null: the sound still
        // plays, but the screen stays.
        target = dynamic_cast<BaseStepLayer*>(object);
        // A registered class that is not a screen: the pooled object goes away by itself.
    }
    EventDispatcher* input = Director::getInstance()->getEventDispatcher();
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
    // The dialog's callback holds this reference, so the screen still exists when the answer
    // arrives.
    RefPtr<BaseHomeLayer> self(this);
    dialog->setCallback([self](MyDialog*, int answer) {
        if (answer != 0) return;
        // Input goes off at once, so nothing can be tapped in the half second before the game
        // ends.
        Director::getInstance()->getEventDispatcher()->setEnabled(false);
        ActionHelper::delayFunc(0.5f, self.get(), [] { Director::getInstance()->end(); });
    });
    scene->addChild(dialog);
    return true;
}

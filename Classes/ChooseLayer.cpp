/*
 * Runs the food choice from the cards' flight to the page turn. A card's index is its place in
 * FoodData's module list, and the same index picks its button, layout position, next screen and
 * music, so these tables must keep one order. Input is off while the cards fly in and again from a
 * tap until the switch. That switch acts on the whole game's dispatcher, so the screen remembers
 * whether it turned input off and gives it back on exit.
 */
#include "ChooseLayer.h"

#include <cmath>

#include "FoodData.h"
#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/StudioLayer.h"
#include "particleLayer.h"
#include "ui/ScrollView.h"

using namespace engine;

DYN_DEFINE_CLASS(ChooseLayer)
REGIST_SCREEN(ChooseLayer)

const char* const ChooseLayer::kNextScreens[3] = {"CookieChooseLayer", "IcecreamChooseLayer",
                                                  "SlushyChooseLayer"};
const char* const ChooseLayer::kModuleMusic[3] = {"sound/cookie.mp3", "sound/bg_ice cream.mp3",
                                                  "sound/slushy.mp3"};

namespace {
const char* const kMusic = "sound/1.music.mp3";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";

Vec2 screenCentreIn(Node* parent) {
    Director* director = Director::getInstance();
    Vec2 centre = director->getVisibleOrigin() +
                  Vec2(director->getVisibleSize().width / 2, director->getVisibleSize().height / 2);
    return parent ? parent->convertToNodeSpace(centre) : centre;
}
}  // namespace

ChooseLayer* ChooseLayer::create() { return createPooled<ChooseLayer>(); }

bool ChooseLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer("ChooseLayer.csb")) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(studioLayer->getNodeByName("ScrollView")))
        scroll->setScrollBarOpacity(0);
    for (const std::string& module : FoodData::getAllModuleNames()) {
        Node* button = studioLayer->getNodeByName(module);
        // A missing card is stored as null too, otherwise the later cards would slip to a wrong
        // index.
        _buttons.push_back(button);
        _places.push_back(button ? button->getPosition() : Vec2::ZERO);
        if (button) button->setVisible(false);
    }
    return true;
}

void ChooseLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
    setInputEnabled(false);
    if (!_buttons[0]) setInputEnabled(true);  // nothing would switch it back on
    // Card 2 starts after 0.6 s, card 1 after 1.2 s and card 0 after 1.8 s. Card 0 has to be the
    // last, because the end of its flight switches input back on.
    for (int i = 2; i >= 0; --i) ActionHelper::delayFunc(0.6f * (3 - i), this, [this, i] { flyIn(i); });
}

void ChooseLayer::onExit() {
    // Input switched off by this screen never stays off once it has gone.
    setInputEnabled(true);
    BaseStepLayer::onExit();
}

void ChooseLayer::setInputEnabled(bool on) {
    // Nothing happens when the state is already as asked, so turning input on here never undoes a
    // switch-off made by someone else.
    if (!on == _inputOff) return;
    _inputOff = !on;
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

void ChooseLayer::flyIn(int i) {
    Node* button = _buttons[i];
    if (!button) return;
    Node* parent = button->getParent();
    const Vec2 place = _places[i];
    // The world's origin in the parent's space: the cards start from the lower-left corner
    // wherever their parent lies.
    const Vec2 start = parent ? parent->convertToNodeSpace(Vec2::ZERO) : Vec2::ZERO;
    // Card 0 jumps straight to its place; the others land in the middle column at their own height
    // and then slide sideways. The slide takes 0.0007 s per unit between start and place, so 500
    // units give 0.35 s. For card 0 that move covers no distance and only delays the unlocking.
    const Vec2 target = i == 0 ? place : Vec2(screenCentreIn(parent).x, place.y);
    button->setPosition(start);
    button->setScale(0.8f);
    button->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    button->runAction(ScaleTo::create(0.65f, 1.0f));
    button->runAction(Sequence::create(
        {JumpTo::create(0.65f, target, 300, 1), MoveTo::create(std::fabs(place.x - start.x) * 0.0007f, place),
         i == 0 ? CallFunc::create([this] { setInputEnabled(true); }) : nullptr}));
}

void ChooseLayer::touchEnd(ui::Widget* widget) {
    if (!widget) return;
    const int i = FoodData::indexOfModule(widget->getName());
    // Widgets that are not food cards give -1 and are ignored.
    if (i < 0) return;
    studioLayer->setIsChange(true);
    setInputEnabled(false);
    FoodData::setModuleName(widget->getName());
    if (Node* parent = widget->getParent()) parent->reorderChild(widget, 10);
    // The card grows for 0.9 s while the jump below carries it to the middle in the same time;
    // then comes the burst, and 1.5 s later, 2.4 s after the tap, the switch.
    widget->runAction(Sequence::create({ScaleTo::create(0.9f, 1.25f), CallFunc::create([this] {
                                            if (particleLayer* burst = particleLayer::create())
                                                addChild(burst, 10);
                                        }),
                                        DelayTime::create(1.5f), CallFunc::create([this, i] {
                                            // Input comes back before the switch, because this
                                            // screen stays open when the next one cannot be made.
                                            setInputEnabled(true);
                                            switchTo(i);
                                        })}));
    widget->runAction(JumpTo::create(0.9f, screenCentreIn(widget->getParent()), 200, 1));
}

void ChooseLayer::switchTo(int i) {
    SoundPlayer::getInstance()->playBackGroundMusic(kModuleMusic[i]);
    auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(kNextScreens[i]));
    if (next) {
        Scene* scene = Scene::create();
        scene->addChild(next);
        Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
        return;
    }
    // That module's screens are not there: stay, put the card back and let the child pick again.
    Node* button = _buttons[i];
    if (button) {
        button->runAction(ScaleTo::create(0.3f, 1.0f));
        button->runAction(MoveTo::create(0.3f, _places[i]));
    }
    // Takes back the mark set by the tap, since no change of screen follows.
    studioLayer->setIsChange(false);
}

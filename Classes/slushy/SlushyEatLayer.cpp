/*
 * Lets the player drink the slushy down by holding the straw area. After the transition the
 * buttons and the girl come in, and half a second later initFood dresses the cup with the chosen
 * decorations, starts its jump in, attaches the touch listeners and builds the drinks. The
 * listeners and the drinks meet in _drinks: a touch resumes every entry, while a cancel or release
 * pauses them. The plain drink decides the end: its callback sets _eaten, turns the straw off and
 * brings in the last buttons.
 */
#include "slushy/SlushyEatLayer.h"

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "common/TouchNodeComponent.h"
#include "slushy/SlushyFoodData.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyEatLayer)
REGIST_SCREEN(SlushyEatLayer)

namespace {
const char* const kButtonsSound = "sound/ingredients_fly_in.mp3";

// Children are placed from their parent's lower left corner, so a 200 by 300 node gives (100,
// 150).
Vec2 centreOf(Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}
}  // namespace

SlushyEatLayer* SlushyEatLayer::create() { return createPooled<SlushyEatLayer>(); }

bool SlushyEatLayer::init() {
    if (!BaseEatLayer::init()) return false;
    // The screen brings its corner buttons in itself.
    slideBtns.clear();
    _eaten = false;
    if (!createStudioLayer(kLayout)) return false;
    // Hidden here so that none of them stands in its layout place before its own entrance.
    for (const char* name : {"cup_shadow", "cupDown", "girl"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    return true;
}

void SlushyEatLayer::onEnterTransitionDidFinish() {
    BaseEatLayer::onEnterTransitionDidFinish();
    SoundPlayer* sound = SoundPlayer::getInstance();

    sound->playEffect(kButtonsSound);
    const std::pair<const char*, int> buttons[] = {{"btn_home", ActionHelper::show_from_left},
                                                   {"btn_camer", ActionHelper::show_from_right},
                                                   {"btn_pre", ActionHelper::show_from_left}};
    for (const auto& [name, side] : buttons)
        if (Node* button = studioLayer->getNodeByName(name)) {
            ActionHelper::showBackInOut(button, button->getPosition(), side, nullptr, 0.9f);
            button->setVisible(true);
        }

    sound->playEffect(kFlyInSound);
    girlIn();
    ActionHelper::delayFunc(0.5f, this, [this] { initFood(); });
}

void SlushyEatLayer::initFood() {
    // The category is also the start of the layout node's name: "straw" fills "strawDec".
    for (const char* category : {"cup", "straw"}) {
        const auto placed = SlushyFoodData::getDecoration(category);
        auto* shown = studioLayer->getNodeByName<Sprite*>(std::string(category) + "Dec");
        // A decoration taken off again with the no-decoration icon stays off.
        if (placed.empty() || !shown || !placed[0]->isVisible()) continue;
        Node* chosen = placed[0].get();
        // A decoration that is not a sprite still passes on its scale and position, but the
        // layout's own picture stays.
        if (auto* picture = dynamic_cast<Sprite*>(chosen)) shown->setSpriteFrame(picture->getSpriteFrame());
        shown->setScaleX(chosen->getScaleX());
        shown->setScaleY(chosen->getScaleY());
        // The position is copied without converting it, so the layout node's parent must use the
        // same coordinates as the decoration's parent did.
        shown->setPosition(chosen->getPosition());
        shown->setVisible(true);
    }
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    cupIn();
    // The listeners may come before the drinks because they read _drinks at the moment of a touch,
    // and an empty list does nothing.
    listenToStraw();
    pourDrinks();
}

void SlushyEatLayer::cupIn() {
    Node* cup = studioLayer->getNodeByName("cupDown");
    if (!cup) {
        // Otherwise input is turned on by the callback at the end of the jump, which never runs
        // without a cup.
        setAllInputEnabled(true);
        return;
    }
    const float s = cup->getScale();
    // The layout's scale is read first and is where the shrinking ends: with 0.8 the cup starts at
    // 1.0 and is back at 0.8 as it lands, since both actions last 1.4 seconds.
    cup->setScale(1.25f * s);
    cup->runAction(ScaleTo::create(1.4f, s));
    const Vec2 place = cup->getPosition();
    cup->setPosition(place + Vec2(-250, -400));
    cup->runAction(Sequence::create({JumpTo::create(1.4f, place, 350, 1), CallFunc::create([this] {
                                         if (Node* shadow = studioLayer->getNodeByName("cup_shadow")) {
                                             // Made transparent before it is shown, so the shadow
                                             // fades in under the landed cup instead of flashing
                                             // up.
                                             shadow->setOpacity(0);
                                             shadow->setVisible(true);
                                             shadow->runAction(FadeIn::create(0.2f));
                                         }
                                         setAllInputEnabled(true);
                                         if (Node* title = studioLayer->getNodeByName("title"))
                                             ActionHelper::showTitle(title, ActionHelper::show_from_top);
                                     })}));
    cup->setVisible(true);
}

void SlushyEatLayer::listenToStraw() {
    Node* straw = studioLayer->getNodeByName("toucNode");
    auto* hold = straw ? createComponent<TouchNodeComponent>() : nullptr;
    if (!hold) return;
    hold->addListners(ComponentTouchBegan, [this](LQComponent* component, OperateListner*) {
        component->playSound();
        for (auto& drink : _drinks) drink->resumAction();
    });
    hold->addListners(ComponentTouchCancle, [this](LQComponent* component, OperateListner*) {
        component->stopSound();
        pauseDrinks();
    });
    hold->addListners(ComponentTouchEnd, [this](LQComponent* component, OperateListner*) {
        // Started and stopped at once: the straw goes quiet.
        component->playSound();
        component->stopSound();
        pauseDrinks();
    });
    straw->addComponent(hold);
}

void SlushyEatLayer::pauseDrinks() {
    for (auto& drink : _drinks) drink->pasuAction();
}

// Builds two drinks over the same back picture: the decorated one in "eatContainer" and a plain
// one in "eatContainer0". Both get the same distance and are paused and resumed together, so they
// sink side by side.
void SlushyEatLayer::pourDrinks() {
    // At least one path must be stored by now, because the first is read directly.
    const std::string back = SlushyFoodData::getInCupPath()[0];
    FileUtils* files = FileUtils::getInstance();
    const std::string decorated = files->getWritablePath() + kFoodPicture;
    Node* front = studioLayer->getNodeByName("eatContainer");
    // Without a saved picture only the plain drink is made, which is enough to reach the end.
    if (front && files->isFileExist(decorated))
        if (KDS::ShadeSprite* drink =
                KDS::ShadeSprite::create(decorated, back, Vec2::ZERO, Vec2::ZERO, KDS::kShadeDown)) {
            drink->setPosition(centreOf(front));
            front->addChild(drink);
            drink->setDistance(kDrinkDistance);
            _drinks.emplace_back(drink);
            // This one only hides its picture; the ending hangs on the plain drink alone, so it is
            // not started twice.
            drink->endCallback = [](KDS::ShadeSprite* done) { done->getSrcSprite()->setVisible(false); };
        }
    Node* below = studioLayer->getNodeByName("eatContainer0");
    KDS::ShadeSprite* plain =
        below ? KDS::ShadeSprite::create(back, back, Vec2::ZERO, Vec2::ZERO, KDS::kShadeDown) : nullptr;
    if (!plain) return;
    plain->setPosition(centreOf(below));
    below->addChild(plain);
    plain->setDistance(kDrinkDistance);
    _drinks.emplace_back(plain);
    plain->endCallback = [this](KDS::ShadeSprite* done) {
        done->getSrcSprite()->setVisible(false);
        _eaten = true;
        if (Node* straw = studioLayer->getNodeByName("toucNode"))
            if (auto* hold = dynamic_cast<LQComponent*>(straw->getComponent("TouchNodeComponent"))) {
                hold->stopSound();
                // Disabled so that holding the straw area of an empty cup does not start the sound
                // again.
                hold->setEnabled(false);
            }
        checkEnd();
    };
}

void SlushyEatLayer::checkEnd() {
    nextIn();
    eatAgainIn();
}

void SlushyEatLayer::onExitTransitionDidStart() {
    BaseEatLayer::onExitTransitionDidStart();
    // The drinks leave the tree first, then clearing the list gives up the references held here.
    for (auto& drink : _drinks) drink->removeFromParent();
    _drinks.clear();
}

/*
 * Brings the eating screen to life in stages that must follow one another. Setting up loads the
 * layout, hides the girl and the stand and attaches the checker; half a second after the
 * transition the cone and the saved ice cream are stacked into one bite-able sprite, and the stand
 * jumps in with them. Only when it lands are input enabled and the checker's callback set, so no
 * share is reported before then. The first share above the limit drops the callback and brings in
 * the buttons. The food carries an extra reference, given back when the exit transition starts or
 * else in the destructor.
 */
#include "icecream/IcecreamEatLayer.h"

#include "common/ActionHelper.h"
#include "common/CheckEatPercent.h"
#include "common/EatSprite.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "icecream/IcecreamFoodData.h"

using namespace engine;

DYN_DEFINE_CLASS(IcecreamEatLayer)
REGIST_SCREEN(IcecreamEatLayer)

namespace {
Vec2 centreOf(Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}
}  // namespace

IcecreamEatLayer* IcecreamEatLayer::create() { return createPooled<IcecreamEatLayer>(); }

// Finds food here only if the exit handler has not emptied the list already, so each reference is
// released once.
IcecreamEatLayer::~IcecreamEatLayer() {
    for (EatSprite* food : _eatSprites) food->release();
}

bool IcecreamEatLayer::init() {
    if (!BaseEatLayer::init()) return false;
    // 1.
    slideBtns = {"btn_pre", "btn_home", "btn_camer"};
    _eaten = false;
    // 2.
    if (!createStudioLayer(kLayout)) return false;
    for (const char* name : {"girl", "stand"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    // 3. The checker starts with the screen and measures nothing until it has the food.
    _checker = CheckEatPercent::create();
    if (_checker) {
        _checker->setCheckPercent(kCheckInterval);
        if (Node* area = studioLayer->getNodeByName("eatContainer")) {
            const Size size = area->getContentSize();
            // A wider and taller size to begin with; initFood replaces it with the plain area size
            // once the saved picture has loaded.
            _checker->setRenderSize(Size(size.width + 250, size.height + 150));
        }
        addComponent(_checker);
    }
    return true;
}

void IcecreamEatLayer::onEnterTransitionDidFinish() {
    BaseEatLayer::onEnterTransitionDidFinish();
    girlIn();
    ActionHelper::delayFunc(0.5f, this, [this] { initFood(); });
}

void IcecreamEatLayer::initFood() {
    Node* area = studioLayer->getNodeByName("eatContainer");
    EatSprite* food = area ? EatSprite::create() : nullptr;
    if (food) {
        food->setCheckEnable(false);
        // This reference is separate from the one the parent takes in addChild, and is matched by
        // the release at exit or in the destructor.
        food->retain();
        _eatSprites.push_back(food);
        area->addChild(food);
        FileUtils* files = FileUtils::getInstance();
        const std::string saved = files->getWritablePath() + kFoodPicture;
        if (files->isFileExist(saved)) {
            const Vec2 middle = centreOf(area);
            // The order of adding is the order of layers: the back of the cone, the ice cream,
            // then the front, so that the scoop sits inside the cone.
            if (Sprite* back = Sprite::create(kConeBack)) {
                back->setPosition(middle);
                food->addSprite(back);
            }
            if (Sprite* iceCream = Sprite::create(saved)) {
                iceCream->setPosition(Vec2(middle.x, kIceCreamY));
                if (_checker) _checker->setRenderSize(area->getContentSize());
                food->addSprite(iceCream);
            }
            if (Sprite* front = Sprite::create(kConeFront)) {
                front->setPosition(middle);
                food->addSprite(front);
            }
            food->eatPath = kBitePicture;
            food->eatSound = kBiteSound;
            food->setEnable(true);
            food->CloneSprite();
        } else {
            food->setEnable(false);  // an empty cone: nothing to bite
        }
        if (_checker) _checker->addCheckNode(food);
    }
    standIn();
}

void IcecreamEatLayer::standIn() {
    Node* stand = studioLayer->getNodeByName("stand");
    // Kept as one function because it must run with or without a stand; otherwise a layout lacking
    // that node would leave the input off.
    auto arrived = [this] {
        setAllInputEnabled(true);
        if (_checker) _checker->eatPercentageCallback = [this](float eaten) { eatenShare(eaten); };
        if (Node* title = studioLayer->getNodeByName("title"))
            ActionHelper::showTitle(title, ActionHelper::show_from_top);
    };
    if (!stand) {
        arrived();
        return;
    }
    // The shrinking and the jump both last 1.4 seconds, so the stand reaches its layout scale just
    // as it lands.
    const float s = stand->getScale();
    stand->setScale(1.25f * s);
    stand->runAction(ScaleTo::create(1.4f, s));
    // Read before the stand is shifted 250 left and 400 down, because the jump has to end here.
    const Vec2 place = stand->getPosition();
    stand->setPosition(place + Vec2(-250, -400));
    stand->runAction(Sequence::create({JumpTo::create(1.4f, place, 350, 1), CallFunc::create(arrived)}));
    stand->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
}

void IcecreamEatLayer::eatenShare(float eaten) {
    // Exactly 0.86 is not enough; 0.87 is.
    if (eaten <= kEatenEnough) return;
    if (_checker) _checker->eatPercentageCallback = nullptr;
    _eaten = true;
    checkEnd();
}

void IcecreamEatLayer::checkEnd() {
    // Cleared here too, since checkEnd can be called directly; a later report would bring the
    // buttons in a second time.
    if (_checker) _checker->eatPercentageCallback = nullptr;
    nextIn();
    eatAgainIn();
}

void IcecreamEatLayer::beforeNewGame() {
    IcecreamFoodData::setFlavor(IcecreamFoodData::getAllFlavor().front());
}

void IcecreamEatLayer::onExitTransitionDidStart() {
    BaseEatLayer::onExitTransitionDidStart();
    // Removal drops the parent's reference and release drops ours; the list is then cleared so
    // that the destructor does not release the same food again.
    for (EatSprite* food : _eatSprites) {
        food->removeFromParent();
        food->release();
    }
    _eatSprites.clear();
}

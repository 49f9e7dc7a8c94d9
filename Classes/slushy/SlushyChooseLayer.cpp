/*
 * Shows a row of flavour cups and takes the player's choice on to the next screen. init collects
 * the picture paths; once the page has turned, the row is filled and up to six cups fly in one by
 * one with all input off. The cup at index 0 starts last, and its landing gives input back. A tap
 * then stores the flavour in SlushyFoodData, clears the other cups and plays the celebration, and
 * goNext opens the screen that the flavour asks for. Cups, icons, name plates and flavours share
 * one index, so their order must stay the same.
 */
#include "slushy/SlushyChooseLayer.h"

#include <functional>

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "layout/LayoutReader.h"
#include "particleLayer.h"
#include "slushy/SlushyFoodData.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyChooseLayer)
REGIST_SCREEN(SlushyChooseLayer)

SlushyChooseLayer* SlushyChooseLayer::create() { return createPooled<SlushyChooseLayer>(); }

Scene* SlushyChooseLayer::createScene() {
    SlushyChooseLayer* layer = create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

bool SlushyChooseLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;

    categories = {"flavor"};

    // One row of cups across the screen; the cups fly in from outside it, so nothing is clipped
    // and a cup takes its tap wherever it is.
    if (!createChoiceRow()) return false;

    for (const std::string& flavor : SlushyFoodData::getAllFlavor()) {
        // Both lists grow in the same loop, so entry i in each belongs to flavour i; freeClick
        // uses the same index on getAllFlavor().
        _iconPaths.push_back("Slushy/PNG/1/" + flavor + ".png");
        _namePaths.push_back("Slushy/PNG/1/" + flavor + "_.png");
    }
    return true;
}

std::vector<std::string> SlushyChooseLayer::getIconPath(const std::string&) { return _iconPaths; }

// The base class fills the row first, then each cup gets its plate as a child, so the plate moves
// and scales with the cup.
void SlushyChooseLayer::creatIcon(int index) {
    BaseDecorationLayer::creatIcon(index);
    KDS::MyScollView* list = getItemList();
    if (!list) return;
    const std::vector<KDS::EventSprite*>& items = list->getItems();
    for (std::size_t i = 0; i < items.size() && i < _namePaths.size(); ++i) {
        Sprite* plate = Sprite::create(_namePaths[i]);
        // A missing plate picture leaves this cup without a plate, and the others still get
        // theirs.
        if (!plate) continue;
        plate->setPosition(Vec2(items[i]->getContentSize().width / 2, 15));
        items[i]->addChild(plate);
    }
}

void SlushyChooseLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    // Switched off before the cups exist, so none can be tapped until the flights are over.
    setInputEnabled(false);
    creatIcon(0);
    KDS::MyScollView* list = getItemList();
    if (!list || list->getItems().empty()) {
        setInputEnabled(true);  // no cup would switch it back on
        return;
    }
    list->getInnerContainer()->setPosition(Vec2(0, 0));
    // The first six cups fly in one after another, the one furthest right first.
    const std::vector<KDS::EventSprite*>& items = list->getItems();
    // Eleven cups give 5 and four cups give 3; the list is known not to be empty here.
    const int last = std::min<int>(int(items.size()), 6) - 1;
    for (int m = 0; m <= last; ++m) {
        // m is the turn and j the cup: with last = 5, cup 5 leaves at 0 s, cup 4 at 0.4 s and cup
        // 0 at 2.0 s.
        const int j = last - m;
        KDS::EventSprite* item = items[std::size_t(j)];
        // The resting place is read before any flight moves the cup, and the cup is hidden so that
        // it is not seen waiting there.
        const Vec2 place = item->getPosition();
        item->setVisible(false);
        ActionHelper::delayFunc(0.4f * float(m), this, [this, j, place] { flyIn(j, place); });
    }
}

void SlushyChooseLayer::onExit() {
    // Input switched off by this screen never stays off once it has gone.
    setInputEnabled(true);
    BaseDecorationLayer::onExit();
}

void SlushyChooseLayer::setInputEnabled(bool on) {
    // Nothing happens when the wanted state is already set. The dispatcher serves the whole
    // program, so the flag also keeps onExit from switching on input that this screen did not
    // switch off.
    if (!on == _inputOff) return;
    _inputOff = !on;
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

void SlushyChooseLayer::flyIn(int j, const Vec2& place) {
    KDS::MyScollView* list = getItemList();
    // The flight starts after a delay, so the cup is looked up again by index instead of keeping a
    // pointer to it.
    if (!list || j >= int(list->getItems().size())) return;
    KDS::EventSprite* item = list->getItems()[std::size_t(j)];
    Node* parent = item->getParent();
    if (!parent) return;
    Director* director = Director::getInstance();
    const Vec2 start = parent->convertToNodeSpace(Vec2::ZERO);
    const Vec2 centre = parent->convertToNodeSpace(director->getVisibleOrigin() +
                                                   Vec2(director->getVisibleSize().width / 2, 0));
    // Cup 0 heads straight for its place; the others aim first for the middle of the screen at the
    // height of the row.
    const Vec2 jumpTarget = j == 0 ? place : Vec2(centre.x, place.y);
    std::function<void()> landed;
    // Cup 0 is the last to start, so only its landing ends the input lock; for the others the
    // callback stays empty.
    if (j == 0) landed = [this] { setInputEnabled(true); };
    flyChoiceIn(item, start, jumpTarget, place, landed);
}

void SlushyChooseLayer::freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) {
    if (!item || !list || index < 0 || std::size_t(index) >= SlushyFoodData::getAllFlavor().size()) return;
    setInputEnabled(false);
    item->setEnable(false);
    studioLayer->setIsChange(true);
    SoundPlayer::getInstance()->playEffect(kChooseSound);
    // Stored before the prefetch below and before goNext, because both ask SlushyFoodData without
    // naming a flavour.
    SlushyFoodData::setFlavor(SlushyFoodData::getAllFlavor()[std::size_t(index)]);
    // The flavour's fruit decodes in the background while the cup is lifted and celebrated.
    for (const std::string& file : SlushyFoodData::getFruitLayouts()) layout::LayoutReader::prefetch(file);

    // The other cups leave by the nearer side: left of the middle to the left, else to the right.
    const float middle = Director::getInstance()->getVisibleSize().width / 2;
    for (KDS::EventSprite* other : list->getItems()) {
        if (other == item) continue;
        other->setEnable(false);
        const Size size = other->getContentSize();
        const float x = other->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)).x;
        ActionHelper::hide(other, x < middle ? ActionHelper::show_from_left : ActionHelper::show_from_right,
                           nullptr, true, 0.6f);
    }
    // Takes off the name plate that creatIcon added.
    item->removeAllChildren();

    Node* parent = item->getParent();
    // The jump runs in the coordinates of the cup's parent, so the middle of the layer is
    // converted to them.
    const Vec2 centre =
        parent ? parent->convertToNodeSpace(Vec2(getContentSize().width / 2, getContentSize().height / 2))
               : Vec2(getContentSize().width / 2, getContentSize().height / 2);
    // Runs beside the jump below, and both take 0.9 s: the burst comes as the cup arrives, and the
    // page turns 1.5 s later, 2.4 s after the tap.
    item->runAction(Sequence::create({ScaleTo::create(0.9f, 1.25f), CallFunc::create([this] {
                                          if (particleLayer* burst = particleLayer::create())
                                              addChild(burst, 10);
                                      }),
                                      DelayTime::create(1.5f), CallFunc::create([this] {
                                          setInputEnabled(true);
                                          goNext();
                                      })}));
    item->runAction(JumpTo::create(0.9f, centre, 200, 1));
}

void SlushyChooseLayer::goNext() {
    // A name that makes no step screen leaves the chosen cup in the middle, input on.
    auto* next = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject(SlushyFoodData::getChooseNext()));
    if (!next) return;
    Scene* scene = Scene::create();
    scene->addChild(next);
    Director::getInstance()->replaceScene(TransitionPageTurn::create(1.2f, scene, false));
}

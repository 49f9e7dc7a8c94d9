/*
 * Offers the flavours as one row of pictures and stores the tapped one in IcecreamFoodData, where
 * the cone screen later reads it. The row is built in init, but its items are made and flown in
 * only after the page transition has finished. Pictures follow the order of getAllFlavor, so an
 * item's index is also its flavour's index. Input goes off for the whole application during the
 * entrance and after a pick, and _inputOff remembers that this screen did it.
 */
#include "icecream/IcecreamChooseLayer.h"

#include <algorithm>
#include <functional>

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "icecream/IcecreamFoodData.h"
#include "particleLayer.h"

using namespace engine;

DYN_DEFINE_CLASS(IcecreamChooseLayer)
REGIST_SCREEN(IcecreamChooseLayer)

namespace {
const char* const kLayout = "Icecream/ChooseLayer.csb";
const char* const kNextScreen = "IcecreamAddIngredients";
}  // namespace

IcecreamChooseLayer* IcecreamChooseLayer::create() { return createPooled<IcecreamChooseLayer>(); }

Scene* IcecreamChooseLayer::createScene() {
    Scene* scene = Scene::create();
    if (IcecreamChooseLayer* layer = create()) scene->addChild(layer);
    return scene;
}

bool IcecreamChooseLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    categories = {"flavor"};

    // One row as wide as the screen; items may be drawn and touched outside it.
    if (!createChoiceRow()) return false;

    for (const std::string& flavor : IcecreamFoodData::getAllFlavor())
        _icons.push_back("Icecream/PNG/icecream _make0/choose_" + flavor + ".png");
    return true;
}

std::vector<std::string> IcecreamChooseLayer::getIconPath(const std::string&) { return _icons; }

void IcecreamChooseLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    setInputEnabled(false);
    creatIcon(0);
    KDS::MyScollView* list = getItemList();
    if (!list) {
        setInputEnabled(true);
        return;
    }
    Node* container = list->getInnerContainer();
    container->setPositionX(0);

    const std::vector<KDS::EventSprite*>& items = list->getItems();
    // With seven items this is min(7, 6) - 1 = 5: items 0 to 5 fly and item 6 stays where the row
    // put it. An empty row gives -1 and skips the loop.
    const int last = std::min(int(items.size()), kFlyingItems) - 1;
    if (last < 0) setInputEnabled(true);  // nothing would bring input back
    // The highest of the flying items starts first; item 0 lands last and gives input back.
    for (int m = 0; m <= last; ++m) {
        const int j = last - m;
        KDS::EventSprite* item = items[std::size_t(j)];
        // Read now, before a flight moves the item. With last = 5, item 5 starts at once and item
        // 0 after 5 * 0.4 = 2 seconds; the RefPtr keeps each item alive until then.
        const Vec2 place = item->getPosition();
        item->setVisible(false);
        RefPtr<KDS::EventSprite> keep(item);
        ActionHelper::delayFunc(m * kFlightGap, this,
                                [this, keep, j, place] { flyIn(keep.get(), j, place); });
    }
}

void IcecreamChooseLayer::flyIn(KDS::EventSprite* item, int index, const Vec2& place) {
    Node* parent = item->getParent();
    if (!parent) return;
    // Positions are needed in the space of the item's parent, so the screen's corner and middle
    // are converted first.
    const Vec2 corner = parent->convertToNodeSpace(Vec2::ZERO);
    const Size screen = getContentSize();
    const float centreX = parent->convertToNodeSpace(convertToWorldSpace(Vec2(screen.width / 2, 0))).x;
    const Vec2 jumpTarget = index == 0 ? place : Vec2(centreX, place.y);
    std::function<void()> landed;
    if (index == 0) landed = [this] { setInputEnabled(true); };
    flyChoiceIn(item, corner, jumpTarget, place, landed);
}

void IcecreamChooseLayer::freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) {
    if (!item || !list || index < 0 || index >= int(IcecreamFoodData::getAllFlavor().size())) return;
    setInputEnabled(false);
    item->setEnable(false);
    studioLayer->setIsChange(true);
    SoundPlayer::getInstance()->playEffect(kPickSound);
    IcecreamFoodData::setFlavor(IcecreamFoodData::getAllFlavor()[std::size_t(index)]);

    const float halfWidth = getContentSize().width / 2;
    for (KDS::EventSprite* other : list->getItems()) {
        if (other == item) continue;
        other->setEnable(false);
        const Size s = other->getContentSize();
        // A cone leaves by its nearer side: with a half width of 480, a centre at 300 goes left
        // and one at 700 goes right.
        const float x = other->convertToWorldSpace(Vec2(s.width / 2, s.height / 2)).x;
        ActionHelper::hide(other,
                           x < halfWidth ? ActionHelper::show_from_left : ActionHelper::show_from_right,
                           nullptr, true, 0.6f);
    }
    item->removeAllChildren();
    // Growing takes 0.9 s and the burst gets 1.5 s, so the page turns 2.4 s after the tap.
    item->runAction(Sequence::create({
        ScaleTo::create(0.9f, 1.25f),
        CallFunc::create([this] {
            if (particleLayer* burst = particleLayer::create()) addChild(burst, 10);
        }),
        DelayTime::create(1.5f),
        CallFunc::create([this] {
            setInputEnabled(true);
            BaseStepLayer::replaceByName(
                kNextScreen, [](Scene* scene) { return TransitionPageTurn::create(1.2f, scene, false); });
        }),
    }));
    const Size screen = getContentSize();
    Node* parent = item->getParent();
    const Vec2 centre = convertToWorldSpace(Vec2(screen.width / 2, screen.height / 2));
    // Lasts 0.9 s like the scaling, so the cone reaches the middle just as the burst starts.
    item->runAction(JumpTo::create(0.9f, parent ? parent->convertToNodeSpace(centre) : centre, 200, 1));
}

void IcecreamChooseLayer::onExit() {
    // Input switched off by this screen never stays off once it has gone.
    setInputEnabled(true);
    BaseDecorationLayer::onExit();
}

void IcecreamChooseLayer::setInputEnabled(bool on) {
    // Acts only on a change, so onExit does not switch on input that this screen never switched
    // off.
    if (!on == _inputOff) return;
    _inputOff = !on;
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

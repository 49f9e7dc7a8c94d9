/*
 * Lets the child pick a flavour from a grid and carries the choice to the next screen through
 * CookieFoodData. init() collects the pictures from the layout's buttons and hands the grid to the
 * decoration base; once the page has turned, the items are created, grown in and animated while
 * idle. A tap ends in freeClick(), which blocks all input until the closing animation is over.
 * Pictures and flavours are matched by index alone, so the order of the layout's buttons must
 * follow CookieFoodData::getAllFlavor().
 */
#include "cookie/CookieChooseLayer.h"

#include <cstdlib>
#include <new>

#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/SoundPlayer.h"
#include "cookie/CookieFoodData.h"
#include "particleLayer.h"
#include "ui/Button.h"
#include "ui/Scale9Sprite.h"

using namespace engine;

DYN_DEFINE_CLASS(CookieChooseLayer)
REGIST_SCREEN(CookieChooseLayer)

namespace {
const char kSquashSound[] = "sound/general/button_general.mp3";
// Handed to replaceByName(), so it has to stay equal to the class name of the ingredients screen.
const char kNextScreen[] = "CookieAddIngredients";

Size screenSize() { return Director::getInstance()->getVisibleSize(); }

// The picture file a button shows in its normal state (a layout gives the button its picture
// directly: then the file is the one its texture was loaded from).
std::string normalPicture(ui::Button* button) {
    // The file set on the button wins; without one the path of the loaded texture is used, and
    // without a texture the result is empty.
    if (!button->getNormalFile().empty()) return button->getNormalFile();
    if (ui::Scale9Sprite* normal = button->getRendererNormal())
        if (Texture2D* texture = normal->getTexture()) return texture->getPath();
    return std::string();
}
}  // namespace

CookieChooseLayer* CookieChooseLayer::create() { return createPooled<CookieChooseLayer>(); }

bool CookieChooseLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    categories = {"flavor"};
    if (!createStudioLayer(kLayout)) return false;
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    _optionLayer = studioLayer->getNodeByName("optionlayer");

    // Two columns of flavour pictures in the middle of the panel; the grid itself never scrolls,
    // and items that grow or move beyond its rectangle still take taps.
    _grid = KDS::MyGridView::create(528, 687);
    _grid->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (_optionLayer) {
        const Size& panel = _optionLayer->getContentSize();
        _grid->setPosition(Vec2(panel.width / 2, panel.height / 2));
    }
    _grid->setTouchEnabled(false);
    _grid->setSpace(15);
    _grid->setCol(2);
    // Two items and one space come to 2 * 254 + 15 = 523 of the 528 width; three rows and two
    // spaces come to 3 * 219 + 2 * 15 = 687, the full height.
    _grid->setItemSize(Size(254, 219));
    _grid->setDirection(KDS::MyScollView::Direction::VERTICAL);
    _grid->setTouchLimitedToView(false);
    _grid->setClippingEnabled(false);

    // The layout's flavour buttons only name the pictures; the grid shows them.
    if (_optionLayer) {
        // This loop must run before the grid is added to the same panel, or it would hide the grid
        // as well. An empty picture path is still stored, which keeps the later indices in step
        // with the flavours.
        for (Node* child : _optionLayer->getChildren()) {
            child->setVisible(false);
            if (auto* button = dynamic_cast<ui::Button*>(child)) _icons.push_back(normalPicture(button));
        }
    }

    // A new cookie starts with the plain dough.
    CookieFoodData::setAddIngredientsCount(0);

    setItemList(_grid);
    if (_optionLayer) _optionLayer->addChild(_grid);
    return true;
}

// The category is ignored, as "flavor" is the only one this screen sets.
std::vector<std::string> CookieChooseLayer::getIconPath(const std::string&) { return _icons; }

void CookieChooseLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    // The items have to exist before growIn() can scale them. The idle step runs on the layer,
    // first after 3 seconds, so that freeClick() can end it by stopping the layer's actions.
    creatIcon(0);
    growIn();
    runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(3.0f), CallFunc::create([this] { idleInvite(); })})));
}

void CookieChooseLayer::onExit() {
    // Input switched off by this screen never stays off once it has gone.
    setInputEnabled(true);
    BaseDecorationLayer::onExit();
}

void CookieChooseLayer::growIn() {
    Node* container = _grid->getInnerContainer();
    // The shift is relative to the current position, so a second call would lower the container by
    // another 360.
    container->setPosition(container->getPosition() - Vec2(0, kGridDrop));
    const std::vector<KDS::EventSprite*>& items = _grid->getItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i]->setScale(0);
        // Item i waits i * 0.1 seconds: item 3 starts at 0.3 and reaches full size at 0.6.
        items[i]->runAction(Sequence::create({DelayTime::create(float(i) * 0.1f),
                                              EaseExponentialOut::create(ScaleTo::create(0.3f, 1.0f)),
                                              ActionHelper::getScaleBtnAction()}));
    }
}

void CookieChooseLayer::idleInvite() {
    const std::vector<KDS::EventSprite*>& items = _grid->getItems();
    // An empty grid must leave here, since the modulo below would divide by zero.
    if (items.empty()) return;
    KDS::EventSprite* item = items[std::size_t(std::rand()) % items.size()];
    if (std::rand() & 1) {
        // Squash and stretch, settling back to its own shape.
        item->stopActionByTag(kSquashTag);
        Action* squash =
            Sequence::create({ScaleTo::create(0, 1.0f), ScaleTo::create(0.156f, 1.0f, 0.8f),
                              ScaleTo::create(0.132f, 0.82f, 1.0f), ScaleTo::create(0.12f, 1.0f, 0.86f),
                              ScaleTo::create(0.108f, 0.88f, 1.0f), ScaleTo::create(0.096f, 1.0f, 0.89f),
                              ScaleTo::create(0.084f, 1.0f, 1.0f)});
        squash->setTag(kSquashTag);
        item->runAction(squash);
        SoundPlayer::getInstance()->playEffect(kSquashSound);
    } else {
        // Two hops of height 15 with no offset, so the item lands where it stood.
        item->runAction(JumpBy::create(0.8f, Vec2::ZERO, 15, 2));
    }
}

void CookieChooseLayer::setInputEnabled(bool on) {
    // The dispatcher is shared by the whole program, so it is touched only on a real change.
    // Calling with true while _inputOff is false does nothing, and input switched off elsewhere is
    // left as it is.
    if (!on == _inputOff) return;
    _inputOff = !on;
    Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

void CookieChooseLayer::freeClick(KDS::EventSprite* item, int index, KDS::MyScollView*) {
    if (!item) return;
    // Input goes off first, so a second tap cannot choose again during the animation.
    setInputEnabled(false);
    const std::vector<std::string>& flavors = CookieFoodData::getAllFlavor();
    // An index outside the flavour list leaves the stored flavour unchanged.
    if (index >= 0 && std::size_t(index) < flavors.size())
        CookieFoodData::setFlavor(flavors[std::size_t(index)]);

    const float halfWidth = screenSize().width / 2;
    for (KDS::EventSprite* other : _grid->getItems()) {
        if (other == item) continue;
        ActionHelper::hide(
            other,
            other->getPositionX() < halfWidth ? ActionHelper::show_from_left : ActionHelper::show_from_right,
            nullptr, false, 0.6f);
    }
    stopAllActions();  // ends the idle animation

    // The chosen flavour's own grow-in, squash or hop would fight its enlargement.
    item->stopAllActions();
    Node* parent = item->getParent();
    // The enlarged item has to be drawn above its neighbours.
    if (parent) parent->reorderChild(item, 10);
    // Growing and the move below run side by side for 0.7 seconds, so the confetti bursts as the
    // item reaches the middle. The page turns 0.8 seconds later, 1.5 after the tap, with input
    // switched on again just before.
    item->runAction(Sequence::create({ScaleTo::create(0.7f, 1.5f), CallFunc::create([this] {
                                          if (particleLayer* burst = particleLayer::create())
                                              addChild(burst, 10);
                                      }),
                                      DelayTime::create(0.8f), CallFunc::create([this] {
                                          setInputEnabled(true);
                                          BaseStepLayer::replaceByName(
                                              kNextScreen, [](Scene* scene) -> Scene* {
                                                  return TransitionPageTurn::create(1.2f, scene, false);
                                              });
                                      })}));
    const Size size = screenSize();
    const Vec2 centre = Director::getInstance()->getVisibleOrigin() + Vec2(size.width / 2, size.height / 2);
    // MoveTo works in the parent's coordinates, so the screen centre is converted first.
    item->runAction(MoveTo::create(0.7f, parent ? parent->convertToNodeSpace(centre) : centre));
}

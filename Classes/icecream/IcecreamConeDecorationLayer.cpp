/*
 * Lets the child decorate the ice cream: a category box fills the item row, and a tapped item
 * becomes a topping that is dropped, flown in, shaken or painted on. Toppings end up as children
 * of _holder, a copy of the ice cream inside a clipping node, and carry the name of their category
 * plus "dec". That name is how the code later finds them, to remove a category or to let only its
 * pieces be dragged. The shaker, the syrup painter and the candy tap are kept between taps, so a
 * change of category has to end or release them. The next button saves a picture and opens the
 * eating screen.
 */
#include "icecream/IcecreamConeDecorationLayer.h"

#include <algorithm>
#include <cstdlib>

#include "AddSauce.h"
#include "AddSprinkle.h"
#include "common/ActionHelper.h"
#include "common/LQPolygon.h"
#include "common/MainScene.h"
#include "common/MyScollView.h"
#include "common/SoundPlayer.h"
#include "common/TouchMoveComponent.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "icecream/IcecreamFoodData.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"

using namespace engine;

DYN_DEFINE_CLASS(IcecreamConeDecorationLayer)
REGIST_SCREEN(IcecreamConeDecorationLayer)

namespace {
const char* const kMarker = "ui/ui_dec/icon.png";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kSelectSound = "sound/select.mp3";
const char* const kChooseSound = "sound/choose.mp3";
const char* const kTapSound = "sound/general/decoration_tap.mp3";
const char* const kSprinkleSound = "sound/general/decoration_sprinkle.mp3";
const char* const kOthersSound = "sound/general/decoration_others.mp3";
const char* const kParticleSound = "sound/general/draw_success.mp3";
const char* const kBottleName = "syrupspen";

Vec2 centreOf(Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

Vec2 worldCentre(Node* node) { return node->convertToWorldSpace(centreOf(node)); }
}  // namespace

IcecreamConeDecorationLayer* IcecreamConeDecorationLayer::create() {
    return createPooled<IcecreamConeDecorationLayer>();
}

bool IcecreamConeDecorationLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    slideBtns.clear();
    // 1. The layout and the selection marker.
    if (!createStudioLayer(kLayout)) return false;
    if (Sprite* marker = Sprite::create(kMarker)) setSelectMarker(marker);
    _iceCream = studioLayer->getNodeByName<Sprite*>("eatSprite");
    _cone = studioLayer->getNodeByName("cone_0");
    // 2. The categories are the boxes in "ScrollView"; they pop in later.
    auto* boxes = studioLayer->getNodeByName<ui::ScrollView*>("ScrollView");
    if (boxes)
        for (Node* box : boxes->getChildren()) {
            // A box's node name serves as its category name, which later selects the item pictures
            // and names the toppings. Scale 0 hides the box until panelsIn lets it pop up.
            categories.push_back(box->getName());
            box->setScale(0);
        }
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;
    // 3. The item row inside the icon panel.
    if (Node* panel = studioLayer->getNodeByName("icon_bg")) {
        if (KDS::MyScollView* row = KDS::MyScollView::create(panel->getContentSize().width - 15, 121)) {
            row->setSpace(20);
            row->setMarginLeft(10);
            row->setDirection(ui::ScrollView::Direction::HORIZONTAL);
            row->setPosition(centreOf(panel));
            panel->addChild(row);
            setItemList(row);
        }
    }
    if (boxes) boxes->setScrollBarOpacity(0);
    // 4. The boxes report here.
    _boxes.selectCallback = [this](ui::CheckBox* box, int index) { select(box, index); };
    _boxes.unselectCallback = [this](ui::CheckBox* box, int index) { unSelect(box, index); };
    // 5. Hidden until the entrance.
    for (const char* name : {"btn_next", "decBg", "stand", "btn_reset"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
    // Without the ice cream the screen still opens, but _holder stays null and freeClick then
    // places no toppings.
    if (!_iceCream) return true;
    // 6. The flavour's ice cream.
    const std::string picture = "Icecream/PNG/icecream _make3/" + IcecreamFoodData::getFlavor() + "3.png";
    studioLayer->changeNode("eatSprite", picture);
    // 7. Toppings show over the scoop (shrunk a little) and in the wide band above the cone.
    ClippingNode* clip = ClippingNode::create();
    // The same picture is used three times: as the stencil that decides where drawing is allowed,
    // as a base layer, and as the holder of the toppings.
    Sprite* stencil = Sprite::create(picture);
    _holder = Sprite::create(picture);
    Sprite* under = Sprite::create(picture);
    if (!clip || !stencil || !_holder || !under) {
        // The new sprite has no parent yet and would be released after this call, so the pointer
        // must not be kept. The null also tells the other methods that nothing can be placed.
        _holder = nullptr;
        return true;
    }
    // Stencil pixels with an alpha of 0.01 or less let nothing through, so the picture's
    // transparent surroundings cut toppings off instead of its whole rectangle.
    clip->setAlphaThreshold(0.01f);
    stencil->setPosition(centreOf(_iceCream));
    stencil->setScale(0.97f);
    if (auto* bg = studioLayer->getNodeByName<Sprite*>("bg"))
        if (Sprite* band = Sprite::createWithSpriteFrame(bg->getSpriteFrame())) {
            const Size size = band->getContentSize();
            // Stretches the band to 1400 by 700 whatever the size of its picture: one of 700 by
            // 1400 gets the scales 2 and 0.5. The size check avoids a division by zero. As a child
            // of the stencil, the band is also shrunk by 0.97.
            if (size.width > 0 && size.height > 0) band->setScale(1400 / size.width, 700 / size.height);
            band->setAnchorPoint(Vec2::ZERO);
            band->setPosition(Vec2(-559.5f, 103.02f));
            stencil->addChild(band);
        }
    clip->setStencil(stencil);
    under->setPosition(centreOf(_iceCream));
    clip->addChild(under);
    // The holder sits centred on the ice cream and is not scaled, so with equal picture sizes a
    // point in the ice cream's space is the same point in the holder's. dropCandy relies on this
    // when it converts with one node and adds to the other.
    _holder->setPosition(centreOf(_iceCream));
    clip->addChild(_holder);
    _iceCream->addChild(clip);
    // 8. The cone's front covers the ice cream and what is on it.
    if (Node* front = studioLayer->getNodeByName("cone_1"); front && front->getParent())
        front->getParent()->reorderChild(front, 300);
    return true;
}

// Runs each time the screen is entered, also on a return from another screen. The boxes are
// connected every time, while _firstEntry lets the entrance play only once.
void IcecreamConeDecorationLayer::onEnterTransitionDidFinish() {
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    BaseDecorationLayer::onEnterTransitionDidFinish();
    _boxes.setContainer(studioLayer->getNodeByName("ScrollView"));
    if (!_firstEntry) return;
    _firstEntry = false;
    setAllInputEnabled(false);
    showNode();
    ActionHelper::delayFunc(0.4f, this, [this] { panelsIn(); });
}

// Flies the stand in from 250 to the left and 400 below its layout place while it shrinks from
// 1.25 times its size to normal. Both take 1.4 s, and input comes back at the end. A stand that is
// already visible is left alone, so a second call can't shift it.
void IcecreamConeDecorationLayer::showNode() {
    Node* stand = studioLayer->getNodeByName("stand");
    if (!stand || stand->isVisible()) return;
    setAllInputEnabled(false);
    const float s = stand->getScale();
    stand->setScale(1.25f * s);
    stand->runAction(ScaleTo::create(1.4f, s));
    const Vec2 place = stand->getPosition();
    stand->setPosition(place + Vec2(-250, -400));
    stand->runAction(Sequence::create(
        {JumpTo::create(1.4f, place, 350, 1), CallFunc::create([this] { setAllInputEnabled(true); })}));
    stand->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
}

void IcecreamConeDecorationLayer::panelsIn() {
    nextAndResetIn();
    auto* boxes = studioLayer->getNodeByName<ui::ScrollView*>("ScrollView");
    Node* inner = boxes ? boxes->getInnerContainer() : nullptr;
    // The list starts 400 to the left; boxesPop moves it back by the same amount, so the two
    // numbers must stay equal.
    if (inner) inner->setPosition(inner->getPosition() - Vec2(400, 0));
    Node* decBg = studioLayer->getNodeByName("decBg");
    // Pops the boxes up from the last to the first, 0.15 s apart: with five boxes, box 4 starts at
    // once and box 0 after 0.6 s. Box 0 is therefore the last to finish, and it shows the item
    // panel and turns input on. The second box to pop, n - 2, slides the list back.
    auto boxesPop = [this, inner] {
        const std::vector<Node*> items = _boxes.items();
        const int n = int(items.size());
        for (int i = 0; i < n; ++i) {
            items[std::size_t(i)]->runAction(Sequence::create({
                DelayTime::create(float(n - 1 - i) * 0.15f),
                EaseExponentialOut::create(ScaleTo::create(0.3f, 1.0f)),
                CallFunc::create([this, i, n, inner] {
                    if (i == 0) {
                        if (Node* panel = studioLayer->getNodeByName("icon_bg")) panel->setVisible(true);
                        setAllInputEnabled(true);
                    }
                    if (i == n - 2 && inner) inner->runAction(MoveBy::create(0.7f, Vec2(400, 0)));
                }),
                ActionHelper::getScaleBtnAction(),
            }));
        }
        // With no boxes there is no box 0 to turn input on, and with one box there is no n - 2 to
        // slide the list back, so both cases are handled here.
        if (n == 0) setAllInputEnabled(true);
        if (n == 1 && inner) inner->runAction(MoveBy::create(0.7f, Vec2(400, 0)));
    };
    if (boxes) boxes->setVisible(true);
    // The boxes normally pop as the callback of the panel's entrance; without a panel they are
    // started directly.
    if (!decBg) {
        boxesPop();
        return;
    }
    ActionHelper::showBackInOut(decBg, decBg->getPosition(), ActionHelper::show_from_bottom, boxesPop, 0.9f);
    decBg->setVisible(true);
}

KDS::MyBaseAdapter* IcecreamConeDecorationLayer::createAdapter(const std::string& category) {
    return KDS::MyBaseAdapter::create(IcecreamFoodData::getIconPath(category));
}

void IcecreamConeDecorationLayer::reset() { startAfresh("IcecreamConeDecorationLayer"); }

// Takes a world point, so callers convert from whatever parent their node has at that moment. The
// sound plays even if the particle file can't be loaded.
void IcecreamConeDecorationLayer::addParicle(const Vec2& point) {
    if (ParticleSystemQuad* sparkle = ParticleSystemQuad::create(kParticle)) {
        sparkle->setBlendFunc(BlendFunc{BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA});
        sparkle->setPosition(convertToNodeSpace(point));
        addChild(sparkle, 30);
    }
    SoundPlayer::getInstance()->playEffect(kParticleSound);
}

void IcecreamConeDecorationLayer::showTouchPrompt() {
    Node* down = studioLayer->getNodeByName("down");
    if (!down) return;
    if (finger) {
        // The prompt can be asked for again while it still runs, so old actions are stopped on
        // both nodes before new ones start; otherwise they would pile up and fight over the scale.
        finger->stopAllActions();
        Vec2 place = studioLayer->getPosinWord("down");
        if (finger->getParent()) place = finger->getParent()->convertToNodeSpace(place);
        finger->setPosition(place);
    }
    down->stopAllActions();
    // Follows the cone's scale but never goes below 0.5: a cone at 0.3 gives 0.5, one at 0.8 gives
    // 0.8.
    const float k = std::max(_cone ? _cone->getScale() : 0.5f, 0.5f);
    down->setScale(k);
    if (finger) {
        finger->setScale(k);
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
    // Each round waits 0.3 s, grows to full size in 0.5 s, holds for 0.1 s and snaps to 0.3. Only
    // the first round starts from k.
    down->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f),
                                                DelayTime::create(0.1f), ScaleTo::create(0.0f, 0.3f)})));
    down->setVisible(true);
}

void IcecreamConeDecorationLayer::removeBottle() {
    // The bottle lives on the screen, not on the ice cream.
    if (Node* bottle = getChildByName(kBottleName)) bottle->removeFromParent();
}

// Candy is dropped through a tap component on the ice cream. Taking it off ends the dropping until
// freeClick adds a new one, so taps made for another category don't leave candy behind.
void IcecreamConeDecorationLayer::removeIceCreamTap() {
    if (_iceCream) _iceCream->removeComponent("TouchNodeComponent");
}

// Only pieces named after the current category can be dragged: in "fruit", nodes called "fruitdec"
// move and those called "creamdec" stay put. Without this, overlapping pieces of several
// categories would compete for the same touch. Children that have no move component are skipped.
void IcecreamConeDecorationLayer::enableCategoryPieces() {
    if (!_holder) return;
    const std::string mine = currentCategory + "dec";
    for (Node* child : _holder->getChildren())
        if (auto* mover = dynamic_cast<TouchMoveComponent*>(child->getComponent("TouchMoveComponent")))
            mover->setEnabled(child->getName() == mine);
}

void IcecreamConeDecorationLayer::select(ui::CheckBox*, int index) {
    stopPrompt();
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    if (Node* panel = studioLayer->getNodeByName("icon_bg")) panel->setVisible(true);
    creatIcon(index);
    showCatagore();
    if (currentCategory == "syrup") _painter = nullptr;  // the old trace stays; the next bottle starts anew
    removeBottle();
    removeIceCreamTap();
    enableCategoryPieces();
    // The disabled shaker stays in the holder; only the pointer is dropped, so the next sprinkle
    // choice makes a new shaker. unSelect keeps the pointer instead, and the same shaker is then
    // enabled again.
    if (currentCategory != "sprinkle" && _shaker) {
        _shaker->setEnable(false);
        _shaker = nullptr;
    }
}

void IcecreamConeDecorationLayer::unSelect(ui::CheckBox*, int) {
    hideCatagore();
    stopPrompt();
    removeBottle();
    removeIceCreamTap();
    enableCategoryPieces();
    if (_shaker) _shaker->setEnable(false);
}

void IcecreamConeDecorationLayer::freeClick(KDS::EventSprite* item, int index, KDS::MyScollView*) {
    SoundPlayer::getInstance()->playEffect(kChooseSound);
    const std::string category = currentCategory;
    const std::string mine = category + "dec";
    // Item 0 is the one that clears the category; the decorations follow it, so item 3 stands for
    // decoration 2.
    if (index == 0) {
        // The shaker and the painter carry the category's name too and are about to be removed
        // with the toppings. Their pointers are cleared first, or later taps would use deleted
        // nodes.
        if (category == "sprinkle") _shaker = nullptr;
        if (category == "syrup") {
            removeBottle();
            _painter = nullptr;
        }
        stopPrompt();
        // The nodes are collected first and removed afterwards, because removing them during the
        // visit would change the child lists being walked.
        std::vector<Node*> doomed;
        if (_iceCream)
            TramaHelper::visitAllNode(_iceCream, [&](Node* n) {
                if (n->getName() == mine) doomed.push_back(n);
            });
        for (Node* n : doomed) n->removeFromParent();
        SoundPlayer::getInstance()->playEffect(kResetSound);
        return;
    }
    stopPrompt();
    removeIceCreamTap();
    const std::vector<std::string> paths = IcecreamFoodData::getDecorationPath(category, index - 1);
    if (paths.empty() || !_iceCream || !_holder) return;
    if (category == "candy") {
        showTouchPrompt();
        // Choosing a candy places nothing yet. The paths are kept, and each tap on the ice cream
        // then calls dropCandy with the touch point.
        _candy = paths;
        auto* tap = createComponent<TouchNodeComponent>();
        if (!tap) return;
        tap->setSwallowTouches(true);
        tap->addListners(ComponentTouchEnd,
                         [this](LQComponent*, OperateListner* l) { dropCandy(l->getData().value<Vec2>()); });
        _iceCream->addComponent(tap);
    } else if (category == "cream" || category == "fruit") {
        flyPiece(item, paths[0]);
    } else if (category == "sprinkle") {
        // Another sprinkle choice reuses the shaker, and only its pictures are replaced.
        if (!_shaker) {
            showTouchPrompt();
            _shaker = AddSprinkle::create();
            if (!_shaker) return;
            _shaker->shakeCallBack = [this](Touch*) { sprinkled(); };
            _shaker->setSwallowTouches(true);
            _shaker->setName(mine);
            _holder->addChild(_shaker);
            // The shaker measures the ice cream alone, without the toppings already on it.
            std::vector<Node*> shown;
            // Only children that are visible now are noted, so a hidden one isn't shown by mistake
            // afterwards.
            for (Node* child : _holder->getChildren())
                if (child != _shaker && child->isVisible()) shown.push_back(child);
            for (Node* child : shown) child->setVisible(false);
            _shaker->caculatePos();
            for (Node* child : shown) child->setVisible(true);
        }
        _shaker->setSprinklePath(paths);
        _shaker->setEnable(true);
    } else if (category == "syrup") {
        // One path means a finished syrup picture that drops on as a piece; several mean a bottle
        // to paint with.
        if (paths.size() == 1)
            dropReadySyrup(item, paths[0]);
        else
            flyBottle(item, paths);
    }
}

void IcecreamConeDecorationLayer::dropCandy(const Vec2& worldPoint) {
    if (!_iceCream || !_holder || _candy.empty()) return;
    stopPrompt();
    Sprite* candy = Sprite::create(_candy[0]);
    if (!candy) return;
    candy->setName("candydec");
    candy->setRotation(float(std::rand() % 360));
    candy->setPosition(_iceCream->convertToNodeSpace(worldPoint));
    candy->setScale(0);
    _holder->addChild(candy);
    // The random part gives 0.6, 0.7 or 0.8. Dividing by the ice cream's scale cancels the scale
    // inherited from it: at 0.5, a candy of 0.6 is set to 1.2 and so appears at 0.6.
    candy->runAction(ScaleTo::create(0.2f, (0.6f + 0.1f * float(std::rand() % 3)) / _iceCream->getScale()));
    SoundPlayer::getInstance()->playEffect(kTapSound);
}

// The drag range in world coordinates: sides and bottom come from "limit", the top lies 30 above
// the ice cream. With a bottom of 200 and an ice cream top of 600, the height is 600 - 200 + 30 =
// 430, which ends at 630. If either node is missing, the rectangle is empty.
Rect IcecreamConeDecorationLayer::limitArea() {
    Node* limit = studioLayer->getNodeByName("limit");
    if (!limit || !_iceCream) return Rect();
    const Rect area = TramaHelper::getNodeRectInWorld(limit);
    const float top = _iceCream->convertToWorldSpace(Vec2(0, _iceCream->getContentSize().height)).y;
    return Rect(area.origin.x, area.origin.y, area.size.width, top - area.origin.y + 30);
}

void IcecreamConeDecorationLayer::makeDraggable(Node* piece) {
    auto* mover = createComponent<TouchMoveComponent>();
    if (!mover) return;
    mover->setMoveType(1);
    mover->setBrintTop(false);
    if (LQRect* area = LQRect::create(limitArea())) mover->setTarget(area);
    piece->addComponent(mover);
}

void IcecreamConeDecorationLayer::flyPiece(KDS::EventSprite* icon, const std::string& picture) {
    Sprite* piece = Sprite::create(picture);
    if (!piece || !icon) return;
    // Input goes off only after the checks above, so an early return can't leave it off. While it
    // is off, no other item or category can be tapped during the flight.
    setAllInputEnabled(false);
    piece->setName(currentCategory + "dec");
    piece->setPosition(convertToNodeSpace(worldCentre(icon)));
    piece->setScale(0.2f);
    // The piece flies as a child of the screen, outside the clipping node, so it isn't cut off on
    // its way. It joins the holder only on landing.
    addChild(piece, 20);
    const Size size = _iceCream->getContentSize();
    const Vec2 end = convertToNodeSpace(
        Vec2(worldCentre(_iceCream).x, _iceCream->convertToWorldSpace(Vec2(0, size.height)).y - 180));
    BezierConfig curve;
    // Both control points are the same, halfway across at height 480, which makes one smooth arc.
    curve.controlPoint_1 = curve.controlPoint_2 = Vec2((piece->getPositionX() + end.x) / 2, 480);
    curve.endPosition = end;
    piece->runAction(ScaleTo::create(0.7f, currentCategory == "fruit" ? 0.6f : 1.2f));
    RefPtr<Sprite> flying(piece);
    piece->runAction(Sequence::create({BezierTo::create(0.7f, curve), CallFunc::create([this, flying] {
                                           Sprite* p = flying.get();
                                           addParicle(p->getParent()->convertToWorldSpace(p->getPosition()));
                                           setAllInputEnabled(true);
                                           SoundPlayer::getInstance()->playEffect(kOthersSound);
                                           makeDraggable(p);
                                           if (_holder) TramaHelper::reAddNode(p, _holder);
                                       })}));
}

void IcecreamConeDecorationLayer::dropReadySyrup(KDS::EventSprite* icon, const std::string& picture) {
    removeBottle();
    Sprite* syrup = Sprite::create(picture);
    if (!syrup || !icon) return;
    setAllInputEnabled(false);
    // Releases the painter but not its trace, so a bottle chosen later paints on a new one above
    // this syrup.
    _painter = nullptr;
    syrup->setName("syrupdec");
    // The anchor near the upper edge lets the syrup hang from its landing point, 80 below the top
    // of the ice cream, instead of being centred on it.
    syrup->setAnchorPoint(Vec2(0.5f, 0.85f));
    syrup->setScale(0.2f);
    syrup->setPosition(convertToNodeSpace(worldCentre(icon)));
    addChild(syrup, 20);
    const Size size = _iceCream->getContentSize();
    const Vec2 top =
        convertToNodeSpace(_iceCream->convertToWorldSpace(Vec2(size.width / 2, size.height - 80)));
    syrup->runAction(MoveTo::create(0.5f, top));
    RefPtr<Sprite> landing(syrup);
    syrup->runAction(Sequence::create({ScaleTo::create(0.5f, 1.0f), CallFunc::create([this, landing] {
                                           Sprite* s = landing.get();
                                           addParicle(worldCentre(s));
                                           setAllInputEnabled(true);
                                           if (_holder) TramaHelper::reAddNode(s, _holder);
                                           // The anchor goes back to the middle without a visible
                                           // jump: the centre is measured first, in the new
                                           // parent's space, and becomes the position for the new
                                           // anchor. Changing the anchor before measuring, or
                                           // leaving the position alone, would shift the picture.
                                           const Vec2 centre =
                                               s->getParent()->convertToNodeSpace(worldCentre(s));
                                           s->setAnchorPoint(Vec2(0.5f, 0.5f));
                                           s->setPosition(centre);
                                           makeDraggable(s);
                                       })}));
}

void IcecreamConeDecorationLayer::flyBottle(KDS::EventSprite* icon, const std::vector<std::string>& paths) {
    removeBottle();
    Sprite* bottle = Sprite::create(paths[0]);
    if (!bottle || !icon) return;
    setAllInputEnabled(false);
    bottle->setName(kBottleName);
    bottle->setScale(0.2f);
    bottle->setRotation(30);
    const Vec2 start = convertToNodeSpace(worldCentre(icon));
    bottle->setPosition(start);
    addChild(bottle, 25);
    const Vec2 centre = worldCentre(_iceCream);
    const Vec2 end = convertToNodeSpace(Vec2(centre.x, centre.y + 200));
    BezierConfig curve;
    curve.controlPoint_1 = curve.controlPoint_2 =
        Vec2((start.x + end.x) / 2, std::max(start.y + 300, 850.0f));
    curve.endPosition = end;
    bottle->runAction(ScaleTo::create(0.7f, 0.7f));
    // Turns from 30 to 180 degrees during the flight, so the bottle arrives upside down.
    bottle->runAction(RotateTo::create(0.7f, 180));
    RefPtr<Sprite> flying(bottle);
    // The first path is the bottle's picture. The trace is the third, or the last when there are
    // only two.
    const std::string trace = paths.size() > 2 ? paths[2] : paths.back();
    bottle->runAction(
        Sequence::create({BezierTo::create(0.7f, curve),
                          CallFunc::create([this, flying, trace] { bottleArrived(flying.get(), trace); })}));
}

void IcecreamConeDecorationLayer::bottleArrived(Sprite* bottle, const std::string& trace) {
    setAllInputEnabled(true);
    SoundPlayer::getInstance()->playEffect(kOthersSound);
    addParicle(bottle->getParent()->convertToWorldSpace(bottle->getPosition()));
    // A bottle chosen after another one in the same category keeps painting on the same painter;
    // only the trace picture changes. A new painter is added to the holder before it works out its
    // positions.
    if (!_painter && _holder) {
        _painter = AddSauce::create();
        if (_painter) {
            _painter->setName("syrupdec");
            _holder->addChild(_painter);
            _painter->caculatePos(_iceCream->getContentSize());
        }
    }
    if (_painter) _painter->setSaucePath(trace);
    auto* mover = createComponent<TouchMoveComponent>();
    if (!mover) return;
    mover->setMoveType(1);
    const Size visible = Director::getInstance()->getVisibleSize();
    // Unlike the pieces, the bottle may be dragged over the whole visible screen, in and out of
    // the ice cream's area.
    if (LQRect* area = LQRect::create(Rect(Director::getInstance()->getVisibleOrigin(), visible)))
        mover->setTarget(area);
    mover->addListners(ComponentTouchMove, [this, bottle](LQComponent*, OperateListner*) {
        if (!_painter) return;
        const Size size = bottle->getContentSize();
        // The point 10 below the picture's upper edge is where syrup comes out. Since the bottle
        // is upside down, this is its lower end on screen.
        _painter->paint(bottle->convertToWorldSpace(Vec2(size.width / 2, size.height - 10)));
    });
    auto end = [this](LQComponent*, OperateListner*) {
        if (_painter) _painter->paintEnd();
    };
    // A cancelled touch must end the stroke as well, or the painter would not be told that it is
    // over.
    mover->addListners(ComponentTouchEnd, end);
    mover->addListners(ComponentTouchCancle, end);
    bottle->addComponent(mover);
}

// Called for each shake. The pending wait is stopped by its tag and started again, so _sprinkling
// turns false only kSprinklingTime after the last shake; otherwise the wait of an earlier shake
// would clear it too soon.
void IcecreamConeDecorationLayer::sprinkled() {
    stopActionByTag(kSprinklingTag);
    Action* wait = Sequence::create(
        {DelayTime::create(kSprinklingTime), CallFunc::create([this] { _sprinkling = false; })});
    wait->setTag(kSprinklingTag);
    runAction(wait);
    _sprinkling = true;
    stopPrompt();
    SoundPlayer::getInstance()->playEffect(kSprinkleSound);
}

bool IcecreamConeDecorationLayer::saveFoodPicture() {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->getWritablePath() + kFoodPicture;
    // No picture of an earlier ice cream is left behind, even when this one cannot be drawn.
    TextureCache::getInstance()->removeTextureForKey(path);
    files->removeFile(path);
    return BaseDecorationLayer::saveFoodPicture(_iceCream, kPictureMargin);
}

void IcecreamConeDecorationLayer::touchEnd(ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    // The next button is ignored until the sprinkling has ended.
    if (!widget || widget->getName() != "btn_next" || _sprinkling) return;
    studioLayer->setIsChange(true);
    saveFoodPicture();
    _firstEntry = false;
    pushEatScreen("IcecreamEatLayer");
}

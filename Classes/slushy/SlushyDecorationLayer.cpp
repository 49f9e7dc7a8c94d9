/*
 * Lets the player decorate the finished drink with candy, fruit, sprinkles, a straw and a cup
 * pattern. On the first entry firstEntrance, panelsIn and boxesPopIn run in turn with input off;
 * later entries skip them. A category box calls select, which fills the item row, and a tap on an
 * item reaches freeClick, which prepares a tap on the drink, sets up the shaker or starts a flight
 * to the cup. Loose pieces and the shaker live under _holder, clipped to the drink, and are found
 * again by the name category + "dec".
 */
#include "slushy/SlushyDecorationLayer.h"

#include <cstdio>
#include <cstdlib>

#include "AddSprinkle.h"
#include "common/ActionHelper.h"
#include "common/MainScene.h"
#include "common/MyScollView.h"
#include "common/SoundPlayer.h"
#include "common/TouchMoveComponent.h"
#include "common/TouchNodeComponent.h"
#include "common/TramaHelper.h"
#include "slushy/SlushyFoodData.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"

using namespace engine;

DYN_DEFINE_CLASS(SlushyDecorationLayer)
REGIST_SCREEN(SlushyDecorationLayer)

namespace {
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kSelectSound = "sound/select.mp3";
const char* const kChooseSound = "sound/choose.mp3";
const char* const kTapSound = "sound/general/decoration_tap.mp3";
const char* const kSprinkleSound = "sound/general/decoration_sprinkle.mp3";
const char* const kParticleSound = "sound/general/draw_success.mp3";
// playVoice picks one of these two at random.
const char* const kVoices[] = {"sound/Voice Over/tasty.mp3", "sound/Voice Over/yummy.mp3"};
// How far the category row sweeps out and back while the boxes pop in.
const float kRowSweep = 400.0f;

Vec2 centreOf(Node* node) {
    const Size size = node->getContentSize();
    return Vec2(size.width / 2, size.height / 2);
}

void showNode(Node* node) {
    if (node) node->setVisible(true);
}
}  // namespace

SlushyDecorationLayer* SlushyDecorationLayer::create() { return createPooled<SlushyDecorationLayer>(); }

bool SlushyDecorationLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    slideBtns.clear();
    if (Sprite* marker = Sprite::create(kMarker)) setSelectMarker(marker);
    // Starts with an empty record; flyStraw and flyPattern enter the straw and the cup pattern
    // when they land.
    SlushyFoodData::clearDecoration();
    if (!createStudioLayer(kLayout)) return false;
    _drinkArea = studioLayer->getNodeByName("eatContainer");
    if (Node* layoutFinger = studioLayer->getNodeByName("finger")) finger = layoutFinger;

    if (Node* panel = studioLayer->getNodeByName("icon_bg")) {
        if (KDS::MyScollView* row = KDS::MyScollView::create(panel->getContentSize().width - 15, 121)) {
            row->setSpace(20);
            row->setMarginLeft(10);
            row->setDirection(ui::ScrollView::Direction::HORIZONTAL);
            row->setPosition(centreOf(panel));
            // As a child of "icon_bg" the item row is hidden and shown together with that panel.
            panel->addChild(row);
            setItemList(row);
        }
    }
    auto* boxes = studioLayer->getNodeByName<ui::ScrollView*>("ScrollView");
    if (boxes) boxes->setScrollBarOpacity(0);

    for (const char* name :
         {"btn_next", "btn_reset", "cup_shadow", "icon_bg", "cupDown", "strawDec", "cupDec", "decBg"})
        if (Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);

    if (boxes)
        for (Node* box : boxes->getChildren()) {
            // The names of the boxes in the layout become the categories. freeClick compares them
            // with "cup", "straw", "candy", "fruit" and "sprinkle", so renaming a box changes what
            // its items do.
            categories.push_back(box->getName());
            // Shrunk to nothing, because boxesPopIn scales each box up to 1.
            box->setScale(0);
        }
    _boxes.selectCallback = [this](ui::CheckBox* box, int index) { select(box, index); };
    _boxes.unselectCallback = [this](ui::CheckBox* box, int index) { unSelect(box, index); };

    // Entry 0 gives the outline, used for "ice0", the stencil and the hidden copy; entry 1 is the
    // picture that carries the decorations. Both entries must exist.
    const std::vector<std::string> drink = SlushyFoodData::getInCupPath();
    studioLayer->changeNode("ice0", drink[0]);
    if (_drinkArea) {
        ClippingNode* clip = ClippingNode::create();
        Sprite* stencil = Sprite::create(drink[0]);
        _holder = Sprite::create(drink[1]);
        if (clip && stencil && _holder) {
            // Everything under _holder is drawn only where the stencil's alpha is above 0.01, so a
            // piece dropped at the rim is cut off at the edge of the drink.
            clip->setAlphaThreshold(0.01f);
            stencil->setPosition(centreOf(_drinkArea));
            clip->setStencil(stencil);
            _holder->setPosition(centreOf(_drinkArea));
            clip->addChild(_holder);
            _drinkArea->addChild(clip);
            if (Sprite* temp = Sprite::create(drink[0])) {
                // A hidden copy of the outline that chooseSprinkle looks up by this name.
                temp->setName("spinkleTemp");
                temp->setPosition(centreOf(_drinkArea));
                temp->setVisible(false);
                _holder->addChild(temp);
            }
        } else {
            // Without the complete clip there is no holder, and dropPiece and chooseSprinkle then
            // add nothing.
            _holder = nullptr;
        }
    }
    return true;
}

void SlushyDecorationLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    _boxes.setContainer(studioLayer->getNodeByName("ScrollView"));
    // False after the eating screen has been opened from here; the drink is then still decorated,
    // so only the next button is shown and the entrance is left out.
    if (!_firstEntry) {
        showNode(studioLayer->getNodeByName("btn_next"));
        return;
    }
    firstEntrance();
}

void SlushyDecorationLayer::firstEntrance() {
    // Input comes back in boxesPopIn, so each path through the entrance has to reach it.
    setAllInputEnabled(false);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    if (Node* cup = studioLayer->getNodeByName("cupDown")) {
        ActionHelper::showBezier(
            cup, cup->getPosition(), ActionHelper::show_from_left,
            [this] {
                if (Node* shadow = studioLayer->getNodeByName("cup_shadow")) {
                    // The shadow starts transparent and fades in only after the cup has arrived.
                    shadow->setOpacity(0);
                    shadow->setVisible(true);
                    shadow->runAction(FadeIn::create(0.2f));
                }
            },
            0.9f);
        cup->setVisible(true);
    }
    // The panels start while the cup is still on its way, 0.4 s into a flight of 0.9 s.
    ActionHelper::delayFunc(0.4f, this, [this] { panelsIn(); });
}

void SlushyDecorationLayer::panelsIn() {
    nextAndResetIn();
    auto* boxes = studioLayer->getNodeByName<ui::ScrollView*>("ScrollView");
    if (boxes) {
        Node* inner = boxes->getInnerContainer();
        // Starts the row 400 to the left; the second box to arrive in boxesPopIn sends it back by
        // the same distance.
        inner->setPosition(inner->getPosition() - Vec2(kRowSweep, 0));
    }
    Node* bar = studioLayer->getNodeByName("decBg");
    if (!bar) {
        // Without the bar no arrival would call this, and input would stay off.
        boxesPopIn();
        return;
    }
    ActionHelper::showBackInOut(
        bar, bar->getPosition(), ActionHelper::show_from_bottom, [this] { boxesPopIn(); }, 0.9f);
    bar->setVisible(true);
    showNode(boxes);
}

void SlushyDecorationLayer::boxesPopIn() {
    auto* boxes = studioLayer->getNodeByName<ui::ScrollView*>("ScrollView");
    const std::vector<Node*> children = boxes ? boxes->getChildren() : std::vector<Node*>();
    const int n = int(children.size());
    // With no boxes there is no last arrival to show the panel and give input back, so both happen
    // here.
    if (n == 0) {
        showNode(studioLayer->getNodeByName("icon_bg"));
        setAllInputEnabled(true);
        return;
    }
    for (int i = 0; i < n; ++i) {
        auto arrived = [this, i, n, boxes] {
            // Box 0 has the longest delay, so its arrival marks the end of the entrance.
            if (i == 0) {
                showNode(studioLayer->getNodeByName("icon_bg"));
                setAllInputEnabled(true);
            }
            // Box n - 2 is the second to pop in; the row sweeps back while the rest are still
            // appearing.
            if (i == n - 2) boxes->getInnerContainer()->runAction(MoveBy::create(0.7f, Vec2(kRowSweep, 0)));
        };
        // The boxes pop in from the last to the first: with five boxes, box 4 starts at 0 s, box 3
        // at 0.15 s and box 0 at 0.6 s.
        children[std::size_t(i)]->runAction(Sequence::create({
            DelayTime::create(float(n - 1 - i) * 0.15f),
            EaseExponentialOut::create(ScaleTo::create(0.3f, 1.0f)),
            CallFunc::create(arrived),
            ActionHelper::getScaleBtnAction(),
        }));
    }
}

KDS::MyBaseAdapter* SlushyDecorationLayer::createAdapter(const std::string& category) {
    return KDS::MyBaseAdapter::create(SlushyFoodData::getIconPath(category));
}

void SlushyDecorationLayer::reset() { startAfresh("SlushyDecorationLayer"); }

void SlushyDecorationLayer::addParicle(const Vec2& point) {
    if (ParticleSystemQuad* sparkle = ParticleSystemQuad::create(kParticle)) {
        sparkle->setBlendFunc(BlendFunc{BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA});
        sparkle->setPosition(point);
        addChild(sparkle, 30);
    }
    SoundPlayer::getInstance()->playEffect(kParticleSound);
}

// Speaks on one call in eight. The counter goes back to 0 and then to 1, so the next seven calls
// stay silent and the one that finds 8 speaks again.
void SlushyDecorationLayer::playVoice() {
    if (_voiceCounter % 8 == 0) {
        _voiceCounter = 0;
        SoundPlayer::getInstance()->playEffect(kVoices[std::rand() % 2]);
    }
    ++_voiceCounter;
}

void SlushyDecorationLayer::showTouchPrompt() {
    Node* down = studioLayer->getNodeByName("down");
    if (finger) {
        // Stops the earlier prompt first, since a second choice may call this while the hand is
        // still moving.
        finger->stopAllActions();
        Vec2 place = studioLayer->getPosinWord("down");
        // The place is given in world coordinates, while the finger is positioned in its parent's.
        if (finger->getParent()) place = finger->getParent()->convertToNodeSpace(place);
        finger->setPosition(place);
        finger->runAction(ActionHelper::createUpDownPrompt());
        finger->setVisible(true);
    }
    if (down) {
        down->stopAllActions();
        down->setScale(0);
        // One round takes 0.9 s. The first growth starts at scale 0 and the later ones at 0.3, set
        // by the last step of the round.
        down->runAction(
            RepeatForever::create(Sequence::create({DelayTime::create(0.3f), ScaleTo::create(0.5f, 1.0f),
                                                    DelayTime::create(0.1f), ScaleTo::create(0.0f, 0.3f)})));
        down->setVisible(true);
    }
}

// Ends dropping by tap. Without this, a tap on the drink would go on adding the piece chosen in
// the category before.
void SlushyDecorationLayer::removeDrinkTap() {
    if (_drinkArea) _drinkArea->removeComponent("TouchNodeComponent");
}

void SlushyDecorationLayer::select(ui::CheckBox*, int index) {
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    showNode(studioLayer->getNodeByName("icon_bg"));
    creatIcon(index);
    showCatagore();
    removeDrinkTap();
    const std::string mine = currentCategory + "dec";
    if (_holder)
        for (Node* child : _holder->getChildren())
            if (auto* mover = dynamic_cast<TouchMoveComponent*>(child->getComponent("TouchMoveComponent")))
                mover->setEnabled(child->getName() == mine);
    if (currentCategory != "sprinkle" && _shaker) {
        _shaker->setEnable(false);
        // Only the pointer is dropped. The node stays under _holder with its sprinkles, and the
        // next choice of sprinkles creates a new shaker.
        _shaker = nullptr;
    }
}

void SlushyDecorationLayer::unSelect(ui::CheckBox*, int) {
    hideCatagore();
    removeDrinkTap();
    if (_holder)
        for (Node* child : _holder->getChildren())
            if (auto* mover = dynamic_cast<TouchMoveComponent*>(child->getComponent("TouchMoveComponent")))
                mover->setEnabled(false);
    // The pointer is kept here, so opening the sprinkles again goes on with the same shaker, which
    // chooseSprinkle enables.
    if (_shaker) _shaker->setEnable(false);
    stopPrompt();
}

void SlushyDecorationLayer::freeClick(KDS::EventSprite* item, int index, KDS::MyScollView*) {
    const std::string category = currentCategory;
    // Item 0 of each category is the remover: it takes away what the category has put on the
    // drink.
    if (index == 0) {
        if (category == "cup" || category == "straw") {
            if (Node* shown = studioLayer->getNodeByName(category + "Dec")) shown->setVisible(false);
        } else if (category == "sprinkle") {
            // The shaker carries the name "sprinkledec" and is removed below, so the pointer must
            // not outlive it.
            _shaker = nullptr;
        }
        stopPrompt();
        const std::string mine = category + "dec";
        // The nodes are collected first and removed afterwards, because removing them during the
        // visit would change the tree being walked.
        std::vector<Node*> doomed;
        if (_drinkArea)
            TramaHelper::visitAllNode(_drinkArea, [&](Node* n) {
                if (n->getName() == mine) doomed.push_back(n);
            });
        for (Node* n : doomed) n->removeFromParent();
        SoundPlayer::getInstance()->playEffect(kResetSound);
        return;
    }
    // The remover takes the first place in the row, so item 3 stands for decoration 2.
    const std::vector<std::string> paths = SlushyFoodData::getDecorationPath(category, index - 1);
    SoundPlayer::getInstance()->playEffect(kChooseSound);
    stopPrompt();
    if (paths.empty()) return;
    if (category == "candy" || category == "fruit") {
        showTouchPrompt();
        // Takes away the component of an earlier choice, so a tap drops one piece, with the latest
        // picture.
        removeDrinkTap();
        if (!_drinkArea) return;
        if (auto* tap = createComponent<TouchNodeComponent>()) {
            tap->setSwallowTouches(true);
            // Copied for the listener, which is called long after the local list of paths is gone.
            const std::string picture = paths[0];
            tap->addListners(ComponentTouchEnd, [this, category, picture](LQComponent*, OperateListner* l) {
                dropPiece(category, picture, l->getData().value<Vec2>());
            });
            _drinkArea->addComponent(tap);
        }
    } else if (category == "sprinkle") {
        chooseSprinkle(paths);
    } else if (category == "straw") {
        // The straw's number goes along with its picture, because strawPosFile looks for a layout
        // by that number.
        flyStraw(item, paths[0], index - 1);
    } else if (category == "cup") {
        flyPattern(item, paths[0]);
    }
}

void SlushyDecorationLayer::dropPiece(const std::string& category, const std::string& picture,
                                      const Vec2& worldPoint) {
    stopPrompt();
    playVoice();
    if (!_holder || !_drinkArea) return;
    Sprite* piece = Sprite::create(picture);
    if (!piece) return;
    // This name lets select enable the piece and the remover find it.
    piece->setName(category + "dec");
    piece->setRotation(float(std::rand() % 360));
    piece->setPosition(_drinkArea->convertToNodeSpace(worldPoint));
    piece->setScale(0);
    _holder->addChild(piece);
    SoundPlayer::getInstance()->playEffect(kTapSound);
    // Gives 0.6, 0.7 or 0.8, and fruit gets 0.8 of that.
    float size = 0.6f + 0.1f * float(std::rand() % 3);
    if (category == "fruit") size *= 0.8f;
    // Dividing by the scale of the drink area keeps the size on screen the same: a candy with 0.7
    // ends at 0.56 for a scale of 1 and at 1.12 for a scale of 0.5.
    piece->runAction(ScaleTo::create(0.2f, size * 0.8f / _drinkArea->getScale()));
}

void SlushyDecorationLayer::chooseSprinkle(const std::vector<std::string>& paths) {
    if (!_holder) return;
    // An existing shaker is used again: only its sprinkle pictures change, and the prompt is not
    // repeated.
    if (!_shaker) {
        showTouchPrompt();
        _shaker = AddSprinkle::create();
        if (!_shaker) return;
        _shaker->shakeCallBack = [this](Touch*) {
            stopPrompt();
            SoundPlayer::getInstance()->playEffect(kSprinkleSound);
        };
        _shaker->setSwallowTouches(true);
        // Named like the dropped pieces, so the remover in freeClick takes the shaker and its
        // sprinkles away as well.
        _shaker->setName(currentCategory + "dec");
        _holder->addChild(_shaker);
        // The shaker measures the drink's own outline, not the shine in front of it.
        Node* temp = _holder->getChildByName("spinkleTemp");
        // Shown only for the measurement and hidden straight after it; no frame is drawn in
        // between, so the player does not see it.
        if (temp) temp->setVisible(true);
        _shaker->caculatePos();
        if (temp) temp->setVisible(false);
    }
    _shaker->setSprinklePath(paths);
    _shaker->setEnable(true);
}

// Returns the position layout for this straw, or the one for straw 0 when there is no such file.
std::string SlushyDecorationLayer::strawPosFile(int index) {
    char name[64];
    std::snprintf(name, sizeof name, kStrawPosFormat, static_cast<unsigned long>(index));
    if (FileUtils::getInstance()->isFileExist(name)) return name;
    std::snprintf(name, sizeof name, kStrawPosFormat, 0ul);
    return name;
}

void SlushyDecorationLayer::flyStraw(KDS::EventSprite* icon, const std::string& picture, int item) {
    Node* sky = studioLayer->getNodeByName("strawUILayer");
    Node* inCup = studioLayer->getNodeByName("strawDec");
    Node* temp = studioLayer->getNodeByName("strawTempLayer");
    // The layer, the cup's straw and its parent must all be there; otherwise nothing starts and
    // input has not been switched off.
    Sprite* straw = sky && inCup && inCup->getParent() ? Sprite::create(picture) : nullptr;
    if (!straw) return;
    setAllInputEnabled(false);
    // The flight begins at the centre of the tapped icon, carried over through world coordinates
    // because the two have different parents.
    straw->setPosition(sky->convertToNodeSpace(icon->convertToWorldSpace(centreOf(icon))));
    sky->addChild(straw);
    straw->setScale(0.2f);
    straw->runAction(ScaleTo::create(1.4f, 1.0f));

    Vec2 rest = inCup->getPosition();
    // The straw's own layout may move its resting place; without the layout or the mark, the place
    // from the main layout is used.
    if (StudioLayer* place = StudioLayer::createNoLayout(strawPosFile(item)))
        if (Node* mark = place->getNodeByName("strawDec")) rest = mark->getPosition();
    const Vec2 target = sky->convertToNodeSpace(inCup->getParent()->convertToWorldSpace(rest));
    // This reference keeps the straw alive while it changes parents in flight and until the
    // landing callback has finished with it.
    RefPtr<Sprite> flying(straw);
    straw->runAction(Sequence::create({
        JumpTo::create(1.4f, target, 400, 1),
        CallFunc::create([this, flying, inCup, rest] {
            Sprite* s = flying.get();
            // Asks for the parent at this moment, since the straw may have moved to
            // "strawTempLayer" on the way.
            addParicle(s->getParent()->convertToWorldSpace(s->getPosition()));
            inCup->setVisible(true);
            // The old entry goes first, so a second straw replaces the first in the record.
            SlushyFoodData::eraseDecoration("straw");
            SlushyFoodData::addDecoration("straw", inCup);
            // The straw standing in the cup takes over the picture of the flying one, which is
            // then removed.
            if (auto* shown = dynamic_cast<Sprite*>(inCup)) shown->setSpriteFrame(s->getSpriteFrame());
            inCup->setPosition(rest);
            s->removeFromParent();
            setAllInputEnabled(true);
        }),
    }));
    // Halfway down it goes behind the cup's front, so it lands inside the cup.
    if (temp)
        ActionHelper::delayFunc(0.9f, straw, [flying, temp] { TramaHelper::reAddNode(flying.get(), temp); });
}

void SlushyDecorationLayer::flyPattern(KDS::EventSprite* icon, const std::string& picture) {
    auto* shown = studioLayer->getNodeByName<Sprite*>("cupDec");
    Sprite* pattern = shown ? Sprite::create(picture) : nullptr;
    if (!pattern) return;
    setAllInputEnabled(false);
    // The flying pattern shows on a small cup.
    for (auto [name, z] : {std::pair<const char*, int>{"cupDown", -2}, {"cupUp", -1}})
        if (auto* part = studioLayer->getNodeByName<Sprite*>(name))
            if (Sprite* copy = Sprite::createWithSpriteFrame(part->getSpriteFrame())) {
                copy->setPosition(centreOf(pattern));
                pattern->addChild(copy, z);
            }
    pattern->setPosition(convertToNodeSpace(icon->convertToWorldSpace(centreOf(icon))));
    addChild(pattern, 40);
    // Grows from 0.2 to full size in the same 0.96 s as the jump, so it reaches the cup at its
    // final size.
    pattern->setScale(0.2f);
    pattern->runAction(ScaleTo::create(0.96f, 1.0f));
    // Aims at the centre of "cupDec", in the coordinates of this layer, which is the parent of the
    // flying pattern.
    const Vec2 target = convertToNodeSpace(shown->convertToWorldSpace(centreOf(shown)));
    RefPtr<Sprite> flying(pattern);
    pattern->runAction(Sequence::create({
        JumpTo::create(0.96f, target, 200, 1),
        CallFunc::create([this, flying, shown] {
            Sprite* p = flying.get();
            addParicle(convertToWorldSpace(p->getPosition()));
            shown->setVisible(true);
            SlushyFoodData::eraseDecoration("cup");
            SlushyFoodData::addDecoration("cup", shown);
            // The picture is taken over before the flying pattern goes; the small cup parts are
            // its children and leave with it.
            shown->setSpriteFrame(p->getSpriteFrame());
            p->removeFromParent();
            setAllInputEnabled(true);
        }),
    }));
}

void SlushyDecorationLayer::touchEnd(ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (!widget || widget->getName() != "btn_next") return;
    studioLayer->setIsChange(true);
    // The drink area alone, without a border.
    saveFoodPicture(_drinkArea, 0);
    // Opened after the picture has been saved. This screen stays underneath, and the flag below
    // makes its next entry skip the entrance.
    pushEatScreen("SlushyEatLayer");
    _firstEntry = false;
}

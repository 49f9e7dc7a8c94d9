/*
 * Shared behaviour of the decorating screens: a list of choices per category, the mark on the
 * chosen one, the reset question and the saved picture of the food. creatIcon fills the list for a
 * category and shifts its contents aside; showCatagore then plays the panel's animation and slides
 * them back, so the two belong together in that order. A click goes through catagoreClick, which
 * moves the mark and passes the choice on to freeClick. Several methods return quietly without a
 * layout, but nextAndResetIn and createChoiceRow need it loaded.
 */
#include "common/BaseDecorationLayer.h"

#include <cmath>

#include "common/ActionHelper.h"
#include "common/CategoryReader.h"
#include "common/MyDialog.h"
#include "common/SoundPlayer.h"

using namespace engine;

BaseDecorationLayer::BaseDecorationLayer() = default;

BaseDecorationLayer::~BaseDecorationLayer() = default;

std::vector<std::string> BaseDecorationLayer::getIconPath(const std::string& category) {
    return CategoryReader::getIconPath(category);
}

KDS::MyBaseAdapter* BaseDecorationLayer::createAdapter(const std::string& category) {
    return KDS::MyBaseAdapter::create(getIconPath(category));
}

// creatIcon adds this offset and showCatagore takes it away, each asking anew, so the list's
// direction must not change between the two calls. Without a list the column's offset is returned.
Vec2 BaseDecorationLayer::iconOffset() const {
    // Up for a column, left for a row.
    if (_itemList && _itemList->getDirection() == ui::ScrollView::Direction::HORIZONTAL)
        return Vec2(-kIconOffset, 0);
    return Vec2(0, kIconOffset);
}

// Switches the list to the category at this index. An index out of range keeps the current
// category and list, though the mark is already gone by then; without a list only currentCategory
// changes.
void BaseDecorationLayer::creatIcon(int index) {
    // The mark is a child of an item in the list that is about to be refilled, so it is taken off
    // first.
    if (_selectMarker && _selectMarker->getParent()) _selectMarker->removeFromParent();
    if (index < 0 || std::size_t(index) >= categories.size()) return;
    currentCategory = categories[std::size_t(index)];
    if (!_itemList) return;
    RefPtr<KDS::MyBaseAdapter> adapter(createAdapter(currentCategory));
    _itemList->changeAdapter(adapter.get());
    Node* container = _itemList->getInnerContainer();
    container->setPosition(container->getPosition() + iconOffset());
    if (adapter)
        adapter->setItemClick(
            [this](KDS::EventSprite* item, int i, KDS::MyScollView* list) { catagoreClick(item, i, list); });
}

void BaseDecorationLayer::showCatagore() {
    if (!studioLayer) return;
    // showEnd is called as soon as the panel's animation ends, when the icons have only begun to
    // slide, so it must not count on them being in place.
    studioLayer->playAction(showIconAnimation, [this] {
        if (_itemList) {
            // The callback holds its own reference, so the list outlives the slide even if the
            // screen lets go of it. The items are read only when the slide ends.
            RefPtr<KDS::MyScollView> list = _itemList;
            _itemList->getInnerContainer()->runAction(Sequence::create({
                MoveBy::create(kIconSlideTime, -iconOffset()),
                CallFunc::create([list] {
                    for (KDS::EventSprite* item : list->getItems())
                        item->runAction(ActionHelper::getScaleBtnAction());
                }),
            }));
        }
        showEnd();
    });
}

void BaseDecorationLayer::hideCatagore() {
    if (!studioLayer) return;
    studioLayer->playAction(hideIconAnimation, [this] { hideEnd(); });
}

// Does nothing here; it is the point showCatagore reaches after the panel's animation.
void BaseDecorationLayer::showEnd() {}

void BaseDecorationLayer::hideEnd() {}

// Does nothing here; touchEnd calls it once the reset question is answered with 0.
void BaseDecorationLayer::reset() {}

void BaseDecorationLayer::catagoreClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) {
    if (_selectMarker && item) {
        // A node can have only one parent, so the mark must leave the old item before it joins the
        // new one. Its position is in the item's own space: for an item of 200 by 100 it is (100,
        // 50).
        if (_selectMarker->getParent()) _selectMarker->removeFromParent();
        const Size size = item->getContentSize();
        _selectMarker->setPosition(Vec2(size.width / 2, size.height / 2));
        item->addChild(_selectMarker.get(), -1);
    }
    SoundPlayer::getInstance()->playEffect(kSelectionSound);
    // Reached even when there is no mark or no item, so freeClick has to cope with a null item.
    freeClick(item, index, list);
}

void BaseDecorationLayer::touchEnd(ui::Widget* widget) {
    if (!widget || widget->getName() != resetBtnName) return;
    MyDialog* dialog = MyDialog::create(resetQuestion, MyDialog::twoBtnPath);
    Scene* running = Director::getInstance()->getRunningScene();
    if (!dialog || !running) return;
    dialog->setCallback([this](MyDialog*, int answer) {
        if (answer == 0) reset();
    });
    running->addChild(dialog);
}

void BaseDecorationLayer::stopPrompt() {
    BaseStepLayer::stopPrompt();
    if (!studioLayer) return;
    if (Node* down = studioLayer->getNodeByName("down")) {
        down->stopAllActions();
        down->setVisible(false);
    }
}

void BaseDecorationLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (!studioLayer) return;
    // Runs after the base class's handler, so actions that one may have started on the button are
    // stopped as well.
    if (Node* next = studioLayer->getNodeByName("btn_next")) next->stopAllActions();
}

void BaseDecorationLayer::nextAndResetIn() {
    if (Node* next = studioLayer->getNodeByName("btn_next")) {
        // The button's present position is the target, so it must stand at its final place when
        // this is called. It turns visible only once the slide is set up.
        ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::show_from_right, nullptr, 0.9f);
        next->setVisible(true);
    }
    if (Node* resetBtn = studioLayer->getNodeByName("btn_reset")) {
        ActionHelper::showBackInOut(resetBtn, resetBtn->getPosition(), ActionHelper::show_from_left, nullptr,
                                    0.9f);
        resetBtn->setVisible(true);
    }
}

// Draws the food with half the margin free on each side and writes it to kFoodPicture. Food of 400
// by 300 with a margin of 20 gives a picture of 420 by 320 with the food at (10, 10). Returns
// false without food or texture, otherwise the result of the save.
bool BaseDecorationLayer::saveFoodPicture(Node* food, float margin) {
    if (!food) return false;
    FileUtils* files = FileUtils::getInstance();
    // The file keeps its name from one picture to the next, so a texture cached under that path
    // would go on showing the old food.
    TextureCache::getInstance()->removeTextureForKey(files->getWritablePath() + kFoodPicture);
    const Size size = food->getContentSize();
    RefPtr<RenderTexture> picture(RenderTexture::create(int(size.width + margin), int(size.height + margin)));
    if (!picture) return false;
    const Vec2 position = food->getPosition();
    const Vec2 anchor = food->getAnchorPoint();
    // With the anchor at zero the position means the food's lower left corner. Both are put back
    // after drawing, as the food is still part of the screen; its scale and rotation are left as
    // they are.
    food->setPosition(Vec2(margin / 2, margin / 2));
    food->setAnchorPoint(Vec2::ZERO);
    picture->beginWithClear(0, 0, 0, 0);
    picture->visitNode(food);
    picture->end();
    food->setAnchorPoint(anchor);
    food->setPosition(position);
    return picture->saveToFile(kFoodPicture, true);
}

void BaseDecorationLayer::pushEatScreen(const std::string& name) {
    Director* director = Director::getInstance();
    // Cuts the stack back first, so the eating screen sits directly above the root scene and
    // leaving it leads there. If the name yields no screen, the player is left at the root.
    director->popToRootScene();
    if (BaseStepLayer* eat = createByName(name)) {
        Scene* scene = Scene::create();
        scene->addChild(eat);
        director->pushScene(TransitionFade::create(kEatFadeTime, scene, kEatFade));
    }
}

void BaseDecorationLayer::startAfresh(const std::string& name) {
    SoundPlayer::getInstance()->playEffect(kResetSound);
    BaseStepLayer::replaceByName(name);
}

// Makes an empty horizontal row, which creatIcon fills later. It goes into "optionlayer" when the
// layout has one, so that it moves and hides with that panel.
bool BaseDecorationLayer::createChoiceRow() {
    KDS::MyScollView* list = KDS::MyScollView::create(getContentSize().width, 528);
    if (!list) return false;
    list->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    list->setPosition(Vec2(320, 520));
    list->setSpace(50);
    list->setMarginLeft(30);
    list->setMarginRight(30);
    list->setClippingEnabled(false);
    setItemList(list);
    if (Node* panel = studioLayer->getNodeByName("optionlayer"))
        panel->addChild(list);
    else
        studioLayer->addChild(list);
    return true;
}

void BaseDecorationLayer::flyChoiceIn(KDS::EventSprite* item, const Vec2& start, const Vec2& over,
                                      const Vec2& place, const std::function<void()>& landed) {
    item->setPosition(start);
    item->setScale(0.8f);
    item->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kChoiceFlyInSound);
    item->runAction(ScaleTo::create(0.65f, 1.0f));
    // The last leg's time comes from the whole horizontal distance between start and place, not
    // from "over": 1000 units give 0.7 s, and none makes the item snap into place. The growth runs
    // beside the jump and ends with it after 0.65 s.
    item->runAction(Sequence::create({
        JumpTo::create(0.65f, over, 300, 1),
        MoveTo::create(std::fabs(place.x - start.x) * 0.0007f, place),
        landed ? CallFunc::create(landed) : nullptr,
    }));
}

// The base of the screens where the player picks things from a scrolling row of icons (the
// choice screens, the cutter screen and the decoration screens). The screen names its
// categories and makes the item list; the base switches the list to a category, slides the icon
// panel in and out, puts the selection marker behind a tapped item, plays the selection sound
// and hands the tap to the screen (freeClick). It also asks the reset question, and holds the
// steps several of its screens take alike: the decoration screens' buttons coming in, saving the
// food's picture, the eating screen pushed over them and starting afresh; the choice screens' row
// and the flight of its items.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/BaseStepLayer.h"
#include "common/MyBaseAdapter.h"
#include "common/MyScollView.h"
#include "engine.h"

class BaseDecorationLayer : public BaseStepLayer {
public:
    // How far creatIcon moves the list's container out; showCatagore brings it back.
    static constexpr float kIconOffset = 400.0f;
    static constexpr float kIconSlideTime = 0.5f;
    static constexpr char kSelectionSound[] = "sound/other/category_selection_1.mp3";
    // The decorated food's picture in the writable folder, which the eating screen shows.
    static constexpr char kFoodPicture[] = "fileImage.png";
    static constexpr char kResetSound[] = "sound/7.reset.mp3";
    static constexpr char kChoiceFlyInSound[] = "sound/general/ingredients_fly_in.mp3";
    // Colour and time of the fade that brings the eating screen over the decoration screen.
    static constexpr float kEatFadeTime = 0.8f;
    static constexpr engine::Color3B kEatFade{47, 150, 180};

    BaseDecorationLayer();
    ~BaseDecorationLayer() override;

    // A plain adapter of the category's icon paths.
    virtual KDS::MyBaseAdapter* createAdapter(const std::string& category);
    // Switches the item list to category `index` (moved out, ready to slide in).
    virtual void creatIcon(int index);
    virtual std::vector<std::string> getIconPath(const std::string& category);
    virtual void showEnd();
    virtual void hideEnd();
    // Called when the player confirms the reset question.
    virtual void reset();
    // The item-click handler of every adapter made by creatIcon.
    virtual void catagoreClick(KDS::EventSprite* item, int index, KDS::MyScollView* list);
    // What the screen does with a chosen item.
    virtual void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) = 0;

    void touchEnd(engine::ui::Widget* widget) override;
    void stopPrompt() override;
    void onEnterTransitionDidFinish() override;

    // Plays the show-icon animation; at its end the list slides back in (0.5 s).
    void showCatagore();
    void hideCatagore();

    // The list of the current category's items (held; the screen makes, places and adds it).
    void setItemList(KDS::MyScollView* list) { _itemList = list; }
    KDS::MyScollView* getItemList() const { return _itemList.get(); }
    // The picture put behind a tapped item (held).
    void setSelectMarker(engine::Node* marker) { _selectMarker = marker; }
    engine::Node* getSelectMarker() const { return _selectMarker.get(); }
    const std::string& getCurrentCategory() const { return currentCategory; }
    const std::vector<std::string>& getCategories() const { return categories; }

protected:
    // The decoration screens' entrance of their two buttons: "btn_next" slides in from the right
    // and "btn_reset" from the left (0.9 s), each shown.
    void nextAndResetIn();
    // Renders `food` alone, `margin` points wider and taller than itself with the food in the
    // middle of that border, into kFoodPicture (its cached picture forgotten first). False when
    // there is no food or the picture cannot be made.
    bool saveFoodPicture(engine::Node* food, float margin);
    // Back to the first scene, and the named eating screen pushed over it through the eating fade
    // (so its back button returns to the scene below).
    static void pushEatScreen(const std::string& name);
    // The reset sound, and the named screen made afresh in place of the running one.
    static void startAfresh(const std::string& name);

    // The choice screens' row: as wide as the screen, 528 high, at (320, 520), items 50 apart
    // with margins of 30, not clipped (items fly in from outside it); it becomes the item list and
    // goes into the layout node "optionlayer" (else onto the layout). False when it cannot be made.
    bool createChoiceRow();
    // A choice item's flight in: shown at `start` at scale 0.8 with the fly-in sound, it grows to 1
    // while it jumps (height 300) to `over` in 0.65 s, then glides to `place` (0.0007 s a point
    // of the way from `start`); `landed`, if set, runs when it is there.
    static void flyChoiceIn(KDS::EventSprite* item, const engine::Vec2& start, const engine::Vec2& over,
                            const engine::Vec2& place, const std::function<void()>& landed);

    // Names of the layout animations that bring the icon panel in and take it out.
    std::string showIconAnimation = "showIcon";
    std::string hideIconAnimation = "hideIcon";
    // The layout button that asks the reset question, and the question.
    std::string resetBtnName = "btn_reset";
    std::string resetQuestion = "Are you sure you want to reset?";
    // Category names, in display order (filled by the screen).
    std::vector<std::string> categories;
    std::string currentCategory;

private:
    // The container's way out (+1) and back (-1) for the list's direction.
    engine::Vec2 iconOffset() const;

    engine::RefPtr<KDS::MyScollView> _itemList;
    engine::RefPtr<engine::Node> _selectMarker;
};

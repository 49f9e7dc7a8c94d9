// Decorating the baked cookie: it arrives on a plate and the tabs "icing", "candy" and
// "sprinkle" pop in. Icing is painted with the finger (free colours clipped to the plate, or an
// icing that follows the cookie's shape, revealed where the finger goes), candies are stamped by
// tapping the cookie, sprinkles are shaken on by tapping. The first icon of every row takes that
// decoration off again. "btn_next" saves a picture of the cookie and opens the eating screen.
#pragma once

#include <string>

#include "common/BaseDecorationLayer.h"
#include "common/CheckBoxListView.h"
#include "common/DynObject.h"
#include "common/LQComponent.h"

class AddSprinkle;
class ScribbleSauce;
class ScribbleWithCallBack;

class CookieDecorationLayer : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(CookieDecorationLayer)

public:
    static constexpr char kLayout[] = "Cookie/DecorationLayer.csb";
    // Tag of the wait after a sprinkle shake during which "btn_next" is ignored.
    static constexpr int kBusyTag = 1010;
    static constexpr float kBusyTime = 0.9f;

    static CookieDecorationLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Cookie/EatLayer.csb"}; }
    void onEnterTransitionDidFinish() override;

    std::vector<std::string> getIconPath(const std::string& category) override;
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override;
    void reset() override;
    void touchEnd(engine::ui::Widget* widget) override;

    void select(engine::ui::CheckBox* checkBox, int index);
    void showTouchPrompt();
    void playVoice();

    engine::Sprite* getCookie() const { return _cookie; }
    CheckBoxListView& getTabs() { return _tabs; }
    AddSprinkle* getSprinkleTool() const { return _sprinkle; }
    ScribbleWithCallBack* getIcingCanvas() const { return _icingCanvas; }
    ScribbleSauce* getIcingBrush() const { return _icingBrush; }
    bool isBusy() const { return _busy; }
    bool isFirstEntry() const { return _firstEntry; }
    int getVoiceCounter() const { return _voiceCounter; }

private:
    void firstEntrance();
    void tabsGrown();
    AddSprinkle* makeSprinkleTool();
    void sprinkleStroke();
    void stampCandy(const engine::Vec2& worldPoint);
    void removeIcingClip();
    void promptIcing();
    // Renders the cookie alone into the food picture in the writable folder.

    bool _firstEntry = true;
    int _voiceCounter = 0;
    CheckBoxListView _tabs;
    AddSprinkle* _sprinkle = nullptr;              // a child of the cookie
    ScribbleWithCallBack* _icingCanvas = nullptr;  // a child of the cookie
    ScribbleSauce* _icingBrush = nullptr;          // a child of the clip
    engine::Node* _icingClip = nullptr;            // a child of the cookie
    bool _busy = false;
    engine::Sprite* _cookie = nullptr;  // a child of "plate"
    std::vector<std::string> _paths;    // pictures of the chosen item
};

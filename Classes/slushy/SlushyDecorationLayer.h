// Decorating the slushy: the cup with the finished drink comes in and the category boxes pop in.
// Candies and fruit drop where the drink is tapped, the shaker scatters sprinkles, a straw flies
// into the cup and a pattern flies onto it (one straw and one pattern at a time; both are kept in
// SlushyFoodData for the eating screen). The first icon of every row takes that decoration off.
// "btn_next" saves a picture of the drink and pushes the eating screen over this one.
#pragma once

#include <string>
#include <vector>

#include "common/BaseDecorationLayer.h"
#include "common/CheckBoxListView.h"
#include "common/DynObject.h"
#include "engine.h"

class AddSprinkle;

class SlushyDecorationLayer : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(SlushyDecorationLayer)

public:
    static constexpr char kLayout[] = "Slushy/DecorationLayer.csb";
    static constexpr char kStrawPosFormat[] = "Slushy/strawPos/%lu.csb";
    static constexpr char kParticle[] = "particles/decorateParticle.plist";
    static constexpr char kMarker[] = "ui/ui_dec/icon.png";

    static SlushyDecorationLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Slushy/EatLayer.csb"}; }
    void onEnterTransitionDidFinish() override;

    void touchEnd(engine::ui::Widget* widget) override;
    KDS::MyBaseAdapter* createAdapter(const std::string& category) override;
    void reset() override;
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override;

    // The category boxes call these.
    void select(engine::ui::CheckBox* box, int index);
    void unSelect(engine::ui::CheckBox* box, int index);

    void addParicle(const engine::Vec2& point);
    void playVoice();
    void showTouchPrompt();

    bool isFirstEntry() const { return _firstEntry; }
    int getVoiceCounter() const { return _voiceCounter; }
    engine::Node* getDrinkArea() const { return _drinkArea; }
    engine::Sprite* getHolder() const { return _holder; }
    AddSprinkle* getShaker() const { return _shaker; }
    CheckBoxListView& getBoxes() { return _boxes; }
    // Where a straw of item `index` stands in the cup (the straw's own layout, else layout 0).
    static std::string strawPosFile(int index);

private:
    void firstEntrance();
    void panelsIn();
    void boxesPopIn();
    void dropPiece(const std::string& category, const std::string& picture, const engine::Vec2& worldPoint);
    void chooseSprinkle(const std::vector<std::string>& paths);
    void flyStraw(KDS::EventSprite* icon, const std::string& picture, int item);
    void flyPattern(KDS::EventSprite* icon, const std::string& picture);
    void removeDrinkTap();

    bool _firstEntry = true;
    int _voiceCounter = 0;
    engine::Node* _drinkArea = nullptr;  // "eatContainer", in the layout
    CheckBoxListView _boxes;
    AddSprinkle* _shaker = nullptr;     // a child of the holder while it exists
    engine::Sprite* _holder = nullptr;  // the drink's front inside the clip; a child of it
};

// The first ice-cream screen: the seven flavours in a horizontal scrolling row. The cones fly in
// from the lower-left corner one after the other; a tap keeps the flavour, sends the other cones
// away, lifts the chosen one to the middle with a burst of particles and turns the page to the
// ingredients.
#pragma once

#include <string>
#include <vector>

#include "common/BaseDecorationLayer.h"

class IcecreamChooseLayer : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(IcecreamChooseLayer)

public:
    // Flights start this far apart; at most this many items fly.
    static constexpr float kFlightGap = 0.4f;
    static constexpr int kFlyingItems = 6;
    static constexpr char kPickSound[] = "sound/choose.mp3";

    static IcecreamChooseLayer* create();
    static engine::Scene* createScene();

    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Icecream/AddIngredients.csb"}; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    std::vector<std::string> getIconPath(const std::string& category) override;
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override;
    void touchEnd(engine::ui::Widget* widget) override {}

private:
    void flyIn(KDS::EventSprite* item, int index, const engine::Vec2& place);
    void setInputEnabled(bool on);

    std::vector<std::string> _icons;  // one choice picture per flavour, in flavour order
    bool _inputOff = false;           // this screen has switched all input off
};

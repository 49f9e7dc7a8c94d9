// The food choice screen: one big card per food module flies in from the lower-left corner; a tap
// lifts the card to the middle with a burst of particles, remembers the module in FoodData,
// starts that module's music and turns the page to the module's own choice screen.
#pragma once

#include <vector>

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"

class ChooseLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(ChooseLayer)

public:
    static ChooseLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override {
        return {"Cookie/ChooseLayer.csb", "Icecream/ChooseLayer.csb", "Slushy/ChooseLayer.csb"};
    }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void touchEnd(engine::ui::Widget* widget) override;

    // The class name and the background music of each module's choice screen, by module index.
    static const char* const kNextScreens[3];
    static const char* const kModuleMusic[3];

private:
    void flyIn(int index);
    void switchTo(int index);
    void setInputEnabled(bool on);

    std::vector<engine::Node*> _buttons;  // by module index; null when the layout lacks one
    std::vector<engine::Vec2> _places;    // their layout positions
    bool _inputOff = false;               // this screen has switched all input off
};

// The slushy's first screen: the eleven flavours in a scrolling row. The first six fly in from
// the lower-left corner; a tap keeps the flavour, sends the other cups off the screen, lifts the
// chosen one to the middle with the celebration and turns the page to the screen that the
// flavour leads to (fruit cutting, tap-to-drop fruit, the cola bottle or ice making).
#pragma once

#include <string>
#include <vector>

#include "common/BaseDecorationLayer.h"
#include "common/DynObject.h"

class SlushyChooseLayer : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(SlushyChooseLayer)

public:
    static constexpr char kLayout[] = "Slushy/ChooseLayer.csb";
    static constexpr char kChooseSound[] = "sound/choose.mp3";

    static SlushyChooseLayer* create();
    // A new scene holding a new choice screen.
    static engine::Scene* createScene();

    bool init() override;
    std::vector<std::string> nextLayouts() const override {
        return {"Slushy/OpenLidLayer.csb", "Slushy/ChooseFruit.csb", "Slushy/MakeIce.csb"};
    }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    std::vector<std::string> getIconPath(const std::string& category) override;
    void creatIcon(int index) override;
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override;
    void touchEnd(engine::ui::Widget* widget) override {}

    const std::vector<std::string>& getNamePlates() const { return _namePaths; }

private:
    void flyIn(int index, const engine::Vec2& place);
    void goNext();
    void setInputEnabled(bool on);

    std::vector<std::string> _iconPaths;  // by flavour index
    std::vector<std::string> _namePaths;  // the name plate of each flavour
    bool _inputOff = false;               // this screen has switched all input off
};

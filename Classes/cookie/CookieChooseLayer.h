// The first cookie screen: the six flavours in a two-column grid grow in one after the other and
// now and then one of them squashes or hops to invite a tap. A tap stores the flavour, sends the
// others away, brings the chosen one big into the middle with a burst of confetti and turns the
// page to the ingredients.
#pragma once

#include <string>
#include <vector>

#include "common/BaseDecorationLayer.h"
#include "common/DynObject.h"
#include "common/MyGridView.h"

class CookieChooseLayer : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(CookieChooseLayer)

public:
    static constexpr char kLayout[] = "Cookie/ChooseLayer.csb";
    // Tag of an item's idle squash.
    static constexpr int kSquashTag = 521;
    // How far the grid's items start below where the decoration base leaves them.
    static constexpr float kGridDrop = 360.0f;

    static CookieChooseLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Cookie/AddIngredients.csb"}; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    std::vector<std::string> getIconPath(const std::string& category) override;
    void freeClick(KDS::EventSprite* item, int index, KDS::MyScollView* list) override;
    void touchEnd(engine::ui::Widget* widget) override {}

    KDS::MyGridView* getGrid() const { return _grid; }

private:
    void growIn();
    // One step of the idle animation: a random item squashes or hops.
    void idleInvite();
    void setInputEnabled(bool on);

    std::vector<std::string> _icons;       // the flavour pictures, in flavour order
    engine::Node* _optionLayer = nullptr;  // in the layout
    KDS::MyGridView* _grid = nullptr;      // a child of "optionlayer"
    bool _inputOff = false;                // this screen has switched all input off
};

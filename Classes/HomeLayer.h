// The title screen: the treats fly in, the girl slides in, the name spins in and the play button
// turns in and pulses; play leads to the food choice screen.
#pragma once

#include "BaseHomeLayer.h"

class HomeLayer : public BaseHomeLayer {
    // Its record names the screen (traces, checked downcasts); it is not in the class registry.
    DYN_DECLARE_CLASS(HomeLayer)

public:
    static HomeLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"ChooseLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void showAdsCallBack() override {}

private:
    void showFoods();
    void showGirl();
    void showLogo();
    void showButtons();
};

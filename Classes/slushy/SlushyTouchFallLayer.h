// Tap-to-drop fruit for the blue-raspberry and grape slushies: a bowl and a crate of fruit come
// in; each tap on the crate shakes it and drops its next fruit, whose pieces fall into the bowl one
// after another. With every fruit in the bowl the crate leaves, the bowl is lifted with the
// celebration and the page turns to ice making. The layout is the flavour's own.
#pragma once

#include <string>

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"
#include "common/LQComponent.h"
#include "engine.h"

class SlushyTouchFallLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(SlushyTouchFallLayer)

public:
    static constexpr char kFlyInSound[] = "sound/general/ingredients_fly_in.mp3";
    static constexpr char kDropSound[] = "sound/add.mp3";
    static constexpr char kNextScreen[] = "SlushyMakeIce";

    // The flavour's layout; null when the flavour has none.
    static SlushyTouchFallLayer* create();
    static std::string layoutPath();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Slushy/MakeIce.csb"}; }
    void onEnterTransitionDidFinish() override;
    void touchEnd(engine::ui::Widget* widget) override {}

    // The bowl lifted with the celebration, then ice making.
    void fallEnd();

    int getNextFruit() const { return _next; }
    int getFruitCount() const { return _fruits; }

private:
    void containerArrived();
    void dropFruit();
    void pieceLanded();

    int _next = 0;                  // the fruit the next tap drops
    int _fruits = 0;                // counted when the crate has arrived
    LQComponent* _touch = nullptr;  // on "foodContainer" (held by it)
};

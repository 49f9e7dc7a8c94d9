// Opening the cola bottle: the bottle slides in, then the opener. Dragged onto the cap the opener
// settles into place; the child then pries the cap with a lever motion. Pulling the lever past a
// few degrees works the cap loose a little; after the third pull the cap flies off spinning, the
// bottle is lifted with the celebration and the page turns to ice making.
#pragma once

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"
#include "common/LQComponent.h"
#include "engine.h"

class SlushyOpenLidLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(SlushyOpenLidLayer)

public:
    static constexpr char kLayout[] = "Slushy/OpenLidLayer.csb";
    static constexpr char kOpenSound[] = "sound/Bottle open.mp3";
    static constexpr char kNextScreen[] = "SlushyMakeIce";
    static constexpr int kPulls = 3;

    static SlushyOpenLidLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Slushy/MakeIce.csb"}; }
    void onEnterTransitionDidFinish() override;
    void touchEnd(engine::ui::Widget* widget) override {}

    // The opener is on the cap: the lever stage begins.
    void moveInTarget();
    // Each finger movement on the lever.
    void openLid(LQComponent* component, OperateListner* listener);
    // The bottle lifted with the celebration, then ice making.
    void cutAllEnd();

    // The lever angle (degrees) for a finger at a world point.
    float leverAngle(const engine::Vec2& touch) const;
    float getRestAngle() const { return _restAngle; }
    int getPullCount() const { return _pullCount; }

private:
    void toolArrived();
    void showLeverPrompt();
    void pull();
    void pullEnd();

    float _restAngle = 0;
    int _pullCount = 0;
    LQComponent* _lever = nullptr;  // the touch component on "toolLimit" (held by it)
};

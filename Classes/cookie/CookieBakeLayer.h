// Baking: the tray of cut cookies flies in and the child drags it into the open oven; the door
// closes and the start button pulses; a press lights the fire for 12 seconds with its humming
// loop; then the door opens, a plate of four baked cookies of the chosen flavour and shape comes
// out, the cookies pulse one after the other, and the decoration screen follows.
#pragma once

#include <string>

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"
#include "common/LQComponent.h"

class CookieBakeLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(CookieBakeLayer)

public:
    static constexpr char kLayout[] = "Cookie/BakeLayer.csb";
    static constexpr float kBakeTime = 12.0f;
    static constexpr float kFireFrameTime = 0.15f;

    static CookieBakeLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Cookie/DecorationLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void touchEnd(engine::ui::Widget* widget) override;

    int getLoopSoundId() const { return loopSoundId; }

private:
    void showPan(const std::string& name);
    void panArrived(engine::Node* pan);
    void panInOven(LQComponent* component, OperateListner* listener);
    void trayInside();
    void baked();
    void pulseCookies();
    // The stored pose `pose` of the node as one action lasting `duration`; null without it.
    engine::ActionInterval* poseAction(const std::string& nodeName, const std::string& pose, float duration);

    bool _baking = false;
};

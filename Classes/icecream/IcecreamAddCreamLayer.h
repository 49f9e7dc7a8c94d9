// The fourth ice-cream screen: a cone rises under the machine's spout; the child pulls the
// machine's handle down, the soft ice cream pours and fills the cone from the bottom up, then the
// cone grows with a burst of particles and the page turns to the cone decoration.
#pragma once

#include "common/BaseStepLayer.h"
#include "common/DynObject.h"
#include "common/LQComponent.h"

class TouchNodeComponent;

class IcecreamAddCreamLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(IcecreamAddCreamLayer)

public:
    static constexpr char kLayout[] = "Icecream/AddCreamLayer.csb";
    static constexpr char kMask[] = "Icecream/PNG/iceCreamMask.png";
    // The handle goes no further down than this; reaching it starts the pour.
    static constexpr float kHandleLimit = -28.0f;
    static constexpr float kHandleBackTime = 0.4f;
    // The mask's way up, in the cream container: where it starts and where it stops.
    static constexpr float kMaskX = 139.19f;
    static constexpr float kMaskStartY = -156.0f;
    static constexpr float kMaskEndY = 187.67f;
    static constexpr float kPourDelay = 1.8f;
    static constexpr float kPourTime = 7.5f;

    static IcecreamAddCreamLayer* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Icecream/DecorationLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void touchEnd(engine::ui::Widget*) override {}

    // The handle's angle for a finger at `touch` (world), before the limits.
    static float handleAngle(const engine::Vec2& anchorWorld, const engine::Vec2& touch);

    TouchNodeComponent* getHandleTap() const { return _handleTap; }
    bool isPouring() const { return _pouring; }
    engine::ClippingNode* getFill() const { return _fill; }
    engine::Sprite* getCream() const { return _cream; }

private:
    void coneArrived();
    void handleMoved(const engine::Vec2& touch);
    void handleLetGo();
    void startPour();
    void pourLook();
    void fill();
    void pourEnded();
    void finish();

    TouchNodeComponent* _handleTap = nullptr;  // attached to "handle"
    bool _pouring = false;
    engine::ClippingNode* _fill = nullptr;  // a child of "creamContainer" while it fills
    engine::Sprite* _cream = nullptr;       // the ice cream in the cone
};

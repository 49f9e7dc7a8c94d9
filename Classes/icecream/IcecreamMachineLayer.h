// The third ice-cream screen: the ice-cream machine rises into view; the child slides its lid
// open, drags the plate of mix over the machine and tilts it to pour the mix in, slides the lid
// shut, and the machine steps back and runs, shaking and humming, until the page turns to the
// cream topping.
#pragma once

#include <functional>
#include <string>

#include "common/BaseMakeLayer.h"

class TouchLineComonent;

class IcecreamMachineLayer : public BaseMakeLayer {
    DYN_DECLARE_CLASS(IcecreamMachineLayer)

public:
    // The lid's x (in the machine) when open and when shut, and how far it must be dragged.
    static constexpr float kLidOpenX = 416.64f;
    static constexpr float kLidShutX = 236.64f;
    static constexpr float kLidSlack = 30.0f;
    // The machine runs this long; the page turns this long after it started.
    static constexpr float kRunTime = 6.0f;
    static constexpr float kPageTurnTime = 7.5f;
    static constexpr char kMotorSound[] = "sound/Freezer running.mp3";

    static IcecreamMachineLayer* create();
    static engine::Scene* createScene();

    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Icecream/AddCreamLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void startFall(LQComponent* component, OperateListner* listener) override;
    void fallEnd(LQComponent* component, OperateListner* listener) override;
    void touchEnd(engine::ui::Widget* widget) override {}

    TouchLineComonent* getLidDrag() const { return _lidDrag; }
    bool isRunning() const { return _running; }

private:
    void machineArrived();
    // The lid follows the finger along `direction` only, away from where it rests; past the
    // slack it slides to `targetX` by itself and `done` runs; let go before, it goes back.
    void dragLid(float direction, float targetX, std::function<void()> done);
    void lidOpened();
    void plateArrived();
    void lidShut();
    void runMachine();
    engine::Vec2 inFingerSpace(const engine::Vec2& world) const;

    TouchLineComonent* _lidDrag = nullptr;  // attached to the lid
    bool _running = false;
};

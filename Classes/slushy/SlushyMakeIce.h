// The ice-making screen: the ice tray and a water jug come in; the jug is dragged over the tray
// and poured by tilting the device (or by one tap), filling the four cups one after another;
// then the freezer comes in, the tray is dragged into it, the view closes in, and the freeze
// button runs the freezer while the bar fills and the water turns to ice. The frozen tray is
// lifted out and the page turns to the blender, in a scene with a physics world.
#pragma once

#include <string>
#include <vector>

#include "common/BaseStepLayer.h"
#include "common/LQComponent.h"
#include "engine.h"

class TouchAccleRoteComponent;
class TouchMoveComponent;

// Fills a loading bar from the percent it shows when the action starts to `percent`.
class LoadingTo : public engine::ActionInterval {
public:
    static LoadingTo* create(float duration, float percent);
    bool init(float duration, float percent);
    LoadingTo* clone() const override;
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;

private:
    float _from = 0, _to = 100;
};

class SlushyMakeIce : public BaseStepLayer {
    DYN_DECLARE_CLASS(SlushyMakeIce)

public:
    static constexpr char kLayout[] = "Slushy/MakeIce.csb";
    static constexpr char kOvenSheet[] = "Slushy/PNG/3/ovenSheet.plist";
    static constexpr char kOvenBack[] = "Slushy/PNG/3/oven_.png";
    static constexpr char kDoorPicture[] = "Slushy/PNG/3/oven_door%d.png";
    static constexpr char kMouldPicture[] = "Slushy/PNG/make_2/mould%d.png";
    static constexpr char kFlyInSound[] = "sound/general/ingredients_fly_in.mp3";
    static constexpr char kOpenSound[] = "sound/oven_open.mp3";
    static constexpr char kCloseSound[] = "sound/oven_closedoor.mp3";
    static constexpr char kFreezerSound[] = "sound/Freezer running.mp3";
    static constexpr char kNextScreen[] = "SlushyBlenderLayer";
    // Seconds of freezing, and per frozen-tray picture.
    static constexpr float kFreezeTime = 13.5f;
    static constexpr float kMouldFrameTime = 4.5f;
    // Tilting back this many degrees from the pouring angle pauses the pour.
    static constexpr float kBackThreshold = 20.0f;
    static constexpr float kTiltMagnification = 120.0f;

    static SlushyMakeIce* create();
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Slushy/BlenderLayer.csb"}; }
    void onEnterTransitionDidFinish() override;

    void roteEnd(LQComponent* component, OperateListner* listener);
    void roteBack(LQComponent* component, OperateListner* listener);
    void showOven();
    void openDoor();
    void touchEnd(engine::ui::Widget* widget) override;

    engine::Node* getJug() const { return _jug; }
    engine::Node* getCurrentWater() const { return _currentWater; }
    float getPouringAngle() const { return _pouringAngle; }
    TouchAccleRoteComponent* getTilt() const { return _tilt; }

private:
    engine::Node* node(const std::string& name) const;
    void prepareWaterCups();
    void jugArrived();
    void jugMoved(LQComponent* component, OperateListner* listener);
    void setUpTilt();
    engine::FiniteTimeAction* pourSequence();
    void pouringEnded();
    void ovenArrived();
    void dropMould();
    void closeDoor();
    void closeUp();
    void freezingEnded();
    void switchToBlender();
    engine::Sprite* picture(const std::string& file) const;

    engine::Node* _jug = nullptr;           // in the layout; null once it has left
    engine::Node* _currentWater = nullptr;  // in the layout
    float _pouringAngle = 0;
    TouchAccleRoteComponent* _tilt = nullptr;   // attached to the jug
    TouchMoveComponent* _mouldMover = nullptr;  // attached to the mould
    bool _freezing = false;
};

// The base of the screens where ingredients go into a bowl and are stirred. From fixed node names
// of the screen's layout it brings the bowl in, makes ingredients draggable to the bowl and
// counts their pours (the spoon comes once the last one is in), runs the stirring with the
// batter pictures and the liquid wave, and shows the finger, stirring and tilting prompts.
#pragma once

#include <string>
#include <vector>

#include "common/BaseStepLayer.h"
#include "common/DragFall.h"
#include "common/FrameStatus.h"
#include "common/MoveHideShade.h"
#include "common/TimerChangeComponent.h"
#include "engine.h"

class BaseMakeLayer : public BaseStepLayer {
public:
    // Tags of the running tilt prompt, the liquid wave and the screen's stirring animation.
    static constexpr int kGravityPromptTag = 987;
    static constexpr int kWaveTag = 2100;
    static constexpr int kMixActionTag = 2222;
    // Seconds per batter picture while stirring.
    static constexpr float kMixFrameDelay = 2.4f;
    static constexpr char kFlyInSound[] = "sound/general/ingredients_fly_in.mp3";

    BaseMakeLayer();
    ~BaseMakeLayer() override;

    virtual engine::ActionInterval* getMixAction() const { return _mixAction; }
    // Holds the new animation and lets the old one go.
    virtual void setMixAction(engine::ActionInterval* action);
    virtual void mixEnd(LQComponent* component, OperateListner* listener);
    virtual void startFall(LQComponent* component, OperateListner* listener);
    virtual void fallEnd(LQComponent* component, OperateListner* listener);
    virtual void moveToTarget(LQComponent* component, OperateListner* listener);
    virtual void showSpoon();

    void touchEnd(engine::ui::Widget* widget) override;
    void stopPrompt() override;
    void onEnter() override;

    // The bowl and its rim fly in.
    void showBowl();
    // Makes `node` an ingredient dragged to the "limit" rectangle and poured into the bowl.
    DragFall* createDraOperate(engine::Node* node);
    // Flies a layout node in from a lower corner (after `delay` seconds when given).
    void showNode(const std::string& name, int direction, float delay);
    // The finger's repeating demonstration from where it stands to the bowl.
    void showAddPrompt();
    // Sends an emptied ingredient (and its "<name>bowl" container) off the screen.
    void hideThing(engine::Node* node, float delay);
    // Turns the named pictures into masks: what is added into their "inner" clipping shows only
    // inside the picture's shape.
    void changeNodeToClipping(const std::vector<std::string>& names);
    // Bowl and rim to the "pouring" / "start" pose in 0.3 s.
    void layerScale();
    void layerScaleBack();

    // Batter pictures from the first to the last stage; set before showSpoon.
    void setMixFrameFiles(const std::vector<std::string>& files) { _mixFrameFiles = files; }
    const std::vector<std::string>& getMixFrameFiles() const { return _mixFrameFiles; }
    // The point of the spoon (relative to its size) that must be in the stirring area.
    void setSpoonCheckPoint(const engine::Vec2& point) { _spoonCheckPoint = point; }
    int getPouredCount() const { return _pouredCount; }
    int getIngredientCount() const { return _ingredientCount; }
    bool isPouringPoseTaken() const { return _pouringPose; }
    MoveHideShade* getSpoonMover() const { return _spoonMover; }
    TimerChangeComponent* getMixFrameChanger() const { return _frameChanger; }
    engine::NodeGrid* getWaveContainer() const { return _waveContainer; }
    engine::Node* getGravityPrompt() const { return _gravityPrompt; }

protected:
    engine::Node* node(const std::string& name) const;
    // Runs the stored pose of a layout node over `duration` (nothing when it has none).
    void runPose(const std::string& nodeName, const std::string& pose, float duration);
    engine::ActionInterval* poseAction(const std::string& nodeName, const std::string& pose,
                                       float duration) const;
    void pointGravityPrompt(DragFall* fall);
    void spoonArrived();
    void spoonEntered(LQComponent* mover, OperateListner* listener);
    void startStirring();
    void stirring();
    void resting();
    void dropStirListeners();

    engine::ActionInterval* _mixAction = nullptr;   // held
    MoveHideShade* _spoonMover = nullptr;           // attached to the spoon
    TimerChangeComponent* _frameChanger = nullptr;  // attached to "mixLayer"
    engine::Vec2 _spoonCheckPoint{0.2f, 0.2f};
    std::vector<std::string> _mixFrameFiles;
    bool _pouringPose = false;
    int _pouredCount = 0;
    int _ingredientCount = 0;
    engine::Node* _gravityPrompt = nullptr;         // in the layout
    engine::NodeGrid* _waveContainer = nullptr;     // in the layout, holding "mixLayer"
    OperateListner* _spoonEnterListener = nullptr;  // held by the spoon mover
    std::vector<OperateListner*> _stirListeners;    // held by the spoon mover
    engine::Vec2 _spoonHome;
    bool _spoonHomeKnown = false;
    // Every drag-and-pour component made here. Their pose readers hold the layout's timeline,
    // whose tracks hold the ingredients that hold the components: the screen breaks that circle
    // when it goes.
    std::vector<engine::RefPtr<DragFall>> _falls;
};

// The blender screen: the flavour's ingredients come one container at a time (ice first, then
// fruit, cola, or water and one colouring bottle per colour), are dragged over the glass and
// tipped; ice cubes and fruit pieces are bodies of the scene's physics world that tumble into
// the glass, liquids rise in it. The lid goes on, and holding the blend button crushes the ice
// and blends the drink; after 12 s of holding the page fades to pouring into the cup.
#pragma once

#include <string>
#include <vector>

#include "common/BaseMakeLayer.h"
#include "engine.h"

class TouchMoveComponent;
class TouchNodeComponent;

class SlushyBlenderLayer : public BaseMakeLayer {
    DYN_DECLARE_CLASS(SlushyBlenderLayer)

public:
    static constexpr char kLayout[] = "Slushy/BlenderLayer.csb";
    static constexpr char kCupMask[] = "Slushy/PNG/5/blender_cup_mask.png";
    static constexpr char kMotorSound[] = "sound/Food blender running.mp3";
    static constexpr char kNextScreen[] = "SlushyFallLayer";
    static constexpr int kPromptTag = 10101;
    static constexpr float kCrushInterval = 0.4f;
    // Seconds the blend button must be held in all.
    static constexpr float kBlendTime = 12.0f;
    // The liquids and the drink stand at this x inside the glass.
    static constexpr float kLiquidX = 137.51f;
    // Collision filters: pieces in their bowl, the glass (poured pieces are multiplied by 8).
    static constexpr int kInBowlMask = 1;
    static constexpr int kGlassMask = 0x38;
    static constexpr int kPouredFactor = 8;
    static constexpr int kChainGroup = -1;
    static constexpr int kPouredFruitGroup = -2;

    static SlushyBlenderLayer* create();
    SlushyBlenderLayer();
    ~SlushyBlenderLayer() override;
    bool init() override;
    std::vector<std::string> nextLayouts() const override { return {"Slushy/FallLayer.csb"}; }
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void showFallThing(const std::string& name);
    void showColor(const std::string& colour);
    void startFall(LQComponent* component, OperateListner* listener) override;
    void fallEnd(LQComponent* component, OperateListner* listener) override;
    void showLid();
    void touchDown(LQComponent* component, OperateListner* listener);
    void touchUp(LQComponent* component, OperateListner* listener);
    void blendIce(float delta);
    void blendAllEnd();
    void touchEnd(engine::ui::Widget* widget) override {}

    const std::vector<std::string>& getIngredientQueue() const { return _queue; }
    const std::vector<std::string>& getColorQueue() const { return _colors; }
    const std::string& getCurrentColor() const { return _currentColor; }
    std::size_t getIceCubeCount() const { return _iceCubes.size(); }
    std::size_t getHalfPieceCount() const { return _halfPieces.size(); }
    std::size_t getBlendListSize() const { return _blendList.size(); }
    int getMotorSound() const { return _motorSound; }
    // The physics world of the scene the screen runs in, or null.
    engine::PhysicsWorld* getWorld() const;

    // The glass's chain, relative to the glass's centre.
    static const std::vector<engine::Vec2> glassChain;
    // The ice and fruit bowls' chain, relative to the bowl's centre.
    static const std::vector<engine::Vec2> bowlChain;

private:
    void blenderArrived();
    void nextIngredient();
    void containerArrived(engine::Node* container, bool prompt);
    void pourLiquid(engine::Node* container, LQComponent* component, const std::string& back,
                    const std::string& front);
    void lidDropped();
    void lidOn();
    void blendSetUp();
    void showBlendPrompt();
    void joinBlendList(engine::Node* node);
    void leaveBlendList(engine::Node* node);
    void fadeAway(engine::Node* node, float seconds);
    void stopMotor();
    engine::ClippingNode* glassClip(int z);
    engine::Node* crushedPiece(const std::string& file, engine::Node* replaced);
    static void attachChain(engine::Node* owner, const std::vector<engine::Vec2>& points, int mask);
    static bool isLiquid(const std::string& name);

    std::vector<std::string> _queue;
    std::vector<std::string> _colors;
    std::string _currentColor;
    std::vector<engine::RefPtr<engine::Node>> _iceCubes;
    std::vector<engine::RefPtr<engine::Node>> _halfPieces;
    std::vector<engine::RefPtr<engine::Node>> _blendList;
    int _motorSound = -1;
    engine::Vec2 _colorBottlePlace;  // the colouring bottle's layout place (it comes once per colour)
    TouchMoveComponent* _lidMover = nullptr;
    bool _blending = false;
    bool _done = false;
};
